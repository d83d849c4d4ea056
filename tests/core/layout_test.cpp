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

// What the texts may measure: the default font's, a larger font's, and
// a translation's longer words.
const std::vector<TextWidths> kTexts = {TextWidths{}, TextWidths{52, 41}, TextWidths{90, 120}, TextWidths{1, 1}};

// Every size the view allows, from its narrowest and lowest on: even and
// odd, 1,000 (where the search boxes were slivers once), 640, and the largest a
// size message carries.
std::vector<Size> allowedSizes(Layout layout, const TextWidths& texts) {
  const int least = minimumTwoListWidth(layout, texts);
  std::vector<Size> sizes;
  for (const int cx : {least, least + 1, least + 2, least + 57, 640, 641, 800, 801, 1000, 1001, 1600, 65535})
    for (const int cy : {kMinTwoListHeight, kMinTwoListHeight + 1, 300, 480, 481, 600, 1201, 65535})
      if (cx >= least) sizes.push_back({cx, cy});
  return sizes;
}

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

using LayoutFunction = std::vector<ControlPlace> (*)(int, int, bool, const TextWidths&);

// Runs `check` at every size the view allows, for every measure of the
// texts, with the panel closed and open.
template <typename Check>
void forEachAllowed(LayoutFunction layout, Layout which, Check check) {
  for (const TextWidths& t : kTexts)
    for (const Size& s : allowedSizes(which, t))
      for (const bool open : {false, true}) {
        SCOPED_TRACE(testing::Message() << s << (open ? ", panel open" : ", panel closed") << ", label "
                                        << t.searchLabel << ", caption " << t.configCaption);
        check(s, open, t, Boxes(layout(s.cx, s.cy, open, t)));
      }
}

// The pairs of controls that overlap, each pair as {smaller id, larger id}.
std::set<std::pair<int, int>> overlapping(const Boxes& boxes) {
  std::set<std::pair<int, int>> pairs;
  for (const auto& [a, boxA] : boxes.all())
    for (const auto& [b, boxB] : boxes.all())
      if (a < b && overlap(boxA, boxB)) pairs.insert({a, b});
  return pairs;
}

// At every width and height the view allows, no
// control lies on another, none leaves the view, each has room, and the
// search boxes, their labels and the Config button are whole.
void expectWholeAndApart(LayoutFunction layout, Layout which) {
  forEachAllowed(layout, which, [](Size s, bool, const TextWidths& t, const Boxes& b) {
    EXPECT_EQ(overlapping(b), (std::set<std::pair<int, int>>{}));
    for (const auto& [id, box] : b.all()) {
      SCOPED_TRACE(testing::Message() << "control " << id << " at " << box);
      EXPECT_GE(box.left, 0);
      EXPECT_GE(box.top, 0);
      EXPECT_GT(box.width(), 0);
      EXPECT_GT(box.height(), 0);
      EXPECT_LE(box.right, s.cx);
      EXPECT_LE(box.bottom, s.cy);
    }
    for (const int id : {IDC_SEARCH0, IDC_SEARCH1}) EXPECT_GE(b[id].width(), kMinSearchBoxWidth) << id;
    for (const int id : {IDC_PATH0, IDC_PATH1}) EXPECT_GE(b[id].width(), kMinPathBoxWidth) << id;
    for (const int id : {IDC_SEARCH_LABEL0, IDC_SEARCH_LABEL1}) EXPECT_EQ(b[id].width(), t.searchLabel) << id;
    EXPECT_EQ(b[IDC_CONFIG].width(), configWidth(t));
    EXPECT_GE(b[IDC_CONFIG].width(), t.configCaption + 2 * kButtonPadding);
  });
}

