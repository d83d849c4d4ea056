// The now-playing tracker: the hook on the player window (track starts and
// title requests) and the once-a-second poll, with the plugin's code linked
// into this program and a stand-in player.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/text_win.h"
#include "model/loader_win.h"
#include "model/playback_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

std::vector<std::pair<int, int>>* redraws = nullptr;
void noteRedraw(int pane, std::int32_t row) {
  if (redraws) redraws->emplace_back(pane, row);
}

class Tracker : public ::testing::Test {
 protected:
  void SetUp() override {
    redraws = &seen;
    host.adopt(&pluginRecord());
    host.init();
    plugin().browserContext.rowShown = noteRedraw;
  }
  void TearDown() override {
    plugin().browserContext.rowShown = nullptr;
    redraws = nullptr;
  }

  // A pane holding these songs, as a load would leave it.
  void fill(int pane, const std::vector<std::u16string>& paths) {
    Pane& p = plugin().panes[pane];
    clearEntries(p);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      FileEntry* e = &p.store().make();
      e->path = paths[i];
      e->kind = EntryKind::Song;
      e->icon = e->normalIcon = 10 + static_cast<int>(i);
      e->row = static_cast<int>(i);
      p.full.append(e);
      p.visible.append(e);
    }
  }
  LRESULT trackStart(const std::wstring& path, const std::wstring& title) {
    host.model().playingPath = path;
    host.model().playingTitle = title;
    host.model().playingStatus = 1;
    return SendMessageW(host.player(), WM_USER, 0, player::kTrackStarted);
  }
  int seeks() { return static_cast<int>(host.logOf(LogEntry::Player, player::kSeek).size()); }

  static devhost::Settings ownFolder(const TempPluginFolder& folder) {
    devhost::Settings s;
    s.pluginFolder = folder.ansi();
    return s;
  }

  TempPluginFolder plugins;  // declared first: outlives the host
  devhost::Host host{ownFolder(plugins)};
  std::vector<std::pair<int, int>> seen;
};

TEST_F(Tracker, APositionTitleSeeksOnceThePlayerCan) {
  ASSERT_TRUE(plugin().positions.set(u"m\\song.mp3", u"725|x"));
  host.model().seekRefusals = 3;
  trackStart(L"C:\\m\\song.mp3", L"12:05 - x - Artist - Song");
  EXPECT_EQ(seeks(), 1) << "the track start tries once and never waits for the seek";
  for (int i = 0; i < 50 && host.model().position == 0; ++i) host.pump(20);
  EXPECT_EQ(host.model().position, 725 * 1000);
  EXPECT_EQ(seeks(), 4);
  host.pump(200);
  EXPECT_EQ(seeks(), 4) << "no seek after one was taken";
}

bool everyRow(std::int32_t) { return true; }

// The whole way: a position row played from its row reaches the player as a
// playlist item, and the track start seeks to the position's time.
TEST_F(Tracker, APositionRowPlayedFromItsRowStartsAtItsTime) {
  ASSERT_TRUE(plugin().positions.set(u"m\\song.mp3", u"30|Intro|725|Solo"));
  Pane& pane = plugin().panes[0];
  FileEntry* row = &pane.store().make();
  row->path = u"C:\\m\\song.mp3";
  row->kind = EntryKind::Song;
  row->positionSeconds = 725;
  row->displayName = u"12:05 - Solo";
  row->songTitle = u"Artist - Song";
  pane.full.append(row);
  pane.visible.append(row);
  pane.visibleBuilt = true;
  playEntries(hostWindows(), plugin().titlePasses, pane, everyRow, PlayMode::Play);
  ASSERT_EQ(host.model().playlist.size(), 1u);
  EXPECT_EQ(host.model().playlist[0].title, L"12:05 - Solo - Artist - Song");
  host.model().seekRefusals = 3;
  ASSERT_TRUE(host.playItem(0));
  for (int i = 0; i < 50 && host.model().position == 0; ++i) host.pump(20);
  EXPECT_EQ(host.model().position, 725 * 1000);
}

