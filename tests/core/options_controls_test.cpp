/*
 * Checks the tables that tie the option controls to the fields of Options. A radio button counts
 * as checked when its table value equals the value radioValue reads from the record, so the tests
 * write with setRadioValue and count the matches. Further tests compare control ids across both
 * tables and check the sort column that settleSortKey leaves behind.
 */
#include "dialogs/options_controls.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrune {
namespace {

// A result of 1 means the stored value has its one button and 0 that no button offers it; 2 or
// more would mean two buttons of the group share a value.
int checkedFor(const Options& o, RadioSetting setting) {
  int checked = 0;
  for (const RadioControl& r : radioControls())
    if (r.setting == setting && radioValue(o, setting) == r.value) ++checked;
  return checked;
}

TEST(OptionsControls, EveryOfferedValueChecksOneButtonAndAnyOtherNone) {
  struct Case {
    RadioSetting setting;
    std::int32_t (*field)(const Options&);  // the setting as the record holds it
    std::vector<std::int32_t> offered;
    std::vector<std::int32_t> others;
  };
  const Case cases[] = {
      {RadioSetting::SortColumn, [](const Options& o) { return o.sortColumn; }, {0, 1, 2, 3, 6, 8, 13}, {4, 5, 7, 9, 12, -1}},
      {RadioSetting::SortDirection, [](const Options& o) { return o.sortDirection; }, {0, 1}, {2, -1}},
      {RadioSetting::Layout, [](const Options& o) { return static_cast<std::int32_t>(o.layout); }, {0, 1, 2}, {5, -1}},
      {RadioSetting::DoubleClickAction, [](const Options& o) { return static_cast<std::int32_t>(o.doubleClickAction); },
       {0, 1, 2}, {3}},
      {RadioSetting::PositionIcon, [](const Options& o) { return static_cast<std::int32_t>(o.positionIcon); },
       {0, 1, 2}, {3, -1}},
  };
  for (const Case& c : cases) {
    // One record serves all values of a setting, so each write must replace the one before it.
    Options o;
    for (std::int32_t v : c.offered) {
      setRadioValue(o, c.setting, v);
      EXPECT_EQ(c.field(o), v) << "the button writes its own setting";
      EXPECT_EQ(checkedFor(o, c.setting), 1) << v;
    }
    for (std::int32_t v : c.others) {
      setRadioValue(o, c.setting, v);
      EXPECT_EQ(c.field(o), v) << "any value is kept as it is";
      EXPECT_EQ(checkedFor(o, c.setting), 0) << v;
    }
  }
}

TEST(OptionsControls, EachControlHasOneMeaning) {
  std::set<int> ids;
  for (const FlagControl& f : flagControls()) EXPECT_TRUE(ids.insert(f.id).second) << f.id;
  for (const RadioControl& r : radioControls()) EXPECT_TRUE(ids.insert(r.id).second) << r.id;
  // By now the set holds the ids of both tables, so a companion id that belongs to no flag or
  // radio control fails here.
  for (int id : kCompanionControls) EXPECT_TRUE(ids.count(id)) << id;
  // No two check boxes write the same setting.
  const auto& flags = flagControls();
  for (std::size_t i = 0; i < flags.size(); ++i)
    for (std::size_t j = i + 1; j < flags.size(); ++j) EXPECT_NE(flags[i].setting, flags[j].setting) << flags[i].id;
}

TEST(OptionsControls, WithoutTheCompanionTheRatingSortBecomesTheFileName) {
  struct Case {
    std::int32_t sortColumn;
    bool companion;
    std::int32_t shown;
  };
  // Only 13 without the companion changes, to 0. A value such as 4, which has no button, passes
  // through untouched.
  const Case cases[] = {{13, false, 0}, {13, true, 13}, {4, false, 4}, {8, false, 8}};
  for (const Case& c : cases) {
    Options o;
    o.sortColumn = c.sortColumn;
    settleSortKey(o, c.companion);
    EXPECT_EQ(o.sortColumn, c.shown) << c.sortColumn << " " << c.companion;
  }
}

}  // namespace
}  // namespace kestrune
