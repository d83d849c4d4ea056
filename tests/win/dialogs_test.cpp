// The options page, the mapped-folders dialog, the positions editor and the
// About page, driven through their real windows as a user would drive them:
// the messages a click or typing sends (BM_CLICK, WM_SETTEXT to an edit,
// which reports EN_CHANGE itself, a selection with the notice the control
// would send). The plugin's Windows layer is linked in and adopted by the
// stand-in host, so that the tests see the settings and the store; the
// dialogs come from the built DLL's resources. The shell and the common
// file dialogs are replaced through their seam; the files are real.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/image_list_win.h"
#include "app/menu_setup_win.h"
#include "app/plugin_win.h"
#include "dialogs/options_controls.h"
#include "base/limits.h"
#include "base/numbers.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "dialogs/dialog_parts_win.h"
#include "kit/menus_win.h"
#include "dialogs/positions_editor_win.h"
#include "model/columns.h"
#include "positions/positions_text_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// ---- the shell and the common file dialogs, as the tests answer them ----

struct ShellCall {
  std::wstring verb, address;
  int show;
};
std::vector<ShellCall> shellCalls;
HINSTANCE WINAPI fakeShellExecute(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT show) {
  shellCalls.push_back({verb ? verb : L"", file ? file : L"", show});
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
}

// What a file dialog was asked, and the file the "user" picks (none: cancel).
struct FileDialog {
  std::wstring answer;
  int calls = 0;
  HWND owner = nullptr;
  DWORD flags = 0;
  DWORD room = 0;
  std::wstring defaultExtension;
  std::vector<std::wstring> filter;
};
FileDialog fileDialog;

BOOL answerFileDialog(LPOPENFILENAMEW request) {
  FileDialog& d = fileDialog;
  ++d.calls;
  d.owner = request->hwndOwner;
  d.flags = request->Flags;
  d.room = request->nMaxFile;
  d.defaultExtension = request->lpstrDefExt ? request->lpstrDefExt : L"";
  d.filter.clear();
  for (const wchar_t* p = request->lpstrFilter; p && *p; p += wcslen(p) + 1) d.filter.push_back(p);
  if (d.answer.empty() || d.answer.size() >= request->nMaxFile) return FALSE;
  wcscpy(request->lpstrFile, d.answer.c_str());
  return TRUE;
}
BOOL WINAPI fakeOpenFile(LPOPENFILENAMEW request) { return answerFileDialog(request); }
BOOL WINAPI fakeSaveFile(LPOPENFILENAMEW request) { return answerFileDialog(request); }

int systemListCalls = 0;
decltype(SystemCalls::smallImageList) realSystemList = nullptr;
HIMAGELIST countedSystemList() {
  ++systemListCalls;
  return realSystemList();
}

// The editor's messages, as the tests answer them: what it said, and to
// which window.
struct Told {
  HWND owner;
  std::wstring text;
  bool operator==(const Told&) const = default;
};
void PrintTo(const Told& t, std::ostream* os) {
  *os << "{" << t.owner << ", \"" << std::string(t.text.begin(), t.text.end()) << "\"}";
}
std::vector<Told> told;
// A question (Yes or No) is answered `yesOrNo`, after `whileAsked` ran as
// something the user did elsewhere while it was open; a message is OK.
int yesOrNo = IDYES;
UINT lastMessageType = 0;
std::function<void()> whileAsked;
int WINAPI fakeMessageBox(HWND owner, LPCWSTR text, LPCWSTR, UINT type) {
  told.push_back({owner, text ? text : L""});
  lastMessageType = type;
  if ((type & MB_TYPEMASK) != MB_YESNO) return IDOK;
  if (whileAsked) whileAsked();
  return yesOrNo;
}

BOOL WINAPI failingWrite(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
  if (written) *written = 0;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

// ---- small helpers ----

std::wstring textOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}
std::wstring textOf(HWND dialog, int id) { return textOf(GetDlgItem(dialog, id)); }

