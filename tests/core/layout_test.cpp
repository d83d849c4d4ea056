// The browser view's geometry: the host's anchor tables and the hand
// layouts of the two-list views, stated as the rules they follow (where
// each edge is anchored, which neighbours meet, what the open panel takes)
// and checked over a sweep of view sizes, even and odd, tiny and huge.
#include "browser/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace kestrune {

void PrintTo(const ControlPlace& p, std::ostream* os) {
  *os << "{" << p.id << ": " << p.x << ", " << p.y << ", " << p.width << " x " << p.height << "}";
}

namespace {

// ---- the numbers the views are drawn with, each stated once ----

TEST(LayoutNumbers, AreTheOnesTheViewIsDrawnWith) {
  EXPECT_EQ(kSearchBoxWidth, 45);
  EXPECT_EQ(kSearchBoxHeight, 18);
  EXPECT_EQ(kLineThickness, 2);
  EXPECT_EQ(kPathBoxHeight, 18);
  EXPECT_EQ(kRefreshSize, 16);
  EXPECT_EQ(kOneListPanelRoom, 95);
  EXPECT_EQ(kOneListClosedRoom, 45);
  EXPECT_EQ(kSideBySidePanelRoom, 60);
  EXPECT_EQ(kStackedPanelRoom, 65);
}

// ---- the host's anchor tables ----

struct IdAnchors {
  std::int32_t id;
  std::int32_t anchors;
};

template <std::size_t N>
void expectTable(const std::array<LayoutRow, N>& table, const std::vector<IdAnchors>& expected) {
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(testing::Message() << "row " << i);
    EXPECT_EQ(table[i].id, expected[i].id);
    EXPECT_EQ(table[i].anchors, expected[i].anchors);
    // The host fills these; a table handed over must start them at zero.
    EXPECT_EQ(table[i].left, 0);
    EXPECT_EQ(table[i].top, 0);
    EXPECT_EQ(table[i].right, 0);
    EXPECT_EQ(table[i].bottom, 0);
  }
}

TEST(LayoutTables, AnchorDigitsRunLeftTopRightBottom) {
  EXPECT_EQ(kAnchorLeft, 0x1000);
  EXPECT_EQ(kAnchorTop, 0x0100);
  EXPECT_EQ(kAnchorRight, 0x0010);
  EXPECT_EQ(kAnchorBottom, 0x0001);
}

// The rows and their order are what the host is handed.
TEST(LayoutTables, TableAHoldsTheOneListControlsInOrder) {
  constexpr std::int32_t kSlidesRight = kAnchorLeft | kAnchorRight;
  constexpr std::int32_t kRidesOnTheBottom = kAnchorTop | kAnchorBottom;
  expectTable(layoutTableA(), {{IDC_SEARCH0, kSlidesRight},
                               {IDC_LIST0, kAnchorRight | kAnchorBottom},
                               {IDC_LIST1, 0},
                               {IDC_CONFIG, kRidesOnTheBottom},
                               {IDC_STATUS, kRidesOnTheBottom | kAnchorRight},
                               {IDC_SEARCH_LABEL, kSlidesRight},
                               {IDC_REFRESH, kSlidesRight},
                               {IDC_PATH0, kAnchorRight},
                               {IDC_PATH1, kAnchorRight}});
}

TEST(LayoutTables, TableBHoldsThePanelControlsInOrder) {
  constexpr std::int32_t kRidesOnTheBottom = kAnchorTop | kAnchorBottom;
  expectTable(layoutTableB(), {{IDC_PANEL_CAPTION, kRidesOnTheBottom},
                               {IDC_PANEL_NAME_LABEL, kRidesOnTheBottom},
                               {IDC_PANEL_OK, kRidesOnTheBottom},
                               {IDC_PANEL_CANCEL, kRidesOnTheBottom},
                               {IDC_PANEL_FRAME, kRidesOnTheBottom},
                               {IDC_PANEL_NAME, kRidesOnTheBottom},
                               {IDC_PANEL_MINUTES, kRidesOnTheBottom},
                               {IDC_PANEL_SECONDS, kRidesOnTheBottom},
                               {IDC_PANEL_POSITION_NAME, kRidesOnTheBottom},
                               {IDC_PANEL_AT, kRidesOnTheBottom},
                               {IDC_PANEL_COLON, kRidesOnTheBottom},
                               {IDC_PANEL_POSITION_LABEL, kRidesOnTheBottom},
                               {IDC_PANEL_CURRENT, kRidesOnTheBottom},
                               {IDC_PANEL_LINE, kRidesOnTheBottom | kAnchorRight}});
}

