/*
 * Checks how the rows of a pane become an ordered list of play requests. PaneFixture fills a pane
 * from short Row records, planPanePlayback turns the pane, a selection function and a play mode
 * into a plan, and describe renders its requests as text that the tests compare in order. With a
 * built visible list the plan takes that list's selected rows; otherwise it takes the full list.
 * Separate tests cover the title length limit and the pane states that send nothing.
 */
#include "model/playback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// Each UTF-16 unit outside ASCII becomes one '?', so a surrogate pair gives two. This is enough
// here because the planned paths and titles compared as text are ASCII.
std::string narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// One request as text: "path <path> q<flag>" or "item <path> '<title>' <length> q<flag>".
std::string describe(const PlayRequest& r) {
  if (r.kind == PlayRequest::Kind::Path) {
    const std::u16string& list = r.pathList;
    // The first NUL must be the second-last character, so the list holds exactly one path followed
    // by two NULs. A NUL inside the path, or a third one at the end, would make find stop earlier
    // and fail the check.
    const bool listForm = list.size() >= 2 && list[list.size() - 1] == u'\0' && list[list.size() - 2] == u'\0' &&
                          list.find(u'\0') == list.size() - 2;
    if (!listForm) return "path without its two NULs: " + narrow(list);
    return "path " + narrow(std::u16string_view(list).substr(0, list.size() - 2)) + " q" + std::to_string(r.enqueue);
  }
  return "item " + narrow(r.path) + " '" + narrow(r.title) + "' " + std::to_string(r.lengthSeconds) + " q" +
         std::to_string(r.enqueue);
}

// Keeps the order of the plan, so comparing the result also checks which request comes first and
// which ones add after it.
std::vector<std::string> describe(const PlaybackPlan& plan) {
  std::vector<std::string> out;
  for (const PlayRequest& r : plan.requests) out.push_back(describe(r));
  return out;
}

struct Row {
  EntryKind kind;
  const char16_t* path;
  bool selected = true;
  // With -1 the row is a plain file and goes as a path; 0 or more makes it a saved position, and
  // rows with 5 or 90 go as titled items.
  int positionSeconds = -1;
  const char16_t* displayName = u"";
  const char16_t* songTitle = u"";
  int length = 0;
};

// A pane whose full list holds the rows in order and whose visible list
// shows them in the same order (or not at all).
struct PaneFixture {
  Pane pane;
  std::vector<bool> selected;

  // Both lists hold pointers to the same entries, which come from the pane's own store. With
  // visible false the visible list stays empty and is marked as not built, which sends the planner
  // to the full list.
  explicit PaneFixture(const std::vector<Row>& rows, bool visible = true) {
    pane.visibleBuilt = visible;
    for (const Row& r : rows) {
      FileEntry* e = &pane.store().make();
      e->kind = r.kind;
      e->path = r.path;
      e->positionSeconds = r.positionSeconds;
      e->displayName = r.displayName;
      e->songTitle = r.songTitle;
      e->lengthSeconds = r.length;
      // EXPECT is needed because gtest's ASSERT macros return from the function, which a
      // constructor does not allow.
      EXPECT_TRUE(pane.full.append(e));
      if (visible) {
        EXPECT_TRUE(pane.visible.append(e));
      }
      selected.push_back(r.selected);
    }
  }
  // The function captures this and reads the flags when it is called, so a test may change them
  // after construction, but the fixture must outlive it. Rows outside the list count as
  // unselected.
  RowSelectedFn selection() const {
    return [this](std::int32_t row) { return row >= 0 && row < static_cast<int>(selected.size()) && selected[row]; };
  }
  // The lists point into this pane's entries and selection() captures this, so a copy could end up
  // referring to the original fixture.
  PaneFixture(const PaneFixture&) = delete;
  PaneFixture& operator=(const PaneFixture&) = delete;
};

constexpr auto Song = EntryKind::Song;
constexpr auto Other = EntryKind::Other;

struct Case {
  const char* name;
  std::vector<Row> rows;
  PlayMode mode;
  std::vector<std::string> expected;
  bool start;
  // A row of the visible list, or -1 when there is no drop target.
  int dropTarget = -1;
  bool visible = true;
};

