// The loader's completion pass with the tag cache: what it asks the stand-in
// host's player on a first visit, on a second, and after a file changed.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "base/text_win.h"
#include "model/loader_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// The albums of pane 0's rows at the moment the rows were shown.
std::vector<std::wstring> albumsAtRows;
// Installed as the browser context's `rowsShown` hook. It copies the album texts at that moment,
// which lets a test tell fields that came with the rows from fields filled in later. Calls for the
// other pane return first, so loading pane 1 leaves the last record of pane 0 as it was.
void onRows(int pane) {
  if (pane != 0) return;
  albumsAtRows.clear();
  for (FileEntry* e : plugin().panes[0].visible) albumsAtRows.push_back(toW(e->album));
}

// Each test makes songs with `song`, runs `load`, then compares `asked` with the queries it
// expects and reads the resulting fields through `entry`. The plugin object outlives a single
// test, so SetUp resets its options and tag cache, and TearDown takes back what was hooked into
// it.
class TagPass : public ::testing::Test {
 protected:
  void SetUp() override {
    pluginRecord().playerWindow = host.player();
    pluginRecord().libraryWindow = host.library();
    pluginRecord().instance = GetModuleHandleW(nullptr);
    attachHost(plugin());
    Plugin& s = plugin();
    s.options = Options{};
    s.tags.clear();
    startDispatcher(plugin());
    // A plain window stands in for the browser view. It gets a list with the id of pane 0 only,
    // owner-data like the list in the real templates.
    view = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 0, 10, 10, view,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LIST0)), nullptr, nullptr);
    s.view = view;
    s.browserContext.rowsShown = onRows;
    root = makeTempRoot(L"kestrune-tagpass");
    tree.root = root;
  }
  void TearDown() override {
    Plugin& s = plugin();
    // Loads are abandoned before the entries go, so that no pane is cleared with its load still
    // running.
    for (Pane& pane : s.panes) {
      abandonLoad(pane);
      clearEntries(pane);
      pane.reset();
    }
    s.tags.clear();
    // The hook and the view handle live in the shared plugin object, so both are reset here; the
    // handle would otherwise name a destroyed window.
    s.browserContext.rowsShown = nullptr;
    s.view = nullptr;
    DestroyWindow(view);
    stopDispatcher(plugin());
    tree.removeAll();
  }

  // Makes the file on disk and gives the host's model its tag, keyed by the folded full path. A
  // test that changes a tag later must build the key the same way. Calling it again for the same
  // name replaces the tag.
  void song(const std::wstring& name, devhost::Model::Tag t) {
    tree.file(name);
    host.model().tags[folded(root + name)] = t;
  }
  bool load(int pane = 0) {
    // Clearing the log first makes `asked` report this load alone.
    host.clearLog();
    plugin().panes[pane].folder = toU16(root);
    startPaneLoad(plugin().browserContext, pane);
    // The wait is bounded: a load that never ends makes this return false after 1000 rounds
    // instead of hanging the run. The extra pump afterwards handles messages that arrive just
    // behind the end of the load.
    for (int i = 0; i < 1000 && plugin().panes[pane].loading; ++i) host.pump(10);
    host.pump(20);
    return !plugin().panes[pane].loading;
  }
  // The tag and length queries about files of the root, as "name key" (the
  // key empty for a length-and-title query), in order.
  std::vector<std::wstring> asked() const {
    std::vector<std::wstring> out;
    for (const LogEntry& e : host.log()) {
      if (e.target != LogEntry::Player || (e.code != player::kMetadata && e.code != player::kLengthTitle)) continue;
      const std::size_t at = e.detail.find(root);
      if (at == std::wstring::npos) continue;
      // The path is taken to end at the first space after it, so test files need names without
      // spaces. With no space at all, `end` is npos and the oversized count makes substr run to
      // the end of the text.
      const std::size_t end = e.detail.find(L' ', at);
      std::wstring what = e.detail.substr(at + root.size(), end - at - root.size());
      const std::size_t key = e.detail.find(L"key=");
      // Only a metadata query has its key appended: a detail with the path of a.mp3 and
      // "key=album" becomes "a.mp3 album", while a length-and-title query for that file stays
      // "a.mp3".
      if (e.code == player::kMetadata && key != std::wstring::npos)
        what += L" " + e.detail.substr(key + 4, e.detail.find(L' ', key) - key - 4);
      out.push_back(what);
    }
    // Sorting frees the expectations from the order in which the loader asks. Duplicates are kept,
    // so a query sent twice fails the comparison.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Searches the pane's full list, not just its visible rows, and compares the path with its case.
  // Tests look an entry up again after each load instead of holding the pointer across one.
  FileEntry* entry(const std::wstring& name) const {
    for (FileEntry* e : plugin().panes[0].full)
      if (toW(e->path) == root + name) return e;
    return nullptr;
  }
  // CREATE_ALWAYS truncates the file, so its new size is exactly `bytes`. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  void rewrite(const std::wstring& name, DWORD bytes) {
    HANDLE h = CreateFileW((root + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    const std::string data(bytes, 'x');
    DWORD written = 0;
    WriteFile(h, data.data(), bytes, &written, nullptr);
    CloseHandle(h);
  }
  void setWriteTime(const std::wstring& name, std::uint64_t time) {
    HANDLE h = CreateFileW((root + name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // FILETIME takes the low 32 bits first, then the high ones. Size and content stay untouched,
    // so the write time is all that differs.
    const FILETIME t{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &t));
    CloseHandle(h);
  }

  devhost::Host host;
  HWND view = nullptr;
  std::wstring root;
  MadeTree tree;
};

void showEveryTagColumn(Options& o) {
  o.showLength = o.showSongTitles = o.showTrackNumber = o.showYear = o.showBitrate = o.showAlbum = o.showGenre = 1;
  o.sortColumn = sortcolOf(ColumnId::Size);  // no tag asked while listing
}

TEST_F(TagPass, ASecondVisitAsksThePlayerNothingForUnchangedFilesAndShowsTheSameFields) {
  song(L"one.mp3", {L"First", L"Band", L"Album X", L"1999", L"Jazz", L"7/12", L"320", 61});
  song(L"two.mp3", {});  // the player knows nothing of it: empty answers are answers too
  tree.file(L"notes.txt");
  showEveryTagColumn(plugin().options);
  ASSERT_TRUE(load());
  const std::vector<std::wstring> first = asked();
  // Length and title travel in one query, so the seven columns cost six queries a song: 2 x 6 =
  // 12. The text file adds none.
  EXPECT_EQ(first.size(), 12u) << "six queries for each song";
  EXPECT_EQ(albumsAtRows, (std::vector<std::wstring>{L"", L"", L"", L""})) << "the first visit's rows come first";
  ASSERT_TRUE(load());
  EXPECT_EQ(asked(), std::vector<std::wstring>{});
  // The known fields came with the rows, not after them (one.mp3 is the
  // third row).
  EXPECT_EQ(albumsAtRows, (std::vector<std::wstring>{L"", L"", L"Album X", L""}));
  const FileEntry* one = entry(L"one.mp3");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(toW(one->displayName), L"Band - First");
  EXPECT_EQ(one->lengthSeconds, 61);
  EXPECT_EQ(one->track, 7);
  EXPECT_EQ(one->year, 1999);
  EXPECT_EQ(one->bitrate, 320);
  EXPECT_EQ(toW(one->album), L"Album X");
  EXPECT_EQ(toW(one->genre), L"Jazz");
  const FileEntry* two = entry(L"two.mp3");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->track, -1);
  EXPECT_EQ(two->year, -1);
  EXPECT_TRUE(two->album.empty());
  // The length of two.mp3 is read from its entry, so the check does not depend on how an unknown
  // length is stored.
  EXPECT_EQ(plugin().panes[0].totalLengthSeconds, 61 + two->lengthSeconds) << "cached lengths count in the total";
  // The other pane shares what the first learnt.
  plugin().options.layout = Layout::SideBySide;
  ASSERT_TRUE(load(1));
  EXPECT_EQ(asked(), std::vector<std::wstring>{});
}

TEST_F(TagPass, AFileWhoseSizeOrWriteTimeChangedIsAskedAgain) {
  struct Case {
    const wchar_t* why;
    bool newSize;
  };
  for (const Case c : {Case{L"rewritten longer", true}, Case{L"written at another time", false}}) {
    SCOPED_TRACE(c.why);
    // Emptying the cache makes both songs unknown again, so the first load of each case asks for
    // both.
    plugin().tags.clear();
    song(L"same.mp3", {L"T", L"A", L"Old", L"", L"", L"", L"", 5});
    song(L"changed.mp3", {L"T", L"A", L"Old", L"", L"", L"", L"", 5});
    plugin().options.showAlbum = 1;
    ASSERT_TRUE(load());
    ASSERT_EQ(asked(), (std::vector<std::wstring>{L"changed.mp3 album", L"same.mp3 album"}));
    // The player's answer changes along with the file, so "New" can only come from a fresh query,
    // and "Old" on same.mp3 shows that it kept its album.
    host.model().tags[folded(root + L"changed.mp3")].album = L"New";
    if (c.newSize) {
      rewrite(L"changed.mp3", 10);
    } else {
      setWriteTime(L"changed.mp3", 130000000000000000ull);
    }
    ASSERT_TRUE(load());
    EXPECT_EQ(asked(), std::vector<std::wstring>{L"changed.mp3 album"});
    ASSERT_NE(entry(L"changed.mp3"), nullptr);
    EXPECT_EQ(toW(entry(L"changed.mp3")->album), L"New");
    EXPECT_EQ(toW(entry(L"same.mp3")->album), L"Old");
  }
}

// Sorted by name with song titles shown, the listing asks each song's title
// before its rows (the title names it): a song seen before takes the title
// the cache keeps, unless it changed since.
TEST_F(TagPass, ATitleAskedBeforeTheRowsIsTakenFromTheCacheOnASecondVisit) {
  song(L"a.mp3", {L"Zed", L"Band", L"", L"", L"", L"", L"", 100});
  song(L"b.mp3", {L"Alpha", L"Band", L"", L"", L"", L"", L"", 200});
  Options& o = plugin().options;
  o.showSongTitles = 1;
  o.sortColumn = sortcolOf(ColumnId::Name);
  ASSERT_TRUE(load());
  EXPECT_EQ(asked(), (std::vector<std::wstring>{L"a.mp3", L"b.mp3"}));
  host.model().tags[folded(root + L"a.mp3")].title = L"Changed";
  rewrite(L"a.mp3", 10);
  ASSERT_TRUE(load());
  EXPECT_EQ(asked(), std::vector<std::wstring>{L"a.mp3"}) << "only the file that changed";
  ASSERT_NE(entry(L"a.mp3"), nullptr);
  ASSERT_NE(entry(L"b.mp3"), nullptr);
  EXPECT_EQ(toW(entry(L"a.mp3")->displayName), L"Band - Changed");
  EXPECT_EQ(toW(entry(L"b.mp3")->displayName), L"Band - Alpha");
  // The length column is off here, yet the length is known, because it came with the title in the
  // same query.
  EXPECT_EQ(entry(L"b.mp3")->lengthSeconds, 200);
}

TEST_F(TagPass, ColumnsNotShownAreNotAsked) {
  song(L"a.mp3", {L"T", L"A", L"Al", L"2001", L"Pop", L"3", L"128", 100});
  tree.file(L"b.txt");
  struct Case {
    // Points to the option that shows one column; null stands for the case with no column switched
    // on.
    std::uint8_t Options::*show;
    std::vector<std::wstring> asked;
  };
  const std::vector<Case> cases{
      {nullptr, {}},
      {&Options::showLength, {L"a.mp3"}},
      {&Options::showSongTitles, {L"a.mp3"}},
      {&Options::showTrackNumber, {L"a.mp3 track"}},
      {&Options::showYear, {L"a.mp3 year"}},
      {&Options::showBitrate, {L"a.mp3 bitrate"}},
      {&Options::showAlbum, {L"a.mp3 album"}},
      {&Options::showGenre, {L"a.mp3 genre"}},
      {&Options::showSize, {}},
      {&Options::showCreated, {}},
  };
  for (const Case& c : cases) {
    // Without this, the length case would leave an answer in the cache that also serves the title
    // case, which would then ask nothing.
    plugin().tags.clear();
    plugin().options = Options{};
    plugin().options.sortColumn = sortcolOf(ColumnId::Size);
    if (c.show) plugin().options.*c.show = 1;
    ASSERT_TRUE(load());
    // The case number is the element's distance from the start of the vector, which works only
    // while the loop takes its cases by reference.
    EXPECT_EQ(asked(), c.asked) << "case " << (&c - cases.data());
  }
}

TEST_F(TagPass, AColumnShownLaterAsksOnlyItsOwnField) {
  song(L"a.mp3", {L"T", L"A", L"Al", L"2001", L"Pop", L"3", L"128", 100});
  Options& o = plugin().options;
  o.showAlbum = 1;
  ASSERT_TRUE(load());
  EXPECT_EQ(asked(), std::vector<std::wstring>{L"a.mp3 album"});
  // The file is unchanged but its cached answers cover the album alone. The next load therefore
  // asks for the genre and the length, and the album comes from the cache.
  o.showGenre = o.showLength = 1;
  ASSERT_TRUE(load());
  EXPECT_EQ(asked(), (std::vector<std::wstring>{L"a.mp3", L"a.mp3 genre"}));
  EXPECT_EQ(toW(entry(L"a.mp3")->album), L"Al");
  EXPECT_EQ(toW(entry(L"a.mp3")->genre), L"Pop");
  EXPECT_EQ(entry(L"a.mp3")->lengthSeconds, 100);
  ASSERT_TRUE(load());
  EXPECT_EQ(asked(), std::vector<std::wstring>{});
}

TEST_F(TagPass, ALengthAndTitleAskedWhileListingIsNotAskedAgain) {
  song(L"a.mp3", {L"T", L"A", L"", L"", L"", L"", L"", 100});
  Options& o = plugin().options;
  o.showLength = o.showSongTitles = 1;
  o.sortColumn = sortcolOf(ColumnId::Length);  // the listing asks it
  ASSERT_TRUE(load());
  // One entry, not two: the listing has already asked for the length to sort by, and the
  // completion pass must not repeat that query for the two columns shown.
  EXPECT_EQ(asked(), std::vector<std::wstring>{L"a.mp3"});
  EXPECT_EQ(toW(entry(L"a.mp3")->displayName), L"A - T");
}

}  // namespace
}  // namespace kestrune::test
