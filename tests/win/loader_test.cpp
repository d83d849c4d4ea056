// The folder loader, driven directly on this thread as the UI thread, with
// the stand-in host's player answering the tag queries from a table.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "model/loader.h"
#include "model/loader_win.h"
#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "resources/resource_ids.h"
#include "base/posted_win.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// What the list seams saw: rows rebuilt per pane (with the first column of
// every visible row at that moment) and rows redrawn.
struct Seen {
  std::vector<std::vector<std::wstring>> rebuilds[2];
  std::vector<std::wstring> redrawnPaths[2];
};
Seen* seen = nullptr;

void onRows(int pane) {
  std::vector<std::wstring> names;
  for (FileEntry* e : plugin().panes[pane].visible) names.push_back(toW(e->displayName));
  seen->rebuilds[pane].push_back(std::move(names));
}
void onRow(int pane, std::int32_t row) {
  FileEntry* e = plugin().panes[pane].visible.at(row);
  seen->redrawnPaths[pane].push_back(e ? toW(e->path) : L"<no row>");
}

int shellCalls = 0;
std::int32_t fakeShellIcon(std::u16string_view) {
  ++shellCalls;
  return 7;
}

// A shell that knows some names' icons, and gives every other path 7.
const std::map<std::wstring, std::int32_t> kIconsByName{
    {L"Live.mp3", 11}, {L"setup.exe", 21}, {L"tool.EXE", 22}, {L"other.EXE", 23},
    {L"app.ico", 24},  {L"logo.ico", 25},  {L"Link.lnk", 26}, {L"Desk.LNK", 27},
};
std::int32_t namedShellIcon(std::u16string_view path) {
  ++shellCalls;
  const std::wstring p = toW(path);
  const auto known = kIconsByName.find(p.substr(p.rfind(L'\\') + 1));
  return known == kIconsByName.end() ? 7 : known->second;
}

std::int32_t statsCalls = 0;
std::uint8_t __cdecl fakeStats(const char16_t* path, PlayStats* stats) {
  ++statsCalls;
  const std::wstring p = asW(path);
  if (p.find(L"known") == std::wstring::npos) return 0;
  stats->playCount = 3;
  stats->rating = 4;
  return 1;
}
void __cdecl fakeFileChanged(const char16_t*, const char16_t*, std::int32_t) {}
CompanionApi fakeCompanion{fakeStats, fakeFileChanged};

