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
bool questionOpen = false;  // the question before a delete for good, as the quit came
void CALLBACK quitAndUnloadFromInside(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!quitting || quitInside) return;
  quitInside = true;
  questionOpen = ownWindow(L"#32770", L"Delete for good") != nullptr;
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

// The question of the editor's Delete all, open: the quit ends it, and the
// songs it asked about are saved, not deleted.
TEST_F(QuitInsideLoops, TheEditorsDeleteAllQuestion) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  HWND editor = openEditor(p);
  ASSERT_NE(editor, nullptr);
  quitting = &p.host;
  SetTimer(nullptr, 0, 300, &quitAndUnloadFromInside);
  // The click returns once the question's loop has ended.
  SendMessageW(GetDlgItem(editor, IDC_EDITOR_DELETE_ALL), BM_CLICK, 0, 0);
  p.host.pump(50);
  expectAllGivenBack(p.host);
  EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"total", -1, parts.c_str()), 2) << "nothing was deleted";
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

// The question before a delete that the Recycle Bin cannot take (here it
// is not there at all): quit ends it as No, and nothing is deleted.
TEST_F(QuitInsideLoops, TheQuestionBeforeADeleteForGood) {
  NoRecycleBin noBin;
  if (!noBin.ready()) GTEST_SKIP() << "the Recycle Bin was set up earlier in this process: run this test alone";
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  HWND list = showMusic(p);
  ASSERT_NE(list, nullptr);
  ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  quitting = &p.host;
  SetTimer(nullptr, 0, 300, &quitAndUnloadFromInside);
  // The key returns once the question's loop has ended.
  SendMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
  p.host.pump(50);
  EXPECT_TRUE(questionOpen) << "the quit came while the question was open";
  expectAllGivenBack(p.host);
  EXPECT_TRUE(ownWindows(L"#32770", L"Delete for good").empty());
  EXPECT_NE(GetFileAttributesW((music + L"a.mp3").c_str()), INVALID_FILE_ATTRIBUTES) << "nothing was deleted";
  EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"total", -1, parts.c_str()), 2);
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

// ---- loops of the host's own and of the controls' ----

// The host quits and unloads the plugin from inside a loop that runs below
// the plugin's player hook (the player window's own procedure) or below a
// control's filter (the control's own procedure). The call returns into the
// plugin's code after the unload: the process goes on only when the DLL is
// still there. The plugin gave everything back before the unload, and the
// reference that kept the DLL loaded goes at the next start, so that the DLL
// is gone once that start has quit.
using Clock = devhost::Host::Clock;

class QuitFromTheHost : public QuitInsideLoops {
 protected:
  // Songs enough for the list to scroll.
  void manySongs() {
    for (int i = 0; i < 60; ++i) file(L"Music\\s" + std::to_wstring(100 + i) + L".mp3");
  }
  // Until the host's quit has come, pumping.
  static bool quitCame(LoadedPlugin& p) {
    for (int i = 0; i < 250 && !p.host.quitAndUnloadCame(); ++i) p.host.pump(20);
    return p.host.quitAndUnloadCame();
  }
  void expectHeldAndGivenBack(LoadedPlugin& p, const char* what) {
    // Messages that come after the unload reach no code of the plugin.
    p.host.pump(100);
    if (p.host.player()) {
      EXPECT_TRUE(p.host.procedureGivenBack()) << what;
      EXPECT_EQ(SendMessageW(p.host.player(), WM_USER, 0, player::kVersion), p.host.settings().version) << what;
    }
    EXPECT_TRUE(!p.host.view() || !IsWindow(p.host.view())) << what << ": the view is gone";
    EXPECT_TRUE(ownWindows(L"#32770", L"Positions editor").empty()) << what;
    EXPECT_NE(GetModuleHandleW(L"ml_kestrune.dll"), nullptr) << what << ": the code the call returned into is kept";
    EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"total", -1, parts.c_str()), 2) << what << ": the positions were saved";
    // The next start gives the reference back; once it has quit, the DLL goes.
    {
      devhost::Host again;
      ASSERT_TRUE(again.load(pluginDll())) << what;
      again.init();
      again.quit();
      again.unload();
    }
    EXPECT_EQ(GetModuleHandleW(L"ml_kestrune.dll"), nullptr) << what << ": nothing keeps the DLL any more";
  }
};

