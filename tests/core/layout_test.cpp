#include "browser/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace kestrune {

void PrintTo(const ControlPlace& p, std::ostream* os) {
  *os << "{" << p.id << ": " << p.x << ", " << p.y << ", " << p.width << " x " << p.height << "}";
}

namespace {

std::optional<ControlPlace> placeOf(const std::vector<ControlPlace>& places, int id) {
  const auto it = std::find_if(places.begin(), places.end(), [id](const ControlPlace& p) { return p.id == id; });
  if (it == places.end()) return std::nullopt;
  return *it;
}

std::set<int> idsOf(const std::vector<ControlPlace>& places) {
  std::set<int> ids;
  for (const ControlPlace& p : places) ids.insert(p.id);
  return ids;
}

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

TEST(LayoutTables, TableAHoldsTheOneListControlsInOrder) {
  expectTable(layoutTableA(), {{1006, 0x1010}, {1031, 0x0011}, {1032, 0x0000}, {1018, 0x0101}, {1001, 0x0111},
                               {1064, 0x1010}, {1065, 0x1010}, {1007, 0x0010}, {1008, 0x0010}});
}

TEST(LayoutTables, TableBHoldsThePanelControlsInOrder) {
  expectTable(layoutTableB(), {{1087, 0x0101}, {1088, 0x0101}, {1055, 0x0101}, {1056, 0x0101}, {1085, 0x0101},
                               {1081, 0x0101}, {1063, 0x0101}, {1089, 0x0101}, {1090, 0x0101}, {1091, 0x0101},
                               {1092, 0x0101}, {1093, 0x0101}, {1094, 0x0101}, {1104, 0x0111}});
}

TEST(LayoutTables, EachCallGivesAFreshZeroedCopy) {
  LayoutTableA a = layoutTableA();
  a[0].left = 17;  // as the host would
  EXPECT_EQ(layoutTableA()[0].left, 0);
}

struct LayoutCase {
  const char* what;
  int cx, cy;
  bool panelOpen;
  std::vector<ControlPlace> expected;
};

TEST(SideBySideLayout, PlacesEveryControlFromHalfTheWidth) {
  const std::vector<LayoutCase> cases = {
      {"even size, panel closed", 800, 600, false,
       {{1032, 400, 18, 400, 565},
        {1031, 0, 18, 398, 565},
        {1128, 398, 17, 2, 568},
        {1009, 755, 0, 45, 18},
        {1008, 402, 3, 353, 12},
        {1006, 355, 0, 45, 18},
        {1007, 0, 3, 355, 12},
        {1018, 383, 584, 36, 15},
        {1065, 365, 584, 16, 16},
        {1073, 0, 585, 363, 14},
        {1074, 422, 585, 382, 14}}},
      {"even size, panel open", 800, 600, true,
       {{1032, 400, 18, 400, 505},
        {1031, 0, 18, 398, 505},
        {1128, 398, 17, 2, 506},
        {1009, 755, 0, 45, 18},
        {1008, 402, 3, 353, 12},
        {1006, 355, 0, 45, 18},
        {1007, 0, 3, 355, 12},
        {1018, 383, 584, 36, 15},
        {1065, 365, 584, 16, 16},
        {1073, 0, 585, 363, 14},
        {1074, 422, 585, 382, 14}}},
      {"odd size, panel closed: h rounds down", 301, 401, false,
       {{1032, 150, 18, 150, 366},
        {1031, 0, 18, 148, 366},
        {1128, 148, 17, 2, 369},
        {1009, 256, 0, 45, 18},
        {1008, 152, 3, 103, 12},
        {1006, 105, 0, 45, 18},
        {1007, 0, 3, 105, 12},
        {1018, 133, 385, 36, 15},
        {1065, 115, 385, 16, 16},
        {1073, 0, 386, 113, 14},
        {1074, 172, 386, 132, 14}}},
      {"odd size, panel open", 301, 401, true,
       {{1032, 150, 18, 150, 306},
        {1031, 0, 18, 148, 306},
        {1128, 148, 17, 2, 307},
        {1009, 256, 0, 45, 18},
        {1008, 152, 3, 103, 12},
        {1006, 105, 0, 45, 18},
        {1007, 0, 3, 105, 12},
        {1018, 133, 385, 36, 15},
        {1065, 115, 385, 16, 16},
        {1073, 0, 386, 113, 14},
        {1074, 172, 386, 132, 14}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sideBySideLayout(c.cx, c.cy, c.panelOpen), c.expected);
  }
}

TEST(SideBySideLayout, OddWidthPutsTheRightListAtHalfTheWidthRoundedDown) {
  for (const bool open : {false, true}) {
    const auto right = placeOf(sideBySideLayout(301, 300, open), 1032);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->x, 150);
    EXPECT_EQ(right->width, 150);
  }
}

TEST(SideBySideLayout, OpenPanelShortensOnlyTheListsAndTheDivider) {
  for (const auto& [cx, cy] : {std::pair{800, 600}, std::pair{301, 401}, std::pair{120, 90}}) {
    SCOPED_TRACE(testing::Message() << cx << " x " << cy);
    const auto closed = sideBySideLayout(cx, cy, false);
    const auto open = sideBySideLayout(cx, cy, true);
    ASSERT_EQ(idsOf(closed), idsOf(open));
    for (const ControlPlace& c : closed) {
      ControlPlace expected = c;
      if (c.id == 1031 || c.id == 1032) expected.height -= 60;
      if (c.id == 1128) expected.height -= 62;
      EXPECT_EQ(*placeOf(open, c.id), expected);
    }
    // The etched line 1104 belongs to the panel, which shows it where it stands.
    EXPECT_FALSE(placeOf(open, 1104));
  }
}

TEST(StackedLayout, PlacesEveryControlFromHalfTheHeight) {
  const std::vector<LayoutCase> cases = {
      {"even size, panel closed", 640, 480, false,
       {{1032, 0, 260, 640, 200},
        {1074, 2, 465, 600, 12},
        {1064, 0, 238, 640, 2},
        {1009, 595, 240, 45, 18},
        {1065, 577, 240, 16, 16},
        {1008, 2, 243, 575, 12},
        {1031, 0, 18, 640, 203},
        {1006, 595, 0, 45, 18},
        {1007, 0, 3, 595, 12},
        {1018, 600, 464, 40, 15},
        {1073, 0, 223, 640, 12}}},
      {"even size, panel open", 640, 480, true,
       {{1104, 0, 409, 640, 2},
        {1032, 0, 260, 640, 135},
        {1074, 2, 395, 580, 12},
        {1064, 0, 238, 640, 2},
        {1009, 595, 240, 45, 18},
        {1065, 577, 240, 16, 16},
        {1008, 2, 243, 575, 12},
        {1031, 0, 18, 640, 203},
        {1006, 595, 0, 45, 18},
        {1007, 0, 3, 595, 12},
        {1018, 600, 464, 40, 15},
        {1073, 0, 223, 640, 12}}},
      {"odd size, panel closed: v rounds down", 641, 481, false,
       {{1032, 0, 260, 641, 200},
        {1074, 2, 466, 601, 12},
        {1064, 0, 238, 641, 2},
        {1009, 596, 240, 45, 18},
        {1065, 578, 240, 16, 16},
        {1008, 2, 243, 576, 12},
        {1031, 0, 18, 641, 203},
        {1006, 596, 0, 45, 18},
        {1007, 0, 3, 596, 12},
        {1018, 601, 465, 40, 15},
        {1073, 0, 223, 641, 12}}},
      {"odd size, panel open", 641, 481, true,
       {{1104, 0, 410, 641, 2},
        {1032, 0, 260, 641, 135},
        {1074, 2, 396, 581, 12},
        {1064, 0, 238, 641, 2},
        {1009, 596, 240, 45, 18},
        {1065, 578, 240, 16, 16},
        {1008, 2, 243, 576, 12},
        {1031, 0, 18, 641, 203},
        {1006, 596, 0, 45, 18},
        {1007, 0, 3, 596, 12},
        {1018, 601, 465, 40, 15},
        {1073, 0, 223, 641, 12}}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(stackedLayout(c.cx, c.cy, c.panelOpen), c.expected);
  }
}

TEST(StackedLayout, OpenPanelTakes65PixelsFromPaneOneAndLiftsItsStatusLine) {
  for (const auto& [cx, cy] : {std::pair{640, 480}, std::pair{641, 481}, std::pair{300, 201}}) {
    SCOPED_TRACE(testing::Message() << cx << " x " << cy);
    const auto closed = stackedLayout(cx, cy, false);
    const auto open = stackedLayout(cx, cy, true);
    const auto list1Closed = placeOf(closed, 1032);
    const auto list1Open = placeOf(open, 1032);
    ASSERT_TRUE(list1Closed && list1Open);
    EXPECT_EQ(list1Closed->height - list1Open->height, 65);
    EXPECT_EQ(list1Open->y, list1Closed->y);
    const auto statusOpen = placeOf(open, 1074);
    ASSERT_TRUE(statusOpen);
    EXPECT_EQ(statusOpen->y, cy - 85);
    EXPECT_EQ(placeOf(closed, 1074)->y, cy - 15);
    // The line above the panel is placed only while the panel is open.
    EXPECT_FALSE(placeOf(closed, 1104));
    EXPECT_EQ(placeOf(open, 1104), (ControlPlace{1104, 0, cy - 71, cx, 2}));
    // Pane 0 and the controls between the lists do not move.
    for (const int id : {1031, 1064, 1009, 1065, 1008, 1006, 1007, 1018, 1073})
      EXPECT_EQ(placeOf(open, id), placeOf(closed, id)) << id;
  }
}

TEST(StackedLayout, PaneOneSitsBelowTheDividerWhateverTheParityOfTheHeight) {
  for (const int cy : {400, 401}) {
    const auto places = stackedLayout(500, cy, false);
    EXPECT_EQ(placeOf(places, 1064)->y, 198);
    EXPECT_EQ(placeOf(places, 1032)->y, 220);
  }
}

TEST(OneListLayout, PanelTakes95PixelsWhileOpenAnd45Otherwise) {
  struct Case {
    int cx, cy;
    bool open;
    ControlSize expected;
  };
  for (const Case& c : {Case{800, 600, true, {1031, 800, 505}}, Case{801, 601, true, {1031, 801, 506}},
                        Case{800, 600, false, {1031, 800, 555}}, Case{0, 0, true, {1031, 0, -95}}}) {
    const ControlSize got = oneListLayout(c.cx, c.cy, c.open);
    EXPECT_EQ(got, c.expected) << c.cx << " x " << c.cy << (c.open ? " open" : " closed") << ": " << got.width
                               << " x " << got.height;
  }
}

TEST(BrowserTemplate, ByMultiple) {
  EXPECT_EQ(browserTemplate(Layout::OneList), 221);
  EXPECT_EQ(browserTemplate(Layout::SideBySide), 223);
  EXPECT_EQ(browserTemplate(Layout::Stacked), 224);
  EXPECT_EQ(browserTemplate(static_cast<Layout>(5)), 224);
  EXPECT_EQ(browserTemplate(static_cast<Layout>(-1)), 224);
}

}  // namespace
}  // namespace kestrune
