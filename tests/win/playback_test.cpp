// Play, Enqueue and Enqueue-and-play driven on this thread as the UI thread:
// what the stand-in host's library and player received, in order.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "base/text_win.h"
#include "browser/list_control_win.h"
#include "host/records.h"
#include "model/playback_win.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// Shared by the tests and fakeSelected. SetUp empties it, so a test that assigns nothing plays
// with no row selected.
std::set<int> selectedRows;
bool fakeSelected(std::int32_t row) { return selectedRows.count(row) != 0; }

// The library window's procedure is wrapped so that each play request notes
// whether the tracker's pass-through flag was up when it arrived.
WNDPROC libraryProc = nullptr;
// Holds one entry for each play request in order of arrival, so entry 0 belongs to the same
// request as requests()[0] as long as the log and this vector are cleared together.
std::vector<bool> passThroughAtRequest;
// The flag is read before the message is forwarded, so the note shows its state on arrival and not
// after the host has handled the request. Every message goes on to the earlier procedure, which
// has to be called through CallWindowProcW because the value Windows returned for it may be a
// handle and not a plain function pointer.
LRESULT CALLBACK watchLibrary(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kLibraryMessage && lparam == library::kPlayRequest)
    passThroughAtRequest.push_back(plugin().titlePasses.take());
  return CallWindowProcW(libraryProc, hwnd, message, wparam, lparam);
}

// The defaults describe a plain file. A positionSeconds of -1 means the row has no position and is
// sent as a bare path (kind=7), while a row with 90 is sent as an item with its own title and
// length (kind=6).
struct Row {
  EntryKind kind;
  std::wstring path;
  int positionSeconds = -1;
  std::wstring displayName{};
  std::wstring songTitle{};
  int length = 0;
};

// Each test gets a host of its own, but plugin() and the variables above outlive the fixture.
// SetUp therefore starts them from a known state, and TearDown empties the panes and takes the
// flag down again.
class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    pluginRecord().playerWindow = host.player();
    pluginRecord().libraryWindow = host.library();
    pluginRecord().instance = GetModuleHandleW(nullptr);
    selectedRows.clear();
    passThroughAtRequest.clear();
    (void)plugin().titlePasses.take();
    // SetWindowLongPtrW returns the procedure it replaces. watchLibrary forwards to it and
    // TearDown needs it to undo the wrapping.
    libraryProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(host.library(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&watchLibrary)));
  }
  void TearDown() override {
    // The host is a member and is destroyed only after TearDown, so the window is still there and
    // gets its own procedure back before its closing messages arrive.
    SetWindowLongPtrW(host.library(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(libraryProc));
    for (Pane& pane : plugin().panes) {
      clearEntries(pane);
      pane.reset();
    }
    (void)plugin().titlePasses.take();
  }

  // Fills pane 0's full list and, unless told otherwise, its visible list
  // with the same rows in the same order.
  void fill(const std::vector<Row>& rows, bool visible = true) {
    Pane& pane = plugin().panes[0];
    // With false the visible list stays empty, and playing has to work from the full list.
    pane.visibleBuilt = visible;
    for (const Row& r : rows) {
      // The entry comes from the pane's store, and both lists are given the same pointer, so row n
      // means the same entry in either list. The function returns void because ASSERT_TRUE needs
      // that.
      FileEntry* e = &pane.store().make();
      e->kind = r.kind;
      e->path = toU16(r.path);
      e->positionSeconds = r.positionSeconds;
      e->displayName = toU16(r.displayName);
      e->songTitle = toU16(r.songTitle);
      e->lengthSeconds = r.length;
      ASSERT_TRUE(pane.full.append(e));
      if (visible) {
        ASSERT_TRUE(pane.visible.append(e));
      }
    }
  }

  // Plays pane 0's rows selected in `selectedRows`.
  void play(int mode, const RowSelectedFn& selected = fakeSelected) {
    // The mode is taken as an int and cast here so that a test can also pass values outside the
    // three modes, such as 3 and -1.
    playEntries(hostWindows(), plugin().titlePasses, plugin().panes[0], selected, static_cast<PlayMode>(mode));
  }

  // Covers what has been logged since the last clearLog, in order of arrival.
  std::vector<std::wstring> requests() const {
    std::vector<std::wstring> out;
    for (const LogEntry& e : host.logOf(LogEntry::Library, library::kPlayRequest)) out.push_back(e.detail);
    return out;
  }
  // Joins path, title and length, so a bare path without title or length reads "C:\m\a.mp3||0".
  std::vector<std::wstring> playlist() {
    std::vector<std::wstring> out;
    for (const auto& item : host.model().playlist)
      out.push_back(item.path + L"|" + item.title + L"|" + std::to_wstring(item.length));
    return out;
  }
  // The player messages and commands after the last play request, as
  // "124 -> 3", "121 wparam=3", "command 40045".
  std::vector<std::wstring> playerTail() const {
    std::vector<std::wstring> out;
    for (const LogEntry& e : host.log()) {
      // Starting over at each play request leaves only what came after the last one. With three
      // requests followed by 124, 121 and the play command, just those three lines remain. If the
      // log holds no request, every player line is kept.
      if (e.target == LogEntry::Library && e.code == library::kPlayRequest) out.clear();
      if (e.target == LogEntry::Player)
        out.push_back(std::to_wstring(e.code) + L" wparam=" + std::to_wstring(e.wparam) + L" -> " +
                      std::to_wstring(e.result));
      if (e.target == LogEntry::PlayerCommand)
        out.push_back(L"command " + std::to_wstring(e.code) + L" wparam=" + std::to_wstring(e.wparam));
    }
    return out;
  }

  devhost::Host host;
};

