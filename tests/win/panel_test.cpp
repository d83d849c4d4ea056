// The inline edit panel in a real view, run in this program: its three
// modes, the room it takes, what OK asks of the file operations (caught
// here) and what it refuses, and Add position into the store; and the item
// menus that open it, which find their items by command id.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/menu_setup_win.h"
#include "app/plugin_win.h"
#include "base/text_win.h"
#include "devhost/input.h"
#include "kit/menus_win.h"
#include "resources/resource_ids.h"
#include "shown_plugin.h"
#include "support.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;

// The caught file operations append here instead of touching the disk. The tests compare the whole
// vector, so leftovers would fail the next check: SetUp empties both lists, and a test with
// several steps clears them itself in between.
std::vector<std::wstring> created;
std::vector<std::wstring> renamed;  // "from -> to (folder)"
void recordCreate(const std::u16string& path) { created.push_back(toW(path)); }
void recordRename(const std::u16string& from, const std::u16string& to, bool isFolder) {
  renamed.push_back(toW(from) + L" -> " + toW(to) + (isFolder ? L" (folder)" : L""));
}

class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    created.clear();
    renamed.clear();
    // The panel's two file operations are caught.
    recorder.onCreateFolder = recordCreate;
    recorder.onRename = recordRename;
    root = makeTempRoot(L"kestrune-panel");
    a = root + L"A\\";
    CreateDirectoryW(a.c_str(), nullptr);
    CreateDirectoryW((a + L"sub").c_str(), nullptr);
    for (const wchar_t* f : {L"a1.mp3", L"a2.mp3"}) CloseHandle(CreateFileW((a + f).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    options.path = root + L"ml_kestrune_options.ini";
    options.mapped({{L"A", a}});
    options.set(L"showcreated", L"0");
  }
  void TearDown() override {
    host.end();
    for (const wchar_t* f : {L"a1.mp3", L"a2.mp3"}) DeleteFileW((a + f).c_str());
    RemoveDirectoryW((a + L"sub").c_str());
    RemoveDirectoryW(a.c_str());
    options.remove();
    DeleteFileW((root + L"ml_kestrune_parts.ini").c_str());
    RemoveDirectoryW(root.c_str());
  }
  void start(const wchar_t* multiple) {
    options.set(L"multiple", multiple);
    devhost::Settings s = shownHostSettings(root);
    host.show(s, recorder);
    ASSERT_TRUE(host->selectNode(host->findNode(L"A")->id));
    ASSERT_TRUE(waitRows(aRows));
  }
  RecordingOwner recorder;
  HWND view() { return host->view(); }
  HWND control(int id) { return GetDlgItem(view(), id); }
  bool shown(int id) { return control(id) && IsWindowVisible(control(id)); }
  std::wstring text(int id) {
    wchar_t buffer[600] = {};
    GetDlgItemTextW(view(), id, buffer, 600);
    return buffer;
  }
  std::vector<std::wstring> rows() {
    std::vector<std::wstring> out;
    HWND l = control(IDC_LIST0);
    for (int i = 0; l && i < ListView_GetItemCount(l); ++i) {
      wchar_t t[260] = {};
      ListView_GetItemText(l, i, 0, t, 260);
      out.push_back(t);
    }
    return out;
  }
  bool waitRows(const std::vector<std::wstring>& expected) {
    for (int i = 0; i < 150 && rows() != expected; ++i) host->pump(20);
    return rows() == expected;
  }
  int rowOf(const std::wstring& name) {
    const auto r = rows();
    return static_cast<int>(std::find(r.begin(), r.end(), name) - r.begin());
  }
  int listHeight(int id) {
    RECT rc{};
    GetWindowRect(control(id), &rc);
    return rc.bottom - rc.top;
  }
  // Right-clicks a row (or the empty list) and chooses the menu item with `command`.
  void menu(int row, UINT command) {
    HWND list = control(IDC_LIST0);
    if (row >= 0) input::clickRow(list, row);
    auto driver = MenuDriver::choosing(command);
    if (row >= 0)
      input::rightClickRow(list, row);
    else
      input::rightClickBelowRows(list);
    host->pump(200);
  }
  void type(int id, const std::wstring& value) {
    SetDlgItemTextW(view(), id, value.c_str());
  }
  void click(int id) {
    SendMessageW(control(id), BM_CLICK, 0, 0);
    host->pump(20);
  }

  ShownPlugin host;
  std::wstring root, a;
  OptionsFile options;
  const std::vector<std::wstring> aRows{L"..", L"sub", L"a1.mp3", L"a2.mp3"};
};

