#include "base/ascii.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

struct FoldCase {
  std::u16string_view a, b;
  int order;  // sign of compareFolded(a, b)
};

TEST(Ascii, FoldsOnlyLettersAToZ) {
  const FoldCase cases[] = {
      {u"ABC", u"abc", 0},
      {u"Zebra", u"zebra", 0},
      {u"\u00C4", u"\u00E4", -1},  // Ä and ä stay distinct: only A-Z fold
      {u"\u0416", u"\u0436", -1},  // Cyrillic Ж / ж likewise
      {u"[", u"a", -1},            // '[' follows 'Z' but precedes folded 'a'
      {u"_", u"A", -1},            // '_' (0x5F) sorts before folded 'a' (0x61)
      {u"ab", u"ABC", -1},
      {u"", u"", 0},
      {u"b", u"A", 1},
  };
  for (const auto& c : cases) {
    const int r = compareFolded(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.order) << std::string(c.a.begin(), c.a.end());
    EXPECT_EQ(equalsFolded(c.a, c.b), c.order == 0);
    const int back = compareFolded(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.order);
  }
}

}  // namespace
}  // namespace kestrune