class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = &saw;
    pluginRecord().playerWindow = host.player();
    pluginRecord().libraryWindow = host.library();
    pluginRecord().instance = GetModuleHandleW(nullptr);
    attachHost(plugin());
    Plugin& s = plugin();
    s.options = Options{};
    s.tags.clear();
    s.options.showCreated = 0;
    s.options.showSize = 1;
    s.images.builtIn = false;
    s.images.positionIndex = 42;
    startDispatcher(plugin());
    // A stand-in view: a window with a list where the view's first list goes.
    view = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 0, 10, 10, view,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LIST0)), nullptr, nullptr);
    CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 10, 10, view,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SEARCH0)), nullptr, nullptr);
    s.view = view;
    s.browserContext.rowsShown = onRows;
    s.browserContext.rowShown = onRow;
    systemCalls.shellIconIndex = fakeShellIcon;

    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root = std::wstring(temp) + L"kestrune-loader-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(root.c_str(), nullptr);
  }
  void TearDown() override {
    for (Pane& pane : plugin().panes) abandonLoad(pane);
    Plugin& s = plugin();
    for (Pane& pane : s.panes) {
      clearEntries(pane);
      pane.reset();
    }
    s.positions.clear();
    s.companion.api = nullptr;
    s.view = nullptr;
    DestroyWindow(view);
    stopDispatcher(plugin());
    s.browserContext.rowsShown = nullptr;
    s.browserContext.rowShown = nullptr;
    seen = nullptr;
    removeTree(root);
  }

  static void removeTree(const std::wstring& folder) {
    const std::wstring longForm = L"\\\\?\\" + folder;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((longForm + L"*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        SetFileAttributesW((longForm + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          removeTree(folder + name + L"\\");
        else
          DeleteFileW((longForm + name).c_str());
      } while (FindNextFileW(find, &data));
      FindClose(find);
    }
    RemoveDirectoryW(longForm.c_str());
  }

  // Makes a file of `bytes` bytes (path relative to the fixture's root).
  bool file(const std::wstring& relative, DWORD bytes = 0, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    HANDLE h = CreateFileW((L"\\\\?\\" + root + relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           attributes, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    std::vector<char> data(bytes, 'x');
    DWORD written = 0;
    if (bytes) WriteFile(h, data.data(), bytes, &written, nullptr);
    CloseHandle(h);
    return true;
  }
  bool folder(const std::wstring& relative, DWORD attributes = 0) {
    const std::wstring path = L"\\\\?\\" + root + relative;
    if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
    if (attributes) SetFileAttributesW(path.c_str(), attributes);
    return true;
  }
  void tag(const std::wstring& relative, devhost::Model::Tag t) { host.model().tags[folded(root + relative)] = t; }

  // Starts a load of `relative` (a folder under the root, ending in "\") in
  // `pane` and pumps until it has completed.
  bool load(int pane, const std::wstring& relative = L"", bool wait = true) {
    plugin().panes[pane].folder = toU16(root + relative);
    startPaneLoad(plugin().browserContext, pane);
    return !wait || waitIdle(pane);
  }
  bool waitIdle(int pane) {
    for (int i = 0; i < 1000 && plugin().panes[pane].loading; ++i) host.pump(10);
    host.pump(20);
    return !plugin().panes[pane].loading;
  }

  // Every position row of a pane's full list has its song in that list.
  bool rowsHaveTheirSongs(int pane) const {
    const EntryList& full = plugin().panes[pane].full;
    for (FileEntry* e : full)
      if (e->isPosition() && std::find(full.begin(), full.end(), e->song) == full.end()) return false;
    return true;
  }

  std::vector<std::wstring> names(const EntryList& list) const {
    std::vector<std::wstring> out;
    for (FileEntry* e : list) out.push_back(toW(e->displayName));
    return out;
  }
  FileEntry* find(int pane, const std::wstring& displayName) {
    for (FileEntry* e : plugin().panes[pane].full)
      if (toW(e->displayName) == displayName) return e;
    return nullptr;
  }
  // Queries of one code that named files under the root, as "name size".
  std::vector<std::wstring> queries(int code, const std::wstring& key = L"") {
    std::vector<std::wstring> out;
    for (const LogEntry& e : host.logOf(LogEntry::Player, code)) {
      if (!key.empty() && e.detail.find(L" key=" + key + L" ") == std::wstring::npos) continue;
      const std::size_t at = e.detail.find(root);
      if (at == std::wstring::npos) continue;
      const std::size_t end = e.detail.find(L" ", at + root.size());
      out.push_back(e.detail.substr(at + root.size(), end - at - root.size()));
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  devhost::Host host;
  const SavedSystemCalls savedCalls;  // the icons and faults of each test go with it
  HWND view = nullptr;
  std::wstring root;
  Seen saw;
};

TEST_F(Loader, ListsAFolderGroupedAndSortedWithItsStatusLine) {
  ASSERT_TRUE(folder(L"Album.mp3"));
  // Wine reports names that start with "." as hidden; the attributes given
  // here also hold where its file system keeps them.
  ASSERT_TRUE(folder(L".Hidden folder", FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(file(L"b.mp3", 3 * 1024));
  ASSERT_TRUE(file(L"a.txt", 100));
  ASSERT_TRUE(file(L"clip.avi", 2048));
  ASSERT_TRUE(file(L"mix.m3u8"));
  ASSERT_TRUE(file(L"notes"));
  ASSERT_TRUE(file(L".hidden.mp3", 0, FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(file(L"system.mp3", 0, FILE_ATTRIBUTE_SYSTEM));
  const bool systemKept = (GetFileAttributesW((root + L"system.mp3").c_str()) & FILE_ATTRIBUTE_SYSTEM) != 0;
  ASSERT_TRUE(load(0));
  const Pane& pane = plugin().panes[0];
  EXPECT_EQ(pane.full.at(0)->kind, EntryKind::Parent);
  std::vector<std::wstring> expected{L"..", L"Album.mp3", L"a.txt", L"notes", L"b.mp3", L"mix.m3u8"};
  if (!systemKept) expected.push_back(L"system.mp3");
  expected.push_back(L"clip.avi");
  EXPECT_EQ(names(pane.visible), expected);
  EXPECT_EQ(find(0, L"Album.mp3")->kind, EntryKind::Folder);
  EXPECT_EQ(find(0, L"mix.m3u8")->kind, EntryKind::Song);
  EXPECT_EQ(find(0, L"notes")->kind, EntryKind::Other);
  EXPECT_EQ(find(0, L"b.mp3")->sizeKiB, 3);
  for (std::int32_t i = 0; i < pane.visible.count(); ++i) EXPECT_EQ(pane.visible.at(i)->row, i);
  EXPECT_EQ(pane.statusText, systemKept ? "1 folder, 5 files (0.0 MB)" : "1 folder, 6 files (0.0 MB)");
  EXPECT_EQ(pane.generation, 2u);  // once at the start, once when the rows arrived
  // Only files whose extension decides nothing are asked for their type.
  EXPECT_EQ(queries(player::kMetadata, L"type"), (std::vector<std::wstring>{L"mix.m3u8", L"notes"}));
  // The shell is asked once per extension; folders with a "." use the cache too.
  EXPECT_EQ(shellCalls, 5);  // the folder Album.mp3, .mp3, .txt, .avi, .m3u8; none for "notes"
  EXPECT_EQ(find(0, L"notes")->icon, 0);
  EXPECT_EQ(find(0, L"b.mp3")->icon, 7);
  EXPECT_EQ(find(0, L"b.mp3")->normalIcon, 7);
}

// A folder's icon is a folder's, whatever its name ends in, and a program,
// an icon file or a shortcut shows its own picture: none of them goes
// through the icon cache by extension. The second load finds the caches warm.
TEST_F(Loader, FoldersAndFilesWithIconsOfTheirOwnNeverShareOneByExtension) {
  ASSERT_TRUE(folder(L"Live.mp3"));
  ASSERT_TRUE(file(L"a.mp3"));
  ASSERT_TRUE(file(L"b.mp3"));
  for (const auto& [name, icon] : kIconsByName) {
    if (name == L"Live.mp3") continue;
    ASSERT_TRUE(file(name));
  }
  systemCalls.shellIconIndex = namedShellIcon;
  for (int pass = 0; pass < 2; ++pass) {
    shellCalls = 0;
    ASSERT_TRUE(load(0));
    for (const auto& [name, icon] : kIconsByName) {
      const FileEntry* e = find(0, name);
      ASSERT_NE(e, nullptr) << name;
      EXPECT_EQ(e->icon, icon) << name << " pass " << pass;
    }
    EXPECT_EQ(find(0, L"a.mp3")->icon, 7) << "pass " << pass;
    EXPECT_EQ(find(0, L"b.mp3")->icon, 7) << "pass " << pass;
    // Each of those asks on every load; the songs' ".mp3" only on the first.
    const int own = static_cast<int>(kIconsByName.size());
    if (pass == 0) {
      EXPECT_GE(shellCalls, own);
      EXPECT_LE(shellCalls, own + 1);
    } else {
      EXPECT_EQ(shellCalls, own);
    }
  }
}

TEST_F(Loader, DriveRootHasNoParentEntry) {
  plugin().panes[0].folder = u"C:\\";
  startPaneLoad(plugin().browserContext, 0);
  ASSERT_TRUE(waitIdle(0));
  ASSERT_GT(plugin().panes[0].full.count(), 0);
  for (FileEntry* e : plugin().panes[0].full) EXPECT_NE(e->kind, EntryKind::Parent);
}

TEST_F(Loader, MissingFolderLoadsAsAnEmptyFolder) {
  ASSERT_TRUE(load(0, L"gone\\"));
  EXPECT_EQ(names(plugin().panes[0].visible), std::vector<std::wstring>{L".."});
  EXPECT_EQ(plugin().panes[0].statusText, "0 files ");
}

TEST_F(Loader, PositionRowsComeBeforeTheirSongInLoadOrderAndUnderItOnDisplay) {
  ASSERT_TRUE(file(L"b.mp3", 1024));
  ASSERT_TRUE(file(L"c.mp3", 1024));
  tag(L"b.mp3", {L"Bee", L"Artist", L"", L"", L"", L"", L"", 200});
  plugin().positions.set(toU16(root.substr(3) + L"b.mp3"), u"90|Intro|754|Finale");
  ASSERT_TRUE(load(0));
  const Pane& pane = plugin().panes[0];
  EXPECT_EQ(names(pane.full), (std::vector<std::wstring>{L"..", L"01:30 - Intro", L"12:34 - Finale", L"b.mp3",
                                                         L"c.mp3"}));
  EXPECT_EQ(names(pane.visible), (std::vector<std::wstring>{L"..", L"b.mp3", L"01:30 - Intro", L"12:34 - Finale",
                                                            L"c.mp3"}));
  FileEntry* song = find(0, L"b.mp3");
  FileEntry* row = find(0, L"12:34 - Finale");
  EXPECT_EQ(row->song, song);
  EXPECT_EQ(row->positionSeconds, 754);
  EXPECT_EQ(row->icon, 42);
  EXPECT_EQ(toW(row->songTitle), L"Artist - Bee");
  EXPECT_EQ(song->lengthSeconds, 200);
  // The rows' title came with a title buffer of 50; no other song was asked.
  EXPECT_EQ(queries(player::kLengthTitle), (std::vector<std::wstring>{L"b.mp3"}));
  EXPECT_NE(host.logOf(LogEntry::Player, player::kLengthTitle).back().detail.find(L" size=50 "), std::wstring::npos);
  EXPECT_EQ(pane.statusText, "2 files (0.0 MB)");  // rows are not files
}

// With titles shown and a sort key that fetches none in the enumeration
// pass, a song that has positions takes its title where its rows ask for its
// length, before the rows copy its sort name: the completion pass skips a
// song whose length is known, and asks it nothing more.
TEST_F(Loader, ASongWithPositionsShowsSortsAndSearchesByItsTitle) {
  ASSERT_TRUE(file(L"b.mp3", 1024));
  ASSERT_TRUE(file(L"c.mp3", 2048));
  const std::wstring longTitle = L"Long title " + std::wstring(60, L'x');
  tag(L"b.mp3", {longTitle, L"Artist", L"", L"", L"", L"", L"", 200});
  tag(L"c.mp3", {L"Sea", L"Band", L"", L"", L"", L"", L"", 100});
  const std::wstring title = L"Artist - " + longTitle;
  plugin().positions.set(toU16(root.substr(3) + L"b.mp3"), u"90|Intro|754|Finale");
  Options& o = plugin().options;
  o.showSongTitles = 1;
  o.showLength = 1;
  o.sortColumn = sortcolOf(ColumnId::Size);
  ASSERT_TRUE(load(0));
  ASSERT_EQ(saw.rebuilds[0].size(), 2u);  // emptied at the start, filled when the entries came
  EXPECT_EQ(saw.rebuilds[0][1],
            (std::vector<std::wstring>{L"..", title, L"01:30 - Intro", L"12:34 - Finale", L"c"}))
      << "the title is there when the rows first show";
  const FileEntry* song = find(0, title);
  ASSERT_NE(song, nullptr);
  EXPECT_EQ(toW(song->sortName), title);
  EXPECT_EQ(song->lengthSeconds, 200);
  for (const wchar_t* name : {L"01:30 - Intro", L"12:34 - Finale"}) {
    const FileEntry* row = find(0, name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->song, song);
    EXPECT_EQ(toW(row->sortName), title) << name;
    EXPECT_EQ(toW(row->songTitle), title.substr(0, 49)) << "the title as a buffer of 50 holds it";
  }
  EXPECT_NE(find(0, L"Band - Sea"), nullptr);
  // One length-and-title query each: the song's with room for its title.
  EXPECT_EQ(queries(player::kLengthTitle), (std::vector<std::wstring>{L"b.mp3", L"c.mp3"}));
  for (const LogEntry& e : host.logOf(LogEntry::Player, player::kLengthTitle)) {
    if (e.detail.find(root + L"b.mp3") == std::wstring::npos) continue;
    EXPECT_NE(e.detail.find(L" size=120 "), std::wstring::npos) << e.detail;
  }
  EXPECT_EQ(plugin().panes[0].statusText, "2 files (0.0 MB) [0:05:00]");

  // A search by the title finds the song and its rows.
  SetDlgItemTextW(view, IDC_SEARCH0, L"long TITLE");
  refreshPane(plugin().browserContext, 0);
  EXPECT_EQ(names(plugin().panes[0].visible),
            (std::vector<std::wstring>{title, L"01:30 - Intro", L"12:34 - Finale"}));
}

TEST_F(Loader, FileFilterDropsASongTogetherWithItsRows) {
  ASSERT_TRUE(file(L"b.mp3"));
  ASSERT_TRUE(file(L"film.avi"));
  ASSERT_TRUE(folder(L"sub"));
  plugin().positions.set(toU16(root.substr(3) + L"b.mp3"), u"10|x");
  plugin().options.videoOnly = 1;
  ASSERT_TRUE(load(0));
  EXPECT_EQ(names(plugin().panes[0].visible), (std::vector<std::wstring>{L"..", L"sub", L"film.avi"}));
  EXPECT_EQ(plugin().panes[0].full.count(), 3);
  EXPECT_EQ(plugin().panes[0].statusText, "1 folder, 1 video file (0.0 MB)");
}

// Which files the enumeration pass asks, per sort key. With no columns
// beyond the defaults the completion pass asks nothing, so every query seen
// was an eager one.
TEST_F(Loader, EnumerationAsksOnlyWhatTheSortKeyNeeds) {
  ASSERT_TRUE(file(L"a.mp3"));
  ASSERT_TRUE(file(L"known.flac"));
  ASSERT_TRUE(file(L"setup.exe"));
  ASSERT_TRUE(file(L"pack.zip"));
  ASSERT_TRUE(file(L"film.avi"));
  ASSERT_TRUE(file(L"t01.cda"));
  plugin().companion.api = &fakeCompanion;
  struct Case {
    std::int32_t sortColumn;
    int code;
    const wchar_t* key;
    std::vector<std::wstring> asked;
  };
  const std::vector<std::wstring> media{L"a.mp3", L"film.avi", L"known.flac", L"t01.cda"};
  const std::vector<Case> cases{
      {sortcolOf(ColumnId::Name), player::kLengthTitle, L"", {L"t01.cda"}},
      {sortcolOf(ColumnId::Length), player::kLengthTitle, L"",
       {L"a.mp3", L"film.avi", L"known.flac", L"pack.zip", L"setup.exe", L"t01.cda"}},
      {sortcolOf(ColumnId::Track), player::kMetadata, L"track", media},
      {sortcolOf(ColumnId::Year), player::kMetadata, L"year", media},
      {sortcolOf(ColumnId::Size), player::kMetadata, L"track", {}},
  };
  for (const Case& c : cases) {
    host.clearLog();
    plugin().tags.clear();  // each a first visit: a title asked before is kept
    plugin().options.sortColumn = c.sortColumn;
    ASSERT_TRUE(load(0));
    EXPECT_EQ(queries(c.code, c.key), c.asked) << "sort key " << c.sortColumn;
  }
  statsCalls = 0;
  plugin().options.sortColumn = sortcolOf(ColumnId::Rating);
  ASSERT_TRUE(load(0));
  EXPECT_EQ(statsCalls, 4);
  ASSERT_NE(find(0, L"known.flac")->stats, nullptr);
  EXPECT_EQ(find(0, L"known.flac")->stats->rating, 4);
  EXPECT_EQ(find(0, L"a.mp3")->stats, nullptr);
  // A CD track shows the player's title whatever the title setting says.
  EXPECT_NE(find(0, L"t01"), nullptr);
}

TEST_F(Loader, TitlesShowAsNamesWithoutExtensionUntilTheCompletionPassGivesThem) {
  ASSERT_TRUE(file(L"one.mp3"));
  ASSERT_TRUE(file(L"two.mp3"));
  tag(L"one.mp3", {L"First", L"Band", L"", L"", L"", L"", L"", 61});
  plugin().options.showSongTitles = 1;
  plugin().options.showLength = 1;
  plugin().options.sortColumn = sortcolOf(ColumnId::Size);
  ASSERT_TRUE(load(0));
  ASSERT_FALSE(saw.rebuilds[0].empty());
  EXPECT_EQ(saw.rebuilds[0].back(), (std::vector<std::wstring>{L"..", L"one", L"two"}));
  EXPECT_NE(find(0, L"Band - First"), nullptr);
  EXPECT_NE(find(0, L"two"), nullptr);  // the player formats an unknown file by its name
  EXPECT_EQ(find(0, L"Band - First")->lengthSeconds, 61);
  EXPECT_EQ(saw.redrawnPaths[0].size(), 2u);
  EXPECT_EQ(plugin().panes[0].statusText, "2 files (0.0 MB) [0:01:01]");
}

TEST_F(Loader, CompletionPassFillsTheShownColumns) {
  ASSERT_TRUE(file(L"known.mp3"));
  ASSERT_TRUE(file(L"readme.txt"));
  tag(L"known.mp3", {L"T", L"A", L"Album X", L"1999", L"Jazz", L"7/12", L"320", 10});
  plugin().companion.api = &fakeCompanion;
  Options& o = plugin().options;
  o.showTrackNumber = o.showYear = o.showBitrate = o.showAlbum = o.showGenre = o.showPlayCount = 1;
  ASSERT_TRUE(load(0));
  FileEntry* e = find(0, L"known.mp3");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->track, 7);
  EXPECT_EQ(e->year, 1999);
  EXPECT_EQ(e->bitrate, 320);
  EXPECT_EQ(toW(e->album), L"Album X");
  EXPECT_EQ(toW(e->genre), L"Jazz");
  ASSERT_NE(e->stats, nullptr);
  // The creation time stands in for the first play, in local time.
  const FILETIME created{static_cast<DWORD>(e->created), static_cast<DWORD>(e->created >> 32)};
  SYSTEMTIME utc{}, local{};
  FILETIME expected{};
  ASSERT_TRUE(FileTimeToSystemTime(&created, &utc));
  TIME_ZONE_INFORMATION zone{};
  ASSERT_TRUE(GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone));  // the rules of that year
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&zone, &utc, &local));
  ASSERT_TRUE(SystemTimeToFileTime(&local, &expected));
  EXPECT_EQ(e->stats->firstPlayed.low, expected.dwLowDateTime);
  EXPECT_EQ(e->stats->firstPlayed.high, expected.dwHighDateTime);
  EXPECT_EQ(saw.redrawnPaths[0], std::vector<std::wstring>{root + L"known.mp3"});
  EXPECT_EQ(queries(player::kMetadata, L"album"), std::vector<std::wstring>{L"known.mp3"});
}

TEST_F(Loader, PlayerThatAnswersNothingOrOverfillsItsBuffers) {
  ASSERT_TRUE(file(L"s.mp3"));
  ASSERT_TRUE(file(L"mix.xyz"));
  const std::wstring longText(80, L'q');
  tag(L"s.mp3", {std::wstring(200, L'q'), L"", longText, L"123456789012", longText, L"", L"", 5});
  Options& o = plugin().options;
  o.showTrackNumber = o.showYear = o.showAlbum = o.showGenre = o.showSongTitles = 1;
  host.model().answers = devhost::Model::Answers::Nothing;
  ASSERT_TRUE(load(0));
  FileEntry* e = find(0, L"s");  // no title: the name without its extension
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->track, -1);
  EXPECT_EQ(e->year, -1);
  EXPECT_TRUE(e->album.empty());
  EXPECT_EQ(e->lengthSeconds, 0);
  EXPECT_EQ(find(0, L"mix.xyz")->kind, EntryKind::Other);

  host.model().answers = devhost::Model::Answers::Unterminated;
  plugin().tags.clear();  // a player that changed its answers for an unchanged file
  ASSERT_TRUE(load(0));
  e = find(0, std::wstring(120, L'q'));
  ASSERT_NE(e, nullptr) << "the title is cut at its buffer of 120";
  EXPECT_EQ(e->album.size(), 50u);
  EXPECT_EQ(e->genre.size(), 50u);
  EXPECT_EQ(e->year, 12345678);  // eight characters of "123456789012"
}

TEST_F(Loader, LongNamesAndPathsAreListedWhole) {
  const std::wstring name255 = std::wstring(251, L'n') + L".mp3";
  ASSERT_TRUE(file(name255));
  ASSERT_TRUE(folder(std::wstring(200, L'd')));
  const std::wstring deep = std::wstring(200, L'd') + L"\\";
  ASSERT_TRUE(file(deep + std::wstring(100, L'f') + L".mp3"));
  ASSERT_TRUE(load(0));
  EXPECT_NE(find(0, name255), nullptr);
  ASSERT_TRUE(load(0, deep));
  const FileEntry* e = find(0, std::wstring(100, L'f') + L".mp3");
  ASSERT_NE(e, nullptr);
  EXPECT_GT(e->path.size(), kMaxPath);
  EXPECT_EQ(toW(e->path), root + deep + std::wstring(100, L'f') + L".mp3");
}

TEST_F(Loader, NamesWithUnpairedSurrogates) {
  const std::wstring odd = std::wstring(L"odd") + wchar_t(0xD800) + L".mp3";
  if (!file(odd)) GTEST_SKIP() << "this file system cannot hold the name";
  ASSERT_TRUE(load(0));
  EXPECT_EQ(plugin().panes[0].full.count(), 2);
}

TEST_F(Loader, ThePartsStringAtItsLimitGivesEveryRow) {
  ASSERT_TRUE(file(L"b.mp3"));
  std::u16string parts;
  int rows = 0;
  while (parts.size() + 12 <= 999) {
    if (!parts.empty()) parts += u'|';
    parts += u"100|name";
    parts += static_cast<char16_t>(u'a' + rows % 26);
    ++rows;
  }
  parts.append(999 - parts.size(), u'z');
  ASSERT_EQ(parts.size(), 999u);
  ASSERT_TRUE(plugin().positions.set(toU16(root.substr(3) + L"b.mp3"), parts));
  ASSERT_TRUE(load(0));
  EXPECT_EQ(plugin().panes[0].full.count(), 2 + rows);
}

// A person clicking through folders faster than they load: only the last
// folder's rows may ever reach the pane, and no old completion pass redraws.
TEST_F(Loader, RapidReloadsShowOnlyTheLastFolder) {
  ASSERT_TRUE(folder(L"A"));
  ASSERT_TRUE(folder(L"B"));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(file(L"A\\a" + std::to_wstring(i) + L".mp3"));
    ASSERT_TRUE(file(L"B\\b" + std::to_wstring(i) + L".mp3"));
  }
  plugin().options.showAlbum = 1;  // gives every song a completion query and a redraw
  // Without the tag cache: with it, a load after one that got B's albums
  // would list B's songs with them and redraw none.
  struct NoTagCache {
    NoTagCache() { plugin().browserContext.tags = nullptr; }
    ~NoTagCache() { plugin().browserContext.tags = &plugin().tags; }
  } noTagCache;
  const int threadsBefore = threadCount();
  DWORD handlesBefore = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
  for (int i = 0; i < 200; ++i) {
    load(0, i % 2 ? L"B\\" : L"A\\", false);
    if (i % 7 == 0) host.pump(1);  // let some loads get part of the way
  }
  load(0, L"B\\", false);
  ASSERT_TRUE(waitIdle(0));
  const Pane& pane = plugin().panes[0];
  ASSERT_EQ(pane.full.count(), 21);
  for (FileEntry* e : pane.full) EXPECT_TRUE(e->kind == EntryKind::Parent || toW(e->path).find(root + L"B\\") == 0);
  // Redraws between the last start and its completion name only B's songs.
  for (const std::wstring& p : saw.redrawnPaths[0]) EXPECT_NE(p, L"<no row>");
  std::set<std::wstring> redrawnOfB;
  for (const std::wstring& p : saw.redrawnPaths[0])
    if (p.find(root + L"B\\") == 0) redrawnOfB.insert(p);
  EXPECT_EQ(redrawnOfB.size(), 20u);
  EXPECT_TRUE(waitForThreadCount(threadsBefore, 10000)) << "abandoned loaders must end";
  DWORD handlesAfter = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
  EXPECT_LE(handlesAfter, handlesBefore + 2) << "no find or thread handle may be left open";
}

TEST_F(Loader, BothPanesLoadAtOnce) {
  ASSERT_TRUE(folder(L"A"));
  ASSERT_TRUE(folder(L"B"));
  ASSERT_TRUE(file(L"A\\x.mp3"));
  ASSERT_TRUE(file(L"B\\y.avi"));
  ASSERT_TRUE(file(L"B\\z.avi"));
  plugin().options.layout = Layout::SideBySide;
  load(0, L"A\\", false);
  load(1, L"B\\", false);
  ASSERT_TRUE(waitIdle(0));
  ASSERT_TRUE(waitIdle(1));
  EXPECT_EQ(names(plugin().panes[0].visible), (std::vector<std::wstring>{L"..", L"x.mp3"}));
  EXPECT_EQ(names(plugin().panes[1].visible), (std::vector<std::wstring>{L"..", L"y.avi", L"z.avi"}));
}

// Memory that runs out while the folder is listed: the pane still ends with
// the entries listed so far and its status line. A name is kept whole, its
// position rows with it, or not at all.
TEST_F(Loader, OutOfMemoryWhileListingKeepsWhatWasListed) {
  for (const wchar_t* name : {L"a.mp3", L"b.mp3", L"c.mp3"}) {
    ASSERT_TRUE(file(name));
    plugin().positions.set(toU16(root.substr(3) + name), u"10|x|20|y");
  }
  struct Case {
    std::int32_t listed;  // entries the lists can hold
    std::int32_t kept;    // entries of the full list at the end
    const char* status;
  };
  // The status line says that the listing stopped short, with what it
  // holds: it must not read as the whole folder.
  const Case cases[] = {
      {0, 0, "Stopped for lack of memory at 0 items: 0 files "},  // not even the parent entry
      {1, 1, "Stopped for lack of memory at 1 items: 0 files "},
      {3, 1, "Stopped for lack of memory at 1 items: 0 files "},  // a song and its two rows need three
      {4, 4, "Stopped for lack of memory at 4 items: 1 file (0.0 MB)"},
      {9, 7, "Stopped for lack of memory at 7 items: 2 files (0.0 MB)"},
      {-1, 10, "3 files (0.0 MB)"},
  };
  for (const Case& c : cases) {
    loaderFaults.listedBeforeFailure = c.listed;
    ASSERT_TRUE(load(0)) << "stuck loading with room for " << c.listed;
    const Pane& pane = plugin().panes[0];
    EXPECT_EQ(pane.full.count(), c.kept) << c.listed;
    EXPECT_EQ(pane.visible.count(), c.kept) << c.listed;
    EXPECT_EQ(pane.statusText, c.status) << c.listed;
    EXPECT_TRUE(rowsHaveTheirSongs(0)) << c.listed;
    if (c.kept > 0) {
      EXPECT_EQ(pane.full.at(0)->kind, EntryKind::Parent);
    }
  }
}

// When not even the batch that carries the entries can be made, the UI
// thread still learns that the load ended: no rows, and a status line that
// says why instead of "Loading folder contents..." or an empty folder's.
TEST_F(Loader, OutOfMemoryForTheHandOverEndsTheLoadWithNoRows) {
  ASSERT_TRUE(file(L"a.mp3"));
  ASSERT_TRUE(file(L"b.avi"));
  loaderFaults.handOverFails = true;
  ASSERT_TRUE(load(0));
  const Pane& pane = plugin().panes[0];
  EXPECT_EQ(pane.full.count(), 0);
  EXPECT_EQ(pane.visible.count(), 0);
  EXPECT_EQ(pane.statusText, "Stopped for lack of memory at 0 items: 0 files ");
  ASSERT_GE(saw.rebuilds[0].size(), 2u) << "the rows (none) were shown";
  EXPECT_TRUE(saw.rebuilds[0].back().empty());
  // The next load of the pane is not held back by the failed one.
  loaderFaults = LoaderFaults{};
  ASSERT_TRUE(load(0));
  EXPECT_EQ(plugin().panes[0].full.count(), 3);
}

// Memory that runs out in the completion pass keeps the fields fetched so
// far, and the status line is written once more with what they add.
TEST_F(Loader, OutOfMemoryWhileCompletingKeepsTheFieldsFetched) {
  for (const wchar_t* name : {L"a.mp3", L"b.mp3", L"c.mp3", L"d.mp3"}) {
    ASSERT_TRUE(file(name));
    tag(name, {name, L"", L"", L"", L"", L"", L"", 60});
  }
  plugin().options.showLength = 1;
  loaderFaults.completedBeforeFailure = 2;
  ASSERT_TRUE(load(0)) << "stuck loading";
  int withLength = 0;
  for (FileEntry* e : plugin().panes[0].full) withLength += e->lengthSeconds == 60 ? 1 : 0;
  EXPECT_EQ(withLength, 2);
  EXPECT_EQ(plugin().panes[0].statusText, "4 files (0.0 MB) [0:02:00]");
}

// The pane's full list that cannot take every entry keeps those before the
// cut, except position rows whose song came after it.
TEST_F(Loader, AFullListThatCannotGrowDropsRowsWithoutTheirSong) {
  ASSERT_TRUE(file(L"b.mp3"));
  plugin().positions.set(toU16(root.substr(3) + L"b.mp3"), u"10|x|20|y");
  struct Case {
    std::int32_t taken;
    std::vector<std::wstring> names;
  };
  const std::vector<Case> cases{
      {1, {L".."}},
      {2, {L".."}},
      {3, {L".."}},
      {4, {L"..", L"b.mp3", L"00:10 - x", L"00:20 - y"}},
  };
  for (const Case& c : cases) {
    loaderFaults.takenBeforeFailure = c.taken;
    ASSERT_TRUE(load(0));
    EXPECT_TRUE(rowsHaveTheirSongs(0)) << c.taken;
    EXPECT_EQ(names(plugin().panes[0].visible), c.names) << c.taken;
    EXPECT_EQ(plugin().panes[0].full.count(), static_cast<std::int32_t>(c.names.size())) << c.taken;
  }
}

// The loader's thread filters and sorts the rows by the search text and
// the sort key of the moment the load started, and the pane takes them as
// they come; a search typed or a sort chosen while the load ran is applied
// when they arrive, the totals with it.
TEST_F(Loader, RowsArriveFilteredAndSortedByWhatHoldsWhenTheyAreShown) {
  ASSERT_TRUE(file(L"a small.mp3", 1024));
  ASSERT_TRUE(file(L"b big.mp3", 5 * 1024));
  ASSERT_TRUE(file(L"c mid.mp3", 3 * 1024));
  const std::int32_t byName = sortcolOf(ColumnId::Name), bySize = sortcolOf(ColumnId::Size);
  struct Case {
    const char* what;
    const wchar_t* searchAtStart;
    const wchar_t* searchAtRows;  // typed while the load runs
    std::int32_t sortColumn;      // chosen while the load runs
    std::int32_t direction;
    std::vector<std::wstring> names;
    std::string status;
  };
  const std::vector<Case> cases{
      {"as started", L"", L"", byName, 0, {L"..", L"a small.mp3", L"b big.mp3", L"c mid.mp3"}, "3 files (0.0 MB)"},
      {"key changed", L"", L"", bySize, 0, {L"..", L"a small.mp3", L"c mid.mp3", L"b big.mp3"}, "3 files (0.0 MB)"},
      {"direction changed", L"", L"", byName, 1, {L"c mid.mp3", L"b big.mp3", L"a small.mp3", L".."},
       "3 files (0.0 MB)"},
      {"search typed", L"", L"i", byName, 0, {L"b big.mp3", L"c mid.mp3"}, "Found: 2 files (0.0 MB)"},
      {"search at the start", L"i", L"i", bySize, 0, {L"c mid.mp3", L"b big.mp3"}, "Found: 2 files (0.0 MB)"},
      {"search cleared", L"mid", L"", byName, 0, {L"..", L"a small.mp3", L"b big.mp3", L"c mid.mp3"},
       "3 files (0.0 MB)"},
  };
  for (const Case& c : cases) {
    Options& o = plugin().options;
    o.sortColumn = byName;
    o.sortDirection = 0;
    SetDlgItemTextW(view, IDC_SEARCH0, c.searchAtStart);
    load(0, L"", false);
    // The rows cannot arrive before this thread takes its messages.
    o.sortColumn = c.sortColumn;
    o.sortDirection = c.direction;
    SetDlgItemTextW(view, IDC_SEARCH0, c.searchAtRows);
    ASSERT_TRUE(waitIdle(0)) << c.what;
    const Pane& pane = plugin().panes[0];
    EXPECT_EQ(names(pane.visible), c.names) << c.what;
    for (std::int32_t i = 0; i < pane.visible.count(); ++i) EXPECT_EQ(pane.visible.at(i)->row, i) << c.what;
    EXPECT_EQ(pane.statusText, c.status) << c.what;
    EXPECT_EQ(pane.full.count(), 4) << c.what;
  }
  SetDlgItemTextW(view, IDC_SEARCH0, L"");
}

// Rows that no list shows any more are freed on a thread of their own (a
// big folder's take a while): the previous folder's by the next load, an
// abandoned load's that arrive late, and pane 0's when its view closes.
// Here every store goes that way, however small: nothing is left behind.
TEST_F(Loader, RowsLetGoOfAreFreedByAnotherThread) {
  loaderFaults.freedOnAThreadFrom = 0;
  ASSERT_TRUE(folder(L"A"));
  ASSERT_TRUE(folder(L"B"));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(file(L"A\\a" + std::to_wstring(i) + L".mp3"));
    ASSERT_TRUE(file(L"B\\b" + std::to_wstring(i) + L".mp3"));
  }
  const int threadsBefore = threadCount();
  const std::int32_t payloadsBefore = liveLoadPayloads();
  for (int i = 0; i < 60; ++i) {
    load(0, i % 2 ? L"B\\" : L"A\\", i % 3 == 0);
    if (i % 5 == 0) host.pump(1);  // some rows arrive after a newer load started
  }
  ASSERT_TRUE(load(0, L"A\\"));
  const Pane& pane = plugin().panes[0];
  ASSERT_EQ(pane.full.count(), 11);
  for (FileEntry* e : pane.full) EXPECT_TRUE(e->kind == EntryKind::Parent || toW(e->path).find(root + L"A\\") == 0);
  EXPECT_EQ(names(pane.visible).back(), L"a9.mp3");
  retireEntries(takeEntries(plugin().panes[0]));
  EXPECT_EQ(pane.full.count(), 0);
  EXPECT_TRUE(waitForThreadCount(threadsBefore, 10000)) << "the loaders and the freeing threads end";
  EXPECT_EQ(liveLoadPayloads(), payloadsBefore);
}