void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Typing into an edit, or into a combo box's edit field: the control
// reports the change to its dialog itself.
void type(HWND dialog, int id, const std::wstring& text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// A click on a list row or a combo box row: the selection and its notice.
void selectListRow(HWND dialog, int id, int row) {
  HWND list = GetDlgItem(dialog, id);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
void selectComboRow(HWND dialog, int id, int row) {
  HWND box = GetDlgItem(dialog, id);
  SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// A press of the mouse on a link (a static that notifies its clicks).
void clickLink(HWND dialog, int id) {
  HWND link = GetDlgItem(dialog, id);
  SendMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(link, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

std::vector<std::wstring> listRows(HWND dialog, int id) {
  std::vector<std::wstring> rows;
  const int count = static_cast<int>(SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = SendDlgItemMessageW(dialog, id, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring row(static_cast<std::size_t>(length) + 1, L'\0');
    row.resize(static_cast<std::size_t>(
        SendDlgItemMessageW(dialog, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(row.data()))));
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::wstring> comboRows(HWND dialog, int id) {
  std::vector<std::wstring> rows;
  const int count = static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const auto length = SendDlgItemMessageW(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
    std::wstring row(static_cast<std::size_t>(length) + 1, L'\0');
    row.resize(static_cast<std::size_t>(SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                                             reinterpret_cast<LPARAM>(row.data()))));
    rows.push_back(row);
  }
  return rows;
}

std::string bytesOf(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void writeBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
  out << bytes;
}

using Songs = std::vector<std::pair<std::u16string, std::u16string>>;
template <typename T>
std::vector<T> sorted(std::vector<T> items) {
  std::sort(items.begin(), items.end());
  return items;
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-dialogs");
    devhost::Settings settings;
    settings.pluginFolder = folder.ansi();
    settings.staticBrush = brush;
    host = std::make_unique<devhost::Host>(settings);
    host->adopt(&pluginRecord());
    dll = LoadLibraryW(pluginDll().c_str());
    ASSERT_NE(dll, nullptr);
    host->init();
    // The dialogs, the menu and the icons come from the built DLL.
    pluginRecord().instance = dll;
    loadPopupMenu(plugin());
    Plugin& p = plugin();
    applyMenuDefaults(p.menu.get(), p.options.doubleClickAction);
    buildListImageList(plugin());
    // Wine's own c: and z: drives answer as the machine they run on does.
    p.options.excludedDrives = u"c;z";
    rebuildNodes();
    systemCalls.shellExecute = &fakeShellExecute;
    systemCalls.openFileName = &fakeOpenFile;
    systemCalls.saveFileName = &fakeSaveFile;
    systemCalls.messageBox = &fakeMessageBox;
    shellCalls.clear();
    fileDialog = FileDialog{};
    told.clear();
    yesOrNo = IDYES;
    lastMessageType = 0;
    whileAsked = nullptr;
  }
  void TearDown() override {
    realSystemList = nullptr;
    host.reset();
    pluginRecord().instance = nullptr;
    if (dll) FreeLibrary(dll);
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
      DeleteFileW(it->c_str());
      RemoveDirectoryW(it->c_str());
    }
    RemoveDirectoryW(root.c_str());
    if (brush) DeleteObject(brush);
  }

  static void rebuildNodes() { plugin().optionsContext.owner->rebuildTree(); }

  // A folder of the test's own (removed at the end), with a backslash.
  std::wstring makeFolder(const std::wstring& name) {
    const std::wstring path = root + name + L"\\";
    CreateDirectoryW(path.c_str(), nullptr);
    made.push_back(path);
    return path;
  }
  std::wstring file(const std::wstring& name) {
    made.push_back(root + name);
    return root + name;
  }

  HWND openPage() {
    host->selectNode(host->nodes().at(0).id);
    return host->view();
  }
  // Each rebuild of the tree takes the old nodes away first: the rebuilds
  // since the log was cleared are the runs of removals in it.
  int rebuilds() const {
    int runs = 0;
    bool inRun = false;
    for (const LogEntry& e : host->log()) {
      const bool removal = e.target == LogEntry::Library && e.code == library::kRemoveNode;
      if (removal && !inRun) ++runs;
      inRun = removal;
    }
    return runs;
  }
  std::vector<std::wstring> nodeTitles() const {
    std::vector<std::wstring> out;
    for (const devhost::Node& n : host->nodes())
      if (n.parent != 0) out.push_back(n.title);
    return out;
  }
  bool hasNode(const std::wstring& title) const {
    const std::vector<std::wstring> titles = nodeTitles();
    return std::find(titles.begin(), titles.end(), title) != titles.end();
  }
  std::wstring positionsFile() const { return folder.path + L"\\ml_kestrune_parts.ini"; }

  TempPluginFolder folder;
  std::wstring root;
  std::vector<std::wstring> made;
  HBRUSH brush = nullptr;  // none: the host's hook leaves the static controls alone
  std::unique_ptr<devhost::Host> host;
  HMODULE dll = nullptr;
  const SavedSystemCalls savedCalls;  // put back when the test's fixture goes
};

// ---- the options page ----

enum class Effect { Tree, Columns, None };

TEST_F(Dialogs, EveryCheckBoxWritesItsSettingAndCarriesOutItsEffect) {
  ASSERT_NE(plugin().companion.api, nullptr) << "the test companion beside the test program";
  struct Case {
    int id;
    std::uint8_t Options::*setting;
    Effect effect;
  };
  const Case cases[] = {
      {IDC_OPTIONS_HARD_DRIVES, &Options::showHardDrives, Effect::Tree},
      {IDC_OPTIONS_DISK_DRIVES, &Options::showDiskDrives, Effect::Tree},
      {IDC_OPTIONS_REMOVABLE_DRIVES, &Options::showRemovableDrives, Effect::Tree},
      {IDC_OPTIONS_NETWORK_DRIVES, &Options::showNetworkDrives, Effect::Tree},
      {IDC_OPTIONS_OTHER_DRIVES, &Options::showOtherDrives, Effect::Tree},
      {IDC_OPTIONS_MAPPED_FOLDERS, &Options::showMappedFolders, Effect::Tree},
      {IDC_OPTIONS_DRIVE_NAMES, &Options::showDriveNames, Effect::Tree},
      {IDC_OPTIONS_EMPTY_DRIVES, &Options::showEmptyDrives, Effect::Tree},
      {IDC_OPTIONS_TRACK, &Options::showTrackNumber, Effect::Columns},
      {IDC_OPTIONS_FILE_SIZE, &Options::showSize, Effect::Columns},
      {IDC_OPTIONS_SONG_LENGTH, &Options::showLength, Effect::Columns},
      {IDC_OPTIONS_BITRATE, &Options::showBitrate, Effect::Columns},
      {IDC_OPTIONS_ALBUM, &Options::showAlbum, Effect::Columns},
      {IDC_OPTIONS_YEAR, &Options::showYear, Effect::Columns},
      {IDC_OPTIONS_GENRE, &Options::showGenre, Effect::Columns},
      {IDC_OPTIONS_DATE_CREATED, &Options::showCreated, Effect::Columns},
      {IDC_OPTIONS_PLAY_COUNT, &Options::showPlayCount, Effect::Columns},
      {IDC_OPTIONS_PLAY_LENGTH, &Options::showPlayLength, Effect::Columns},
      {IDC_OPTIONS_LAST_PLAYED, &Options::showLastPlayed, Effect::Columns},
      {IDC_OPTIONS_FIRST_PLAYED, &Options::showFirstPlayed, Effect::Columns},
      {IDC_OPTIONS_SONG_TITLES, &Options::showSongTitles, Effect::None},
      {IDC_OPTIONS_PLAYING, &Options::showPlaying, Effect::None},
      {IDC_OPTIONS_AUDIO_ONLY, &Options::audioOnly, Effect::None},
      {IDC_OPTIONS_VIDEO_ONLY, &Options::videoOnly, Effect::None},
      {IDC_OPTIONS_SHOW_POSITIONS, &Options::showPositions, Effect::None},
  };
  Options& o = plugin().options;
  plugin().browser.cx = 900;  // a browser view's width from before: the page's own is the one that counts
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  RECT client{};
  GetClientRect(page, &client);
  ASSERT_GT(client.right, 0);
  ASSERT_NE(client.right, 900);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << c.id);
    for (int round = 0; round < 2; ++round) {
      const std::uint8_t before = o.*c.setting;
      EXPECT_EQ(checked(page, c.id), before != 0);
      o.widthsChanged = false;
      o.columnWidths.fill(7);
      host->clearLog();
      click(page, c.id);
      EXPECT_EQ(o.*c.setting, before ? 0 : 1);
      EXPECT_EQ(checked(page, c.id), before == 0);
      EXPECT_EQ(rebuilds(), c.effect == Effect::Tree ? 1 : 0);
      EXPECT_EQ(o.widthsChanged, c.effect == Effect::Columns);
      if (c.effect != Effect::Columns) {
        EXPECT_EQ(o.columnWidths[0], 7);
        continue;
      }
      // Each shown column has its reset width by its new place, and the
      // name column the rest of the view's width.
      ColumnMap map;
      buildColumnMap(map, o, true);
      std::int32_t sum = 0;
      for (std::int32_t i = 1; columnOf(map, i) != ColumnId::None; ++i) {
        EXPECT_EQ(o.columnWidths[static_cast<std::size_t>(i)], resetWidthOf(columnOf(map, i))) << "display index " << i;
        sum += resetWidthOf(columnOf(map, i));
      }
      EXPECT_EQ(o.columnWidths[0], std::max<std::int32_t>(client.right - sum - 20, 160));
    }
  }
}

TEST_F(Dialogs, RadioButtonsWriteTheirValueAndCheckOnlyThemselves) {
  struct Case {
    int id;
    RadioSetting setting;
    std::int32_t value;
  };
  const Case cases[] = {
      {IDC_OPTIONS_TWO_VERTICALLY, RadioSetting::Layout, 1}, {IDC_OPTIONS_TWO_HORIZONTALLY, RadioSetting::Layout, 2},
      {IDC_OPTIONS_ONE_WINDOW, RadioSetting::Layout, 0},     {IDC_OPTIONS_SORT_SIZE, RadioSetting::SortColumn, 2},
      {IDC_OPTIONS_SORT_LENGTH, RadioSetting::SortColumn, 3},     {IDC_OPTIONS_SORT_CREATED, RadioSetting::SortColumn, 8},
      {IDC_OPTIONS_SORT_TRACK, RadioSetting::SortColumn, 1},      {IDC_OPTIONS_SORT_YEAR, RadioSetting::SortColumn, 6},
      {IDC_OPTIONS_SORT_RATING, RadioSetting::SortColumn, 13},    {IDC_OPTIONS_SORT_NAME, RadioSetting::SortColumn, 0},
      {IDC_OPTIONS_SORT_DESCENDING, RadioSetting::SortDirection, 1}, {IDC_OPTIONS_SORT_ASCENDING, RadioSetting::SortDirection, 0},
      {IDC_OPTIONS_DCA_ENQUEUE, RadioSetting::DoubleClickAction, 1},         {IDC_OPTIONS_DCA_ENQUEUE_PLAY, RadioSetting::DoubleClickAction, 2},
      {IDC_OPTIONS_DCA_PLAY, RadioSetting::DoubleClickAction, 0},            {IDC_OPTIONS_ICON1, RadioSetting::PositionIcon, 1},
      {IDC_OPTIONS_ICON2, RadioSetting::PositionIcon, 2},           {IDC_OPTIONS_ICON0, RadioSetting::PositionIcon, 0},
  };
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  Options& o = plugin().options;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "control " << c.id);
    click(page, c.id);
    EXPECT_EQ(radioValue(o, c.setting), c.value);
    for (const Case& other : cases) {
      if (other.setting == c.setting) {
        EXPECT_EQ(checked(page, other.id), other.id == c.id) << other.id;
      }
    }
  }
}

TEST_F(Dialogs, RadioEffectsWidthsMenusAndPositionIcon) {
  Plugin& p = plugin();
  Options& o = p.options;
  p.browser.cx = 0;  // no browser view yet: the page's width is the lists'
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  SetWindowPos(page, nullptr, 0, 0, 1001, 700, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(page, &client);
  ASSERT_EQ(client.right, 1001) << "the whole page in view: no scroll bar";

  // Two lists side by side: the name column gets half the width, rounded
  // down; one above the other, and one list, the whole width.
  o.widthsChanged = false;
  click(page, IDC_OPTIONS_TWO_VERTICALLY);
  EXPECT_TRUE(o.widthsChanged);
  EXPECT_EQ(o.columnWidths[0], 500 - (72 + 100) - 20);  // size and created shown by default
  click(page, IDC_OPTIONS_TWO_HORIZONTALLY);
  EXPECT_EQ(o.columnWidths[0], 1001 - (72 + 100) - 20);
  click(page, IDC_OPTIONS_ONE_WINDOW);
  EXPECT_EQ(o.columnWidths[0], 1001 - (72 + 100) - 20);

  // The double-click action: the popups of several rows, a song and a
  // position default to Enqueue and say "Enqueue&&play" for the action 2.
  const struct {
    int id;
    UINT defaultItem;
    const wchar_t* caption;
  } actions[] = {{IDC_OPTIONS_DCA_ENQUEUE, IDM_ENQUEUE, L"Enqueue"},
                 {IDC_OPTIONS_DCA_ENQUEUE_PLAY, IDM_ENQUEUE, L"Enqueue&&play"},
                 {IDC_OPTIONS_DCA_PLAY, IDM_PLAY, L"Enqueue"}};
  for (const auto& a : actions) {
    click(page, a.id);
    for (UINT popup : {IDM_POPUP_ROWS, IDM_POPUP_SONG, IDM_POPUP_POSITION}) {
      HMENU menu = subMenuById(p.menu.get(), popup);
      EXPECT_EQ(GetMenuDefaultItem(menu, FALSE, 0), a.defaultItem) << "popup " << popup;
      wchar_t caption[64] = {};
      GetMenuStringW(menu, IDM_ENQUEUE, caption, 64, MF_BYCOMMAND);
      EXPECT_STREQ(caption, a.caption) << "popup " << popup;
    }
  }

  // The position icon: the list image list is built again for each click.
  realSystemList = systemCalls.smallImageList;
  systemCalls.smallImageList = &countedSystemList;
  systemListCalls = 0;
  click(page, IDC_OPTIONS_ICON2);
  EXPECT_EQ(systemListCalls, 1);
  click(page, IDC_OPTIONS_SORT_YEAR);
  EXPECT_EQ(systemListCalls, 1) << "a sort key builds nothing";

  // The next folder node opens with the chosen layout.
  click(page, IDC_OPTIONS_TWO_HORIZONTALLY);
  p.options.mappedFolders = {{toU16(makeFolder(L"Next")), u"Next"}};
  rebuildNodes();
  const devhost::Node* next = host->findNode(L"Next");
  ASSERT_NE(next, nullptr);
  ASSERT_TRUE(host->selectNode(next->id));
  EXPECT_NE(GetDlgItem(host->view(), IDC_LIST1), nullptr);
}

TEST_F(Dialogs, TheCompanionsStatusAndTheRatingSort) {
  Plugin& p = plugin();
  struct Case {
    bool companion;
    std::int32_t sortColumn;
    const wchar_t* status;
    int checkedSort;  // 0: none
    std::int32_t sortcolAfter;
  };
  const Case cases[] = {
      {false, 13, L"Pollix not found", IDC_OPTIONS_SORT_NAME, 0},
      {true, 13, L"Pollix detected", IDC_OPTIONS_SORT_RATING, 13},
      {true, 4, L"Pollix detected", 0, 4},
      {false, 8, L"Pollix not found", IDC_OPTIONS_SORT_CREATED, 8},
  };
  CompanionApi* const companion = p.companion.api;
  ASSERT_NE(companion, nullptr);
  const int sortIds[] = {IDC_OPTIONS_SORT_NAME,    IDC_OPTIONS_SORT_SIZE,  IDC_OPTIONS_SORT_LENGTH,
                         IDC_OPTIONS_SORT_CREATED, IDC_OPTIONS_SORT_TRACK, IDC_OPTIONS_SORT_YEAR,
                         IDC_OPTIONS_SORT_RATING};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "companion " << c.companion << ", sortcol " << c.sortColumn);
    p.companion.api = c.companion ? companion : nullptr;
    p.options.sortColumn = c.sortColumn;
    HWND page = openPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf(page, IDC_OPTIONS_COMPANION), c.status);
    for (int id : {IDC_OPTIONS_FIRST_PLAYED, IDC_OPTIONS_PLAY_COUNT, IDC_OPTIONS_PLAY_LENGTH, IDC_OPTIONS_LAST_PLAYED,
                   IDC_OPTIONS_SORT_RATING})
      EXPECT_EQ(enabled(page, id), c.companion) << id;
    for (int id : sortIds) EXPECT_EQ(checked(page, id), id == c.checkedSort) << id;
    EXPECT_EQ(p.options.sortColumn, c.sortcolAfter);
  }
  p.companion.api = companion;
}