// The three modes on one folder: what each sends, what the playlist holds
// afterwards and what the player is asked after the last request.
TEST_F(Playback, EachModeSendsTheSelectionAndPlaysAsItSays) {
  struct Case {
    const char* name;
    int mode;
    std::vector<std::wstring> requests;
    std::vector<std::wstring> playlist;
    std::vector<std::wstring> playerTail;
  };
  const std::vector<Case> cases = {
      {"play: the first replaces the playlist, the rest are added",
       0,
       {L"kind=7 enqueue=0 path=C:\\m\\a.mp3", L"kind=7 enqueue=1 path=C:\\m\\clip.avi",
        L"kind=7 enqueue=1 path=C:\\m\\Album\\"},
       {L"C:\\m\\a.mp3||0", L"C:\\m\\clip.avi||0", L"C:\\m\\Album\\||0"},
       {}},
      {"enqueue: everything is added, nothing plays",
       1,
       {L"kind=7 enqueue=1 path=C:\\m\\a.mp3", L"kind=7 enqueue=1 path=C:\\m\\clip.avi",
        L"kind=7 enqueue=1 path=C:\\m\\Album\\"},
       {L"C:\\old1.mp3||0", L"C:\\old2.mp3||0", L"C:\\m\\a.mp3||0", L"C:\\m\\clip.avi||0",
        L"C:\\m\\Album\\||0"},
       {}},
      // 124 answers the playlist's length (5), which 121 takes back, then play.
      {"enqueue and play: added, then played from where they start",
       2,
       {L"kind=7 enqueue=1 path=C:\\m\\a.mp3", L"kind=7 enqueue=1 path=C:\\m\\clip.avi",
        L"kind=7 enqueue=1 path=C:\\m\\Album\\"},
       {L"C:\\old1.mp3||0", L"C:\\old2.mp3||0", L"C:\\m\\a.mp3||0", L"C:\\m\\clip.avi||0",
        L"C:\\m\\Album\\||0"},
       {L"124 wparam=0 -> 5", L"121 wparam=5 -> 0", L"command 40045 wparam=40045"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one host, so the log, the flag notes and the playlist are set back at the
    // start of each round.
    host.clearLog();
    passThroughAtRequest.clear();
    // Two old entries tell replacing from adding: play must leave 3 entries, the two enqueue modes
    // 2 + 3 = 5.
    host.model().playlist = {{L"C:\\old1.mp3", L"", 0}, {L"C:\\old2.mp3", L"", 0}};
    // Two of the five rows must not be sent: notes.txt is selected but of kind Other, and
    // unselected.mp3 is a song but not in selectedRows.
    fill({{EntryKind::Song, L"C:\\m\\a.mp3"},
          {EntryKind::Other, L"C:\\m\\notes.txt"},
          {EntryKind::Video, L"C:\\m\\clip.avi"},
          {EntryKind::Folder, L"C:\\m\\Album\\"},
          {EntryKind::Song, L"C:\\m\\unselected.mp3"}});
    selectedRows = {0, 1, 2, 3};
    play(c.mode);
    EXPECT_EQ(requests(), c.requests);
    EXPECT_EQ(playlist(), c.playlist);
    EXPECT_EQ(playerTail(), c.playerTail);
    // The flag has to be up for each of the three requests, not just for the first.
    EXPECT_EQ(passThroughAtRequest, (std::vector<bool>{true, true, true}));
    // fill appends, so without emptying the pane the next round's a.mp3 would be row 5 and the
    // selection 0 to 3 would still mean the old rows.
    clearEntries(plugin().panes[0]);
    plugin().panes[0].reset();
  }
  // The log was last cleared at the start of the third case, so the single command found here
  // belongs to enqueue and play.
  const std::vector<LogEntry> commands = host.logOf(LogEntry::PlayerCommand, player_command::kPlay);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].detail, L"id=40045 lparam=0x0");
}