TEST(LayoutTables, EachCallGivesAFreshZeroedCopy) {
  LayoutTableA a = layoutTableA();
  a[0].left = 17;  // as the host would
  EXPECT_EQ(layoutTableA()[0].left, 0);
}

// ---- the hand layouts ----

struct Size {
  int cx, cy;
};

std::ostream& operator<<(std::ostream& os, const Size& s) { return os << s.cx << " x " << s.cy; }

// Sizes the view is laid out at: even and odd on each axis, the templates'
// own, tiny ones where the sizes go negative, and the largest a size
// message carries.
const std::vector<Size> kSweep = {{800, 600}, {801, 601}, {800, 601}, {801, 600}, {301, 401}, {640, 480},
                                  {641, 481}, {300, 201}, {120, 90},  {2, 3},     {1, 1},     {0, 0},
                                  {65535, 65535}, {65535, 1}, {1, 65535}};

// Sizes at which every control has room of its own: there nothing may
// overlap but what is listed, and nothing may stand outside the view.
const std::vector<Size> kRoomy = {{800, 600}, {801, 601}, {800, 601}, {801, 600}, {301, 401},
                                  {640, 480}, {641, 481}, {200, 250}, {201, 251}, {65535, 65535}};

// A control's edges, right and bottom exclusive.
struct Box {
  int left, top, right, bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.left << ", " << b.right << ") x [" << b.top << ", " << b.bottom << ")";
}

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A layout's boxes by id. Asking for an id the layout does not place fails
// the test and gives an empty box.
class Boxes {
 public:
  explicit Boxes(const std::vector<ControlPlace>& places) : places_(places) {
    for (const ControlPlace& p : places) byId_[p.id] = {p.x, p.y, p.x + p.width, p.y + p.height};
  }
  Box operator[](int id) const {
    const auto it = byId_.find(id);
    if (it == byId_.end()) {
      ADD_FAILURE() << "control " << id << " is not placed";
      return {};
    }
    return it->second;
  }
  bool has(int id) const { return byId_.count(id) != 0; }
  std::set<int> ids() const {
    std::set<int> ids;
    for (const auto& [id, box] : byId_) ids.insert(id);
    return ids;
  }
  const std::vector<ControlPlace>& places() const { return places_; }
  const std::map<int, Box>& all() const { return byId_; }

 private:
  std::vector<ControlPlace> places_;
  std::map<int, Box> byId_;
};

using LayoutFunction = std::vector<ControlPlace> (*)(int, int, bool);

// Runs `check` for every size of `sizes` with the panel closed and open.
template <typename Check>
void forEachLayout(LayoutFunction layout, const std::vector<Size>& sizes, Check check) {
  for (const Size& s : sizes)
    for (const bool open : {false, true}) {
      SCOPED_TRACE(testing::Message() << s << (open ? ", panel open" : ", panel closed"));
      check(s, open, Boxes(layout(s.cx, s.cy, open)));
    }
}

// The edge of the view that a control's edge keeps its distance from: the
// view's left or top edge, its middle (half the width or height, rounded
// down), twice that middle (the far edge of the second pane, which on an odd
// size stops one pixel short of the view's edge), or its right or bottom
// edge.
enum class Anchor { Start, Half, TwiceHalf, End };

int anchorAt(Anchor a, int extent) {
  switch (a) {
    case Anchor::Start:
      return 0;
    case Anchor::Half:
      return extent / 2;
    case Anchor::TwiceHalf:
      return extent / 2 * 2;
    case Anchor::End:
      return extent;
  }
  return 0;
}

struct Anchoring {
  int id;
  Anchor left, top, right, bottom;
};