TEST_F(Dialogs, TheExclusionFieldRebuildsTheTreeOnlyWhenItsTextChanges) {
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  HWND field = GetDlgItem(page, IDC_OPTIONS_EXCLUDE);
  EXPECT_EQ(textOf(field), L"c;z");
  const std::size_t nodes = nodeTitles().size();
  host->clearLog();
  type(page, IDC_OPTIONS_EXCLUDE, L"c;z;m");
  EXPECT_EQ(plugin().options.excludedDrives, u"c;z;m");
  EXPECT_EQ(rebuilds(), 1);
  EXPECT_EQ(nodeTitles().size(), nodes - 1) << "drive m: left out";
  type(page, IDC_OPTIONS_EXCLUDE, L"c;z;m;n");
  EXPECT_EQ(rebuilds(), 2) << "each change rebuilds";
  // The focus coming and going, and the same text again, change nothing.
  SendMessageW(field, WM_SETFOCUS, 0, 0);
  SendMessageW(field, WM_KILLFOCUS, 0, 0);
  type(page, IDC_OPTIONS_EXCLUDE, L"c;z;m;n");
  EXPECT_EQ(rebuilds(), 2);
  // The setting holds at most 48 characters.
  type(page, IDC_OPTIONS_EXCLUDE, std::wstring(60, L'x'));
  EXPECT_EQ(plugin().options.excludedDrives, std::u16string(48, u'x'));
  EXPECT_EQ(rebuilds(), 3);
}

TEST_F(Dialogs, TheLibrarySkinsAndLaysOutThePage) {
  host->clearLog();
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  std::vector<INT_PTR> asked;
  for (const LogEntry& e : host->logOf(LogEntry::Library, library::kService)) asked.push_back(e.wparam);
  EXPECT_EQ(asked, (std::vector<INT_PTR>{1, 2, 0x20, 0x21, 0x23}));
  const auto& calls = host->hookCalls();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const devhost::Host::HookCall& c) { return c.window == page; }));

  // The links keep their distance from the bottom edge, the right one also
  // from the right edge, as the page grows.
  auto place = [&](int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(page, id), &r);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  auto client = [&] {
    RECT r{};
    GetClientRect(page, &r);
    return r;
  };
  const RECT before = client(), home = place(IDC_OPTIONS_HOME_LINK), player = place(IDC_OPTIONS_PLAYER_LINK);
  RECT frame{};
  GetWindowRect(host->library(), &frame);
  MoveWindow(host->library(), frame.left, frame.top, frame.right - frame.left + 120, frame.bottom - frame.top + 90, TRUE);
  const RECT after = client(), homeAfter = place(IDC_OPTIONS_HOME_LINK), playerAfter = place(IDC_OPTIONS_PLAYER_LINK);
  ASSERT_GT(after.bottom, before.bottom);
  ASSERT_GT(after.right, before.right);
  EXPECT_EQ(homeAfter.left, home.left);
  EXPECT_EQ(after.bottom - homeAfter.bottom, before.bottom - home.bottom);
  EXPECT_EQ(after.bottom - playerAfter.top, before.bottom - player.top);
  EXPECT_EQ(after.right - playerAfter.left, before.right - player.left);
  EXPECT_EQ(after.right - playerAfter.right, before.right - player.right);
}

// A host whose skin paints the static controls.
class SkinnedDialogs : public Dialogs {
 protected:
  void SetUp() override {
    brush = CreateSolidBrush(RGB(12, 34, 56));
    Dialogs::SetUp();
  }
};

TEST_F(SkinnedDialogs, TheHooksAnswerIsThePagesAnswer) {
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  HDC dc = GetDC(page);
  const auto answer = SendMessageW(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_OPTIONS_HOME_LINK)));
  ReleaseDC(page, dc);
  EXPECT_EQ(reinterpret_cast<HBRUSH>(answer), brush);
}

TEST_F(Dialogs, LinksOpenTheirPagesMaximized) {
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(textOf(page, IDC_OPTIONS_HOME_LINK), L"kestrune.example.org");
  EXPECT_EQ(textOf(page, IDC_OPTIONS_PLAYER_LINK), L"www.winamp.com");
  clickLink(page, IDC_OPTIONS_HOME_LINK);
  clickLink(page, IDC_OPTIONS_PLAYER_LINK);
  host->send(plugin_msg::kConfigure);
  HWND about = plugin().about;
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(textOf(about, IDC_ABOUT_LINK), L"kestrune.example.org");
  clickLink(about, IDC_ABOUT_LINK);
  ASSERT_EQ(shellCalls.size(), 3u);
  const wchar_t* addresses[] = {L"https://kestrune.example.org/", L"https://www.winamp.com/",
                                L"https://kestrune.example.org/"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shellCalls[i].verb, L"open");
    EXPECT_EQ(shellCalls[i].address, addresses[i]);
    EXPECT_EQ(shellCalls[i].show, SW_SHOWMAXIMIZED);
  }
}

TEST_F(Dialogs, TheAboutPageShowsItsVersionAndIcon) {
  host->send(plugin_msg::kConfigure);
  HWND about = plugin().about;
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(textOf(about), L"About/Help");
  EXPECT_EQ(textOf(about, IDC_ABOUT_VERSION), L"Version: 1.16 (Feb. 2009)");
  EXPECT_NE(SendDlgItemMessageW(about, IDC_ABOUT_LOGO, STM_GETICON, 0, 0), 0) << "icon 113";
}

TEST_F(Dialogs, EachButtonKeepsOneDialogAndBringsItBack) {
  HWND page = openPage();
  ASSERT_NE(page, nullptr);
  const struct {
    int button;
    const wchar_t* title;
  } cases[] = {{IDC_OPTIONS_EDIT_POSITIONS, L"Positions editor"}, {IDC_OPTIONS_EDIT_MAPPED, L"Mapped Folders"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "button " << c.button);
    click(page, c.button);
    HWND dialog = ownWindow(L"#32770", c.title);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), host->library()) << "owned by the page's window";
    ShowWindow(dialog, SW_MINIMIZE);
    click(page, c.button);
    EXPECT_EQ(ownWindow(L"#32770", c.title), dialog);
    EXPECT_FALSE(IsIconic(dialog));
    EXPECT_EQ(ownWindows(L"#32770", c.title).size(), 1u);
    // The close box frees the slot: the button makes a new one.
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
    click(page, c.button);
    EXPECT_NE(ownWindow(L"#32770", c.title), nullptr);
  }
  host->quit();
  for (const auto& c : cases) EXPECT_EQ(ownWindow(L"#32770", c.title), nullptr) << "quit closes " << c.title;
}

// ---- the mapped-folders dialog ----

class MappedFolders : public Dialogs {
 protected:
  HWND open() {
    HWND page = openPage();
    click(page, IDC_OPTIONS_EDIT_MAPPED);
    return plugin().mappedFolders.window;
  }
  // Types a name and a path and clicks Add; returns once the dialog has its
  // answer (a path is looked for off the UI thread).
  void add(HWND dialog, const std::wstring& name, const std::wstring& path) {
    type(dialog, IDC_MAPPED_NAMES, name);
    type(dialog, IDC_MAPPED_PATHS, path);
    click(dialog, IDC_MAPPED_ADD);
    for (int i = 0; i < 500 && textOf(dialog, IDC_MAPPED_MESSAGE) == L"Looking for the folder..."; ++i) host->pump(5);
  }
  // Row i of both boxes shows record i of the list.
  static void expectRowsFollowTheList(HWND dialog) {
    std::vector<std::wstring> names, paths;
    for (const MappedFolder& m : plugin().options.mappedFolders) {
      names.push_back(toW(m.name));
      paths.push_back(toW(m.path));
    }
    EXPECT_EQ(comboRows(dialog, IDC_MAPPED_NAMES), names);
    EXPECT_EQ(comboRows(dialog, IDC_MAPPED_PATHS), paths);
  }
};