// The player quits its plugins from its main window's procedure as it
// closes, or from a loop that procedure runs: the hook's call to it returns
// after the unload.
TEST_F(QuitFromTheHost, FromThePlayersOwnWindowProcedure) {
  struct Case {
    const char* what;
    UINT message;  // the player quits while it handles it; 0: from its timer
    void (*run)(devhost::Host&);
  };
  const Case cases[] = {
      {"WM_CLOSE", WM_CLOSE, [](devhost::Host& h) { SendMessageW(h.player(), WM_CLOSE, 0, 0); }},
      {"WM_DESTROY", WM_DESTROY, [](devhost::Host& h) { DestroyWindow(h.player()); }},
      {"WM_ENDSESSION", WM_ENDSESSION, [](devhost::Host& h) { SendMessageW(h.player(), WM_ENDSESSION, TRUE, 0); }},
      {"its message box", 0, [](devhost::Host& h) { h.playerMessageBox(); }},
      {"its move loop", 0, [](devhost::Host& h) { h.movePlayer(); }},
  };
  for (const Case& c : cases) {
    SetUp();
    devhost::Settings settings = shownHostSettings(root);
    settings.quitOnPlayerMessage = c.message;
    LoadedPlugin p(settings);
    ASSERT_TRUE(p.ok) << c.what;
    ASSERT_NE(showMusic(p), nullptr) << c.what;
    if (c.message == 0) p.host.quitAndUnloadAfter(Clock::Player, 200);
    c.run(p.host);
    ASSERT_TRUE(quitCame(p)) << c.what;
    expectHeldAndGivenBack(p, c.what);
    TearDown();
  }
}

// Loops that the controls' own procedures run, below the filters the view
// puts in front of them: the quit comes from the library window, which the
// plugin does not hook.
TEST_F(QuitFromTheHost, FromALoopUnderAControlOfThePlugin) {
  struct Case {
    const char* what;
    HWND (*run)(LoadedPlugin&, HWND list);  // starts the loop; the control that runs it
    DWORD menuFlags;  // the loop is a menu's; 0: the control holds the mouse
  };
  const Case cases[] = {
      {"a scroll-bar thumb drag",
       [](LoadedPlugin&, HWND list) {
         devhost::input::pressScrollThumb(list);
         return list;
       },
       0},
      {"a right button's drag detection",
       [](LoadedPlugin& p, HWND list) {
         // The pointer is put on the row first: a move of it still on its
         // way would start a drag instead.
         RECT row{};
         ListView_GetItemRect(list, 1, &row, LVIR_LABEL);
         POINT at{row.left + 4, (row.top + row.bottom) / 2};
         ClientToScreen(list, &at);
         SetCursorPos(at.x, at.y);
         p.host.pump(150);
         devhost::input::holdRightButtonOnRow(list, 1);
         return list;
       },
       0},
      {"the path box's own menu",
       [](LoadedPlugin& p, HWND) {
         HWND box = GetDlgItem(p.host.view(), IDC_PATH0);
         devhost::input::openContextMenu(box);
         return box;
       },
       GUI_INMENUMODE},
      {"the positions editor's text box's own menu",
       [](LoadedPlugin& p, HWND) {
         HWND editor = openEditor(p);
         HWND box = editor ? GetDlgItem(editor, IDC_EDITOR_PARTS) : nullptr;
         devhost::input::openContextMenu(box);
         return box;
       },
       GUI_INMENUMODE},
  };
  for (const Case& c : cases) {
    SetUp();
    manySongs();
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok) << c.what;
    HWND list = showMusic(p);
    ASSERT_NE(list, nullptr) << c.what;
    for (int i = 0; i < 50 && ListView_GetItemCount(list) < 62; ++i) p.host.pump(20);
    p.host.quitAndUnloadAfter(Clock::Library, 400);
    HWND control = c.run(p, list);
    ASSERT_NE(control, nullptr) << c.what;
    ASSERT_TRUE(quitCame(p)) << c.what;
    const GUITHREADINFO at = p.host.threadAtQuit();
    if (c.menuFlags)
      EXPECT_TRUE(at.flags & c.menuFlags) << c.what << ": the quit came inside the menu; flags " << at.flags;
    else
      EXPECT_EQ(at.hwndCapture, list) << c.what << ": the quit came while the list held the mouse";
    expectHeldAndGivenBack(p, c.what);
    EXPECT_FALSE(IsWindow(control)) << c.what << ": the control went once its loop had returned";
    TearDown();
  }
}

// The counterpart: a quit that comes while nothing of the plugin's runs
// (the host's own loop) after many calls through the hook and the filters
// keeps nothing: the DLL goes with the host's unload.
TEST_F(QuitFromTheHost, WithNothingOfThePluginsUnderWayTheDllGoesAtTheUnload) {
  manySongs();
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  HWND list = showMusic(p);
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < 200; ++i) SendMessageW(p.host.player(), WM_USER, 0, player::kVersion);
  SendMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(list, WM_KEYUP, VK_DOWN, 0);
  SendMessageW(GetDlgItem(p.host.view(), IDC_PATH0), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Z:\\"));
  {
    auto dismiss = MenuDriver::dismissing();
    devhost::input::rightClickRow(list, 1);
    p.host.pump(300);
  }
  p.host.quitAndUnloadAfter(Clock::Library, 50);
  ASSERT_TRUE(quitCame(p));
  EXPECT_TRUE(p.host.procedureGivenBack());
  EXPECT_EQ(GetModuleHandleW(L"ml_kestrune.dll"), nullptr);
}

}  // namespace
}  // namespace kestrune::test