// Every edge of every control stands at the same distance from its anchor
// whatever the size of the view; and no control is placed but these.
void expectAnchored(LayoutFunction layout, bool open, const std::vector<Anchoring>& anchors) {
  std::set<int> ids;
  for (const Anchoring& a : anchors) ids.insert(a.id);
  const Size reference{800, 600};
  const Boxes first(layout(reference.cx, reference.cy, open));
  for (const Size& s : kSweep) {
    SCOPED_TRACE(testing::Message() << s << (open ? ", panel open" : ", panel closed"));
    const Boxes boxes(layout(s.cx, s.cy, open));
    EXPECT_EQ(boxes.ids(), ids);
    EXPECT_EQ(boxes.places().size(), ids.size()) << "a control placed twice";
    for (const Anchoring& a : anchors) {
      SCOPED_TRACE(testing::Message() << "control " << a.id);
      const Box was = first[a.id];
      const Box is = boxes[a.id];
      EXPECT_EQ(is.left - anchorAt(a.left, s.cx), was.left - anchorAt(a.left, reference.cx)) << "left edge";
      EXPECT_EQ(is.right - anchorAt(a.right, s.cx), was.right - anchorAt(a.right, reference.cx)) << "right edge";
      EXPECT_EQ(is.top - anchorAt(a.top, s.cy), was.top - anchorAt(a.top, reference.cy)) << "top edge";
      EXPECT_EQ(is.bottom - anchorAt(a.bottom, s.cy), was.bottom - anchorAt(a.bottom, reference.cy))
          << "bottom edge";
    }
  }
}

// The pairs of controls that overlap at a roomy size, each pair as
// {smaller id, larger id}.
std::set<std::pair<int, int>> overlapping(const Boxes& boxes) {
  std::set<std::pair<int, int>> pairs;
  for (const auto& [a, boxA] : boxes.all())
    for (const auto& [b, boxB] : boxes.all())
      if (a < b && overlap(boxA, boxB)) pairs.insert({a, b});
  return pairs;
}

std::pair<int, int> pairOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// ---- two lists side by side ----

using S = Anchor;

TEST(SideBySideLayout, EachEdgeKeepsItsDistanceFromTheEdgeItIsAnchoredTo) {
  // The left pane hangs from the view's left edge and the half; the right
  // pane from the half and the far edge of its own width; the search boxes
  // each from their pane's right edge; the bottom row from the bottom.
  const std::vector<Anchoring> anchors = {
      {IDC_LIST0, S::Start, S::Start, S::Half, S::End},
      {IDC_LISTS_VLINE, S::Half, S::Start, S::Half, S::End},
      {IDC_LIST1, S::Half, S::Start, S::TwiceHalf, S::End},
      {IDC_PATH0, S::Start, S::Start, S::Half, S::Start},
      {IDC_SEARCH0, S::Half, S::Start, S::Half, S::Start},
      {IDC_PATH1, S::Half, S::Start, S::TwiceHalf, S::Start},
      {IDC_SEARCH1, S::End, S::Start, S::End, S::Start},
      {IDC_STATUS0, S::Start, S::End, S::Half, S::End},
      {IDC_REFRESH, S::Half, S::End, S::Half, S::End},
      {IDC_CONFIG, S::Half, S::End, S::Half, S::End},
      {IDC_STATUS1, S::Half, S::End, S::TwiceHalf, S::End},
  };
  for (const bool open : {false, true}) expectAnchored(sideBySideLayout, open, anchors);
}

TEST(SideBySideLayout, TheRightListStartsAtHalfTheWidthRoundedDown) {
  forEachLayout(sideBySideLayout, kSweep, [](Size s, bool, const Boxes& b) {
    EXPECT_EQ(b[IDC_LIST1].left, s.cx / 2);
    EXPECT_EQ(b[IDC_LIST1].width(), s.cx / 2);
  });
  for (const bool open : {false, true}) {
    const Boxes b(sideBySideLayout(301, 300, open));
    EXPECT_EQ(b[IDC_LIST1].left, 150);
    EXPECT_EQ(b[IDC_LIST1].width(), 150);
  }
}

TEST(SideBySideLayout, TheListsAndTheDividerBetweenThemFillTheWidth) {
  forEachLayout(sideBySideLayout, kSweep, [](Size s, bool, const Boxes& b) {
    const Box left = b[IDC_LIST0], divider = b[IDC_LISTS_VLINE], right = b[IDC_LIST1];
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.right, divider.left);
    EXPECT_EQ(divider.width(), kLineThickness);
    EXPECT_EQ(divider.right, right.left);
    // On an odd width the last column of pixels stays empty.
    EXPECT_EQ(s.cx - right.right, s.cx % 2);
    EXPECT_EQ(left.top, right.top);
    EXPECT_EQ(left.bottom, right.bottom);
    // The divider starts a pixel above the lists.
    EXPECT_EQ(divider.top, left.top - 1);
  });
}