// A pane's row across [left, right): the path box from `pathLeft`, then
// the label, then the search box a quarter of the row wide (within its
// bounds) ending 2 pixels short of the pane's edge, all on one line above
// the pane's list.
void expectPaneRow(const Boxes& b, const TextWidths& t, int path, int label, int search, int left, int right,
                   int top, int pathLeft) {
  const Box p = b[path], l = b[label], s = b[search];
  EXPECT_EQ(s.top, top);
  EXPECT_EQ(s.height(), kSearchBoxHeight);
  EXPECT_EQ(s.width(), std::clamp((right - left) / 4, kMinSearchBoxWidth, kMaxSearchBoxWidth));
  EXPECT_EQ(s.right, right - kRowMargin);
  EXPECT_EQ(l.right + kLabelGap, s.left);
  EXPECT_EQ(l.width(), t.searchLabel);
  EXPECT_EQ(p.left, pathLeft);
  EXPECT_EQ(p.height(), kPathBoxHeight);
  // The path box is bordered as the search box is and shares its line;
  // the label stands on the text's line within it.
  EXPECT_EQ(p.top, top);
  EXPECT_EQ(l.top, top + 3);
  EXPECT_EQ(l.height(), kLabelHeight);
}

// A view narrower than the least the layout needs is laid out as at that
// width: the part past the view's edge is cut off, nothing is squeezed.
void expectNarrowerIsTheLeast(LayoutFunction layout, Layout which) {
  for (const TextWidths& t : kTexts) {
    const int least = minimumTwoListWidth(which, t);
    for (const int cx : {0, 1, 120, least - 1})
      for (const bool open : {false, true})
        EXPECT_EQ(layout(cx, 480, open, t), layout(least, 480, open, t)) << cx;
  }
}

// ---- two lists side by side ----

TEST(SideBySideLayout, NothingOverlapsOrLeavesTheViewAndTheSearchBoxesAndConfigAreWhole) {
  expectWholeAndApart(sideBySideLayout, Layout::SideBySide);
}

TEST(SideBySideLayout, ANarrowerViewIsLaidOutAsTheNarrowestAllowed) {
  expectNarrowerIsTheLeast(sideBySideLayout, Layout::SideBySide);
  // Each half holds a row of its least widths and the line.
  const TextWidths t;
  EXPECT_EQ(minimumTwoListWidth(Layout::SideBySide, t),
            2 * (2 + kMinPathBoxWidth + kPathGap + t.searchLabel + kLabelGap + kMinSearchBoxWidth + kRowMargin +
                 kLineThickness));
}

TEST(SideBySideLayout, TheListsAndTheDividerBetweenThemFillTheWidth) {
  forEachAllowed(sideBySideLayout, Layout::SideBySide, [](Size s, bool open, const TextWidths&, const Boxes& b) {
    const Box left = b[IDC_LIST0], divider = b[IDC_LISTS_VLINE], right = b[IDC_LIST1];
    EXPECT_EQ(right.left, s.cx / 2);
    EXPECT_EQ(right.width(), s.cx / 2);
    EXPECT_EQ(left.left, 0);
    EXPECT_EQ(left.right, divider.left);
    EXPECT_EQ(divider.width(), kLineThickness);
    EXPECT_EQ(divider.right, right.left);
    // On an odd width the last column of pixels stays empty.
    EXPECT_EQ(s.cx - right.right, s.cx % 2);
    // The lists and the divider run from under the rows to a pixel above
    // the bottom row, or above the open panel's room.
    for (const Box& box : {left, divider, right}) {
      EXPECT_EQ(box.top, kSearchBoxHeight);
      EXPECT_EQ(box.bottom, b[IDC_REFRESH].top - 1 - (open ? kSideBySidePanelRoom : 0));
    }
  });
  const Boxes b(sideBySideLayout(701, 400, false));
  EXPECT_EQ(b[IDC_LIST1].left, 350);
  EXPECT_EQ(b[IDC_LIST1].width(), 350);
}

TEST(SideBySideLayout, EachPaneHasItsPathBoxLabelAndSearchBoxInARowAboveItsList) {
  forEachAllowed(sideBySideLayout, Layout::SideBySide, [](Size s, bool, const TextWidths& t, const Boxes& b) {
    const int h = s.cx / 2;
    expectPaneRow(b, t, IDC_PATH0, IDC_SEARCH_LABEL0, IDC_SEARCH0, 0, h - kLineThickness, 0, 0);
    expectPaneRow(b, t, IDC_PATH1, IDC_SEARCH_LABEL1, IDC_SEARCH1, h, s.cx, 0, h + 2);
    EXPECT_EQ(b[IDC_PATH0].right + kPathGap, b[IDC_SEARCH_LABEL0].left);
    EXPECT_EQ(b[IDC_PATH1].right + kPathGap, b[IDC_SEARCH_LABEL1].left);
  });
  // At 1,000 pixels each search box takes a quarter of its pane.
  const Boxes b(sideBySideLayout(1000, 600, false));
  EXPECT_EQ(b[IDC_SEARCH0].width(), 124);
  EXPECT_EQ(b[IDC_SEARCH1].width(), 125);
  EXPECT_EQ(Boxes(sideBySideLayout(4000, 600, false))[IDC_SEARCH0].width(), kMaxSearchBoxWidth);
}

