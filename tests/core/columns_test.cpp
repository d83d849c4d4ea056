/*
 * Checks the map from display index to column, the titles read through it and the widths computed
 * from it. Each test fills an Options, hands it to buildColumnMap, and then asks the lookups,
 * columnTitle or resetWidths about the result. The map is a snapshot: a flag changed later shows
 * up in it after the next build, so the build comes before the calls that take the map. Titles and
 * widths read the options as well, and resetWidths writes its result back into them.
 */
#include "model/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using C = ColumnId;

// Options with every optional column off (the defaults show size and created).
Options noColumns() {
  Options o;
  // The flags are separate members, so the loop goes through pointers to members. A new optional
  // column has to join this list and the one in allColumns(); left out here, it keeps its default
  // and can turn up in tests that expect it off.
  for (std::uint8_t Options::*flag :
       {&Options::showTrackNumber, &Options::showSize, &Options::showLength, &Options::showBitrate, &Options::showAlbum,
        &Options::showYear, &Options::showGenre, &Options::showCreated, &Options::showPlayCount, &Options::showPlayLength,
        &Options::showFirstPlayed, &Options::showLastPlayed})
    o.*flag = 0;
  return o;
}

Options allColumns() {
  Options o = noColumns();
  for (std::uint8_t Options::*flag :
       {&Options::showTrackNumber, &Options::showSize, &Options::showLength, &Options::showBitrate, &Options::showAlbum,
        &Options::showYear, &Options::showGenre, &Options::showCreated, &Options::showPlayCount, &Options::showPlayLength,
        &Options::showFirstPlayed, &Options::showLastPlayed})
    o.*flag = 1;
  return o;
}

// The shown columns, up to the first empty slot; checks that every slot
// after it is empty too.
std::vector<C> shown(const ColumnMap& map) {
  std::vector<C> out;
  std::size_t i = 0;
  // A full map has no empty slot, so the index is checked before the slot is read. The second loop
  // carries on from the same i.
  for (; i < kColumnSlots && map.slots[i] != C::None; ++i) out.push_back(map.slots[i]);
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
  // function that returns one.
  for (; i < kColumnSlots; ++i) EXPECT_EQ(map.slots[i], C::None) << "slot " << i;
  return out;
}

TEST(ColumnMap, FollowsTheDisplayOrder) {
  struct Case {
    const char* what;
    Options options;
    bool companion;
    std::vector<C> expected;
  };
  Options lastAndFirst = noColumns();
  lastAndFirst.showFirstPlayed = 1;
  lastAndFirst.showLastPlayed = 1;
  Options sparse = noColumns();
  sparse.showYear = 1;
  sparse.showSize = 1;
  sparse.showPlayLength = 1;
  // The companion outranks the flags: without it PlayCount, PlayLength, LastPlayed and FirstPlayed
  // are dropped even when their flags are 1.
  const Case cases[] = {
      {"nothing optional", noColumns(), true, {C::Name}},
      {"everything, companion present", allColumns(), true,
       {C::Name, C::Track, C::Size, C::Length, C::Bitrate, C::Album, C::Year, C::Genre, C::Created, C::PlayCount,
        C::PlayLength, C::LastPlayed, C::FirstPlayed}},
      {"everything, companion absent", allColumns(), false,
       {C::Name, C::Track, C::Size, C::Length, C::Bitrate, C::Album, C::Year, C::Genre, C::Created}},
      {"last played before first played", lastAndFirst, true, {C::Name, C::LastPlayed, C::FirstPlayed}},
      {"statistics columns without the companion", lastAndFirst, false, {C::Name}},
      {"gaps close up", sparse, true, {C::Name, C::Size, C::Year, C::PlayLength}},
  };
  for (const Case& c : cases) {
    ColumnMap map;
    buildColumnMap(map, c.options, c.companion);
    EXPECT_EQ(shown(map), c.expected) << c.what;
  }
}

TEST(ColumnMap, RebuildingDropsColumnsSwitchedOff) {
  ColumnMap map;
  // The first build fills 13 slots and the second needs two, so slots 2 to 12 must be emptied
  // again. A leftover would either lengthen the list or fail the empty-slot check in shown().
  buildColumnMap(map, allColumns(), true);
  Options o = noColumns();
  o.showGenre = 1;
  buildColumnMap(map, o, true);
  EXPECT_EQ(shown(map), (std::vector<C>{C::Name, C::Genre}));
  EXPECT_EQ(indexOf(map, C::FirstPlayed), -1);
}

TEST(ColumnMap, LooksUpBothWays) {
  ColumnMap map;
  Options o = noColumns();
  o.showTrackNumber = 1;
  o.showYear = 1;
  o.showCreated = 1;
  buildColumnMap(map, o, false);
  // The map holds Name, Track, Year and Created at 0 to 3, so index 4 is the first empty slot.
  EXPECT_EQ(columnOf(map, 0), C::Name);
  EXPECT_EQ(columnOf(map, 2), C::Year);
  EXPECT_EQ(columnOf(map, 4), C::None);
  for (std::int32_t outside : {-1, 15, 1000}) EXPECT_EQ(columnOf(map, outside), C::None) << outside;
  EXPECT_EQ(indexOf(map, C::Name), 0);
  EXPECT_EQ(indexOf(map, C::Created), 3);
  EXPECT_EQ(indexOf(map, C::Length), -1);
  EXPECT_EQ(indexOf(map, C::None), -1);  // the empty slots do not count as a column
}

