// The inline panel's names, paths and times.
#include "browser/panel.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

// A dot is refused only where it ends the name, which also covers "." and ".."; leading and inner
// dots pass, as do letters outside ASCII.
TEST(Panel, NamesTheFileManagerWouldTake) {
  const struct {
    std::u16string_view name;
    bool ok;
  } cases[] = {
      {u"New folder", true}, {u"a.b.c", true},  {u"Ünïcode 日本", true}, {u".hidden", true},
      {u"", false},          {u".", false},     {u"..", false},         {u"a\\b", false},
      {u"a/b", false},       {u"C:x", false},   {u"a*", false},         {u"a?", false},
      {u"\"q\"", false},     {u"<a>", false},   {u"a|b", false},        {u"ends ", false},
      {u"ends.", false},     {u"tab\tin", false},
  };
  for (const auto& c : cases) EXPECT_EQ(acceptableName(c.name), c.ok) << std::string(c.name.begin(), c.name.end());
}

TEST(Panel, PathsInTheFolderFitAFullPath) {
  EXPECT_EQ(pathInFolder(u"C:\\Music\\", u"Rock"), u"C:\\Music\\Rock");
  EXPECT_EQ(pathInFolder(u"C:\\Music", u"Rock"), u"C:\\Music\\Rock");
  EXPECT_FALSE(pathInFolder(u"C:\\Music\\", u"..").has_value());
  const std::u16string folder = u"C:\\" + std::u16string(200, u'f') + u"\\";  // 204 characters
  // 204 + 55 = 259 characters is the longest path given back; one more character gives no path at
  // all.
  EXPECT_EQ(pathInFolder(folder, std::u16string(55, u'n'))->size(), 259u);
  EXPECT_FALSE(pathInFolder(folder, std::u16string(56, u'n')).has_value()) << "never cut";
}

TEST(Panel, PositionTimesAndTheCurrentFields) {
  EXPECT_EQ(positionTime(u"2", u"05"), 125);
  EXPECT_EQ(positionTime(u"1", u"75"), 135) << "seconds of 60 or more add up";
  EXPECT_EQ(positionTime(u"", u""), 0);
  // Text without leading digits counts as 0, and digits count up to the first other character, so
  // "7s" is 7.
  EXPECT_EQ(positionTime(u"x", u"7s"), 7);
  EXPECT_EQ(positionTime(u"-3", u"0"), 0) << "a pasted sign is no digit";
  // A time too large for a signed 32-bit number stops at the largest one instead of wrapping.
  EXPECT_EQ(positionTime(u"99999999999", u"0"), 2147483647);
  const struct {
    std::int64_t ms;
    std::u16string_view minutes, seconds;
  } cases[] = {{0, u"0", u"00"}, {-500, u"0", u"00"}, {125999, u"2", u"05"}, {3600000, u"60", u"00"}};
  // Part seconds are dropped, not rounded: 125999 ms is 125 whole seconds, so 2 and 05. Negative
  // times show as zero, and minutes run past 59 because there is no field for hours.
  for (const auto& c : cases) {
    const TimeFields f = currentTimeFields(c.ms);
    EXPECT_EQ(f.minutes, c.minutes) << c.ms;
    EXPECT_EQ(f.seconds, c.seconds) << c.ms;
  }
}

}  // namespace
}  // namespace kestrune