TEST_F(Tracker, ASeekRefusedForeverGivesUp) {
  ASSERT_TRUE(plugin().positions.set(u"m\\song.mp3", u"195|Live"));
  host.model().seekRefusals = 1 << 30;
  plugin().tracker.seekRetryMs = 10;
  plugin().tracker.seekGiveUpMs = 150;
  trackStart(L"C:\\m\\song.mp3", L"3:15 - Live");
  for (int i = 0; i < 250 && plugin().tracker.pendingSeekMs >= 0; ++i) host.pump(20);
  EXPECT_LT(plugin().tracker.pendingSeekMs, 0) << "given up";
  const int tried = seeks();
  EXPECT_GT(tried, 1);
  host.pump(100);
  EXPECT_EQ(seeks(), tried) << "no retry after giving up";
}

TEST_F(Tracker, ANewTrackCancelsAPendingSeek) {
  ASSERT_TRUE(plugin().positions.set(u"m\\a.mp3", u"60|a"));
  host.model().seekRefusals = 1 << 30;
  trackStart(L"C:\\m\\a.mp3", L"1:00 - a");
  host.pump(100);
  trackStart(L"C:\\m\\b.mp3", L"Plain title");
  const int tried = seeks();
  host.pump(300);
  EXPECT_EQ(seeks(), tried);
}

// A title that reads like a position seeks only when the song has a stored
// position at that time: a song tagged "3:10 - To Yuma" plays from its start.
TEST_F(Tracker, OnlyAStoredPositionSeeks) {
  struct Case {
    const char16_t* key;    // where the store holds positions, or none
    const char16_t* parts;
    const wchar_t* title;   // what the player plays the song under
    int seconds;            // where it starts; -1: no seek at all
  };
  const Case cases[] = {
      {nullptr, nullptr, L"3:10 - To Yuma", -1},
      {u"m\\yuma.mp3", u"60|Intro|300|End", L"3:10 - To Yuma", -1},
      {u"m\\other.mp3", u"190|Yuma", L"3:10 - To Yuma", -1},  // another song's position
      {u"m\\yuma.mp3", u"190|Yuma", L"To Yuma", -1},
      {u"m\\yuma.mp3", u"60|Intro|190|Yuma", L"03:10 - Yuma - To Yuma", 190},
      {u"m\\yuma.mp3", u"190|Yuma", L"3:10 - To Yuma", 190},  // sent as a position in an earlier run
      {u"m\\yuma.mp3", u"-1|bad", L"00:00 - bad - To Yuma", 0},
  };
  for (const Case& c : cases) {
    plugin().positions.clear();
    if (c.key) {
      ASSERT_TRUE(plugin().positions.set(c.key, c.parts));
    }
    host.model().position = 12345;  // where the player stood before
    host.clearLog();
    trackStart(L"C:\\m\\yuma.mp3", c.title);
    EXPECT_EQ(seeks(), c.seconds < 0 ? 0 : 1) << c.title;
    EXPECT_EQ(host.model().position, c.seconds < 0 ? 12345 : c.seconds * 1000) << c.title;
    EXPECT_EQ(plugin().tracker.playingPath, u"C:\\m\\yuma.mp3") << "the rest of the track start is as before";
  }
}

TEST_F(Tracker, MarksThePlayingRowBlinkingAndClearsItOnStop) {
  plugin().options.layout = Layout::SideBySide;
  fill(0, {u"C:\\m\\a.mp3", u"C:\\m\\b.mp3"});
  fill(1, {u"C:\\m\\b.mp3"});
  trackStart(L"C:\\m\\b.mp3", L"b");
  EXPECT_EQ(plugin().panes[0].playingRow, 1);
  EXPECT_EQ(plugin().panes[1].playingRow, 0);
  const int playingIcon = plugin().images.positionIndex + 1;
  FileEntry* row0 = plugin().panes[0].full.at(1);
  FileEntry* row1 = plugin().panes[1].full.at(0);
  std::vector<int> icons;
  for (int tick = 0; tick < 4; ++tick) {
    pollPlayingStatus(plugin());
    icons.push_back(row0->icon);
    EXPECT_EQ(row1->icon, row0->icon == playingIcon ? playingIcon : row1->normalIcon);
  }
  EXPECT_NE(icons[0], icons[1]);
  EXPECT_EQ(icons[0], icons[2]);
  host.model().playingStatus = 0;
  pollPlayingStatus(plugin());
  EXPECT_EQ(row0->icon, row0->normalIcon);
  EXPECT_EQ(row1->icon, row1->normalIcon);
  // Another song: the old row shows its normal icon and nothing is marked.
  trackStart(L"C:\\m\\elsewhere.mp3", L"x");
  EXPECT_EQ(plugin().panes[0].playingRow, -1);
  EXPECT_EQ(plugin().panes[1].playingRow, -1);
}