TEST_F(Loader, QueuedPayloadsOfAStoppedDispatcherAreFreed) {
  ASSERT_TRUE(file(L"a.mp3"));
  plugin().options.showAlbum = 1;  // a completion pass, whose batch is queued too
  const std::int32_t before = liveLoadPayloads();
  load(0, L"", false);
  // Nobody pumps: the thread's entries and its batch wait in the queue.
  MSG msg;
  for (int i = 0; i < 500 && !PeekMessageW(&msg, plugin().dispatcher, kLoadEnded, kLoadEnded, PM_NOREMOVE); ++i)
    Sleep(10);
  ASSERT_EQ(liveLoadPayloads(), before + 2) << "the entries and one batch of fields";
  stopDispatcher(plugin());
  EXPECT_EQ(liveLoadPayloads(), before) << "every queued payload was freed";
  startDispatcher(plugin());
  EXPECT_EQ(plugin().panes[0].full.count(), 0);
}

// A payload of a kind that the dispatcher has no handler for, still queued
// when it stops, is freed all the same: no kind needs a line of its own.
struct UnknownKind : PostedOf<UnknownKind> {
  explicit UnknownKind(int& f) : freed(f) {}
  ~UnknownKind() override { ++freed; }
  int& freed;
};

TEST_F(Loader, AQueuedPayloadOfAnyKindIsFreedWhenTheDispatcherStops) {
  int freed = 0;
  ASSERT_TRUE(postOwned(plugin().dispatcher, WM_APP + 99, 0, std::make_unique<UnknownKind>(freed)));
  ASSERT_TRUE(postOwned(plugin().dispatcher, kAutoNamed, 0, std::make_unique<UnknownKind>(freed)))
      << "a known message that carries another kind";
  stopDispatcher(plugin());
  EXPECT_EQ(freed, 2);
  startDispatcher(plugin());
}

