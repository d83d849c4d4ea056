// Going from one folder node straight to another, in every order in which
// the library may create and destroy the views, in the three layouts; a
// drive-watcher rebuild with a view open; what the host's dialog hook and
// font get; and quit closing every window of the plugin.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

class ViewSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-switch");
    first = folder(L"First", {L"a1.mp3", L"a2.txt"});                          // "..", 2 files
    second = folder(L"Second", {L"b1.mp3", L"b2.mp3", L"b3.txt", L"b4.txt"});  // "..", 4 files
    options.path = root + L"ml_kestrune_options.ini";
    options.mapped({{L"First", first}, {L"Second", second}});
  }
  void TearDown() override {
    // RemoveDirectoryW fails on a folder that still holds something, so the order is files, their
    // folder, the options file, and the root last.
    for (const auto& [dir, names] : made) {
      for (const std::wstring& n : names) DeleteFileW((dir + n).c_str());
      RemoveDirectoryW(dir.c_str());
    }
    options.remove();
    RemoveDirectoryW(root.c_str());
  }
  // Creates the folder with empty files and returns its path with a trailing backslash, so callers
  // can append a file name directly. That same form is what the path field is later compared with.
  std::wstring folder(const std::wstring& name, std::vector<std::wstring> files) {
    const std::wstring dir = root + name + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    for (const std::wstring& f : files) {
      HANDLE h = CreateFileW((dir + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      CloseHandle(h);
    }
    // The names are moved away only after the loop above has used them. TearDown deletes exactly
    // what is recorded here, so a file made in another way would keep the folder and the root from
    // being removed.
    made.emplace_back(dir, std::move(files));
    return dir;
  }
  // Waits until a list of the shown view has `rows` rows; its count then.
  static int waitRows(LoadedPlugin& p, int listId, int rows) {
    // Up to 150 rounds. The list is looked up again in each one because the view may be replaced
    // while messages are pumped. On a timeout the real count is returned, so the failed comparison
    // shows it, and -1 means the view has no such list.
    for (int i = 0; i < 150; ++i) {
      HWND list = GetDlgItem(p.host.view(), listId);
      if (list && ListView_GetItemCount(list) == rows) return rows;
      p.host.pump(20);
    }
    HWND list = GetDlgItem(p.host.view(), listId);
    return list ? ListView_GetItemCount(list) : -1;
  }
  static std::wstring text(HWND view, int id) {
    wchar_t buffer[300] = {};
    GetDlgItemTextW(view, id, buffer, 300);
    return buffer;
  }
  // The plugin's dispatcher in this process (other test programs run beside it).
  static HWND dispatcherOf() {
    // Message-only windows are not found among the top-level ones, hence HWND_MESSAGE as the
    // parent. Passing the last window found continues the search behind it, until one belongs to
    // this process.
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, L"KestruneDispatcher", nullptr); w;
         w = FindWindowExW(HWND_MESSAGE, w, L"KestruneDispatcher", nullptr)) {
      DWORD process = 0;
      GetWindowThreadProcessId(w, &process);
      if (process == GetCurrentProcessId()) return w;
    }
    return nullptr;
  }

  std::wstring root, first, second;
  OptionsFile options;
  std::vector<std::pair<std::wstring, std::vector<std::wstring>>> made;
};

TEST_F(ViewSwitch, StraightFromOneFolderNodeToAnotherInEveryOrderAndLayout) {
  for (const wchar_t* multiple : {L"0", L"1", L"2"}) {
    for (const bool destroyFirst : {false, true}) {
      SCOPED_TRACE(testing::Message() << "multiple=" << multiple << " destroy first=" << destroyFirst);
      options.set(L"multiple", multiple);
      devhost::Settings s = shownHostSettings(root);
      // Whether the host destroys the old view before or after it creates the new one. Both orders
      // must give the same result, so state shared by two views may not depend on which of them
      // goes first.
      s.destroyViewFirst = destroyFirst;
      LoadedPlugin p(s);
      ASSERT_TRUE(p.ok);
      const INT_PTR a = nodeIdOf(p, L"First"), b = nodeIdOf(p, L"Second");
      ASSERT_TRUE(a && b);
      const bool two = multiple[0] != L'0';

      ASSERT_TRUE(p.host.selectNode(a));
      EXPECT_EQ(waitRows(p, IDC_LIST0, 3), 3);
      EXPECT_EQ(text(p.host.view(), IDC_PATH0), first);
      ASSERT_TRUE(p.host.selectNode(b));
      EXPECT_EQ(waitRows(p, IDC_LIST0, 5), 5) << "the new view shows its own folder";
      EXPECT_EQ(text(p.host.view(), IDC_PATH0), second);
      if (two) {
        // Pane 1 had opened in First, with 3 rows. The switch to Second loads pane 0 alone, so the
        // two panes now show different folders.
        EXPECT_EQ(waitRows(p, IDC_LIST1, 3), 3) << "pane 1 keeps what it showed";
        EXPECT_EQ(text(p.host.view(), IDC_PATH1), first);
      }
      // The node is still the current one: a click on it opens its root again.
      EXPECT_EQ(p.host.clickNode(b, 1), 0);
      EXPECT_EQ(waitRows(p, IDC_LIST0, 5), 5);
      // And back.
      ASSERT_TRUE(p.host.selectNode(a));
      EXPECT_EQ(waitRows(p, IDC_LIST0, 3), 3);
      EXPECT_EQ(text(p.host.view(), IDC_PATH0), first);
    }
  }
}