TEST_F(Tracker, PlaysAreCountedInBothPanesOnlyWithTheCompanion) {
  ASSERT_NE(plugin().companion.api, nullptr) << "the test companion sits in Plugins beside this program";
  plugin().options.layout = Layout::SideBySide;
  plugin().options.showPlayCount = 1;
  fill(0, {u"C:\\m\\a.mp3"});
  fill(1, {u"C:\\m\\a.mp3"});
  trackStart(L"C:\\m\\a.mp3", L"a");
  trackStart(L"C:\\m\\a.mp3", L"a");
  for (int pane = 0; pane < 2; ++pane) {
    const FileEntry* e = plugin().panes[pane].full.at(0);
    ASSERT_NE(e->stats, nullptr) << pane;
    EXPECT_EQ(e->stats->playCount, 2) << pane;
    EXPECT_NE(e->stats->firstPlayed.high, 0u) << "the first play's time, in local time";
  }
  // A second played while playing adds to the play length and the rating.
  pollPlayingStatus(plugin());
  EXPECT_EQ(plugin().panes[0].full.at(0)->stats->playLength, 1);
  EXPECT_EQ(plugin().panes[0].full.at(0)->stats->rating, 1);
  // Without the companion a track start changes no statistics.
  CompanionApi* companion = plugin().companion.api;
  plugin().companion.api = nullptr;
  fill(0, {u"C:\\m\\b.mp3"});
  trackStart(L"C:\\m\\b.mp3", L"b");
  EXPECT_EQ(plugin().panes[0].full.at(0)->stats, nullptr);
  plugin().companion.api = companion;
}

// The player reports a pause as neither playing (1) nor stopped (0): the
// mark goes as it does on a stop, and comes back when play resumes.
TEST_F(Tracker, APauseClearsTheMarkAsAStopDoes) {
  for (const int paused : {0, 2, 3}) {
    fill(0, {u"C:\\m\\a.mp3"});
    trackStart(L"C:\\m\\a.mp3", L"a");
    FileEntry* row = plugin().panes[0].full.at(0);
    const int playingIcon = plugin().images.positionIndex + 1;
    pollPlayingStatus(plugin());
    if (row->icon != playingIcon) pollPlayingStatus(plugin());  // the blink's other phase
    ASSERT_EQ(row->icon, playingIcon) << paused;
    seen.clear();
    host.model().playingStatus = paused;
    pollPlayingStatus(plugin());
    EXPECT_EQ(row->icon, row->normalIcon) << paused;
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 0}})) << "the row is redrawn " << paused;
    pollPlayingStatus(plugin());
    EXPECT_EQ(row->icon, row->normalIcon) << paused;
    host.model().playingStatus = 1;
    std::vector<int> icons;
    for (int tick = 0; tick < 2; ++tick) {
      pollPlayingStatus(plugin());
      icons.push_back(row->icon);
    }
    EXPECT_NE(std::find(icons.begin(), icons.end(), playingIcon), icons.end()) << "the mark is back " << paused;
  }
}

TEST_F(Tracker, ShowPlayingOffKeepsTheNormalIcon) {
  plugin().options.showPlaying = 0;
  fill(0, {u"C:\\m\\a.mp3"});
  trackStart(L"C:\\m\\a.mp3", L"a");
  for (int tick = 0; tick < 3; ++tick) {
    pollPlayingStatus(plugin());
    EXPECT_EQ(plugin().panes[0].full.at(0)->icon, plugin().panes[0].full.at(0)->normalIcon);
  }
}