TEST_F(Playback, APositionGoesAsOneItemWithItsTitleAndLength) {
  // The same song appears twice with different positions, 90 and 725 seconds, and must go as two
  // separate items. The third row has no position and shows both forms mixed in one selection.
  fill({{EntryKind::Song, L"C:\\m\\song.mp3", 90, L"01:30 - Intro", L"Artist - Song", 0},
        {EntryKind::Song, L"C:\\m\\song.mp3", 725, L"12:05 - Outro", L"Artist - Song", 7},
        {EntryKind::Song, L"C:\\m\\next.mp3"}});
  selectedRows = {0, 1, 2};
  play(0);
  // An item's title is the display name and the song title joined by " - ", so "01:30 - Intro" and
  // "Artist - Song" become "01:30 - Intro - Artist - Song". Only the first request has enqueue=0,
  // whichever form it takes.
  EXPECT_EQ(requests(),
            (std::vector<std::wstring>{
                L"kind=6 enqueue=0 count=1 allocated=1 path=C:\\m\\song.mp3 title=01:30 - Intro - Artist - Song length=0",
                L"kind=6 enqueue=1 count=1 allocated=1 path=C:\\m\\song.mp3 title=12:05 - Outro - Artist - Song length=7",
                L"kind=7 enqueue=1 path=C:\\m\\next.mp3"}));
  EXPECT_EQ(playlist(), (std::vector<std::wstring>{L"C:\\m\\song.mp3|01:30 - Intro - Artist - Song|0",
                                                   L"C:\\m\\song.mp3|12:05 - Outro - Artist - Song|7",
                                                   L"C:\\m\\next.mp3||0"}));
  // Items carry their own title: the flag goes up for the path only.
  EXPECT_EQ(passThroughAtRequest, (std::vector<bool>{false, false, true}));
}