TEST(SideBySideLayout, TheBottomRowRunsStatusRefreshConfigStatusAcrossTheMiddle) {
  forEachAllowed(sideBySideLayout, Layout::SideBySide, [](Size s, bool, const TextWidths& t, const Boxes& b) {
    const Box status0 = b[IDC_STATUS0], refresh = b[IDC_REFRESH], config = b[IDC_CONFIG];
    const Box status1 = b[IDC_STATUS1];
    // The refresh icon stands on the view's bottom edge; the others end a pixel above it.
    EXPECT_EQ(refresh.bottom, s.cy);
    EXPECT_EQ(refresh.width(), kRefreshSize);
    EXPECT_EQ(refresh.height(), kRefreshSize);
    EXPECT_EQ(config.top, refresh.top);
    EXPECT_EQ(config.bottom, s.cy - 1);
    EXPECT_EQ(config.height(), kConfigHeight);
    for (const Box& status : {status0, status1}) {
      EXPECT_EQ(status.bottom, config.bottom);
      EXPECT_EQ(status.top, config.top + 1);
    }
    // The Config button's middle is the view's.
    EXPECT_EQ(config.left, s.cx / 2 - configWidth(t) / 2);
    // From the left: status 0, refresh, config, status 1, a few pixels apart.
    EXPECT_EQ(status0.left, 0);
    EXPECT_EQ(refresh.left - status0.right, 2);
    EXPECT_EQ(config.left - refresh.right, 2);
    EXPECT_EQ(status1.left - config.right, 3);
    EXPECT_EQ(status1.right, s.cx);
  });
}

TEST(SideBySideLayout, OpeningThePanelShortensOnlyTheListsAndTheDivider) {
  for (const TextWidths& t : kTexts)
    for (const Size& s : allowedSizes(Layout::SideBySide, t)) {
      SCOPED_TRACE(testing::Message() << s);
      const Boxes closed(sideBySideLayout(s.cx, s.cy, false, t));
      const Boxes open(sideBySideLayout(s.cx, s.cy, true, t));
      ASSERT_EQ(closed.ids(), open.ids());
      for (const auto& [id, box] : closed.all()) {
        SCOPED_TRACE(testing::Message() << "control " << id);
        Box expected = box;
        if (id == IDC_LIST0 || id == IDC_LIST1 || id == IDC_LISTS_VLINE) expected.bottom -= kSideBySidePanelRoom;
        EXPECT_EQ(open[id], expected);
      }
      // The line above the panel belongs to the panel, which shows it where it stands.
      EXPECT_FALSE(open.has(IDC_PANEL_LINE));
    }
}

// ---- two lists one above the other ----

TEST(StackedLayout, NothingOverlapsOrLeavesTheViewAndTheSearchBoxesAndConfigAreWhole) {
  expectWholeAndApart(stackedLayout, Layout::Stacked);
}

TEST(StackedLayout, ANarrowerViewIsLaidOutAsTheNarrowestAllowed) {
  expectNarrowerIsTheLeast(stackedLayout, Layout::Stacked);
}