TEST_F(Panel, EachModeShowsItsControlsAndTakesRoomFromTheLists) {
  for (const wchar_t* multiple : {L"0", L"1", L"2"}) {
    SCOPED_TRACE(testing::Message() << "multiple=" << multiple);
    start(multiple);
    const int listId = multiple[0] == L'2' ? IDC_LIST1 : IDC_LIST0;
    RECT client{};
    GetClientRect(view(), &client);
    const int cy = client.bottom;
    // The list's height with the panel open and closed.
    const int open = multiple[0] == L'2' ? cy / 2 - 105 : cy - 95;
    const int closed = multiple[0] == L'0' ? cy - 45 : multiple[0] == L'1' ? cy - 35 : cy / 2 - 40;
    menu(-1, IDM_NEW_FOLDER);
    EXPECT_TRUE(shown(IDC_PANEL_NAME));
    EXPECT_TRUE(shown(IDC_PANEL_OK));
    EXPECT_FALSE(shown(IDC_PANEL_MINUTES));
    EXPECT_EQ(text(IDC_PANEL_CAPTION), L"New Folder");
    EXPECT_EQ(listHeight(listId), open) << "the panel's room";
    EXPECT_EQ(shown(IDC_PANEL_LINE), multiple[0] != L'0');
    // Add position replaces the panel's controls and texts; the lists keep their room.
    menu(rowOf(L"a1.mp3"), IDM_ADD_POSITION);
    EXPECT_EQ(text(IDC_PANEL_CAPTION), L"Add new position");
    EXPECT_FALSE(shown(IDC_PANEL_NAME));
    EXPECT_TRUE(shown(IDC_PANEL_MINUTES));
    EXPECT_EQ(shown(IDC_PANEL_AT), multiple[0] != L'2') << "the stacked view has no \"At\"";
    EXPECT_EQ(text(IDC_PANEL_MINUTES), L"0");
    EXPECT_EQ(text(IDC_PANEL_SECONDS), L"00");
    EXPECT_EQ(text(IDC_PANEL_POSITION_NAME), L"Name");
    EXPECT_EQ(listHeight(listId), open);
    click(IDC_PANEL_CANCEL);
    EXPECT_FALSE(shown(IDC_PANEL_FRAME));
    EXPECT_FALSE(shown(IDC_PANEL_LINE));
    EXPECT_EQ(listHeight(listId), closed);
    host.end();
  }
}

TEST_F(Panel, ANewFolderNameThatWouldChangeThePathIsRefused) {
  start(L"0");
  const std::wstring longName(60, L'n');
  const struct {
    std::wstring name;
    bool taken;
  } cases[] = {
      {L"a\\b", false}, {L"..", false}, {L"x:y", false}, {L"end.", false}, {L"end ", false},
      {L"q?", false},   {std::wstring(300, L'z'), false},
      {longName, true},  // whole, not cut at 48 characters
      {L"New stuff", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toAnsi(toU16(c.name)));
    created.clear();
    menu(-1, IDM_NEW_FOLDER);
    type(IDC_PANEL_NAME, c.name);
    click(IDC_PANEL_OK);
    if (c.taken) {
      EXPECT_EQ(created, (std::vector<std::wstring>{a + c.name}));
      EXPECT_FALSE(shown(IDC_PANEL_FRAME));
    } else {
      EXPECT_TRUE(created.empty());
      EXPECT_TRUE(shown(IDC_PANEL_FRAME)) << "the panel stays open";
      click(IDC_PANEL_CANCEL);
    }
  }
  // An empty name closes the panel and does nothing.
  created.clear();
  menu(-1, IDM_NEW_FOLDER);
  click(IDC_PANEL_OK);
  EXPECT_TRUE(created.empty());
  EXPECT_FALSE(shown(IDC_PANEL_FRAME));
}