// Sorted by length, the rows, the path box and the count and size show as
// soon as the folder is listed, before the player is asked for one length;
// the rows take their order, and the line its total length, when the
// lengths are in.
TEST_F(Loader, RowsSortedByLengthShowBeforeTheirLengthsAndTakeTheirOrderAfter) {
  ASSERT_TRUE(file(L"a.mp3", 2048));
  ASSERT_TRUE(file(L"b.mp3", 1024));
  ASSERT_TRUE(file(L"c.mp3", 1024));
  tag(L"a.mp3", {L"A", L"X", L"", L"", L"", L"", L"", 300});
  tag(L"b.mp3", {L"B", L"X", L"", L"", L"", L"", L"", 100});
  tag(L"c.mp3", {L"C", L"X", L"", L"", L"", L"", L"", 200});
  // No line before the rows but the load's own.
  plugin().panes[0].statusText.clear();
  HWND pathBox = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 10, 10, view,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PATH0)), nullptr, nullptr);
  plugin().options.sortColumn = sortcolOf(ColumnId::Length);
  plugin().options.showLength = 1;
  // What the pane showed when its rows first came: the player's length
  // answers so far and the status line.
  static std::size_t lengthsAtRows;
  static std::string statusAtRows;
  lengthsAtRows = 99;
  plugin().browserContext.rowsShown = [](int pane) {
    onRows(pane);
    if (lengthsAtRows != 99 || plugin().panes[pane].visible.count() == 0) return;
    lengthsAtRows = 0;
    for (FileEntry* e : plugin().panes[pane].visible)
      if (e->lengthSeconds > 0) ++lengthsAtRows;
  };
  // The first row that a length fills in: the line written with the rows.
  statusAtRows.clear();
  plugin().browserContext.rowShown = [](int pane, std::int32_t row) {
    onRow(pane, row);
    if (statusAtRows.empty()) statusAtRows = plugin().panes[pane].statusText;
  };
  plugin().panes[0].folder = toU16(root);
  startPaneLoad(plugin().browserContext, 0);
  wchar_t shown[MAX_PATH] = {};
  GetWindowTextW(pathBox, shown, MAX_PATH);
  EXPECT_EQ(std::wstring(shown), root) << "the path box names the folder as its load starts";
  EXPECT_EQ(plugin().panes[0].statusText, "Loading folder contents...");
  ASSERT_TRUE(waitIdle(0));
  EXPECT_EQ(lengthsAtRows, 0u) << "rows shown only once every length had come";
  ASSERT_FALSE(saw.rebuilds[0].empty());
  EXPECT_EQ(saw.rebuilds[0][1], (std::vector<std::wstring>{L"..", L"a.mp3", L"b.mp3", L"c.mp3"}));
  EXPECT_EQ(statusAtRows, "3 files (0.0 MB)");
  const Pane& pane = plugin().panes[0];
  EXPECT_EQ(names(pane.visible), (std::vector<std::wstring>{L"..", L"b.mp3", L"c.mp3", L"a.mp3"}));
  EXPECT_EQ(pane.statusText, "3 files (0.0 MB) [0:10:00]");
  EXPECT_EQ(queries(player::kLengthTitle), (std::vector<std::wstring>{L"a.mp3", L"b.mp3", L"c.mp3"}));
}