TEST_F(Tracker, TitleRequestsKeepPositionTitles) {
  struct Case {
    int status;
    bool passThrough;
    const wchar_t* file;
    const wchar_t* buffer;  // what the player put in the record's buffer
    LRESULT answered;
    const wchar_t* after;
  };
  const Case cases[] = {
      {0, false, L"C:\\m\\a.mp3", L"", 1, L"01:30 - Intro - A"},       // stopped, the playing file
      {0, false, L"C:\\m\\other.mp3", L"", 0, L""},                    // stopped, another file
      {0, true, L"C:\\m\\a.mp3", L"", 0, L""},                         // raised by a loader: passes
      {1, false, L"C:\\m\\a.mp3", L"01:30 - Intro - A", 1, L"01:30 - Intro - A"},
      {1, false, L"C:\\m\\a.mp3", L"Artist - Title", 0, L"Artist - Title"},
      // Paused (neither 0 nor 1) is answered as playing: the buffer decides.
      {3, false, L"C:\\m\\a.mp3", L"01:30 - Intro - A", 1, L"01:30 - Intro - A"},
      {3, false, L"C:\\m\\other.mp3", L"01:30 - Intro - A", 1, L"01:30 - Intro - A"},
      {3, false, L"C:\\m\\a.mp3", L"Artist - Title", 0, L"Artist - Title"},
      {3, false, L"C:\\m\\a.mp3", L"", 0, L""},  // not filled in as when stopped
      {2, false, L"C:\\m\\a.mp3", L"01:30 - Intro - A", 1, L"01:30 - Intro - A"},
      {3, true, L"C:\\m\\a.mp3", L"01:30 - Intro - A", 0, L"01:30 - Intro - A"},
  };
  for (const Case& c : cases) {
    host.model().playingPath = L"C:\\m\\a.mp3";
    host.model().playingTitle = L"01:30 - Intro - A";
    host.model().playingStatus = c.status;
    if (c.passThrough) (void)plugin().titlePasses.raise();
    std::u16string file = toU16(c.file);
    char16_t buffer[kTitleRequestRoom] = {};
    const std::u16string initial = toU16(c.buffer);
    std::copy(initial.begin(), initial.end(), buffer);
    TitleRequestRecord record{file.c_str(), buffer};
    const LRESULT r = SendMessageW(host.player(), WM_USER, reinterpret_cast<WPARAM>(&record), player::kTitleRequest);
    EXPECT_EQ(r, c.answered) << c.file << " " << c.status;
    EXPECT_EQ(std::wstring(asW(buffer)), c.after);
    EXPECT_FALSE(plugin().titlePasses.take());
  }
}

// A loader's length-and-title query and a play request may both raise the
// pass-through before the player gets to its title requests: both requests
// must reach the player, and only those two.
TEST_F(Tracker, EachRaisedPassThroughLetsOneTitleRequestPass) {
  host.model().playingPath = L"C:\\m\\a.mp3";
  host.model().playingTitle = L"01:30 - Intro - A";
  host.model().playingStatus = 0;
  auto request = [&] {
    std::u16string file = u"C:\\m\\a.mp3";
    char16_t buffer[kTitleRequestRoom] = {};
    TitleRequestRecord record{file.c_str(), buffer};
    const LRESULT r = SendMessageW(host.player(), WM_USER, reinterpret_cast<WPARAM>(&record), player::kTitleRequest);
    return std::make_pair(r, std::wstring(asW(buffer)));
  };
  (void)plugin().titlePasses.raise();
  (void)plugin().titlePasses.raise();
  EXPECT_EQ(request(), std::make_pair(LRESULT{0}, std::wstring())) << "the first raise";
  EXPECT_EQ(request(), std::make_pair(LRESULT{0}, std::wstring())) << "the second raise";
  EXPECT_EQ(request(), std::make_pair(LRESULT{1}, std::wstring(L"01:30 - Intro - A"))) << "answered again";
}

// A play request and a loader's length-and-title query raise a pass for
// the title request the player may make meanwhile. A player that makes none
// (the stand-in host answers both without one) must leave no pass behind:
// the next title request for the stopped position is still answered.
TEST_F(Tracker, APassThatNoTitleRequestTookDoesNotLinger) {
  host.model().playingPath = L"C:\\m\\a.mp3";
  host.model().playingTitle = L"01:30 - Intro - A";
  host.model().playingStatus = 0;
  fill(0, {u"C:\\m\\a.mp3", u"C:\\m\\b.mp3"});
  Pane& pane = plugin().panes[0];
  pane.visibleBuilt = true;
  playEntries(hostWindows(), plugin().titlePasses, pane, everyRow, PlayMode::Enqueue);  // two path requests
  std::u16string file = u"C:\\m\\a.mp3";
  char16_t buffer[kTitleRequestRoom] = {};
  TitleRequestRecord record{file.c_str(), buffer};
  EXPECT_EQ(SendMessageW(host.player(), WM_USER, reinterpret_cast<WPARAM>(&record), player::kTitleRequest), 1);
  EXPECT_EQ(std::wstring(asW(buffer)), L"01:30 - Intro - A");
}

}  // namespace
}  // namespace kestrune::test