TEST_F(Panel, RenameActsOnTheRowItWasOpenedForOnly) {
  start(L"0");
  menu(rowOf(L"a1.mp3"), IDM_RENAME);
  ASSERT_EQ(text(IDC_PANEL_CAPTION), L"Rename file");
  EXPECT_EQ(text(IDC_PANEL_NAME), L"a1.mp3");
  input::clickRow(control(IDC_LIST0), rowOf(L"a2.mp3"), true);  // a second row selected meanwhile
  host->pump(20);
  type(IDC_PANEL_NAME, L"one.mp3");
  click(IDC_PANEL_OK);
  EXPECT_EQ(renamed, (std::vector<std::wstring>{a + L"a1.mp3 -> " + a + L"one.mp3"}));
  // A folder's rename says so; a refused name leaves the panel open.
  renamed.clear();
  menu(rowOf(L"sub"), IDM_RENAME);
  type(IDC_PANEL_NAME, L"bad/name");
  click(IDC_PANEL_OK);
  EXPECT_TRUE(renamed.empty());
  EXPECT_TRUE(shown(IDC_PANEL_FRAME));
  type(IDC_PANEL_NAME, L"Sub two");
  click(IDC_PANEL_OK);
  EXPECT_EQ(renamed, (std::vector<std::wstring>{a + L"sub -> " + a + L"Sub two (folder)"}));
}

TEST_F(Panel, ALoadOfThePaneMakesOKHarmless) {
  start(L"0");
  menu(rowOf(L"a1.mp3"), IDM_RENAME);
  type(IDC_PANEL_NAME, L"one.mp3");
  startPaneLoad(plugin().browserContext, 0);  // the pane reloads before OK: its rows are released
  click(IDC_PANEL_OK);
  EXPECT_TRUE(renamed.empty());
}

TEST_F(Panel, AddPositionGoesIntoTheStoreAndShowsUnderItsSong) {
  start(L"0");
  menu(rowOf(L"a1.mp3"), IDM_ADD_POSITION);
  click(IDC_PANEL_CURRENT);  // the player is stopped
  EXPECT_EQ(text(IDC_PANEL_MINUTES), L"0");
  EXPECT_EQ(text(IDC_PANEL_SECONDS), L"00");
  type(IDC_PANEL_MINUTES, L"2");
  type(IDC_PANEL_SECONDS, L"05");
  type(IDC_PANEL_POSITION_NAME, L"Chorus");
  click(IDC_PANEL_OK);
  EXPECT_EQ(plugin().positions.lookup(positionKey(toU16(a + L"a1.mp3"))), std::optional<std::u16string>(u"125|Chorus"));
  EXPECT_TRUE(waitRows({L"..", L"sub", L"a1.mp3", L"02:05 - Chorus", L"a2.mp3"})) << "under its song";
  // A name with the store's separator is refused and the panel stays open.
  menu(rowOf(L"a2.mp3"), IDM_ADD_POSITION);
  type(IDC_PANEL_POSITION_NAME, L"a|b");
  click(IDC_PANEL_OK);
  EXPECT_TRUE(shown(IDC_PANEL_FRAME));
  EXPECT_FALSE(plugin().positions.lookup(positionKey(toU16(a + L"a2.mp3"))).has_value());
  // Current reads the player's position.
  host->model().position = 754321;
  click(IDC_PANEL_CURRENT);
  EXPECT_EQ(text(IDC_PANEL_MINUTES), L"12");
  EXPECT_EQ(text(IDC_PANEL_SECONDS), L"34");
}