TEST(SideBySideLayout, EachPaneHasItsPathBoxAndSearchBoxInARowAboveItsList) {
  forEachLayout(sideBySideLayout, kSweep, [](Size s, bool, const Boxes& b) {
    const Box list0 = b[IDC_LIST0], list1 = b[IDC_LIST1];
    const Box search0 = b[IDC_SEARCH0], search1 = b[IDC_SEARCH1];
    const Box path0 = b[IDC_PATH0], path1 = b[IDC_PATH1];
    for (const Box& search : {search0, search1}) {
      EXPECT_EQ(search.top, 0);
      EXPECT_EQ(search.width(), kSearchBoxWidth);
      EXPECT_EQ(search.height(), kSearchBoxHeight);
    }
    // Each search box ends where its pane ends: the half, and the view's edge.
    EXPECT_EQ(search0.right, list1.left);
    EXPECT_EQ(search1.right, s.cx);
    // The path box fills its pane's row up to the search box, centred in the row.
    EXPECT_EQ(path0.left, list0.left);
    EXPECT_EQ(path0.right, search0.left);
    EXPECT_EQ(path1.left, list1.left + 2);
    EXPECT_EQ(path1.right, list1.right - kSearchBoxWidth);
    for (const Box& path : {path0, path1}) {
      EXPECT_EQ(path.height(), kPathBoxHeight);
      EXPECT_EQ(path.top - search0.top, search0.bottom - path.bottom);
    }
    // The lists start right under the row.
    EXPECT_EQ(list0.top, search0.bottom);
    EXPECT_EQ(list1.top, search1.bottom);
  });
}

TEST(SideBySideLayout, TheBottomRowRunsStatusRefreshConfigStatusAcrossTheDivider) {
  forEachLayout(sideBySideLayout, kSweep, [](Size s, bool, const Boxes& b) {
    const Box status0 = b[IDC_STATUS0], refresh = b[IDC_REFRESH], config = b[IDC_CONFIG];
    const Box status1 = b[IDC_STATUS1], right = b[IDC_LIST1];
    // The refresh icon stands on the view's bottom edge; the others end a pixel above it.
    EXPECT_EQ(refresh.bottom, s.cy);
    EXPECT_EQ(refresh.width(), kRefreshSize);
    EXPECT_EQ(refresh.height(), kRefreshSize);
    EXPECT_EQ(config.top, refresh.top);
    EXPECT_EQ(config.bottom, s.cy - 1);
    EXPECT_EQ(config.width(), 36);
    for (const Box& status : {status0, status1}) {
      EXPECT_EQ(status.bottom, config.bottom);
      EXPECT_EQ(status.top, config.top + 1);
    }
    // From the left: status 0, refresh, config, status 1, a few pixels apart.
    EXPECT_EQ(status0.left, 0);
    EXPECT_EQ(refresh.left - status0.right, 2);
    EXPECT_EQ(config.left - refresh.right, 2);
    EXPECT_EQ(status1.left - config.right, 3);
    // The config button stands across the divider, 17 pixels of it left of the half.
    EXPECT_EQ(config.left, right.left - 17);
    // Status 1 runs 4 pixels past the right list; the view clips it.
    EXPECT_EQ(status1.right, right.right + 4);
  });
}

TEST(SideBySideLayout, TheListsEndAPixelAboveTheBottomRowOrGiveThePanelItsRoom) {
  forEachLayout(sideBySideLayout, kSweep, [](Size, bool open, const Boxes& b) {
    const Box list = b[IDC_LIST0], divider = b[IDC_LISTS_VLINE];
    const int rowTop = b[IDC_REFRESH].top;
    if (open) {
      EXPECT_EQ(list.bottom, rowTop - 1 - kSideBySidePanelRoom);
      EXPECT_EQ(divider.bottom, list.bottom);
    } else {
      EXPECT_EQ(list.bottom, rowTop - 1);
      // The divider reaches down to the status lines.
      EXPECT_EQ(divider.bottom, b[IDC_STATUS0].top);
    }
  });
}