TEST(StackedLayout, TheLineBetweenThePanesEndsAtHalfTheHeightRoundedDown) {
  forEachAllowed(stackedLayout, Layout::Stacked, [](Size s, bool, const TextWidths&, const Boxes& b) {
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

TEST(StackedLayout, EachPaneHasItsPathBoxLabelAndSearchBoxInARowAboveItsList) {
  forEachAllowed(stackedLayout, Layout::Stacked, [](Size s, bool, const TextWidths& t, const Boxes& b) {
    const Box line = b[IDC_LISTS_HLINE], refresh = b[IDC_REFRESH];
    // Pane 0's row at the top of the view, pane 1's on the line between them.
    expectPaneRow(b, t, IDC_PATH0, IDC_SEARCH_LABEL0, IDC_SEARCH0, 0, s.cx, 0, 0);
    expectPaneRow(b, t, IDC_PATH1, IDC_SEARCH_LABEL1, IDC_SEARCH1, 0, s.cx, line.bottom, 2);
    EXPECT_EQ(b[IDC_PATH0].right + kPathGap, b[IDC_SEARCH_LABEL0].left);
    // Pane 1's refresh icon stands between its path box and its label.
    EXPECT_EQ(refresh.top, line.bottom);
    EXPECT_EQ(refresh.width(), kRefreshSize);
    EXPECT_EQ(refresh.height(), kRefreshSize);
    EXPECT_EQ(refresh.left - b[IDC_PATH1].right, 2);
    EXPECT_EQ(b[IDC_SEARCH_LABEL1].left - refresh.right, kPathGap + 2);
    // The lists span the width under their rows.
    for (const int id : {IDC_LIST0, IDC_LIST1}) {
      EXPECT_EQ(b[id].left, 0);
      EXPECT_EQ(b[id].right, s.cx);
    }
    EXPECT_EQ(b[IDC_LIST0].top, kSearchBoxHeight);
    EXPECT_EQ(b[IDC_LIST1].top, line.bottom + kSearchBoxHeight + 2);
  });
}

TEST(StackedLayout, PaneZerosStatusLineSitsBetweenItsListAndTheLine) {
  forEachAllowed(stackedLayout, Layout::Stacked, [](Size s, bool, const TextWidths&, const Boxes& b) {
    const Box status = b[IDC_STATUS0];
    EXPECT_EQ(status.left, 0);
    EXPECT_EQ(status.right, s.cx);
    EXPECT_EQ(status.height(), 12);
    EXPECT_EQ(status.top - b[IDC_LIST0].bottom, 2);
    EXPECT_EQ(b[IDC_LISTS_HLINE].top - status.bottom, 3);
  });
}

TEST(StackedLayout, PaneOnesListAndStatusLineGiveThePanelItsRoom) {
  forEachAllowed(stackedLayout, Layout::Stacked, [](Size s, bool open, const TextWidths& t, const Boxes& b) {
    const Box list0 = b[IDC_LIST0], list1 = b[IDC_LIST1], status = b[IDC_STATUS1], config = b[IDC_CONFIG];
    // The config button keeps to the bottom right corner.
    EXPECT_EQ(config.right, s.cx);
    EXPECT_EQ(config.bottom, s.cy - 1);
    EXPECT_EQ(config.width(), configWidth(t));
    EXPECT_EQ(config.height(), kConfigHeight);
    EXPECT_EQ(status.left, 2);
    EXPECT_EQ(status.height(), 12);
    if (!open) {
      // Pane 1's list is 3 pixels shorter than pane 0's; its status line
      // ends 3 pixels before the config button.
      EXPECT_EQ(list1.height(), list0.height() - 3);
      EXPECT_EQ(status.top, config.top + 1);
      EXPECT_EQ(config.left - status.right, 3);
      EXPECT_FALSE(b.has(IDC_PANEL_LINE));
    } else {
      EXPECT_EQ(list1.height(), list0.height() - 3 - kStackedPanelRoom);
      // The status line moves up to 85 pixels above the bottom, right under
      // the list (a pixel lower on an odd height), and spans the pane; the
      // line above the panel lies under it.
      EXPECT_EQ(status.top, s.cy - 85);
      EXPECT_EQ(status.top - list1.bottom, s.cy % 2);
      EXPECT_EQ(status.right, s.cx - 2);
      const Box line = b[IDC_PANEL_LINE];
      EXPECT_EQ(line.top - status.bottom, 2);
      EXPECT_EQ(line.height(), kLineThickness);
      EXPECT_EQ(line.left, 0);
      EXPECT_EQ(line.right, s.cx);
    }
  });
}

TEST(StackedLayout, OpeningThePanelMovesOnlyPaneOnesListAndStatusLineAndShowsTheLine) {
  for (const Size& s : allowedSizes(Layout::Stacked, TextWidths{})) {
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

// Tiny and odd sizes never place a control twice or leave one out.
TEST(TwoListLayouts, EverySizePlacesEachControlOnce) {
  for (const Size& s : kSweep)
    for (const bool open : {false, true}) {
      SCOPED_TRACE(testing::Message() << s);
      for (LayoutFunction layout : {&sideBySideLayout, &stackedLayout}) {
        const std::vector<ControlPlace> places = layout(s.cx, s.cy, open, TextWidths{});
        const Boxes b(places);
        EXPECT_EQ(b.ids().size(), places.size()) << "a control placed twice";
        for (const int id : {IDC_LIST0, IDC_LIST1, IDC_PATH0, IDC_PATH1, IDC_SEARCH0, IDC_SEARCH1, IDC_SEARCH_LABEL0,
                             IDC_SEARCH_LABEL1, IDC_REFRESH, IDC_CONFIG, IDC_STATUS0, IDC_STATUS1})
          EXPECT_TRUE(b.has(id)) << id;
      }
    }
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

// ---- at the system's text size ----

// The view's dialog base units: Windows' own at 96 DPI, Wine's at 96 (the
// reference), at 120 and 144 DPI, and a very large text size.
const LayoutScale kScales[] = {{6, 13}, {7, 13}, {8, 15}, {10, 19}, {14, 27}};

TEST(ScaledLayout, TheReferenceUnitsChangeNothing) {
  const LayoutScale reference;
  for (const int n : {0, 1, 2, 7, 18, 95, 200}) {
    EXPECT_EQ(reference.x(n), n);
    EXPECT_EQ(reference.y(n), n);
  }
  for (const bool open : {false, true}) {
    EXPECT_EQ(sideBySideLayoutAt(801, 601, open, {}, reference), sideBySideLayout(801, 601, open));
    EXPECT_EQ(stackedLayoutAt(801, 601, open, {}, reference), stackedLayout(801, 601, open));
  }
}

// At every text size both two-list views keep each control apart from the
// others and in the view, from their least width (which grows with the
// text) and a height that holds them on; the rows, the boxes and the panel's
// room grow with the units.
TEST(ScaledLayout, NothingOverlapsOrLeavesTheViewAtAnyTextSize) {
  for (const LayoutScale& scale : kScales) {
    const TextWidths t{scale.x(38), scale.x(30)};  // the texts measure larger too
    for (const bool side : {true, false}) {
      const Layout which = side ? Layout::SideBySide : Layout::Stacked;
      const int least = minimumTwoListWidth(which, t, scale);
      for (const int cx : {least, least + 1, 801, 1600})
        for (const int cy : {scale.y(kMinTwoListHeight), scale.y(kMinTwoListHeight) + 1, 601, 1201})
          for (const bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << scale.baseX << " x " << scale.baseY << (side ? " side" : " stacked")
                                            << ", " << cx << " x " << cy << (open ? ", panel open" : ""));
            const Boxes b(side ? sideBySideLayoutAt(cx, cy, open, t, scale) : stackedLayoutAt(cx, cy, open, t, scale));
            EXPECT_EQ(overlapping(b), (std::set<std::pair<int, int>>{}));
            for (const auto& [id, box] : b.all()) {
              EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= cx && box.bottom <= cy) << id << " at " << box;
              EXPECT_TRUE(box.width() > 0 && box.height() > 0) << id << " at " << box;
            }
            for (const int id : {IDC_SEARCH0, IDC_SEARCH1}) EXPECT_EQ(b[id].height(), scale.y(kSearchBoxHeight));
            for (const int id : {IDC_PATH0, IDC_PATH1}) EXPECT_EQ(b[id].height(), scale.y(kPathBoxHeight));
          }
    }
    EXPECT_EQ(oneListLayout(800, 600, true, scale).height, 600 - scale.y(kOneListPanelRoom));
    EXPECT_EQ(oneListLayout(800, 600, false, scale).height, 600 - scale.y(kOneListClosedRoom));
  }
}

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