TEST_F(MappedFolders, AddAppendsWithASeparatorAndTheTreeShowsIt) {
  const std::wstring music = makeFolder(L"Music");
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  host->clearLog();
  add(dialog, L"My Music", music.substr(0, music.size() - 1));  // typed without the final separator
  const std::vector<MappedFolder>& mapped = plugin().options.mappedFolders;
  ASSERT_EQ(mapped.size(), 1u);
  EXPECT_EQ(mapped[0].path, toU16(music));
  EXPECT_EQ(mapped[0].name, u"My Music");
  EXPECT_TRUE(plugin().options.mappedChanged);
  EXPECT_EQ(rebuilds(), 1);
  EXPECT_TRUE(hasNode(L"My Music"));
  expectRowsFollowTheList(dialog);
  // A repeated path or name is not refused; an empty field is.
  add(dialog, L"My Music", music);
  add(dialog, L"", root + L"nameless");
  add(dialog, L"No path", L"");
  ASSERT_EQ(mapped.size(), 2u);
  EXPECT_EQ(mapped[1].path, toU16(music));
  expectRowsFollowTheList(dialog);
}

// A path that names no folder wherever the player runs from is not added,
// and the dialog says why on its message line; the fields keep what was
// typed. A folder that is there is added and the line empties.
TEST_F(MappedFolders, APathThatIsNotWholeIsRefusedWithItsReason) {
  const std::wstring music = makeFolder(L"Music");
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring notWhole = L"Not added: the path must be whole, as C:\\Music\\ or \\\\server\\share\\";
  const struct {
    const char* what;
    std::wstring typed;
    std::wstring message;
  } cases[] = {
      {"relative", L"Music\\Rock", notWhole},
      {"drive-relative", L"C:Music", notWhole},
      {"rooted, no drive", L"\\Music", notWhole},
      {"a server without a share", L"\\\\server", notWhole},
      {"too long", L"C:\\" + std::wstring(300, L'p'), L"Not added: the path is longer than 259 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    add(dialog, L"Name", c.typed);
    EXPECT_EQ(textOf(dialog, IDC_MAPPED_MESSAGE), c.message);
    EXPECT_TRUE(plugin().options.mappedFolders.empty());
    EXPECT_FALSE(plugin().options.mappedChanged);
    EXPECT_EQ(textOf(dialog, IDC_MAPPED_NAMES), L"Name");
  }
  add(dialog, L"Music", music);
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_MESSAGE), L"");
  ASSERT_EQ(plugin().options.mappedFolders.size(), 1u);
  EXPECT_EQ(plugin().options.mappedFolders[0].path, toU16(music));
}

// A folder that is not there now (a share offline, a drive not plugged in)
// is added all the same, and the message line says that it is not
// reachable now; the tree shows it once it is there.
TEST_F(MappedFolders, AFolderNotThereNowIsAddedAndSaidToBeUnreachable) {
  const std::wstring offline = root + L"Offline\\";
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  host->clearLog();
  add(dialog, L"Offline", offline);
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_MESSAGE), L"Added: the folder is not reachable now");
  ASSERT_EQ(plugin().options.mappedFolders.size(), 1u);
  EXPECT_EQ(plugin().options.mappedFolders[0].path, toU16(offline));
  EXPECT_TRUE(plugin().options.mappedChanged);
  EXPECT_EQ(rebuilds(), 1);
  EXPECT_FALSE(hasNode(L"Offline"));
  expectRowsFollowTheList(dialog);
  makeFolder(L"Offline");
  rebuildNodes();
  EXPECT_TRUE(hasNode(L"Offline")) << "back online: the next rebuild shows it";
}

// ---- a share that has gone: every look at it hangs until it is let go ----

// One for the whole run, so that a look still hanging when a test ends
// never finds it gone; a test holds a DeadShare while it replaces the call.
struct DeadShareState {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> active{false};
  std::atomic<int> waiting{0};   // looks hanging now
  std::atomic<int> timedOut{0};  // looks that hung past the safety bound
  std::atomic<bool> answer{false};
  decltype(SystemCalls::isFolder) real = nullptr;
};
DeadShareState deadShare;

bool hangingIsFolder(const std::u16string& path) {
  if (!deadShare.active || path.find(u"deadserver") == std::u16string::npos) return deadShare.real(path);
  ++deadShare.waiting;
  if (WaitForSingleObject(deadShare.release, 10000) != WAIT_OBJECT_0) ++deadShare.timedOut;
  --deadShare.waiting;
  return deadShare.answer;
}

class DeadShare {
 public:
  DeadShare() {
    deadShare.real = systemCalls.isFolder;
    deadShare.waiting = deadShare.timedOut = 0;
    deadShare.answer = false;
    ResetEvent(deadShare.release);
    deadShare.active = true;
    systemCalls.isFolder = &hangingIsFolder;  // the fixture puts the real one back
    systemCalls.driveAnswerWait = 100;        // the tree's bound on its wait
  }
  ~DeadShare() {
    comesBack(false);
    deadShare.active = false;
  }
  // The share answers every look, hanging or to come.
  void comesBack(bool there) {
    deadShare.answer = there;
    SetEvent(deadShare.release);
    for (int i = 0; i < 2000 && deadShare.waiting > 0; ++i) Sleep(5);
  }
  // Until a look hangs, or 2 seconds.
  static bool hanging() {
    for (int i = 0; i < 400 && deadShare.waiting == 0; ++i) Sleep(5);
    return deadShare.waiting > 0;
  }
};

// The Add and the tree's rebuild after it do not wait for the share: the
// folder is in the list at once, the look for it still hanging, and its
// answer reaches the message line when it comes. A look of the UI thread
// would have hung until the safety bound: none did.
TEST_F(MappedFolders, ADeadShareHoldsNeitherTheAddNorTheTree) {
  DeadShare share;
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  host->clearLog();
  type(dialog, IDC_MAPPED_NAMES, L"Share");
  type(dialog, IDC_MAPPED_PATHS, L"\\\\deadserver\\music");
  click(dialog, IDC_MAPPED_ADD);
  EXPECT_TRUE(DeadShare::hanging()) << "the click returned while the share hangs";
  ASSERT_EQ(plugin().options.mappedFolders.size(), 1u);
  EXPECT_EQ(plugin().options.mappedFolders[0].path, u"\\\\deadserver\\music\\");
  EXPECT_EQ(rebuilds(), 1);
  EXPECT_FALSE(hasNode(L"Share")) << "not answered: no node yet";
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_MESSAGE), L"Looking for the folder...");
  rebuildNodes();  // while the look still hangs: no second wait for it
  EXPECT_FALSE(hasNode(L"Share"));
  share.comesBack(true);
  for (int i = 0; i < 400 && textOf(dialog, IDC_MAPPED_MESSAGE) != L""; ++i) host->pump(5);
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_MESSAGE), L"");
  rebuildNodes();
  EXPECT_TRUE(hasNode(L"Share")) << "the late answer gives it its node";
  EXPECT_EQ(deadShare.timedOut.load(), 0);
}

// An answer for an Add that a later one has overtaken says nothing.
TEST_F(MappedFolders, AnOvertakenLookSaysNothing) {
  DeadShare share;
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  type(dialog, IDC_MAPPED_NAMES, L"Share");
  type(dialog, IDC_MAPPED_PATHS, L"\\\\deadserver\\music");
  click(dialog, IDC_MAPPED_ADD);
  ASSERT_EQ(textOf(dialog, IDC_MAPPED_MESSAGE), L"Looking for the folder...");
  add(dialog, L"Relative", L"relative");  // refused at once
  const std::wstring refusal = textOf(dialog, IDC_MAPPED_MESSAGE);
  EXPECT_NE(refusal, L"Looking for the folder...");
  share.comesBack(false);
  for (int i = 0; i < 40; ++i) host->pump(5);
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_MESSAGE), refusal);
  EXPECT_EQ(plugin().options.mappedFolders.size(), 1u);
  EXPECT_EQ(deadShare.timedOut.load(), 0);
}

TEST_F(MappedFolders, The33rdAddIsIgnored) {
  Plugin& p = plugin();
  for (int i = 0; i < 32; ++i) p.options.mappedFolders.push_back({u"C:\\m" + decimalText(i) + u"\\", u"m" + decimalText(i)});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  p.options.mappedChanged = false;
  host->clearLog();
  add(dialog, L"One too many", L"C:\\extra");
  EXPECT_EQ(p.options.mappedFolders.size(), 32u);
  EXPECT_FALSE(p.options.mappedChanged);
  EXPECT_EQ(rebuilds(), 0);
  expectRowsFollowTheList(dialog);
}

TEST_F(MappedFolders, APathIsStoredWholeOrNotAtAll) {
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring base = root;
  struct Case {
    std::size_t length;  // typed, without a separator
    bool added;
  };
  // 258 characters and the separator are a full path; 259 and one more are
  // not. Cut at 255, each would name another folder.
  const Case cases[] = {{258, true}, {259, false}, {300, false}, {255, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters");
    const std::wstring typed = base + std::wstring(c.length - base.size(), L'p');
    const std::size_t before = plugin().options.mappedFolders.size();
    add(dialog, L"Long", typed);
    ASSERT_EQ(plugin().options.mappedFolders.size(), before + (c.added ? 1 : 0));
    if (c.added) {
      EXPECT_EQ(plugin().options.mappedFolders.back().path, toU16(typed + L"\\"));
    }
  }
  expectRowsFollowTheList(dialog);
}

TEST_F(MappedFolders, MapFolderFillsThePathFieldAlsoOfTheOpenDialog) {
  Plugin& p = plugin();
  p.options.mappedFolders = {{u"C:\\Old\\", u"Old"}};
  ASSERT_NE(p.browserContext.owner, nullptr);
  BrowserOwner& actions = *p.browserContext.owner;
  actions.mapFolder(host->library(), u"C:\\Music\\Live");
  HWND dialog = p.mappedFolders.window;
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_PATHS), L"C:\\Music\\Live\\");
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_NAMES), L"");
  expectRowsFollowTheList(dialog);
  // Into the open dialog: filled in again, the half-typed name gone.
  type(dialog, IDC_MAPPED_NAMES, L"half typed");
  ShowWindow(dialog, SW_MINIMIZE);
  actions.mapFolder(host->library(), u"D:\\Other");
  EXPECT_EQ(p.mappedFolders.window, dialog);
  EXPECT_FALSE(IsIconic(dialog));
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_PATHS), L"D:\\Other\\");
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_NAMES), L"");
  expectRowsFollowTheList(dialog);
  // A folder that is there: the handed-over one is looked for like any.
  const std::wstring other = makeFolder(L"Other");
  actions.mapFolder(host->library(), toU16(other));
  add(dialog, L"Other", other);
  ASSERT_EQ(p.options.mappedFolders.size(), 2u);
  EXPECT_EQ(p.options.mappedFolders[1].path, toU16(other));
  // The plain button takes nothing over.
  click(openPage(), IDC_OPTIONS_EDIT_MAPPED);
  EXPECT_EQ(textOf(dialog, IDC_MAPPED_PATHS), other) << "the open dialog is only brought forward";
}

