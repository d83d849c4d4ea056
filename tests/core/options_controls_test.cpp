#include "dialogs/options_controls.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrune {
namespace {

int checkedFor(const Options& o, std::int32_t Options::*setting) {
  int checked = 0;
  for (const RadioControl& r : radioControls())
    if (r.setting == setting && o.*setting == r.value) ++checked;
  return checked;
}

TEST(OptionsControls, EveryOfferedValueChecksOneButtonAndAnyOtherNone) {
  struct Case {
    std::int32_t Options::*setting;
    std::vector<std::int32_t> offered;
    std::vector<std::int32_t> others;
  };
  const Case cases[] = {
      {&Options::sortcol, {0, 1, 2, 3, 6, 8, 13}, {4, 5, 7, 9, 12, -1}},
      {&Options::sortdir, {0, 1}, {2, -1}},
      {&Options::multiple, {0, 1, 2}, {5, -1}},
      {&Options::dca, {0, 1, 2}, {3}},
      {&Options::posicon, {0, 1, 2}, {3, -1}},
  };
  for (const Case& c : cases) {
    Options o;
    for (std::int32_t v : c.offered) {
      o.*c.setting = v;
      EXPECT_EQ(checkedFor(o, c.setting), 1) << v;
    }
    for (std::int32_t v : c.others) {
      o.*c.setting = v;
      EXPECT_EQ(checkedFor(o, c.setting), 0) << v;
    }
  }
}

TEST(OptionsControls, EachControlHasOneMeaning) {
  std::set<int> ids;
  for (const FlagControl& f : flagControls()) EXPECT_TRUE(ids.insert(f.id).second) << f.id;
  for (const RadioControl& r : radioControls()) EXPECT_TRUE(ids.insert(r.id).second) << r.id;
  for (int id : kCompanionControls) EXPECT_TRUE(ids.count(id)) << id;
  // No two check boxes write the same setting.
  const auto& flags = flagControls();
  for (std::size_t i = 0; i < flags.size(); ++i)
    for (std::size_t j = i + 1; j < flags.size(); ++j) EXPECT_NE(flags[i].setting, flags[j].setting) << flags[i].id;
}

TEST(OptionsControls, WithoutTheCompanionTheRatingSortBecomesTheFileName) {
  struct Case {
    std::int32_t sortcol;
    bool companion;
    std::int32_t shown;
  };
  const Case cases[] = {{13, false, 0}, {13, true, 13}, {4, false, 4}, {8, false, 8}};
  for (const Case& c : cases) {
    Options o;
    o.sortcol = c.sortcol;
    settleSortKey(o, c.companion);
    EXPECT_EQ(o.sortcol, c.shown) << c.sortcol << " " << c.companion;
  }
}

}  // namespace
}  // namespace kestrune
