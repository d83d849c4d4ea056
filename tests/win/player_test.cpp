// The stand-in host's simulated player: what it does with the requests and
// commands the plugin sends, its clock driven by the test, and, with the
// plugin's code linked into this program and a real view open, the playing
// mark following the song the player moves on to and a position row's play
// seeking the player to the position's time.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "base/text_win.h"
#include "devhost/input.h"
#include "host/records.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;
using devhost::LogEntry;

// A play request as the plugin sends it: one path, replacing the playlist
// (enqueue 0) or added to it (1).
void requestPath(devhost::Host& host, const std::wstring& path, int enqueue) {
  // On Windows wchar_t and char16_t are both 16 bits wide, so copying unit by unit keeps every
  // path intact, surrogate pairs included.
  std::u16string list(path.begin(), path.end());
  // The path list ends with an empty entry: the first null closes the path, the second closes the
  // list.
  list.push_back(u'\0');
  list.push_back(u'\0');
  PlayRequestRecord record{play_payload::kPathList, list.c_str(), enqueue};
  // SendMessageW returns only once the window has handled the message, so the record and the list
  // it points to can live on this stack frame.
  SendMessageW(host.library(), kLibraryMessage, reinterpret_cast<WPARAM>(&record), library::kPlayRequest);
}
void command(devhost::Host& host, int id) { SendMessageW(host.player(), WM_COMMAND, static_cast<WPARAM>(id), 0); }
// Counts the track-started entries in the host's log, so a test sees a start that happened even
// when the model looks the same afterwards.
int trackStarts(const devhost::Host& host) {
  return static_cast<int>(host.logOf(LogEntry::Player, player::kTrackStarted).size());
}

class SimulatedPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lengths are in seconds while the player's position is in milliseconds, so a ends at 10000.
    // The tags are keyed by the folded path, and only title, one number and length are filled in,
    // which is why the now-playing text shows just "T".
    for (const auto& [path, seconds] : {std::pair{a, 10}, std::pair{b, 20}, std::pair{c, 30}})
      host.model().tags[folded(path)] = {L"T", L"", L"", L"", L"", L"1", L"", seconds};
  }
  const std::wstring a = L"C:\\m\\a.mp3", b = L"C:\\m\\b.mp3", c = L"C:\\m\\c.mp3";
  devhost::Host host;
};

// simulatePlayer is not called here. A request still fills the playlist, but nothing starts, and
// time does not move the position.
TEST_F(SimulatedPlayer, OffItKeepsTheModelAsTheTestLeftIt) {
  host.model().playingPath = L"C:\\set\\by\\test.mp3";
  host.model().position = 4321;
  requestPath(host, a, 0);
  // Pumping gives a deferred start its chance to run, so the checks below would notice one.
  host.pump(50);
  host.advance(5000);
  EXPECT_EQ(host.model().playingStatus, 0);
  EXPECT_EQ(host.model().playingPath, L"C:\\set\\by\\test.mp3");
  EXPECT_EQ(host.model().position, 4321);
  EXPECT_EQ(trackStarts(host), 0);
  EXPECT_TRUE(host.nowPlayingText().empty());
  ASSERT_EQ(host.model().playlist.size(), 1u);
  // SetUp gave this path the title "T", yet the entry has none: with the simulation off the tags
  // are not looked up for it.
  EXPECT_TRUE(host.model().playlist[0].title.empty());
  command(host, player_command::kPlay);
  EXPECT_EQ(host.model().playingStatus, 1) << "play sets the status as before";
  EXPECT_EQ(host.model().position, 0);
  EXPECT_EQ(host.model().playingPath, L"C:\\set\\by\\test.mp3");
}