TEST(SideBySideLayout, OpeningThePanelShortensOnlyTheListsAndTheDivider) {
  for (const Size& s : kSweep) {
    SCOPED_TRACE(testing::Message() << s);
    const Boxes closed(sideBySideLayout(s.cx, s.cy, false));
    const Boxes open(sideBySideLayout(s.cx, s.cy, true));
    ASSERT_EQ(closed.ids(), open.ids());
    for (const auto& [id, box] : closed.all()) {
      SCOPED_TRACE(testing::Message() << "control " << id);
      Box expected = box;
      if (id == IDC_LIST0 || id == IDC_LIST1) expected.bottom -= kSideBySidePanelRoom;
      if (id == IDC_LISTS_VLINE) expected.bottom = open[IDC_LIST0].bottom;
      EXPECT_EQ(open[id], expected);
    }
    // The line above the panel belongs to the panel, which shows it where it stands.
    EXPECT_FALSE(open.has(IDC_PANEL_LINE));
  }
}

TEST(SideBySideLayout, NothingOverlapsButTheDividerWithTheRowsItReachesInto) {
  forEachLayout(sideBySideLayout, kRoomy, [](Size, bool open, const Boxes& b) {
    // The divider runs a pixel into the search box above it, and while the
    // panel is closed a pixel into the config button below it.
    std::set<std::pair<int, int>> expected = {pairOf(IDC_LISTS_VLINE, IDC_SEARCH0)};
    if (!open) expected.insert(pairOf(IDC_LISTS_VLINE, IDC_CONFIG));
    EXPECT_EQ(overlapping(b), expected);
  });
}

TEST(SideBySideLayout, EverythingStaysInsideTheViewButTheRightStatusLinesEnd) {
  forEachLayout(sideBySideLayout, kRoomy, [](Size s, bool, const Boxes& b) {
    for (const auto& [id, box] : b.all()) {
      SCOPED_TRACE(testing::Message() << "control " << id << " at " << box);
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_GT(box.width(), 0);
      EXPECT_GT(box.height(), 0);
      EXPECT_LE(box.bottom, s.cy);
      if (id != IDC_STATUS1) {
        EXPECT_LE(box.right, s.cx);
      }
    }
  });
}

// ---- two lists one above the other ----

TEST(StackedLayout, EachEdgeKeepsItsDistanceFromTheEdgeItIsAnchoredTo) {
  // Pane 0 hangs from the top and the half, pane 1 from the half and the far
  // edge of its own height, the config button and pane 1's status line from
  // the bottom; everything spans the width or keeps to its right edge.
  const std::vector<Anchoring> shared = {
      {IDC_PATH0, S::Start, S::Start, S::End, S::Start},
      {IDC_SEARCH0, S::End, S::Start, S::End, S::Start},
      {IDC_LIST0, S::Start, S::Start, S::End, S::Half},
      {IDC_STATUS0, S::Start, S::Half, S::End, S::Half},
      {IDC_LISTS_HLINE, S::Start, S::Half, S::End, S::Half},
      {IDC_PATH1, S::Start, S::Half, S::End, S::Half},
      {IDC_REFRESH, S::End, S::Half, S::End, S::Half},
      {IDC_SEARCH1, S::End, S::Half, S::End, S::Half},
      {IDC_LIST1, S::Start, S::Half, S::End, S::TwiceHalf},
      {IDC_STATUS1, S::Start, S::End, S::End, S::End},
      {IDC_CONFIG, S::End, S::End, S::End, S::End},
  };
  expectAnchored(stackedLayout, false, shared);
  std::vector<Anchoring> open = shared;
  open.push_back({IDC_PANEL_LINE, S::Start, S::End, S::End, S::End});
  expectAnchored(stackedLayout, true, open);
}

TEST(StackedLayout, TheLineBetweenThePanesEndsAtHalfTheHeightRoundedDown) {
  forEachLayout(stackedLayout, kSweep, [](Size s, bool, const Boxes& b) {
    const Box line = b[IDC_LISTS_HLINE];
    EXPECT_EQ(line.bottom, s.cy / 2);
    EXPECT_EQ(line.height(), kLineThickness);
    EXPECT_EQ(line.left, 0);
    EXPECT_EQ(line.right, s.cx);
  });
  for (const int cy : {400, 401}) {
    const Boxes b(stackedLayout(500, cy, false));
    EXPECT_EQ(b[IDC_LISTS_HLINE].top, 198) << cy;
    EXPECT_EQ(b[IDC_LIST1].top, 220) << cy;
  }
}