TEST_F(MappedFolders, MovesUpAndDownAndNotPastTheEnds) {
  Plugin& p = plugin();
  p.options.mappedFolders = {{u"C:\\a\\", u"a"}, {u"C:\\b\\", u"b"}, {u"C:\\c\\", u"c"}};
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  auto order = [&] {
    std::u16string names;
    for (const MappedFolder& m : p.options.mappedFolders) names += m.name;
    return names;
  };
  auto selection = [&](int id) { return static_cast<int>(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); };
  struct Step {
    int selectBox;  // the box whose row the user clicks; 0: keep the selection
    int row;
    int button;
    const char16_t* order;
    int selected;
    bool change;
  };
  const Step steps[] = {
      {IDC_MAPPED_NAMES, 0, IDC_MAPPED_UP, u"abc", 0, false},  // the first row goes no higher
      {0, 0, IDC_MAPPED_DOWN, u"bac", 1, true},
      {0, 0, IDC_MAPPED_DOWN, u"bca", 2, true},
      {0, 0, IDC_MAPPED_DOWN, u"bca", 2, false},  // nor the last lower
      {IDC_MAPPED_PATHS, 1, IDC_MAPPED_UP, u"cba", 0, true},  // a click in either box selects in both
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "button " << s.button << " to " << std::string(s.order, s.order + 3));
    if (s.selectBox) {
      selectComboRow(dialog, s.selectBox, s.row);
      EXPECT_EQ(selection(IDC_MAPPED_NAMES), s.row);
      EXPECT_EQ(selection(IDC_MAPPED_PATHS), s.row);
    }
    p.options.mappedChanged = false;
    host->clearLog();
    click(dialog, s.button);
    EXPECT_EQ(order(), s.order);
    EXPECT_EQ(selection(IDC_MAPPED_NAMES), s.selected);
    EXPECT_EQ(selection(IDC_MAPPED_PATHS), s.selected);
    EXPECT_EQ(p.options.mappedChanged, s.change);
    EXPECT_EQ(rebuilds(), s.change ? 1 : 0);
    expectRowsFollowTheList(dialog);
  }
  // Nothing selected: nothing moves.
  selectComboRow(dialog, IDC_MAPPED_NAMES, -1);
  click(dialog, IDC_MAPPED_UP);
  click(dialog, IDC_MAPPED_DOWN);
  EXPECT_EQ(order(), u"cba");
}

TEST_F(MappedFolders, RemovingTheOnlyFolderLeavesAnEmptyListAndNoNode) {
  Plugin& p = plugin();
  p.options.mappedFolders = {{toU16(makeFolder(L"Only")), u"Only"}};
  rebuildNodes();
  ASSERT_TRUE(hasNode(L"Only"));
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  selectComboRow(dialog, IDC_MAPPED_PATHS, 0);
  host->clearLog();
  click(dialog, IDC_MAPPED_REMOVE);
  EXPECT_TRUE(p.options.mappedFolders.empty());
  EXPECT_TRUE(p.options.mappedChanged);
  EXPECT_FALSE(hasNode(L"Only"));
  EXPECT_EQ(rebuilds(), 1);
  expectRowsFollowTheList(dialog);
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_MAPPED_NAMES, CB_GETCURSEL, 0, 0), CB_ERR);
  // With no row selected nothing goes, but the list is still marked and the
  // tree rebuilt.
  p.options.mappedFolders = {{u"C:\\x\\", u"x"}};
  p.options.mappedChanged = false;
  host->clearLog();
  click(dialog, IDC_MAPPED_REMOVE);
  EXPECT_EQ(p.options.mappedFolders.size(), 1u);
  EXPECT_TRUE(p.options.mappedChanged);
  EXPECT_EQ(rebuilds(), 1);
}

// ---- the positions editor ----

class Editor : public Dialogs {
 protected:
  // The store as the positions file would have loaded it: unchanged.
  void load(const Songs& songs) {
    PositionStore& store = plugin().positions;
    store.loadClear();
    for (const auto& [key, parts] : songs) store.loadEntry(key, parts);
  }
  HWND open() {
    click(openPage(), IDC_OPTIONS_EDIT_POSITIONS);
    return plugin().editor.window;
  }
  // Songs "Music\\0.mp3" to "Music\\<n - 1>.mp3", one position each.
  static Songs numberedSongs(int n) {
    Songs songs;
    for (int i = 0; i < n; ++i) songs.emplace_back(u"Music\\" + decimalText(i) + u".mp3", decimalText(i) + u"|x");
    return songs;
  }
  static std::vector<std::wstring> storeKeys() {
    std::vector<std::wstring> keys;
    for (const auto& song : plugin().positions.snapshot()) keys.push_back(toW(song.first));
    return keys;
  }
  static int rowOf(HWND dialog, const std::wstring& key) {
    const std::vector<std::wstring> rows = listRows(dialog, IDC_EDITOR_SONGS);
    const auto at = std::find(rows.begin(), rows.end(), key);
    return at == rows.end() ? -1 : static_cast<int>(at - rows.begin());
  }
};

// The user comes back to the editor from another window.
void activate(HWND dialog) { SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0); }

TEST_F(Editor, ListsEverySongWithItsScrollExtent) {
  load({{u"Music\\a.mp3", u"1|a"}, {u"Music\\b.mp3", u"2|b"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS), storeKeys());
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETHORIZONTALEXTENT, 0, 0), 600) << "100 characters at least";
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_SAVE));
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_DELETE));
  // An import fills the list again as the opening does: 6 pixels for each
  // character of the longest path.
  const std::wstring text = file(L"long.txt");
  writeBytes(text, std::string(150, 'k') + "\r\n1|a\r\n");
  fileDialog.answer = text;
  click(dialog, IDC_EDITOR_IMPORT);
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS), storeKeys());
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).size(), 3u);
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETHORIZONTALEXTENT, 0, 0), 900);
}

TEST_F(Editor, SelectEditAndSave) {
  load({{u"Music\\a.mp3", u"90|Intro"}, {u"Music\\b.mp3", u"5|b"}, {u"Music\\c.mp3", u"7|c"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;

  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"Music\\a.mp3"));
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"90|Intro");
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PATH), L"Music\\a.mp3");
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_SAVE));
  EXPECT_TRUE(enabled(dialog, IDC_EDITOR_DELETE));
  EXPECT_FALSE(store.changed());

  // Editing either field enables Save; Save stores the song and shows it
  // first, selected.
  type(dialog, IDC_EDITOR_PARTS, L"90|Intro|200|Drop");
  EXPECT_TRUE(enabled(dialog, IDC_EDITOR_SAVE));
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"Music\\a.mp3"), u"90|Intro|200|Drop");
  EXPECT_TRUE(store.changed());
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).front(), L"Music\\a.mp3");
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_SAVE));

  // A new path for the selected song: the old key goes.
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"Music\\b.mp3"));
  type(dialog, IDC_EDITOR_PATH, L"Music\\B renamed.mp3");
  EXPECT_TRUE(enabled(dialog, IDC_EDITOR_SAVE));
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"Music\\b.mp3"), std::nullopt);
  EXPECT_EQ(store.lookup(u"Music\\B renamed.mp3"), u"5|b");

  // Nothing selected: Save adds a song, or gives a present one new parts,
  // and the list keeps one row per path.
  SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  type(dialog, IDC_EDITOR_PATH, L"Music\\c.mp3");
  type(dialog, IDC_EDITOR_PARTS, L"8|new");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"Music\\c.mp3"), u"8|new");
  std::vector<std::wstring> rows = listRows(dialog, IDC_EDITOR_SONGS);
  EXPECT_EQ(rows.front(), L"Music\\c.mp3");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), L"Music\\c.mp3"), 1);
  EXPECT_EQ(sorted(std::vector<std::wstring>(rows)), sorted(storeKeys()));
  // Keys differ by letter case: so do their rows.
  SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  type(dialog, IDC_EDITOR_PATH, L"MUSIC\\C.MP3");
  click(dialog, IDC_EDITOR_SAVE);
  rows = listRows(dialog, IDC_EDITOR_SONGS);
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(sorted(std::vector<std::wstring>(rows)), sorted(storeKeys()));
}

