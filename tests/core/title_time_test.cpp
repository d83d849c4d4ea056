#include "app/title_time.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrune {
namespace {

struct Case {
  const char16_t* title;
  std::optional<std::int32_t> expected;
};

std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(TitleTime, ReadsPositionTitles) {
  const Case cases[] = {
      {u"12:05 - x", 725},
      {u"01:30 - Intro - Blue Road", 90},
      {u"3:15 - Live", 195},  // a song's own tag title that reads so
      {u"00:00 - a", 0},
      {u"0:5 - a", 5},          // one digit of seconds
      {u"1:99 - a", 159},       // two digits, not checked against 59
      {u"  \t12:05 - x", 725},  // blanks before the minutes
      {u"12:05-x", 725},        // no blanks around the dash
      {u"12:05   -\t\r\n  x", 725},
      {u"12:05 --", 725},  // the name may start with anything not blank
      {u"12:05 - \u00e9t\u00e9", 725},
      {u"0000000000000000000012:05 - x", 725},  // leading zeros are not an overflow
      {u"35791394:07 - x", 2147483647},         // the largest time
  };
  for (const Case& c : cases) EXPECT_EQ(titleSeconds(c.title), c.expected) << narrow(c.title);
}

TEST(TitleTime, RefusesOtherTitles) {
  const Case cases[] = {
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"Blue Road", std::nullopt},
      {u"12:05", std::nullopt},        // no dash
      {u"12:05 ", std::nullopt},
      {u"12:05 -", std::nullopt},      // no name
      {u"12:05 -   \t", std::nullopt}, // only blanks after the dash
      {u"12:05 x", std::nullopt},      // no dash
      {u"12:055 - x", std::nullopt},   // three digits of seconds
      {u"12: 05 - x", std::nullopt},   // seconds straight after the colon
      {u"12 :05 - x", std::nullopt},
      {u":05 - x", std::nullopt},      // no minutes
      {u"12: - x", std::nullopt},      // no seconds
      {u"12.05 - x", std::nullopt},
      {u"-1:05 - x", std::nullopt},    // a whole number, no sign
      {u"+1:05 - x", std::nullopt},
      {u"x12:05 - x", std::nullopt},
      {u"35791394:08 - x", std::nullopt},  // past 32 bits of seconds
      {u"99999999999999999999999:00 - x", std::nullopt},
      {u"\u0661\u0662:05 - x", std::nullopt},  // only ASCII digits
  };
  for (const Case& c : cases) EXPECT_EQ(titleSeconds(c.title), c.expected) << narrow(c.title);
}

TEST(TitleTime, ReadsOnlyTheGivenView) {
  const std::u16string text = u"12:05 - x";
  EXPECT_EQ(titleSeconds(std::u16string_view(text).substr(0, 8)), std::nullopt);  // "12:05 - "
  EXPECT_EQ(titleSeconds(std::u16string_view(text).substr(0, 4)), std::nullopt);  // "12:0"
  EXPECT_EQ(titleSeconds(std::u16string_view(u"12:05 - x\0", 10)), 725);
}

// A track start seeks only to a time that the song's stored positions hold:
// a song whose own tag title reads like a position plays from its start.
TEST(TitleTime, SeeksOnlyToAStoredPosition) {
  struct SeekCase {
    const char16_t* title;
    const char16_t* parts;  // the song's parts string, empty when it has none
    std::optional<std::int32_t> seek;
  };
  const SeekCase cases[] = {
      {u"01:30 - Intro - Band - Song", u"90|Intro|330|Drop", 90},
      {u"05:30 - Drop - Band - Song", u"90|Intro|330|Drop", 330},
      {u"62:05 - x - Song", u"3725|x", 3725},
      {u"01:30 -  - Song", u"|90||", 90},         // a position without a name
      {u"01:30 - Other - Song", u"90|Intro", 90},  // the time decides, not the name
      {u"3:10 - To Yuma", u"", std::nullopt},      // a tag title, no positions
      {u"3:10 - To Yuma", u"60|Intro|300|End", std::nullopt},  // positions at other times
      {u"3:10 - To Yuma", u"190|Yuma", 190},  // sent as a position in an earlier run
      {u"3:10 - To Yuma", u"60||190|b", std::nullopt},  // "190" stands as a name there
      {u"To Yuma", u"190|Yuma", std::nullopt},
      {u"12:055 - x", u"725|x", std::nullopt},
      // A stored negative time is a position at 0, and its row's title says so.
      {u"00:00 - bad - Song", u"-1|bad|30|ok", 0},
      {u"00:30 - ok - Song", u"-1|bad|30|ok", 30},
  };
  for (const SeekCase& c : cases)
    EXPECT_EQ(positionSeekSeconds(c.title, c.parts), c.seek) << narrow(c.title) << " / " << narrow(c.parts);
}

}  // namespace
}  // namespace kestrune
