// Undo and redo with the keyboard in a real view: each change of the table
// is made as the user makes it, undone with Ctrl+Z and redone with Ctrl+Y
// (or Ctrl+Shift+Z) pressed on a list (SendInput), and the store, the rows
// and the status line are checked after each; the positions file written at
// quit holds what the last step left.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/options_effects_win.h"
#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "devhost/input.h"
#include "positions/positions_file_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;

std::wstring importFile;  // what the import's file dialog picks
BOOL WINAPI pickImportFile(LPOPENFILENAMEW request) {
  if (importFile.size() >= request->nMaxFile) return FALSE;
  wcscpy(request->lpstrFile, importFile.c_str());
  return TRUE;
}
std::wstring wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

int WINAPI sayYes(HWND, LPCWSTR, LPCWSTR, UINT) { return IDYES; }

class Undo : public ::testing::Test, public MadeTree {
 public:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-undo");
    music = dir(L"Music\\");
    file(L"Music\\a.mp3");
    file(L"Music\\b.mp3");
    ini = root + L"ml_kestrune_options.ini";
    parts = root + L"ml_kestrune_parts.ini";
    OptionsFile{ini}.mapped({{L"Music", music}});
    OptionsFile{parts}.set(L"total", L"1");
    OptionsFile{parts}.set(L"song0path", key(L"a.mp3").c_str());
    OptionsFile{parts}.set(L"song0parts", L"60|Intro");
    systemCalls.openFileName = &pickImportFile;
    systemCalls.messageBox = &sayYes;
    host = std::make_unique<devhost::Host>(shownHostSettings(root));
    host->adopt(&pluginRecord());
    host->init();
    ASSERT_TRUE(host->selectNode(host->findNode(L"Music")->id));
    ASSERT_TRUE(waitFor([&] { return rowOf(L"01:00 - Intro") >= 0; }));
  }
  void TearDown() override {
    host.reset();
    DeleteFileW(ini.c_str());
    DeleteFileW(parts.c_str());
    DeleteFileW((root + L"import.txt").c_str());
    removeAll();
  }
  // A song's key: its path without the drive.
  std::wstring key(const std::wstring& name) const { return (music + name).substr(3); }
  std::u16string key16(const std::wstring& name) const { return toU16(key(name)); }

  HWND list() { return GetDlgItem(host->view(), IDC_LIST0); }
  std::vector<std::wstring> rows() {
    std::vector<std::wstring> out;
    for (int i = 0; i < ListView_GetItemCount(list()); ++i) {
      wchar_t text[260] = {};
      ListView_GetItemText(list(), i, 0, text, 260);
      out.push_back(text);
    }
    return out;
  }
  int rowOf(const std::wstring& name) {
    const auto r = rows();
    for (std::size_t i = 0; i < r.size(); ++i)
      if (r[i] == name) return static_cast<int>(i);
    return -1;
  }
  bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 150 && !done(); ++i) host->pump(20);
    return done();
  }
  std::wstring status() {
    wchar_t text[300] = {};
    GetDlgItemTextW(host->view(), statusControlId(0, false), text, 300);
    return text;
  }
  void press(WORD key, unsigned modifiers) {
    ASSERT_TRUE(takeKeyboardFocus(*host, list()));
    input::pressKey(key, modifiers);
    host->pump(100);
  }
  HWND openEditor() {
    openPositionsEditor(plugin(), host->view());
    host->pump(50);
    return plugin().editor.window;
  }
  // A click on one of the editor's buttons; the editor is closed then, so
  // that the keys that follow go to the list.
  void clickInEditor(int id) {
    SendMessageW(GetDlgItem(plugin().editor.window, id), BM_CLICK, 0, 0);
    host->pump(50);
    closePositionsEditor(plugin().editor);
    host->pump(50);
  }
  void selectInEditor(const std::wstring& key) {
    HWND editor = plugin().editor.window;
    HWND songs = GetDlgItem(editor, IDC_EDITOR_SONGS);
    const LRESULT row = SendMessageW(songs, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(key.c_str()));
    ASSERT_GE(row, 0);
    SendMessageW(songs, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(editor, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_SONGS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(songs));
  }

  const SavedSystemCalls saved;
  std::unique_ptr<devhost::Host> host;
  std::wstring music, ini, parts;
};

struct UndoCase {
  const char* what;
  std::function<void(Undo&)> change;  // made as the user makes it
  const char* undone;                  // the status line after Ctrl+Z
  const char* redone;                  // and after Ctrl+Y
};