TEST(StackedLayout, EachPaneHasItsPathBoxAndSearchBoxInARowAboveItsList) {
  forEachLayout(stackedLayout, kSweep, [](Size s, bool, const Boxes& b) {
    const Box line = b[IDC_LISTS_HLINE];
    const Box search0 = b[IDC_SEARCH0], path0 = b[IDC_PATH0], list0 = b[IDC_LIST0];
    const Box search1 = b[IDC_SEARCH1], path1 = b[IDC_PATH1], list1 = b[IDC_LIST1];
    const Box refresh = b[IDC_REFRESH];
    // Pane 0's row at the top of the view, pane 1's on the line between them.
    EXPECT_EQ(search0.top, 0);
    EXPECT_EQ(search1.top, line.bottom);
    EXPECT_EQ(refresh.top, line.bottom);
    for (const Box& search : {search0, search1}) {
      EXPECT_EQ(search.right, s.cx);
      EXPECT_EQ(search.width(), kSearchBoxWidth);
      EXPECT_EQ(search.height(), kSearchBoxHeight);
    }
    // Pane 1's refresh icon stands just left of its search box.
    EXPECT_EQ(refresh.width(), kRefreshSize);
    EXPECT_EQ(refresh.height(), kRefreshSize);
    EXPECT_EQ(search1.left - refresh.right, 2);
    // The path boxes fill their rows up to what stands right of them, centred in the row.
    EXPECT_EQ(path0.left, 0);
    EXPECT_EQ(path0.right, search0.left);
    EXPECT_EQ(path1.left, 2);
    EXPECT_EQ(path1.right, refresh.left);
    for (const auto& [path, search] : {std::pair{path0, search0}, std::pair{path1, search1}}) {
      EXPECT_EQ(path.height(), kPathBoxHeight);
      EXPECT_EQ(path.top - search.top, search.bottom - path.bottom);
    }
    // The lists span the width under their rows.
    for (const Box& list : {list0, list1}) {
      EXPECT_EQ(list.left, 0);
      EXPECT_EQ(list.right, s.cx);
    }
    EXPECT_EQ(list0.top, search0.bottom);
    EXPECT_EQ(list1.top, search1.bottom + 2);
  });
}

TEST(StackedLayout, PaneZerosStatusLineSitsBetweenItsListAndTheLine) {
  forEachLayout(stackedLayout, kSweep, [](Size s, bool, const Boxes& b) {
    const Box status = b[IDC_STATUS0];
    EXPECT_EQ(status.left, 0);
    EXPECT_EQ(status.right, s.cx);
    EXPECT_EQ(status.height(), 12);
    EXPECT_EQ(status.top - b[IDC_LIST0].bottom, 2);
    EXPECT_EQ(b[IDC_LISTS_HLINE].top - status.bottom, 3);
  });
}

TEST(StackedLayout, PaneOnesListAndStatusLineGiveThePanelItsRoom) {
  forEachLayout(stackedLayout, kSweep, [](Size s, bool open, const Boxes& b) {
    const Box list0 = b[IDC_LIST0], list1 = b[IDC_LIST1], status = b[IDC_STATUS1], config = b[IDC_CONFIG];
    // The config button keeps to the bottom right corner.
    EXPECT_EQ(config.right, s.cx);
    EXPECT_EQ(config.bottom, s.cy - 1);
    EXPECT_EQ(config.width(), 40);
    EXPECT_EQ(config.height(), 15);
    EXPECT_EQ(status.left, 2);
    EXPECT_EQ(status.height(), 12);
    if (!open) {
      // Pane 1's list is 3 pixels shorter than pane 0's; its status line
      // runs 2 pixels under the config button.
      EXPECT_EQ(list1.height(), list0.height() - 3);
      EXPECT_EQ(status.top, config.top + 1);
      EXPECT_EQ(status.right, config.left + 2);
      EXPECT_FALSE(b.has(IDC_PANEL_LINE));
    } else {
      EXPECT_EQ(list1.height(), list0.height() - 3 - kStackedPanelRoom);
      // The status line moves up to 85 pixels above the bottom, right under
      // the list (a pixel lower on an odd height), and ends well short of the
      // config button; the line above the panel lies under it.
      EXPECT_EQ(status.top, s.cy - 85);
      EXPECT_EQ(status.top - list1.bottom, s.cy % 2);
      EXPECT_EQ(status.right, config.left - 18);
      const Box line = b[IDC_PANEL_LINE];
      EXPECT_EQ(line.top - status.bottom, 2);
      EXPECT_EQ(line.height(), kLineThickness);
      EXPECT_EQ(line.left, 0);
      EXPECT_EQ(line.right, s.cx);
    }
  });
}