// Only the first request actually sent in Play mode carries q0; rows skipped before it do not use
// up that place. Playback is started only for EnqueueAndPlay, and only when at least one request
// was sent.
TEST(Playback, PlansTheSelectedRows) {
  const Row intro{Song, u"C:\\m\\song.mp3", true, 90, u"01:30 - Intro", u"Artist - Song", 0};
  const std::vector<Case> cases = {
      {"play three songs: the first replaces, the rest add",
       {{Song, u"C:\\a.mp3"}, {Song, u"C:\\b.mp3"}, {Song, u"C:\\c.mp3"}},
       PlayMode::Play,
       {"path C:\\a.mp3 q0", "path C:\\b.mp3 q1", "path C:\\c.mp3 q1"},
       false},
      {"enqueue adds every one",
       {{Song, u"C:\\a.mp3"}, {Song, u"C:\\b.mp3"}},
       PlayMode::Enqueue,
       {"path C:\\a.mp3 q1", "path C:\\b.mp3 q1"},
       false},
      {"enqueue and play adds, then plays",
       {{Song, u"C:\\a.mp3"}, {Song, u"C:\\b.mp3"}},
       PlayMode::EnqueueAndPlay,
       {"path C:\\a.mp3 q1", "path C:\\b.mp3 q1"},
       true},
      {"an Other file is skipped and the song still replaces",
       {{Other, u"C:\\readme.txt"}, {Song, u"C:\\a.mp3"}},
       PlayMode::Play,
       {"path C:\\a.mp3 q0"},
       false},
      {"enqueue and play of Other files alone sends nothing and does not play",
       {{Other, u"C:\\a.txt"}, {Other, u"C:\\b.doc"}},
       PlayMode::EnqueueAndPlay,
       {},
       false},
      {"folders, parent, video and CD rows go as their paths",
       {{EntryKind::Parent, u"C:\\m\\"},
        {EntryKind::Folder, u"C:\\m\\Album\\"},
        {EntryKind::Video, u"C:\\m\\clip.avi"},
        {EntryKind::CdTrack, u"D:\\Track01.cda"}},
       PlayMode::Play,
       {"path C:\\m\\ q0", "path C:\\m\\Album\\ q1", "path C:\\m\\clip.avi q1", "path D:\\Track01.cda q1"},
       false},
      {"a position row goes as one item titled after its time and song",
       {intro},
       PlayMode::Play,
       {"item C:\\m\\song.mp3 '01:30 - Intro - Artist - Song' 0 q0"},
       false},
      {"a position row keeps its length; the next path adds after it",
       {{Song, u"C:\\m\\song.mp3", true, 5, u"00:05 - Start", u"T", 42}, {Song, u"C:\\m\\next.mp3"}},
       PlayMode::Play,
       {"item C:\\m\\song.mp3 '00:05 - Start - T' 42 q0", "path C:\\m\\next.mp3 q1"},
       false},
      {"unselected rows stay out",
       {{Song, u"C:\\a.mp3", false}, {Song, u"C:\\b.mp3"}, {Song, u"C:\\c.mp3", false}},
       PlayMode::Play,
       {"path C:\\b.mp3 q0"},
       false},
      {"the drop-target row is lit as selected but not sent",
       {{EntryKind::Folder, u"C:\\m\\Target\\"}, {Song, u"C:\\a.mp3"}},
       PlayMode::Play,
       {"path C:\\a.mp3 q0"},
       false,
       0},
      {"nothing selected sends nothing, even for enqueue and play",
       {{Song, u"C:\\a.mp3", false}},
       PlayMode::EnqueueAndPlay,
       {},
       false},
      {"without a visible list the whole full list goes, Other files still skipped",
       {{Song, u"C:\\a.mp3", false}, {Other, u"C:\\b.txt", false}, intro, {EntryKind::Folder, u"C:\\f\\", false}},
       PlayMode::EnqueueAndPlay,
       {"path C:\\a.mp3 q1", "item C:\\m\\song.mp3 '01:30 - Intro - Artist - Song' 0 q1", "path C:\\f\\ q1"},
       true,
       1,  // a stale drop target does not apply to the full list
       false},
      {"an empty pane sends nothing",
       {},
       PlayMode::EnqueueAndPlay,
       {},
       false,
       -1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PaneFixture f(c.rows, c.visible);
    f.pane.dropTargetRow = c.dropTarget;
    const PlaybackPlan plan = planPanePlayback(f.pane, f.selection(), c.mode);
    EXPECT_EQ(describe(plan), c.expected);
    EXPECT_EQ(plan.startPlayback, c.start);
  }
}

// A search that hides every row builds an empty visible list: Play then
// has nothing to send, not the whole folder.
TEST(Playback, AnEmptySearchResultPlaysNothing) {
  PaneFixture f({{EntryKind::Song, u"C:\\a.mp3", true}}, false);
  // Marks the list as built while it is still empty. The selection function still reports row 0 as
  // selected, so the empty plan has to come from the list itself.
  f.pane.visibleBuilt = true;
  const PlaybackPlan plan = planPanePlayback(f.pane, f.selection(), PlayMode::EnqueueAndPlay);
  EXPECT_TRUE(plan.requests.empty());
  EXPECT_FALSE(plan.startPlayback);
}

TEST(Playback, FollowsTheVisibleOrderAndItsRowNumbers) {
  // The visible list is sorted differently from the load order; selection
  // and the drop target are rows of the visible list.
  PaneFixture f({{Song, u"C:\\a.mp3"}, {Song, u"C:\\b.mp3"}, {Song, u"C:\\c.mp3"}}, false);
  // The visible order becomes c, a, b, from rows 2, 0 and 1 of the full list.
  f.pane.visible.append(f.pane.full.at(2));
  f.pane.visible.append(f.pane.full.at(0));
  f.pane.visible.append(f.pane.full.at(1));
  f.pane.visibleBuilt = true;
  f.selected = {true, true, true};
  // Row 1 drops a and leaves c and b. Taken as a row of the full list, it would drop b instead.
  f.pane.dropTargetRow = 1;  // a.mp3 in the visible list
  EXPECT_EQ(describe(planPanePlayback(f.pane, f.selection(), PlayMode::Play)),
            (std::vector<std::string>{"path C:\\c.mp3 q0", "path C:\\b.mp3 q1"}));
}

TEST(Playback, WithoutASelectionSourceNothingIsTaken) {
  // A null selection function is allowed and means that no visible row is selected.
  PaneFixture f({{Song, u"C:\\a.mp3"}});
  EXPECT_TRUE(planPanePlayback(f.pane, nullptr, PlayMode::Play).requests.empty());
  // The full list needs no selection.
  PaneFixture g({{Song, u"C:\\a.mp3"}}, false);
  EXPECT_EQ(planPanePlayback(g.pane, nullptr, PlayMode::Play).requests.size(), 1u);
}

TEST(Playback, ItemTitlesAreCutAt259Characters) {
  struct TitleCase {
    const char* name;
    std::u16string displayName, songTitle;
    std::u16string expected;
  };
  const std::u16string longSong(300, u'x');
  // "01:30 - Intro" has 13 characters and the " - " after it 3, which leaves 259 - 16 = 243 for
  // the song title.
  const std::u16string exact(259 - 16, u'y');  // "01:30 - Intro - " is 16
  std::u16string pairAtCut(257 - 16, u'z');
  pairAtCut.append(u"\U0001F3B5");  // a pair in characters 258 and 259 fits
  // 16 + 242 = 258 characters come before the pair, so only its first half would fit. The whole
  // pair is dropped and the title ends at 258.
  std::u16string pairAcrossCut(258 - 16, u'z');
  pairAcrossCut.append(u"\U0001F3B5");  // its lead would be character 259
  const std::vector<TitleCase> cases = {
      {"short", u"01:30 - Intro", u"Artist - Song", u"01:30 - Intro - Artist - Song"},
      {"empty song title", u"01:30 - Intro", u"", u"01:30 - Intro - "},
      {"exactly 259", u"01:30 - Intro", exact, u"01:30 - Intro - " + exact},
      {"too long", u"01:30 - Intro", longSong, u"01:30 - Intro - " + longSong.substr(0, 259 - 16)},
      {"a surrogate pair that fits stays", u"01:30 - Intro", pairAtCut, u"01:30 - Intro - " + pairAtCut},
      {"a surrogate pair is not split", u"01:30 - Intro", pairAcrossCut,
       u"01:30 - Intro - " + pairAcrossCut.substr(0, 258 - 16)},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileEntry e;
    e.positionSeconds = 90;
    e.displayName = c.displayName;
    e.songTitle = c.songTitle;
    const std::u16string title = itemTitle(e);
    EXPECT_LE(title.size(), kMaxItemTitle);
    EXPECT_EQ(title, c.expected);
  }
  // The planned item carries the cut title.
  PaneFixture f({{Song, u"C:\\s.mp3", true, 90, u"01:30 - Intro", longSong.c_str()}});
  // Uncut, this title would have 16 + 300 = 316 characters.
  const PlaybackPlan plan = planPanePlayback(f.pane, f.selection(), PlayMode::Enqueue);
  ASSERT_EQ(plan.requests.size(), 1u);
  EXPECT_EQ(plan.requests[0].title.size(), kMaxItemTitle);
}

}  // namespace
}  // namespace kestrune
