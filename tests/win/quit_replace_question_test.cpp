// The player closed while a move waits at the replace question: the host
// quits the real DLL and unloads it at once. The question answers Cancel by
// itself, the move's worker ends (it holds a reference of its own on the
// DLL, so its code stays while it runs), no file is touched, and the player
// gets its window procedure back. The move starts as a person starts it: a
// row dragged onto a folder row, found on the screen.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

class QuitAtTheReplaceQuestion : public ::testing::Test, protected MadeTree {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-quit-question");
    music = dir(L"Music\\");
    sub = dir(L"Music\\Sub\\");
    writeText(music + L"a.mp3", "the one being moved");
    writeText(sub + L"a.mp3", "the one already there");
    const std::wstring ini = root + L"ml_kestrune_options.ini";
    WritePrivateProfileStringW(L"ml_ex", L"exclude", L"c;d;e;m;n;o;p;q;r;s;z", ini.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"numofm", L"1", ini.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"mappath0", music.c_str(), ini.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"mapname0", L"Music", ini.c_str());
  }
  void TearDown() override {
    DeleteFileW((music + L"a.mp3").c_str());
    DeleteFileW((sub + L"a.mp3").c_str());
    removeAll();
  }
  static void writeText(const std::wstring& path, const std::string& text) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(h);
  }
  static std::string readText(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<none>";
    char buffer[256];
    DWORD got = 0;
    ReadFile(h, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(h);
    return std::string(buffer, got);
  }
  std::wstring music, sub;
};

int rowNamed(HWND list, const wchar_t* name) {
  for (int r = 0; r < ListView_GetItemCount(list); ++r) {
    wchar_t text[MAX_PATH] = {};
    ListView_GetItemText(list, r, 0, text, MAX_PATH);
    if (std::wstring(text) == name) return r;
  }
  return -1;
}

TEST_F(QuitAtTheReplaceQuestion, TheQuestionAnswersCancelAndTheUnloadedPluginLeavesNothingRunning) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  SetWindowPos(GetAncestor(p.host.library(), GA_ROOT), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ASSERT_TRUE(p.host.selectNode(nodeIdOf(p, L"Music")));
  HWND view = nullptr, list = nullptr;
  for (int i = 0; i < 100; ++i) {
    p.host.pump(20);
    view = p.host.view();
    list = view ? GetDlgItem(view, IDC_LIST0) : nullptr;
    if (list && rowNamed(list, L"a.mp3") >= 0 && rowNamed(list, L"Sub") >= 0) break;
  }
  ASSERT_NE(list, nullptr);
  const int song = rowNamed(list, L"a.mp3"), folder = rowNamed(list, L"Sub");
  ASSERT_GE(song, 0);
  ASSERT_GE(folder, 0);
  UpdateWindow(GetAncestor(view, GA_ROOT));
  // The row is dragged (what the list tells its dialog) onto the folder row.
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list, song, LVIS_SELECTED, LVIS_SELECTED);
  NMLISTVIEW begin{};
  begin.hdr = {list, static_cast<UINT_PTR>(IDC_LIST0), static_cast<UINT>(LVN_BEGINDRAG)};
  begin.iItem = song;
  SendMessageW(view, WM_NOTIFY, IDC_LIST0, reinterpret_cast<LPARAM>(&begin));
  ASSERT_EQ(GetCapture(), view);
  RECT r{};
  ListView_GetItemRect(list, folder, &r, LVIR_LABEL);
  POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  MapWindowPoints(list, view, &at, 1);
  SendMessageW(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  SendMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  HWND question = nullptr;
  for (int i = 0; i < 500 && !question; ++i) {
    p.host.pump(10);
    question = ownWindow(L"#32770", L"Replace item");
  }
  ASSERT_NE(question, nullptr) << "the move did not reach the question";
  const int threadsWithTheQuestion = threadCount();
  p.host.quit();
  HWND player = p.host.player();
  EXPECT_EQ(static_cast<ULONG_PTR>(GetWindowLongPtrW(player, GWLP_WNDPROC)), GetClassLongPtrW(player, GCLP_WNDPROC));
  EXPECT_FALSE(IsWindow(question)) << "quit waited for the job, whose question answered Cancel";
  p.host.unload();
  // The worker has ended, or ends now on its own reference to the DLL.
  for (int i = 0; i < 100 && threadCount() >= threadsWithTheQuestion; ++i) p.host.pump(10);
  EXPECT_LT(threadCount(), threadsWithTheQuestion);
  p.host.pump(100);
  EXPECT_EQ(readText(music + L"a.mp3"), "the one being moved");
  EXPECT_EQ(readText(sub + L"a.mp3"), "the one already there");
}

}  // namespace
}  // namespace kestrune::test