TEST_F(Editor, SavingALongPartsStringUnchangedKeepsEveryPosition) {
  std::u16string parts;
  for (int i = 0; parts.size() < kMaxPartsLength - 12; ++i) parts += decimalText(i * 60) + u"|Track " + decimalText(i) + u"|";
  ASSERT_GT(parts.size(), 399u);
  load({{u"Mixes\\long.mp3", parts}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  selectListRow(dialog, IDC_EDITOR_SONGS, 0);
  EXPECT_EQ(toU16(textOf(dialog, IDC_EDITOR_PARTS)), parts);
  type(dialog, IDC_EDITOR_PATH, L"Mixes\\other.mp3");  // typed over and back: Save is enabled
  type(dialog, IDC_EDITOR_PATH, L"Mixes\\long.mp3");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(plugin().positions.lookup(u"Mixes\\long.mp3"), parts);
  // Typing stops at the store's 999 characters.
  type(dialog, IDC_EDITOR_PARTS, L"");
  SendDlgItemMessageW(dialog, IDC_EDITOR_PARTS, EM_REPLACESEL, TRUE,
                      reinterpret_cast<LPARAM>(std::wstring(1200, L'9').c_str()));
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS).size(), kMaxPartsLength);
}

TEST_F(Editor, DeleteAndDeleteAllThenQuitWritesTotalZero) {
  load({{u"a", u"1|a"}, {u"b", u"2|b"}, {u"c", u"3|c"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"b"));
  click(dialog, IDC_EDITOR_DELETE);
  EXPECT_EQ(store.lookup(u"b"), std::nullopt);
  EXPECT_EQ(rowOf(dialog, L"b"), -1);
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).size(), 2u);
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"");
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PATH), L"b") << "the path field keeps its text";
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_SAVE));
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_DELETE));

  selectListRow(dialog, IDC_EDITOR_SONGS, 0);
  click(dialog, IDC_EDITOR_DELETE_ALL);
  EXPECT_EQ(store.count(), 0);
  EXPECT_TRUE(listRows(dialog, IDC_EDITOR_SONGS).empty());
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"");
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_SAVE));
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_DELETE));
  // Enter does nothing: the editor stays.
  SendMessageW(dialog, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(IsWindow(dialog));

  host->quit();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetPrivateProfileIntW(L"ml_ex", L"total", -1, positionsFile().c_str()), 0);
}

// Delete all asks first, naming the songs it would empty; No changes
// nothing. A song added while the question is open is asked about again.
TEST_F(Editor, DeleteAllAsksFirstAndNoChangesNothing) {
  load(numberedSongs(1234));
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  selectListRow(dialog, IDC_EDITOR_SONGS, 3);
  const std::wstring shown = textOf(dialog, IDC_EDITOR_PARTS);
  yesOrNo = IDNO;
  click(dialog, IDC_EDITOR_DELETE_ALL);
  EXPECT_EQ(told, (std::vector<Told>{{dialog, L"Delete the positions of all 1,234 songs?"}}));
  EXPECT_EQ(lastMessageType & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
  EXPECT_EQ(lastMessageType & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON2)) << "Enter answers No";
  EXPECT_EQ(store.count(), 1234);
  EXPECT_FALSE(store.changed());
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).size(), 1234u);
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), shown);
  EXPECT_TRUE(enabled(dialog, IDC_EDITOR_DELETE));

  // One song: the question says so.
  load({{u"a", u"1|a"}});
  activate(dialog);
  told.clear();
  click(dialog, IDC_EDITOR_DELETE_ALL);
  EXPECT_EQ(told, (std::vector<Told>{{dialog, L"Delete the positions of the only song?"}}));
  EXPECT_EQ(store.snapshot(), (Songs{{u"a", u"1|a"}}));

  // The browser adds a song while the question is open: the Yes was for one
  // song, so the editor asks again before it empties the store.
  told.clear();
  yesOrNo = IDYES;
  whileAsked = [&] {
    whileAsked = nullptr;
    ASSERT_TRUE(store.addPosition(u"b", 5, u"added meanwhile"));
  };
  click(dialog, IDC_EDITOR_DELETE_ALL);
  EXPECT_EQ(told, (std::vector<Told>{{dialog, L"Delete the positions of the only song?"},
                                     {dialog, L"Delete the positions of all 2 songs?"}}));
  EXPECT_EQ(store.count(), 0);
  EXPECT_TRUE(store.changed());
  EXPECT_TRUE(listRows(dialog, IDC_EDITOR_SONGS).empty());
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"");

  // Nothing to lose: no question.
  told.clear();
  click(dialog, IDC_EDITOR_DELETE_ALL);
  EXPECT_TRUE(told.empty());
}

TEST_F(Editor, ExportThenImportGivesBackEveryPathAlsoBeyondTheCodePage) {
  load({{u"Music\\a.mp3", u"90|Intro|330|Drop"}, {u"Music\\Bj\u00F6rk\\b.mp3", u"5|b"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring text = file(L"positions.txt");
  fileDialog.answer = text;
  // What the code page holds is written in it, without a mark.
  click(dialog, IDC_EDITOR_EXPORT);
  EXPECT_EQ(fileDialog.calls, 1);
  EXPECT_EQ(fileDialog.owner, dialog);
  EXPECT_EQ(fileDialog.flags, 0x80806u);
  EXPECT_EQ(fileDialog.room, 260u);
  EXPECT_EQ(fileDialog.defaultExtension, L"txt");
  EXPECT_EQ(fileDialog.filter, (std::vector<std::wstring>{L"Text Files (*.txt)", L"*.txt", L"All Files (*.*)", L"*.*"}));
  std::string bytes = bytesOf(text);
  EXPECT_EQ(bytes.substr(0, 3), "Mus") << "no byte-order mark";
  EXPECT_NE(bytes.find("\r\n90|Intro|330|Drop\r\n"), std::string::npos);
  EXPECT_FALSE(plugin().positions.changed()) << "exporting changes nothing";

  // Songs whose paths no single code page holds, saved in the editor.
  const Songs wide = {{u"Music\\\u65E5\u672C\\\u0416.mp3", u"60|\u03A9 Intro"}, {u"Music\\\u05D0.mp3", u"1|\u05D1"}};
  for (const auto& [key, parts] : wide) {
    SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    type(dialog, IDC_EDITOR_PATH, toW(key));
    type(dialog, IDC_EDITOR_PARTS, toW(parts));
    click(dialog, IDC_EDITOR_SAVE);
  }
  const Songs all = plugin().positions.snapshot();
  ASSERT_EQ(all.size(), 4u);
  click(dialog, IDC_EDITOR_EXPORT);
  bytes = bytesOf(text);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with its mark";

  click(dialog, IDC_EDITOR_DELETE_ALL);
  click(dialog, IDC_EDITOR_IMPORT);
  EXPECT_EQ(fileDialog.flags, 0x81004u);
  EXPECT_EQ(sorted(plugin().positions.snapshot()), sorted(all));
  EXPECT_EQ(sorted(listRows(dialog, IDC_EDITOR_SONGS)), sorted(storeKeys()));
}

// Export then import gives back the same store, also for the songs whose
// parts text is none: empty, or typed by hand in the editor. A path that no
// path can be is refused at Save, with the reason.
TEST_F(Editor, ExportThenImportGivesBackTheSameStoreWhateverItsTexts) {
  load({{u"Music\\a.mp3", u"90|Intro|330|Drop"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  const Songs typed = {{u"Music\\empty.mp3", u""}, {u"Music\\typed.mp3", u"Intro at start"},
                       {u"Music\\blank.mp3", u"60| |120|b"}};
  for (const auto& [key, parts] : typed) {
    SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    type(dialog, IDC_EDITOR_PATH, toW(key));
    type(dialog, IDC_EDITOR_PARTS, toW(parts));
    click(dialog, IDC_EDITOR_SAVE);
  }
  const Songs all = store.snapshot();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(store.lookup(u"Music\\empty.mp3"), u"");
  EXPECT_EQ(store.lookup(u"Music\\typed.mp3"), u"Intro at start");

  // Not a path: refused, the store and the fields as they were.
  told.clear();
  SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  type(dialog, IDC_EDITOR_PATH, L"Music\\a|b.mp3");
  type(dialog, IDC_EDITOR_PARTS, L"5|x");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(told, (std::vector<Told>{
                      {dialog, L"Not saved: a song's path cannot hold a control character or any of \" * < > ? |"}}));
  EXPECT_EQ(store.snapshot(), all);
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PATH), L"Music\\a|b.mp3");
  EXPECT_TRUE(enabled(dialog, IDC_EDITOR_SAVE)) << "the user may mend the path";

  const std::wstring text = file(L"round trip.txt");
  fileDialog.answer = text;
  click(dialog, IDC_EDITOR_EXPORT);
  click(dialog, IDC_EDITOR_DELETE_ALL);
  ASSERT_EQ(store.count(), 0);
  told.clear();
  click(dialog, IDC_EDITOR_IMPORT);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(sorted(store.snapshot()), sorted(all));
  EXPECT_EQ(sorted(listRows(dialog, IDC_EDITOR_SONGS)), sorted(storeKeys()));
}

// A file is imported whole when it is a positions file, pairs of lines
// that are no song (a first line no path can be, lines too long) being
// skipped; any other file is refused with a message and changes nothing.
TEST_F(Editor, ImportTakesAPositionsFileWholeAndRefusesAnyOther) {
  const std::string longLine(1200, '7');
  const wchar_t* const notPositions = L"This is not a positions file.";
  struct Case {
    const char* why;
    std::string bytes;
    Songs added;
    const wchar_t* refusal;  // null: imported
  };
  const Case cases[] = {
      {"odd line count", "x\r\n1|x\r\ny\r\n", {{u"x", u"1|x"}}, nullptr},
      {"overlong lines", "x\r\n" + longLine + "\r\n" + std::string(300, 'k') + "\r\n2|k\r\ny\r\n3|y\r\n", {{u"y", u"3|y"}}, nullptr},
      {"pairs whose second line is no parts string, kept as they stand",
       "notes\r\nmore notes\r\nz\r\n\r\nw\r\n4|w\r\n", {{u"notes", u"more notes"}, {u"z", u""}, {u"w", u"4|w"}}, nullptr},
      {"a first line that no path can be", "a|b\r\n1|x\r\nw\r\n4|w\r\n", {{u"w", u"4|w"}}, nullptr},
      {"UTF-16 by its mark", std::string("\xFF\xFEq\0\r\0\n\0" "5\0|\0q\0\r\0\n\0", 18), {{u"q", u"5|q"}}, nullptr},
      {"UTF-8 without a mark", "Music\\Bj\xC3\xB6rk.mp3\r\n6|\xC3\xA9t\xC3\xA9\r\n", {{u"Music\\Bj\u00F6rk.mp3", u"6|\u00E9t\u00E9"}}, nullptr},
      {"ANSI", "Music\\Bj\xF6rk.mp3\r\n6|x\r\n", {{u"Music\\Bj\u00F6rk.mp3", u"6|x"}}, nullptr},
      {"a path already in the store", "a\r\n9|new\r\n", {{u"a", u"9|new"}}, nullptr},
      {"an empty file", "", {}, notPositions},
      {"text without a parts string", "Some notes\r\nabout\r\n\r\nsongs\r\n", {}, notPositions},
      {"binary junk, also with a pair in it",
       std::string("\x89PNG\r\n\x1A\n\0\0\x01\x02\r\n", 14) + "z\r\n4|z\r\n", {}, notPositions},
  };
  const Songs before = {{u"a", u"1|a"}, {u"b", u"2|b"}};
  load(before);
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring base = file(L"base.txt"), imported = file(L"imported.txt");
  writeBytes(base, "a\r\n1|a\r\nb\r\n2|b\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    if (plugin().positions.snapshot().size() != before.size() || plugin().positions.lookup(u"a") != u"1|a") {
      click(dialog, IDC_EDITOR_DELETE_ALL);
      fileDialog.answer = base;
      click(dialog, IDC_EDITOR_IMPORT);
    }
    ASSERT_EQ(sorted(plugin().positions.snapshot()), sorted(before));
    load(before);  // unchanged again
    const std::vector<std::wstring> rowsBefore = listRows(dialog, IDC_EDITOR_SONGS);
    told.clear();
    writeBytes(imported, c.bytes);
    fileDialog.answer = imported;
    click(dialog, IDC_EDITOR_IMPORT);
    if (c.refusal) {
      EXPECT_EQ(told, (std::vector<Told>{{dialog, c.refusal}}));
      EXPECT_EQ(sorted(plugin().positions.snapshot()), sorted(before));
      EXPECT_FALSE(plugin().positions.changed()) << "a refused import changes nothing";
      EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS), rowsBefore);
      continue;
    }
    EXPECT_TRUE(told.empty());
    Songs expected = before;
    for (const auto& song : c.added) {
      const auto present = std::find_if(expected.begin(), expected.end(), [&](const auto& s) { return s.first == song.first; });
      if (present != expected.end()) {
        present->second = song.second;
      } else {
        expected.push_back(song);
      }
    }
    EXPECT_EQ(sorted(plugin().positions.snapshot()), sorted(expected));
    EXPECT_TRUE(plugin().positions.changed());
    EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS), storeKeys());
  }
}