TEST_F(Playback, NothingQualifyingSendsNothingAtAll) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    std::set<int> selected;
    int dropTarget;
  };
  // The last number is the drop target row, and -1 stands for none. In the third case row 0 is
  // both selected and the drop target, which leaves nothing to send.
  const std::vector<Case> cases = {
      {"only Other files", {{EntryKind::Other, L"C:\\a.txt"}, {EntryKind::Other, L"C:\\b.doc"}}, {0, 1}, -1},
      {"nothing selected", {{EntryKind::Song, L"C:\\a.mp3"}}, {}, -1},
      {"only the drop target", {{EntryKind::Folder, L"C:\\Target\\"}}, {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clearLog();
    fill(c.rows);
    selectedRows = c.selected;
    plugin().panes[0].dropTargetRow = c.dropTarget;
    // Mode 2 is the one that also talks to the player after its requests, so it shows that the
    // length query, the position and the play command are all left out when no row qualified.
    play(2);
    EXPECT_TRUE(requests().empty());
    EXPECT_TRUE(host.logOf(LogEntry::Player, player::kPlaylistLength).empty());
    EXPECT_TRUE(host.logOf(LogEntry::Player, player::kSetPlaylistPos).empty());
    EXPECT_TRUE(host.logOf(LogEntry::PlayerCommand, player_command::kPlay).empty());
    clearEntries(plugin().panes[0]);
    plugin().panes[0].reset();
  }
}

TEST_F(Playback, TheDropTargetRowIsSkippedAndTheNextRowReplaces) {
  fill({{EntryKind::Folder, L"C:\\m\\Target\\"}, {EntryKind::Song, L"C:\\m\\a.mp3"}});
  selectedRows = {0, 1};
  plugin().panes[0].dropTargetRow = 0;
  play(0);
  // enqueue=0 goes to the first row actually sent. If the skipped row 0 had counted as the first,
  // a.mp3 would arrive with enqueue=1 and the old playlist would stay.
  EXPECT_EQ(requests(), (std::vector<std::wstring>{L"kind=7 enqueue=0 path=C:\\m\\a.mp3"}));
}

TEST_F(Playback, WithoutAVisibleListTheWholeFolderGoes) {
  // Passing false leaves the visible list unbuilt. The Other file in the middle is still left out,
  // so the kind is checked on this path too.
  fill({{EntryKind::Song, L"C:\\m\\a.mp3"}, {EntryKind::Other, L"C:\\m\\x.txt"}, {EntryKind::Song, L"C:\\m\\b.mp3"}},
       false);
  play(0);  // nothing selected: the list control has no rows yet
  EXPECT_EQ(requests(), (std::vector<std::wstring>{L"kind=7 enqueue=0 path=C:\\m\\a.mp3",
                                                   L"kind=7 enqueue=1 path=C:\\m\\b.mp3"}));
}

TEST_F(Playback, AModeOutsideTheThreeSendsNothing) {
  fill({{EntryKind::Song, L"C:\\m\\a.mp3"}});
  selectedRows = {0};
  play(3);
  play(-1);
  EXPECT_TRUE(requests().empty());
  // The same row and selection do send with mode 0, which proves that the silence before came from
  // the mode and not from the setup.
  play(0);
  EXPECT_EQ(requests().size(), 1u);
}

TEST_F(Playback, ReadsTheSelectionOfThePanesListControl) {
  fill({{EntryKind::Song, L"C:\\m\\a.mp3"}, {EntryKind::Song, L"C:\\m\\b.mp3"}, {EntryKind::Song, L"C:\\m\\c.mp3"}});
  ListControl control;
  // Captures the control by reference, so one predicate serves before a window is attached, while
  // it exists and after it is destroyed.
  auto selected = [&](std::int32_t row) { return control.isSelected(row); };
  // No list window: nothing counts as selected.
  play(0, selected);
  EXPECT_TRUE(requests().empty());

  // A real list view, created without WS_VISIBLE and so not shown, because the selection is read
  // from the control's own item states.
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_POPUP | LVS_REPORT, 0, 0, 200, 200, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(list, nullptr);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  column.cx = 100;
  ListView_InsertColumn(list, 0, &column);
  // The three items match the pane's three entries by index only; they carry no text.
  for (int i = 0; i < 3; ++i) {
    LVITEMW item{};
    item.iItem = i;
    ListView_InsertItem(list, &item);
  }
  ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetItemState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
  ListView_SetItemState(list, 1, LVIS_FOCUSED, LVIS_FOCUSED);  // focus alone is not a selection
  control.attach(list, HostWindows{});
  EXPECT_EQ(control.window(), list);
  play(0, selected);
  EXPECT_EQ(requests(), (std::vector<std::wstring>{L"kind=7 enqueue=0 path=C:\\m\\a.mp3",
                                                   L"kind=7 enqueue=1 path=C:\\m\\c.mp3"}));
  // A list window that has gone counts as none.
  DestroyWindow(list);
  host.clearLog();
  // The pane still holds its three songs, so an empty result can only come from the selection.
  play(0, selected);
  EXPECT_TRUE(requests().empty());
}

TEST_F(Playback, ItemRecordsLeaveEveryOtherWordZero) {
  fill({{EntryKind::Song, L"C:\\m\\song.mp3", 90, L"01:30 - Intro", L"Artist - Song", 3}});
  selectedRows = {0};
  play(1);
  const std::vector<std::wstring> sent = requests();
  // Guards the sent[0] below, which would be out of range if nothing had been sent.
  ASSERT_EQ(sent.size(), 1u);
  // Looks for the host's remark in the logged text; on failure the whole request is printed.
  EXPECT_EQ(sent[0].find(L"other words set"), std::wstring::npos) << sent[0];
  EXPECT_NE(sent[0].find(L"length=3"), std::wstring::npos) << sent[0];
}

}  // namespace
}  // namespace kestrune::test