TEST_F(Undo, EachChangeIsUndoneAndRedoneByTheKeys) {
  const UndoCase cases[] = {
      {"a position added from the panel",
       [](Undo& t) { ASSERT_TRUE(plugin().owner.addPosition(toU16(t.music + L"a.mp3"), 95, u"Verse")); },
       "Undone: position 01:35 - Verse added", "Redone: position 01:35 - Verse added"},
      {"a position row deleted with the Delete key",
       [](Undo& t) {
         const int row = t.rowOf(L"01:00 - Intro");
         ASSERT_GE(row, 0);
         ListView_SetItemState(t.list(), -1, 0, LVIS_SELECTED);
         ListView_SetItemState(t.list(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
         t.press(VK_DELETE, input::kNoModifier);
       },
       "Undone: position 01:00 - Intro deleted", "Redone: position 01:00 - Intro deleted"},
      {"the editor's Save of a new song",
       [](Undo& t) {
         HWND editor = t.openEditor();
         ASSERT_NE(editor, nullptr);
         SetDlgItemTextW(editor, IDC_EDITOR_PATH, t.key(L"b.mp3").c_str());
         SetDlgItemTextW(editor, IDC_EDITOR_PARTS, L"5|Start");
         t.clickInEditor(IDC_EDITOR_SAVE);
       },
       nullptr, nullptr},
      {"the editor's Delete", [](Undo& t) {
         ASSERT_NE(t.openEditor(), nullptr);
         t.selectInEditor(t.key(L"a.mp3"));
         t.clickInEditor(IDC_EDITOR_DELETE);
       },
       nullptr, nullptr},
      {"the editor's Delete all", [](Undo& t) {
         ASSERT_NE(t.openEditor(), nullptr);
         t.clickInEditor(IDC_EDITOR_DELETE_ALL);
       },
       "Undone: the positions of the only song deleted", "Redone: the positions of the only song deleted"},
      {"the editor's import", [](Undo& t) {
         importFile = t.root + L"import.txt";
         std::ofstream(importFile.c_str(), std::ios::binary)
             << toAnsi(t.key16(L"a.mp3")) << "\r\n7|Imported\r\n" << toAnsi(t.key16(L"b.mp3")) << "\r\n9|New\r\n";
         ASSERT_NE(t.openEditor(), nullptr);
         t.clickInEditor(IDC_EDITOR_IMPORT);
       },
       "Undone: the import of 2 songs' positions", "Redone: the import of 2 songs' positions"},
  };
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Songs before = songsOf(plugin().positions);
    c.change(*this);
    const Songs after = songsOf(plugin().positions);
    ASSERT_NE(after, before) << "the change changed nothing";
    press('Z', input::kCtrl);
    EXPECT_EQ(songsOf(plugin().positions), before);
    if (c.undone) {
      EXPECT_EQ(status(), wide(c.undone));
    }
    // Ctrl+Y on one, Ctrl+Shift+Z on the other half of the cases.
    if (&c - cases < 3)
      press('Y', input::kCtrl);
    else
      press('Z', input::kCtrl | input::kShift);
    EXPECT_EQ(songsOf(plugin().positions), after);
    if (c.redone) {
      EXPECT_EQ(status(), wide(c.redone));
    }
    // The rows show what the store holds: a song's positions row by row.
    const bool intro = after.count(key16(L"a.mp3")) && after.at(key16(L"a.mp3")).find(u"60|Intro") == 0;
    EXPECT_TRUE(waitFor([&] { return (rowOf(L"01:00 - Intro") >= 0) == intro; }));
    // Back to where the case started, for the next one.
    press('Z', input::kCtrl);
    ASSERT_EQ(songsOf(plugin().positions), before);
  }
  // Everything undone, there is nothing left to undo.
  while (plugin().undo.undoCount() > 0) press('Z', input::kCtrl);
  press('Z', input::kCtrl);
  EXPECT_EQ(status(), L"Nothing to undo");
  // A change made since lets no older undone change be redone.
  ASSERT_TRUE(plugin().owner.addPosition(toU16(music + L"b.mp3"), 3, u"x"));
  press('Y', input::kCtrl);
  EXPECT_EQ(status(), L"Nothing to redo");
  const Songs last = songsOf(plugin().positions);
  host->quit();
  PositionStore written;
  std::u16string path = toU16(parts);
  ASSERT_TRUE(loadPositionsFile(path, written));
  EXPECT_EQ(songsOf(written), last);
  host.reset();
}

// A change that another one overtook on the same song is left alone, and
// the status line says so.
TEST_F(Undo, ASongChangedSinceIsLeftAloneAndSaidSo) {
  ASSERT_TRUE(plugin().owner.addPosition(toU16(music + L"a.mp3"), 95, u"Verse"));
  // Elsewhere: the song's positions changed without the undo list knowing.
  ASSERT_TRUE(plugin().positions.set(key16(L"a.mp3"), u"1|Other"));
  press('Z', input::kCtrl);
  EXPECT_EQ(plugin().positions.lookup(key16(L"a.mp3")), u"1|Other");
  EXPECT_EQ(status(), L"Undone: position 01:35 - Verse added; 1 left alone: it changed since");
}

}  // namespace
}  // namespace kestrune::test