// A file too large to hold with room to spare is refused before anything
// of it is read (such a file used to fill the store until memory ran out).
TEST_F(Editor, AFileTooLargeToImportIsRefusedWithAMessage) {
  load({{u"a", u"1|a"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring big = file(L"big.txt");
  {
    HANDLE out = CreateFileW(big.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size{};
    size.QuadPart = static_cast<LONGLONG>(kMaxPositionsTextBytes) + 1;
    EXPECT_TRUE(SetFilePointerEx(out, size, nullptr, FILE_BEGIN));
    EXPECT_TRUE(SetEndOfFile(out));
    CloseHandle(out);
  }
  fileDialog.answer = big;
  click(dialog, IDC_EDITOR_IMPORT);
  EXPECT_EQ(told, (std::vector<Told>{{dialog, L"The file is too large to import (limit 64 MB)."}}));
  EXPECT_EQ(plugin().positions.snapshot(), (Songs{{u"a", u"1|a"}}));
  EXPECT_FALSE(plugin().positions.changed());
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS), std::vector<std::wstring>{L"a"});
}

TEST_F(Editor, ACancelledOrMissingImportChangesNothing) {
  load({{u"a", u"1|a"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  for (const std::wstring& answer : {std::wstring(), root + L"no such file.txt"}) {
    fileDialog.answer = answer;
    click(dialog, IDC_EDITOR_IMPORT);
    EXPECT_FALSE(plugin().positions.changed());
    EXPECT_EQ(plugin().positions.snapshot(), (Songs{{u"a", u"1|a"}}));
  }
}

BOOL WINAPI deniedMove(LPCWSTR, LPCWSTR, DWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}

TEST_F(Editor, AFailedExportKeepsTheFileThatWasThere) {
  load({{u"a", u"1|a"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring text = file(L"kept.txt");
  struct Case {
    const char* why;
    decltype(&WriteFile) write;
    decltype(&MoveFileExW) move;
  };
  const Case cases[] = {{"the disk is full", &failingWrite, &MoveFileExW},
                        {"the replace is denied", &WriteFile, &deniedMove}};
  for (const Case& c : cases) {
    writeBytes(text, "old\r\n1|old\r\n");
    const SavedSystemCalls failing;  // the quit at the test's end saves as usual
    systemCalls.writeFile = c.write;
    systemCalls.moveFile = c.move;
    told.clear();
    fileDialog.answer = text;
    click(dialog, IDC_EDITOR_EXPORT);
    EXPECT_EQ(bytesOf(text), "old\r\n1|old\r\n") << c.why;
    EXPECT_EQ(told, (std::vector<Told>{{dialog, L"The file could not be written."}})) << c.why;
    // No temporary file is left beside it.
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((root + L"*.tmp").c_str(), &found);
    EXPECT_EQ(find, INVALID_HANDLE_VALUE) << c.why;
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
}

// The browser adds a position to the song selected in the editor; a Save of
// the path typed afterwards keeps it.
TEST_F(Editor, ASaveKeepsAPositionAddedElsewhereMeanwhile) {
  load({{u"Music\\a.mp3", u"90|Intro"}, {u"Music\\b.mp3", u"5|b"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"Music\\a.mp3"));
  ASSERT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"90|Intro");
  ASSERT_TRUE(store.addPosition(u"Music\\a.mp3", 200, u"Drop"));  // as the browser's Add position does
  type(dialog, IDC_EDITOR_PATH, L"Music\\a renamed.mp3");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"Music\\a renamed.mp3"), u"90|Intro|200|Drop");
  EXPECT_EQ(store.lookup(u"Music\\a.mp3"), std::nullopt);
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"90|Intro|200|Drop") << "the field shows what was saved";
  EXPECT_EQ(store.lookup(u"Music\\b.mp3"), u"5|b");
}

// A song whose first position has the empty name (stored as one blank),
// edited in the editor while the browser adds a position: the Save keeps
// every position with its own name.
TEST_F(Editor, ASaveOverAPositionAddedElsewhereKeepsAnEmptyName) {
  load({{u"Music\\a.mp3", u"60| |120|b"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  selectListRow(dialog, IDC_EDITOR_SONGS, 0);
  ASSERT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"60| |120|b");
  type(dialog, IDC_EDITOR_PARTS, L"60| |120|bb");
  ASSERT_TRUE(store.addPosition(u"Music\\a.mp3", 180, u"c"));  // as the browser's Add position does
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"Music\\a.mp3"), u"60| |120|bb|180|c");
  std::vector<std::u16string> rows;
  for (const SongPosition& p : readParts(store.lookup(u"Music\\a.mp3").value_or(u"")))
    rows.push_back(positionRowText(p.seconds, p.name));
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"01:00 - ", u"02:00 - bb", u"03:00 - c"}));
}

TEST_F(Editor, TheShownSongFollowsTheStoreUnlessTheUserTypesOverIt) {
  load({{u"a", u"90|Intro"}, {u"b", u"5|b"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"a"));

  // Untouched, the field shows the store's current text, and Save stays off.
  ASSERT_TRUE(store.addPosition(u"a", 200, u"Drop"));
  activate(dialog);
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"90|Intro|200|Drop");
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_SAVE));

  // Typed over, the field keeps the user's text; Save puts it over what the
  // store holds by then.
  type(dialog, IDC_EDITOR_PARTS, L"90|Intro|200|Drop|300|Mine");
  ASSERT_TRUE(store.addPosition(u"a", 400, u"Theirs"));
  activate(dialog);
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"90|Intro|200|Drop|300|Mine");
  EXPECT_TRUE(enabled(dialog, IDC_EDITOR_SAVE));
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"a"), u"90|Intro|200|Drop|300|Mine|400|Theirs");
  // A position deleted elsewhere while the user typed stays deleted.
  type(dialog, IDC_EDITOR_PARTS, L"90|Intro|200|Drop|300|Mine|400|Theirs|500|More");
  store.deletePosition(u"a", 200);
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"a"), u"90|Intro|300|Mine|400|Theirs|500|More");

  // A song added elsewhere gets its row; the selection stays on its song.
  ASSERT_TRUE(store.set(u"c", u"1|c"));
  activate(dialog);
  EXPECT_EQ(sorted(listRows(dialog, IDC_EDITOR_SONGS)), sorted(storeKeys()));
  const auto selected = SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL, 0, 0);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS)[static_cast<std::size_t>(selected)], L"a");

  // The selected song deleted elsewhere: as after a Delete in the editor.
  store.remove(u"a");
  activate(dialog);
  EXPECT_EQ(rowOf(dialog, L"a"), -1);
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"");
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_SAVE));
  EXPECT_FALSE(enabled(dialog, IDC_EDITOR_DELETE));
  EXPECT_EQ(sorted(listRows(dialog, IDC_EDITOR_SONGS)), sorted(storeKeys()));
}

