// The player closed while the plugin's own code runs a loop below the
// host's: the host calls quit from inside that loop and unloads the DLL at
// once, as a player does when it is closed from its tray or by the system.
// The loop must end, the code it returns into must still be there, and the
// plugin must have given back everything: the player's window procedure,
// its windows, and the positions changed before.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "resources/resource_ids.h"
#include "support.h"
#include "devhost/input.h"

namespace kestrune::test {
namespace {

// A thread timer that the loop's own message pump dispatches: it quits the
// plugin and unloads it there, inside the loop.
// What quit left, looked at before the unload (the stand-in host's unload
// destroys a view and undoes a subclass that a plugin left behind).
devhost::Host* quitting = nullptr;
bool quitInside = false;
bool procGivenBack = false;
bool windowsLeft = true;
void CALLBACK quitAndUnloadFromInside(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!quitting || quitInside) return;
  quitInside = true;
  quitting->quit();
  HWND player = quitting->player();
  procGivenBack = static_cast<ULONG_PTR>(GetWindowLongPtrW(player, GWLP_WNDPROC)) == GetClassLongPtrW(player, GCLP_WNDPROC);
  windowsLeft = (quitting->view() && IsWindow(quitting->view())) || ownWindow(L"#32770", L"Positions editor");
  quitting->unload();
}

class QuitInsideLoops : public ::testing::Test, protected MadeTree {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-loops");
    music = dir(L"Music\\");
    file(L"Music\\a.mp3");
    ini = root + L"ml_kestrune_options.ini";
    parts = root + L"ml_kestrune_parts.ini";
    WritePrivateProfileStringW(L"ml_ex", L"exclude", L"c;d;e;m;n;o;p;q;r;s;z", ini.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"numofm", L"1", ini.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"mappath0", music.c_str(), ini.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"mapname0", L"Music", ini.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"total", L"2", parts.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"song0path", L"Music\\kept.mp3", parts.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"song0parts", L"10|kept", parts.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"song1path", L"Music\\dropped.mp3", parts.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"song1parts", L"20|dropped", parts.c_str());
    quitInside = procGivenBack = false;
    windowsLeft = true;
  }
  void TearDown() override {
    quitting = nullptr;
    removeAll();
  }

  // The loop ran and ended, and the plugin let go of everything.
  void expectAllGivenBack(devhost::Host& host) {
    EXPECT_TRUE(quitInside) << "the quit did not come from inside the loop";
    EXPECT_TRUE(procGivenBack) << "the player's own window procedure";
    EXPECT_FALSE(windowsLeft) << "a window of the plugin outlived quit";
    EXPECT_EQ(static_cast<ULONG_PTR>(GetWindowLongPtrW(host.player(), GWLP_WNDPROC)), GetClassLongPtrW(host.player(), GCLP_WNDPROC));
    EXPECT_TRUE(ownWindows(L"#32770", L"Positions editor").empty());
    EXPECT_TRUE(ownWindows(L"#32770", L"Open").empty());
    EXPECT_TRUE(ownWindows(L"#32770", L"Save As").empty());
    EXPECT_TRUE(!host.view() || !IsWindow(host.view())) << "the view is gone";
    EXPECT_NE(GetModuleHandleW(L"ml_kestrune.dll"), nullptr) << "the code the loop returned into is kept";
  }
  std::wstring savedPath(int song) {
    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(L"ml_ex", (L"song" + std::to_wstring(song) + L"path").c_str(), L"", value, MAX_PATH,
                             parts.c_str());
    return value;
  }

  std::wstring music, ini, parts;
};

// The Music node's list once it shows ".." and a.mp3; null when it does not.
HWND showMusic(LoadedPlugin& p) {
  if (!p.host.selectNode(nodeIdOf(p, L"Music"))) return nullptr;
  for (int i = 0; i < 100; ++i) {
    p.host.pump(20);
    HWND list = p.host.view() ? GetDlgItem(p.host.view(), IDC_LIST0) : nullptr;
    if (list && ListView_GetItemCount(list) >= 2) return list;
  }
  return nullptr;
}