TEST(ColumnTitle, NamesTheColumnAtEachIndex) {
  ColumnMap map;
  Options o = allColumns();
  buildColumnMap(map, o, true);
  const std::u16string expected[] = {u"Filename", u"#",        u"Size",     u"Length",      u"Bitrate",
                                     u"Album",    u"Year",     u"Genre",    u"Created",     u"Play #",
                                     u"Play len", u"Last played", u"First played", u" ", u" "};
  // The expected array has 15 entries, 13 titles and two blanks, and is read up to kColumnSlots:
  // more slots need more entries here.
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(kColumnSlots); ++i)
    EXPECT_TRUE(columnTitle(map, o, i) == expected[i]) << "index " << i;
  EXPECT_TRUE(columnTitle(map, o, -1) == u" ");
  // No rebuild is needed for this one: the flag changes the title of the name column, not which
  // columns are shown.
  o.showSongTitles = 1;
  EXPECT_TRUE(columnTitle(map, o, 0) == u"Title");

  // The options in o still have the optional columns on, so the blank at index 1 can come only
  // from the map.
  buildColumnMap(map, noColumns(), true);
  EXPECT_TRUE(columnTitle(map, o, 1) == u" ");
}

TEST(ResetWidths, ComputesTheNameColumnFromWhatIsLeft) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t Options::*> on;
    std::int32_t layout;
    std::int32_t window;
    std::vector<std::int32_t> widths;  // by display index, name first
  };
  // The name column gets the list's width less the other columns and 20, but at least 160. One
  // list of 800: 800 - 25 - 72 - 45 - 20 = 638. Side by side, each list has half: 700 / 2 - 110 -
  // 93 - 20 = 127, raised to 160.
  const Case cases[] = {
      {"one list", {&Options::showTrackNumber, &Options::showSize, &Options::showLength}, 0, 800, {638, 25, 72, 45}},
      {"side by side, raised to the floor", {&Options::showAlbum, &Options::showGenre}, 1, 700, {160, 110, 93}},
      {"side by side halves, rounding toward zero", {&Options::showSize}, 1, 1001, {500 - 72 - 20, 72}},
      {"one above the other keeps the whole width", {&Options::showSize}, 2, 1000, {1000 - 72 - 20, 72}},
      {"exactly the floor", {}, 0, 180, {160}},
      {"no window yet", {&Options::showYear}, 0, 0, {160, 36}},
      {"every column",
       {&Options::showTrackNumber, &Options::showSize, &Options::showLength, &Options::showBitrate, &Options::showAlbum,
        &Options::showYear, &Options::showGenre, &Options::showCreated, &Options::showPlayCount, &Options::showPlayLength,
        &Options::showFirstPlayed, &Options::showLastPlayed},
       0,
       2000,
       {1164, 25, 72, 45, 45, 110, 36, 93, 100, 40, 50, 100, 100}},
  };
  for (const Case& c : cases) {
    Options o = noColumns();
    for (auto flag : c.on) o.*flag = 1;
    o.layout = static_cast<Layout>(c.layout);
    // 7 is a width that no case computes, so an entry that resetWidths leaves alone can be told
    // from one it wrote.
    o.columnWidths.fill(7);
    ColumnMap map;
    buildColumnMap(map, o, true);
    resetWidths(map, o, c.window);
    EXPECT_TRUE(o.widthsChanged) << c.what;
    for (std::size_t i = 0; i < o.columnWidths.size(); ++i) {
      // Widths of display indexes that show nothing stay as they were.
      const std::int32_t want = i < c.widths.size() ? c.widths[i] : 7;
      EXPECT_EQ(o.columnWidths[i], want) << c.what << ", index " << i;
    }
  }
}

TEST(ResetWidths, WidthsFollowTheDisplayIndexNotTheColumn) {
  Options o = noColumns();
  o.showSize = 1;
  ColumnMap map;
  buildColumnMap(map, o, false);
  resetWidths(map, o, 800);
  EXPECT_EQ(o.columnWidths[1], 72);

  o.showTrackNumber = 1;  // now "#" stands second and size third
  // The map has to be rebuilt before the widths are reset, or 72 would stay at index 1, where "#"
  // now stands.
  buildColumnMap(map, o, false);
  resetWidths(map, o, 800);
  EXPECT_EQ(o.columnWidths[1], 25);
  EXPECT_EQ(o.columnWidths[2], 72);
  EXPECT_EQ(o.columnWidths[0], 800 - 25 - 72 - 20);
}

}  // namespace
}  // namespace kestrune