// ---- the editor's own index of its rows ----

// The list shows every song of the store once: a row for each key, no
// other row.
void expectRowsAreTheStoresSongs(HWND dialog, const char* when) {
  std::vector<std::wstring> keys;
  for (const auto& song : plugin().positions.snapshot()) keys.push_back(toW(song.first));
  EXPECT_EQ(sorted(listRows(dialog, IDC_EDITOR_SONGS)), sorted(keys)) << when;
}

// A path typed over the selected song's path with another song's path:
// the song under the typed path takes the parts string, and only one row
// of that path stays, first and selected; again after a Delete and Saves
// with nothing selected, so that the index follows every change.
TEST_F(Editor, ASaveOntoAnotherSongsPathLeavesOneRowOfIt) {
  load({{u"a", u"1|a"}, {u"b", u"2|b"}, {u"c", u"3|c"}, {u"B", u"4|B"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"a"));
  type(dialog, IDC_EDITOR_PATH, L"b");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"a"), std::nullopt);
  EXPECT_EQ(store.lookup(u"b"), u"1|a");
  EXPECT_EQ(store.lookup(u"B"), u"4|B") << "keys differ by letter case";
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).front(), L"b");
  EXPECT_EQ(SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL, 0, 0), 0);
  expectRowsAreTheStoresSongs(dialog, "a saved onto b");

  // The song saved last goes onto another one again.
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"b"));
  type(dialog, IDC_EDITOR_PATH, L"c");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"c"), u"1|a");
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).front(), L"c");
  expectRowsAreTheStoresSongs(dialog, "b saved onto c");

  // Delete, then Save of the deleted path and of a present one with
  // nothing selected.
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"c"));
  click(dialog, IDC_EDITOR_DELETE);
  expectRowsAreTheStoresSongs(dialog, "c deleted");
  type(dialog, IDC_EDITOR_PATH, L"c");
  type(dialog, IDC_EDITOR_PARTS, L"9|c again");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"c"), u"9|c again");
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).front(), L"c");
  expectRowsAreTheStoresSongs(dialog, "c saved after its delete");
  SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  type(dialog, IDC_EDITOR_PATH, L"B");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"B"), u"9|c again");
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS), (std::vector<std::wstring>{L"B", L"c"}));
  expectRowsAreTheStoresSongs(dialog, "B saved with nothing selected");
}

// The list's drawing is off while a Save changes it: the row saved stands
// first and in view, and the scroll bar says so.
TEST_F(Editor, ASavedSongFarDownTheListIsShownFirstWithTheScrollBarAtTheTop) {
  load(numberedSongs(300));
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, IDC_EDITOR_SONGS);
  const int row = static_cast<int>(listRows(dialog, IDC_EDITOR_SONGS).size()) - 10;
  selectListRow(dialog, IDC_EDITOR_SONGS, row);
  ASSERT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), SendMessageW(list, LB_GETTOPINDEX, 0, 0)) << "the scroll bar follows the list";
  const std::wstring key = listRows(dialog, IDC_EDITOR_SONGS)[static_cast<std::size_t>(row)];
  type(dialog, IDC_EDITOR_PARTS, L"1|saved");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).front(), key);
  EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 0);
  EXPECT_TRUE(IsWindowVisible(list));
  // Drawing is on again: a change of the list's rows shows at once.
  RECT rect{};
  EXPECT_TRUE(GetUpdateRect(list, &rect, FALSE)) << "the list repaints after the change";
  click(dialog, IDC_EDITOR_DELETE);
  EXPECT_EQ(rowOf(dialog, key), -1);
  expectRowsAreTheStoresSongs(dialog, "the saved song deleted");
}

// After an import the rows are the store's, each known to the editor: a
// row of the file picked shows its song, and a Save onto an imported path
// leaves one row of it.
TEST_F(Editor, ImportedRowsCanBePickedAndSavedOnto) {
  load({{u"a", u"1|a"}, {u"b", u"2|b"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring text = file(L"import.txt");
  writeBytes(text, "x\r\n5|x\r\ny\r\n6|y\r\nb\r\n7|b new\r\n");
  fileDialog.answer = text;
  click(dialog, IDC_EDITOR_IMPORT);
  expectRowsAreTheStoresSongs(dialog, "imported");
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"y"));
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"6|y");
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PATH), L"y");
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"b"));
  EXPECT_EQ(textOf(dialog, IDC_EDITOR_PARTS), L"7|b new");
  type(dialog, IDC_EDITOR_PATH, L"x");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(plugin().positions.lookup(u"x"), u"7|b new");
  EXPECT_EQ(plugin().positions.lookup(u"b"), std::nullopt);
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).front(), L"x");
  expectRowsAreTheStoresSongs(dialog, "b saved onto the imported x");
}

// The browser changes the store while the editor is open: songs come and
// go (an Add position on a new song, a delete, a folder moved), a few row
// by row and many at once, and the editor's rows and its Save follow.
TEST_F(Editor, RowsFollowSongsAddedAndRemovedElsewhere) {
  load({{u"Music\\a.mp3", u"1|a"}, {u"Music\\b.mp3", u"2|b"}, {u"Music\\Old\\c.mp3", u"3|c"}, {u"Music\\d.mp3", u"4|d"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  PositionStore& store = plugin().positions;
  selectListRow(dialog, IDC_EDITOR_SONGS, rowOf(dialog, L"Music\\d.mp3"));

  ASSERT_TRUE(store.addPosition(u"Music\\new.mp3", 60, u"Added"));
  store.remove(u"Music\\a.mp3");
  ASSERT_TRUE(store.moveTree(u"Music\\Old", u"Music\\New"));
  activate(dialog);
  expectRowsAreTheStoresSongs(dialog, "a few songs changed elsewhere");
  const auto selected = SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETCURSEL, 0, 0);
  ASSERT_GE(selected, 0);
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS)[static_cast<std::size_t>(selected)], L"Music\\d.mp3")
      << "the selection stays on its song";

  // A Save onto a path that came elsewhere leaves one row of it.
  type(dialog, IDC_EDITOR_PATH, L"Music\\new.mp3");
  click(dialog, IDC_EDITOR_SAVE);
  EXPECT_EQ(store.lookup(u"Music\\new.mp3"), u"4|d");
  EXPECT_EQ(listRows(dialog, IDC_EDITOR_SONGS).front(), L"Music\\new.mp3");
  expectRowsAreTheStoresSongs(dialog, "saved onto a song added elsewhere");

  // Many songs at once, in and out.
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(store.set(u"Many\\" + decimalText(i), u"1|m"));
  activate(dialog);
  expectRowsAreTheStoresSongs(dialog, "600 songs added elsewhere");
  for (int i = 0; i < 590; ++i) store.remove(u"Many\\" + decimalText(i));
  activate(dialog);
  expectRowsAreTheStoresSongs(dialog, "590 of them removed elsewhere");
  for (int i = 590; i < 600; ++i) store.remove(u"Many\\" + decimalText(i));
  activate(dialog);
  expectRowsAreTheStoresSongs(dialog, "the last 10 removed elsewhere");
  // A song removed elsewhere and saved again from the editor.
  store.remove(u"Music\\b.mp3");
  SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  type(dialog, IDC_EDITOR_PATH, L"Music\\b.mp3");
  type(dialog, IDC_EDITOR_PARTS, L"2|b back");
  click(dialog, IDC_EDITOR_SAVE);
  activate(dialog);
  EXPECT_EQ(store.lookup(u"Music\\b.mp3"), u"2|b back");
  expectRowsAreTheStoresSongs(dialog, "b saved back after its removal elsewhere");
}

// Windows cannot make a plain path of 260 characters: the temporary file
// beside a target in a folder of 247 characters or more must take the form
// without a limit.
TEST_F(Editor, ExportWorksIntoAFolderWithNoRoomForALongerName) {
  load({{u"a", u"1|a"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  std::wstring name;
  while (root.size() + name.size() < 250) name += L'd';
  const std::wstring deep = makeFolder(name);  // ends in a backslash
  const std::wstring text = deep + L"p.txt";
  made.push_back(text);
  ASSERT_LE(text.size(), kMaxPath);
  systemCalls.createFile = &createFileAsWindows;
  fileDialog.answer = text;
  click(dialog, IDC_EDITOR_EXPORT);
  EXPECT_EQ(bytesOf(text), "a\r\n1|a\r\n");
  EXPECT_TRUE(told.empty());
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((deep + L"*.tmp").c_str(), &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << "no temporary file is left";
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

TEST_F(Editor, AReadOnlyFileIsNeverReplaced) {
  load({{u"a", u"1|a"}});
  HWND dialog = open();
  ASSERT_NE(dialog, nullptr);
  const std::wstring text = file(L"locked.txt");
  writeBytes(text, "old\r\n1|old\r\n");
  ASSERT_TRUE(SetFileAttributesW(text.c_str(), FILE_ATTRIBUTE_READONLY));
  fileDialog.answer = text;
  click(dialog, IDC_EDITOR_EXPORT);
  EXPECT_EQ(bytesOf(text), "old\r\n1|old\r\n");
  EXPECT_NE(GetFileAttributesW(text.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(told, (std::vector<Told>{{dialog, L"The file is read-only."}}));
  SetFileAttributesW(text.c_str(), FILE_ATTRIBUTE_NORMAL);
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((root + L"*.tmp").c_str(), &found);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE);
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
}

}  // namespace
}  // namespace kestrune::test