TEST_F(ViewSwitch, TheOptionsPageTakingOverLeavesNoRowsBehind) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"First")));
  ASSERT_EQ(waitRows(p, IDC_LIST0, 3), 3);
  ASSERT_TRUE(p.host.selectNode(p.host.nodes().at(0).id));  // the options page
  p.host.pump(50);
  // Searches the direct children of the options page for a list view; one left over from the
  // browser would be found here.
  EXPECT_EQ(FindWindowExW(p.host.view(), nullptr, WC_LISTVIEWW, nullptr), nullptr);
  // The browser comes back with its rows.
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Second")));
  EXPECT_EQ(waitRows(p, IDC_LIST0, 5), 5);
}

TEST_F(ViewSwitch, AWatcherRebuildWithTheViewOpenShowsTheSameFolder) {
  for (const wchar_t* multiple : {L"0", L"1", L"2"}) {
    SCOPED_TRACE(testing::Message() << "multiple=" << multiple);
    options.set(L"multiple", multiple);
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    const INT_PTR b = nodeIdOf(p, L"Second");
    ASSERT_TRUE(p.host.selectNode(b));
    p.host.clickNode(b, 1);  // opening it makes it the node a rebuild selects again
    ASSERT_EQ(waitRows(p, IDC_LIST0, 5), 5);
    const HWND before = p.host.view();
    HWND dispatcher = dispatcherOf();
    ASSERT_NE(dispatcher, nullptr);
    PostMessageW(dispatcher, WM_APP + 1, 0, 0);  // the drives changed
    // Ends as soon as the host shows another window, or after 100 rounds, when the assertion below
    // reports that no rebuild took place.
    for (int i = 0; i < 100 && p.host.view() == before; ++i) p.host.pump(20);
    ASSERT_NE(p.host.view(), before) << "the node was selected again";
    EXPECT_NE(nodeIdOf(p, L"Second"), b) << "a new node";
    EXPECT_EQ(waitRows(p, IDC_LIST0, 5), 5);
    EXPECT_EQ(text(p.host.view(), IDC_PATH0), second);
    // The rebuild gave the node a new id, so it is looked up by name again; the old id in b no
    // longer names it.
    EXPECT_EQ(p.host.clickNode(nodeIdOf(p, L"Second"), 1), 0) << "still the current node";
  }
}

TEST_F(ViewSwitch, TheHostsHookAnswersByReturnValueAndSeesEveryLaterView) {
  devhost::Settings s = shownHostSettings(root);
  HBRUSH brush = CreateSolidBrush(RGB(12, 34, 56));
  s.staticBrush = brush;
  {
    LoadedPlugin p(s);
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"First")));
    const HWND one = p.host.view();
    HWND label = GetDlgItem(one, IDC_STATUS);
    ASSERT_NE(label, nullptr);
    HDC dc = GetDC(label);
    // WM_CTLCOLORSTATIC is one of the messages whose answer a dialog procedure returns directly. A
    // handler that returned TRUE to say "handled" would hand 1 to the system as the brush.
    EXPECT_EQ(SendMessageW(one, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label)),
              reinterpret_cast<LRESULT>(brush))
        << "the brush itself, not TRUE";
    ReleaseDC(label, dc);

    ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Second")));
    const HWND two = p.host.view();
    ASSERT_NE(two, one);
    // Fetches the recorded calls afresh at each use and looks for one with both this window and
    // this message.
    auto saw = [&](HWND w, UINT m) {
      const auto& calls = p.host.hookCalls();
      return std::any_of(calls.begin(), calls.end(),
                         [&](const devhost::Host::HookCall& c) { return c.window == w && c.message == m; });
    };
    EXPECT_TRUE(saw(two, WM_INITDIALOG)) << "the next view, from its start";
    EXPECT_TRUE(saw(one, WM_DESTROY)) << "the old view, to its end";
  }
  // The test owns the brush. It is deleted after the block has ended, when the plugin and the
  // views that may paint with it are gone.
  DeleteObject(brush);
}

TEST_F(ViewSwitch, TheHostsFontStaysTheHosts) {
  options.set(L"multiple", L"1");
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"First")));
  ASSERT_EQ(waitRows(p, IDC_LIST0, 3), 3);
  HFONT font = p.host.listFont();
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Second")));
  // The message carries the colour depth, 32 bits, and the new screen size, 1024 by 768.
  SendMessageW(p.host.view(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));  // the lists ask for it again
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageW(p.host.view(), IDC_LIST0, WM_GETFONT, 0, 0)), font);
  p.host.quit();
  // GetObjectType returns 0 for a handle that has been deleted, so OBJ_FONT after quit shows that
  // the font outlived the plugin's views.
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT)) << "the plugin never deletes the host's font";
}

TEST_F(ViewSwitch, QuitLeavesNoWindowOfThePlugin) {
  for (const bool onOptionsPage : {false, true}) {
    SCOPED_TRACE(onOptionsPage ? "options page" : "browser view");
    devhost::Settings s = shownHostSettings(root);
    // The host leaves the view open, so it is still there when quit begins and has to go in the
    // course of it.
    s.closeViewBeforeQuit = false;
    LoadedPlugin p(s);
    ASSERT_TRUE(p.ok);
    ASSERT_TRUE(p.host.selectNode(onOptionsPage ? p.host.nodes().at(0).id : nodeIdOf(p, L"First")));
    const HWND view = p.host.view();
    ASSERT_TRUE(IsWindow(view));
    // Opens the About/Help window as well, so that quit has a top-level window to close besides
    // the view and the dispatcher.
    p.host.send(plugin_msg::kConfigure);
    ASSERT_NE(ownWindow(nullptr, L"About/Help"), nullptr);
    p.host.quit();
    EXPECT_FALSE(IsWindow(view));
    EXPECT_EQ(ownWindow(nullptr, L"About/Help"), nullptr);
    EXPECT_EQ(dispatcherOf(), nullptr);
  }
}

}  // namespace
}  // namespace kestrune::test