TEST_F(SimulatedPlayer, PlaysWhatItIsAskedAndMovesOnAtASongsEnd) {
  host.simulatePlayer(true);
  EXPECT_EQ(host.nowPlayingText(), L"Stopped");
  requestPath(host, a, 0);
  requestPath(host, b, 1);
  requestPath(host, c, 1);
  EXPECT_EQ(trackStarts(host), 0) << "the player starts once the requests have returned";
  // The start waits for the message loop. By now all three entries are in the playlist, hence "1
  // of 3" below.
  host.pump(50);
  EXPECT_EQ(trackStarts(host), 1);
  EXPECT_EQ(host.model().playingPath, a);
  EXPECT_EQ(host.model().playingStatus, 1);
  EXPECT_EQ(host.nowPlayingText(), L"Playing   0:00 / 0:10   T   (1 of 3)");
  host.advance(4000);
  EXPECT_EQ(host.model().position, 4000);
  // 4000 + 6000 reaches a's 10000 ms exactly, and reaching the length counts as the end: b begins
  // at 0.
  host.advance(6000);  // a's end
  EXPECT_EQ(host.model().playingPath, b);
  EXPECT_EQ(host.model().position, 0);
  EXPECT_EQ(trackStarts(host), 2);
  EXPECT_EQ(host.nowPlayingText(), L"Playing   0:00 / 0:20   T   (2 of 3)");

  // act is a plain function pointer, so the lambdas cannot capture the fixture; they get the host
  // as an argument and the expected paths are spelled out. In status, 0 is stopped, 1 playing and
  // 3 paused.
  struct Step {
    const char* what;
    void (*act)(devhost::Host&);
    int status, position;
    const wchar_t* path;
  };
  // The steps build on each other: each starts from the state the one before it left, so
  // reordering or removing one changes what the later ones should expect.
  const Step steps[] = {
      {"pause", [](devhost::Host& h) { h.togglePause(); }, 3, 0, L"C:\\m\\b.mp3"},
      {"paused, time stands", [](devhost::Host& h) { h.advance(5000); }, 3, 0, L"C:\\m\\b.mp3"},
      {"resume", [](devhost::Host& h) { h.togglePause(); }, 1, 0, L"C:\\m\\b.mp3"},
      {"time runs", [](devhost::Host& h) { h.advance(1500); }, 1, 1500, L"C:\\m\\b.mp3"},
      {"seek", [](devhost::Host& h) { SendMessageW(h.player(), WM_USER, 12000, player::kSeek); }, 1, 12000,
       L"C:\\m\\b.mp3"},
      {"stop", [](devhost::Host& h) { command(h, player_command::kStop); }, 0, 0, L"C:\\m\\b.mp3"},
      {"stopped, time stands", [](devhost::Host& h) { h.advance(5000); }, 0, 0, L"C:\\m\\b.mp3"},
      {"entry 3 chosen and played",
       [](devhost::Host& h) {
         // Positions count from 0, so 2 is the third entry. Choosing it does not start it; the
         // play command does.
         SendMessageW(h.player(), WM_USER, 2, player::kSetPlaylistPos);
         command(h, player_command::kPlay);
       },
       1, 0, L"C:\\m\\c.mp3"},
      {"the last song ends: silence", [](devhost::Host& h) { h.advance(30000); }, 0, 0, L"C:\\m\\c.mp3"},
  };
  for (const Step& s : steps) {
    s.act(host);
    EXPECT_EQ(host.model().playingStatus, s.status) << s.what;
    EXPECT_EQ(host.model().position, s.position) << s.what;
    EXPECT_EQ(host.model().playingPath, s.path) << s.what;
  }
  // The title of the last song stays after the end, unlike the bare "Stopped" shown before
  // anything had played.
  EXPECT_EQ(host.nowPlayingText(), L"Stopped   T");
}

TEST_F(SimulatedPlayer, AStopBeforeThePlayerStartedKeepsItStopped) {
  host.simulatePlayer(true);
  requestPath(host, a, 0);
  // Sent before any pumping, so the stop arrives while the start is still pending and must cancel
  // it; the pump afterwards would otherwise start a.
  command(host, player_command::kStop);
  host.pump(50);
  EXPECT_EQ(host.model().playingStatus, 0);
  EXPECT_EQ(trackStarts(host), 0);
}

// "Enqueue and play" asks for the playlist's length and chooses it, which
// is past the last entry: the player starts the first entry just added.
TEST_F(SimulatedPlayer, PlayPastTheEndStartsTheFirstEntryOfTheLastRequest) {
  host.simulatePlayer(true);
  requestPath(host, a, 0);
  host.pump(50);
  requestPath(host, b, 1);
  // With a and b queued the length is 2, while the last valid position is 1. Play then starts b at
  // once, with no pumping in between.
  const LRESULT length = SendMessageW(host.player(), WM_USER, 0, player::kPlaylistLength);
  SendMessageW(host.player(), WM_USER, static_cast<WPARAM>(length), player::kSetPlaylistPos);
  command(host, player_command::kPlay);
  EXPECT_EQ(host.model().playingPath, b);
  EXPECT_EQ(host.model().playingStatus, 1);
}