HWND openEditor(LoadedPlugin& p) {
  if (!p.host.selectNode(nodeIdOf(p, L"Browser"))) return nullptr;
  p.host.pump(50);
  HWND options = p.host.view();
  if (!options) return nullptr;
  SendMessageW(GetDlgItem(options, IDC_OPTIONS_EDIT_POSITIONS), BM_CLICK, 0, 0);
  p.host.pump(50);
  return ownWindow(L"#32770", L"Positions editor");
}

// The editor's import and export file dialogs: the song deleted in the
// editor before stays deleted in the saved file.
TEST_F(QuitInsideLoops, TheEditorsFileDialogs) {
  for (const int button : {IDC_EDITOR_IMPORT, IDC_EDITOR_EXPORT}) {
    SCOPED_TRACE(button == IDC_EDITOR_IMPORT ? "import" : "export");
    SetUp();
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    HWND editor = openEditor(p);
    ASSERT_NE(editor, nullptr);
    HWND songs = GetDlgItem(editor, IDC_EDITOR_SONGS);
    const LRESULT row = SendMessageW(songs, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(L"Music\\dropped.mp3"));
    ASSERT_GE(row, 0);
    SendMessageW(songs, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_SONGS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(songs));
    SendMessageW(GetDlgItem(editor, IDC_EDITOR_DELETE), BM_CLICK, 0, 0);
    quitting = &p.host;
    SetTimer(nullptr, 0, 300, &quitAndUnloadFromInside);
    // The click returns once the file dialog's loop has ended.
    SendMessageW(GetDlgItem(editor, button), BM_CLICK, 0, 0);
    p.host.pump(50);
    expectAllGivenBack(p.host);
    EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"total", -1, parts.c_str()), 1) << "the delete before the quit was saved";
    EXPECT_EQ(savedPath(0), L"Music\\kept.mp3");
  }
}

// An item menu of the browser view, tracking.
TEST_F(QuitInsideLoops, AnItemMenu) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  HWND list = showMusic(p);
  ASSERT_NE(list, nullptr);
  quitting = &p.host;
  SetTimer(nullptr, 0, 300, &quitAndUnloadFromInside);
  devhost::input::rightClickRow(list, 1);
  for (int i = 0; i < 100 && !quitInside; ++i) p.host.pump(20);
  p.host.pump(50);
  expectAllGivenBack(p.host);
  EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"total", -1, parts.c_str()), 2);
  EXPECT_EQ(savedPath(1), L"Music\\dropped.mp3");
}

// A drag in progress: the host's own loop runs it, with the view holding
// the mouse. Quit lets go of the mouse, and a pointer move or a button
// release that comes after the unload reaches no code of the plugin.
TEST_F(QuitInsideLoops, ADragInProgress) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  HWND list = showMusic(p);
  ASSERT_NE(list, nullptr);
  HWND view = p.host.view();
  ListView_SetItemState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  // What the list tells its dialog when the user starts dragging a row.
  NMLISTVIEW begin{};
  begin.hdr = {list, static_cast<UINT_PTR>(IDC_LIST0), static_cast<UINT>(LVN_BEGINDRAG)};
  begin.iItem = 1;
  SendMessageW(view, WM_NOTIFY, IDC_LIST0, reinterpret_cast<LPARAM>(&begin));
  ASSERT_EQ(GetCapture(), view) << "the drag holds the mouse";
  quitting = &p.host;
  quitAndUnloadFromInside(nullptr, 0, 0, 0);
  quitInside = true;  // from the host's loop, which is where a drag runs
  EXPECT_NE(GetCapture(), view);
  EXPECT_FALSE(IsWindow(view));
  POINT at{5, 5};
  ClientToScreen(p.host.library(), &at);
  SetCursorPos(at.x, at.y);
  PostMessageW(p.host.library(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(p.host.library(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  p.host.pump(50);
  EXPECT_TRUE(procGivenBack);
  EXPECT_FALSE(windowsLeft);
  EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"total", -1, parts.c_str()), 2);
}

}  // namespace
}  // namespace kestrune::test