// The new order keeps what the person selected: the same rows stay
// selected, wherever the lengths put them.
TEST_F(Loader, TheOrderOfTheLengthsKeepsTheSelectedRows) {
  ASSERT_TRUE(file(L"a.mp3"));
  ASSERT_TRUE(file(L"b.mp3"));
  tag(L"a.mp3", {L"A", L"X", L"", L"", L"", L"", L"", 300});
  tag(L"b.mp3", {L"B", L"X", L"", L"", L"", L"", L"", 100});
  plugin().options.sortColumn = sortcolOf(ColumnId::Length);
  HWND list = GetDlgItem(view, IDC_LIST0);
  plugin().view = view;
  plugin().browser.lists[0].attach(list, plugin().browserContext.host);
  // Row 1 (a.mp3, in name order) is selected as the rows come.
  static HWND watchedList;
  static bool selected;
  watchedList = list;
  selected = false;
  plugin().browserContext.rowsShown = [](int pane) {
    onRows(pane);
    if (selected || plugin().panes[pane].visible.count() != 3) return;
    EXPECT_EQ(toW(plugin().panes[pane].visible.at(1)->displayName), L"a.mp3");
    ListView_SetItemState(watchedList, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    selected = true;
  };
  ASSERT_TRUE(load(0));
  plugin().browser.lists[0].detach();
  const Pane& pane = plugin().panes[0];
  ASSERT_EQ(names(pane.visible), (std::vector<std::wstring>{L"..", L"b.mp3", L"a.mp3"}));
  EXPECT_EQ(ListView_GetItemState(list, 2, LVIS_SELECTED | LVIS_FOCUSED),
            static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED)) << "a.mp3";
  EXPECT_EQ(ListView_GetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED), 0u) << "b.mp3";
}

// A long listing's count reaches the status line while no rows are shown,
// and only for the pane's current load.
TEST_F(Loader, TheListingsCountShowsWhileItsLoadHasNoRows) {
  Pane& pane = plugin().panes[0];
  pane.load->current = 4242;
  pane.loading = true;
  pane.visibleBuilt = false;
  PostMessageW(plugin().dispatcher, kLoadProgress, 12000, 4241);  // an old load's
  host.pump(20);
  EXPECT_EQ(pane.statusText, "");
  PostMessageW(plugin().dispatcher, kLoadProgress, 12000, 4242);
  host.pump(20);
  EXPECT_EQ(pane.statusText, "Loading folder contents... 12,000 items");
  pane.visibleBuilt = true;  // rows are shown: the line is theirs
  PostMessageW(plugin().dispatcher, kLoadProgress, 14000, 4242);
  host.pump(20);
  EXPECT_EQ(pane.statusText, "Loading folder contents... 12,000 items");
  pane.load->current = 0;
  pane.loading = false;
}

}  // namespace
}  // namespace kestrune