TEST_F(SimulatedPlayer, AFolderStandsForItsMediaFilesInNameOrder) {
  MadeTree tree;
  tree.root = makeTempRoot(L"kestrune-player-folder");
  tree.dir(L"Album");
  // Created out of name order, with a picture and a subfolder beside them, so the expected list
  // shows sorting, filtering and descent: the folder's own files come before those of "Disc 2".
  tree.file(L"Album\\02 b.mp3");
  tree.file(L"Album\\01 a.ogg");
  tree.file(L"Album\\cover.jpg");
  tree.dir(L"Album\\Disc 2");
  tree.file(L"Album\\Disc 2\\01 c.flac");
  host.simulatePlayer(true);
  requestPath(host, tree.root + L"Album", 0);
  host.pump(50);
  std::vector<std::wstring> paths;
  for (const auto& item : host.model().playlist) paths.push_back(item.path);
  EXPECT_EQ(paths, (std::vector<std::wstring>{tree.root + L"Album\\01 a.ogg", tree.root + L"Album\\02 b.mp3",
                                              tree.root + L"Album\\Disc 2\\01 c.flac"}));
  EXPECT_EQ(host.model().playingPath, tree.root + L"Album\\01 a.ogg");
  EXPECT_EQ(host.model().playingTitle, L"01 a") << "a file without tags plays under its name";
  tree.removeAll();
}

// ---- with the plugin and a real view ----

class PlayingView : public ::testing::Test, protected MadeTree {
 protected:
  // The songs, options and tags are all in place before init runs. The host is built here and not
  // as a plain member because its settings need the temporary root.
  void SetUp() override {
    root = makeTempRoot(L"kestrune-playing");
    music = dir(L"M\\");
    for (const wchar_t* name : {L"a1.mp3", L"a2.mp3", L"a3.mp3"}) songs.push_back(file(L"M\\" + std::wstring(name)));
    options.path = root + L"ml_kestrune_options.ini";
    options.mapped({{L"M", music}});
    options.set(L"showcreated", L"0");
    options.set(L"multiple", L"0");
    host = std::make_unique<devhost::Host>(shownHostSettings(root));
    // One length in seconds per song, in the order of songs. The second is 300 so that a position
    // at 200 seconds falls inside it.
    const int lengths[] = {10, 300, 30};
    for (std::size_t i = 0; i < songs.size(); ++i)
      host->model().tags[folded(songs[i])] = {L"Song " + std::to_wstring(i + 1), L"Band", L"", L"", L"", L"1", L"",
                                              lengths[i]};
    host->adopt(&pluginRecord());
    host->init();
    host->simulatePlayer(true);
  }
  // The host goes first, so that its window and the plugin are finished with the files before they
  // are deleted. DeleteFileW's result is ignored, as the parts file may not exist.
  void TearDown() override {
    host.reset();
    options.remove();
    DeleteFileW((root + L"ml_kestrune_parts.ini").c_str());
    removeAll();
  }
  HWND list() { return GetDlgItem(host->view(), IDC_LIST0); }
  // Reads the first column of each row. Without a list the result is empty, so callers can poll
  // while the view is still being built.
  std::vector<std::wstring> rows() {
    std::vector<std::wstring> out;
    for (int i = 0; list() && i < ListView_GetItemCount(list()); ++i) {
      wchar_t t[260] = {};
      ListView_GetItemText(list(), i, 0, t, 260);
      out.push_back(t);
    }
    return out;
  }
  bool open(const std::vector<std::wstring>& expected) {
    if (!host->selectNode(host->findNode(L"M")->id)) return false;
    // The rows may arrive after the selection, so this pumps up to 150 times at 20 ms, about three
    // seconds, and stops as soon as they match.
    for (int i = 0; i < 150 && rows() != expected; ++i) host->pump(20);
    return rows() == expected;
  }
  // A name that is not listed gives the row count, not -1, which is one past the last row.
  int rowOf(const std::wstring& name) {
    const auto r = rows();
    return static_cast<int>(std::find(r.begin(), r.end(), name) - r.begin());
  }
  // The icon the list shows on a row (the view answers it).
  int image(int row) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    return ListView_GetItem(list(), &item) ? item.iImage : -1;
  }
  // The playing icon sits directly after the position icon in the plugin's images.
  int playingIcon() { return plugin().images.positionIndex + 1; }
  // The rows showing the playing mark once the blink is on: the poll runs
  // here until it is (it blinks, so at most two passes).
  std::vector<std::wstring> marked() {
    std::vector<std::wstring> out;
    for (int pass = 0; pass < 3 && out.empty(); ++pass) {
      // The first pass looks at the rows as they are; only the later ones poll, each moving the
      // blink on. An empty result means no mark appeared in three looks.
      if (pass > 0) pollPlayingStatus(plugin());
      for (int row = 0; row < static_cast<int>(rows().size()); ++row)
        if (image(row) == playingIcon()) out.push_back(rows()[static_cast<std::size_t>(row)]);
    }
    return out;
  }
  bool waitForPath(const std::wstring& path) {
    for (int i = 0; i < 100 && host->model().playingPath != path; ++i) host->pump(20);
    return host->model().playingPath == path;
  }

  std::wstring music;
  OptionsFile options;
  std::vector<std::wstring> songs;
  std::unique_ptr<devhost::Host> host;
};