TEST(StackedLayout, OpeningThePanelMovesOnlyPaneOnesListAndStatusLineAndShowsTheLine) {
  for (const Size& s : kSweep) {
    SCOPED_TRACE(testing::Message() << s);
    const Boxes closed(stackedLayout(s.cx, s.cy, false));
    const Boxes open(stackedLayout(s.cx, s.cy, true));
    std::set<int> ids = closed.ids();
    ids.insert(IDC_PANEL_LINE);
    EXPECT_EQ(open.ids(), ids);
    EXPECT_EQ(closed[IDC_LIST1].height() - open[IDC_LIST1].height(), kStackedPanelRoom);
    EXPECT_EQ(open[IDC_LIST1].top, closed[IDC_LIST1].top);
    for (const auto& [id, box] : closed.all())
      if (id != IDC_LIST1 && id != IDC_STATUS1) {
        EXPECT_EQ(open[id], box) << "control " << id;
      }
  }
}

TEST(StackedLayout, NothingOverlapsButPaneOnesStatusLineWithTheConfigButton) {
  forEachLayout(stackedLayout, kRoomy, [](Size, bool open, const Boxes& b) {
    std::set<std::pair<int, int>> expected;
    if (!open) expected.insert(pairOf(IDC_STATUS1, IDC_CONFIG));
    EXPECT_EQ(overlapping(b), expected);
  });
}

TEST(StackedLayout, EverythingStaysInsideTheView) {
  forEachLayout(stackedLayout, kRoomy, [](Size s, bool, const Boxes& b) {
    for (const auto& [id, box] : b.all()) {
      SCOPED_TRACE(testing::Message() << "control " << id << " at " << box);
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_GT(box.width(), 0);
      EXPECT_GT(box.height(), 0);
      EXPECT_LE(box.right, s.cx);
      EXPECT_LE(box.bottom, s.cy);
    }
  });
}

// ---- the one list ----

TEST(OneListLayout, TheListSpansTheWidthAndLeavesThePanelItsRoomAtTheBottom) {
  for (const Size& s : kSweep)
    for (const bool open : {false, true}) {
      const ControlSize got = oneListLayout(s.cx, s.cy, open);
      SCOPED_TRACE(testing::Message() << s << (open ? ", panel open" : ", panel closed"));
      EXPECT_EQ(got.id, IDC_LIST0);
      EXPECT_EQ(got.width, s.cx);
      EXPECT_EQ(s.cy - got.height, open ? kOneListPanelRoom : kOneListClosedRoom);
    }
  // A tiny view gives a negative height, which the window manager takes as zero.
  EXPECT_EQ(oneListLayout(0, 0, true), (ControlSize{IDC_LIST0, 0, -kOneListPanelRoom}));
}

// ---- the template for the setting ----

TEST(BrowserTemplate, ByLayout) {
  EXPECT_EQ(browserTemplate(Layout::OneList), IDD_BROWSER_ONE);
  EXPECT_EQ(browserTemplate(Layout::SideBySide), IDD_BROWSER_SIDE);
  EXPECT_EQ(browserTemplate(Layout::Stacked), IDD_BROWSER_STACKED);
  // Any other value stored in the settings opens the stacked view.
  EXPECT_EQ(browserTemplate(static_cast<Layout>(5)), IDD_BROWSER_STACKED);
  EXPECT_EQ(browserTemplate(static_cast<Layout>(-1)), IDD_BROWSER_STACKED);
}

}  // namespace
}  // namespace kestrune