// An item added to the menu anywhere, here one before the others in every
// popup and a popup before all of them, changes what no other item does: each
// popup, its default and its enqueue caption are found by id.
TEST_F(Panel, AnItemAddedToTheMenusMovesNoOtherCommand) {
  start(L"0");
  constexpr UINT kAdded = 40999;
  const auto addFirst = [](HMENU menu, HMENU submenu) {
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STRING | (submenu ? MIIM_SUBMENU : 0u);
    item.wID = submenu ? kAdded + 1 : kAdded;
    item.hSubMenu = submenu;
    item.dwTypeData = const_cast<wchar_t*>(L"Added");
    return InsertMenuItemW(menu, 0, TRUE, &item) != FALSE;
  };
  HMENU bar = plugin().menu.get();
  ASSERT_NE(bar, nullptr);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) ASSERT_TRUE(addFirst(GetSubMenu(bar, i), nullptr));
  HMENU added = CreatePopupMenu();
  ASSERT_TRUE(addFirst(added, nullptr));
  ASSERT_TRUE(addFirst(bar, added));
  applyMenuDefaults(bar, PlayMode::EnqueueAndPlay);
  EXPECT_EQ(GetMenuDefaultItem(subMenuById(bar, IDM_POPUP_SONG), FALSE, 0), UINT{IDM_ENQUEUE});
  EXPECT_EQ(GetMenuDefaultItem(subMenuById(bar, IDM_POPUP_FOLDER), FALSE, 0), UINT{IDM_PLAY});

  const std::wstring song = L"a1.mp3";
  const struct {
    const wchar_t* row;  // null: below the rows
    UINT command;
    std::vector<std::wstring> shown;  // the menu's captions
    const wchar_t* panel;             // the panel's caption; null: no panel
  } cases[] = {
      {nullptr, IDM_NEW_FOLDER, {L"Added", L"New folder", L"", L"Go to playing song", L"", L"Paste"}, L"New Folder"},
      {L"a1.mp3", IDM_ADD_POSITION,
       {L"Added", L"Play", L"Enqueue&&play", L"", L"View file info", L"Auto-Name", L"Add position", L"", L"Rename",
        L"Delete", L"", L"Cut", L"Copy"},
       L"Add new position"},
      {L"a1.mp3", IDM_RENAME, {}, L"Rename file"},
      {L"sub", IDM_RENAME,
       {L"Added", L"Play", L"Enqueue", L"Play folder", L"Enqueue folder", L"", L"Map folder", L"", L"Rename", L"Delete",
        L"", L"Cut", L"Copy", L"Paste"},
       L"Rename file"},
      {L"a1.mp3", IDM_FILE_INFO, {}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.row ? c.row : L"no row") << " " << c.command);
    HWND list = control(IDC_LIST0);
    if (c.row) input::clickRow(list, rowOf(c.row));
    auto driver = MenuDriver::choosing(c.command);
    if (c.row)
      input::rightClickRow(list, rowOf(c.row));
    else
      input::rightClickBelowRows(list);
    host->pump(200);
    ASSERT_TRUE(driver.sawMenu());
    if (!c.shown.empty()) {
      EXPECT_EQ(driver.captions(), c.shown);
    }
    if (c.panel) {
      EXPECT_EQ(text(IDC_PANEL_CAPTION), c.panel);
      if (c.command == IDM_RENAME) {
        EXPECT_EQ(text(IDC_PANEL_NAME), c.row);
      }
      click(IDC_PANEL_CANCEL);
    } else {
      EXPECT_FALSE(shown(IDC_PANEL_FRAME));
      EXPECT_EQ(host->model().fileInfoShown, (std::vector<std::wstring>{a + song}));
    }
  }
}

}  // namespace
}  // namespace kestrune::test