TEST_F(PlayingView, TheMarkFollowsTheSongThePlayerMovesOnTo) {
  ASSERT_TRUE(open({L"..", L"a1.mp3", L"a2.mp3", L"a3.mp3"}));
  ASSERT_TRUE(host->playFile(music));  // the player's own open of the folder: three songs
  ASSERT_EQ(host->model().playlist.size(), 3u);
  EXPECT_EQ(host->model().playingPath, songs[0]);
  EXPECT_EQ(marked(), (std::vector<std::wstring>{L"a1.mp3"}));
  host->advance(10 * 1000);  // a1 ends
  EXPECT_EQ(host->model().playingPath, songs[1]);
  // The test has not polled since the advance, so the plugin's tracker was updated by what the
  // player itself sent.
  EXPECT_EQ(toW(plugin().tracker.playingPath), songs[1]) << "the plugin learned of the change";
  EXPECT_EQ(marked(), (std::vector<std::wstring>{L"a2.mp3"}));
  EXPECT_NE(image(rowOf(L"a1.mp3")), playingIcon()) << "the old row has its own icon back";
  host->advance(300 * 1000);
  EXPECT_EQ(marked(), (std::vector<std::wstring>{L"a3.mp3"}));
  host->advance(30 * 1000);  // the last song ends: the player stops
  EXPECT_EQ(host->model().playingStatus, 0);
  // One poll lets the plugin take in the stop before the icons are read. The four rows are ".."
  // and the three songs.
  pollPlayingStatus(plugin());
  for (int row = 0; row < 4; ++row) EXPECT_NE(image(row), playingIcon()) << row;
}

TEST_F(PlayingView, APositionRowsPlayStartsThePlayerAtItsTime) {
  // The key is the path without its drive, hence substr(3). The value pairs seconds with names: 90
  // becomes the row "01:30 - Intro" and 200 becomes "03:20 - Drop".
  ASSERT_TRUE(plugin().positions.set(toU16(songs[1].substr(3)), u"90|Intro|200|Drop"));
  ASSERT_TRUE(open({L"..", L"a1.mp3", L"a2.mp3", L"01:30 - Intro", L"03:20 - Drop", L"a3.mp3"}));
  // Emptied so that a seek found in the log below can only come from the double click.
  host->clearLog();
  input::doubleClickRow(list(), rowOf(L"03:20 - Drop"));
  ASSERT_TRUE(waitForPath(songs[1]));
  // The path can change before the seek arrives, so the position is waited for separately. Pumping
  // does not run the player's clock, so it can then be compared exactly with 200000.
  for (int i = 0; i < 100 && host->model().position == 0; ++i) host->pump(20);
  EXPECT_EQ(host->model().position, 200 * 1000);
  ASSERT_FALSE(host->logOf(LogEntry::Player, player::kSeek).empty());
  // The title comes with the play request, position name included; the song's tag says only "Song
  // 2".
  EXPECT_EQ(host->model().playingTitle, L"03:20 - Drop - Band - Song 2");
  EXPECT_EQ(host->nowPlayingText(), L"Playing   3:20 / 5:00   03:20 - Drop - Band - Song 2   (1 of 1)");
  host->advance(1500);
  EXPECT_EQ(host->model().position, 201500);
  EXPECT_EQ(marked(), (std::vector<std::wstring>{L"a2.mp3"})) << "the song's own row, not the position's";
}

}  // namespace
}  // namespace kestrune::test
