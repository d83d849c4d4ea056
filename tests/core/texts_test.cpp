#include "base/texts.h"

#include <gtest/gtest.h>

#include "resources/resource_ids.h"

namespace kestrune {
namespace {

// The table made from the resource script is what the tests read.
TEST(Texts, TheScriptsTextsAreInstalled) {
  EXPECT_TRUE(text(IDS_COLUMN_FILENAME) == u"Filename");
  EXPECT_TRUE(text(IDS_MENU_ENQUEUE_AND_PLAY) == u"Enqueue&&play");
  EXPECT_TRUE(text(1).empty());  // no such id
}

std::u16string_view pattern(int) { return u"%1 of %2 moved (100%%), %3 %9 %x %"; }

TEST(Texts, FormattingPutsEachArgumentAtItsPlace) {
  const TextLookup script = installTexts(&pattern);
  EXPECT_TRUE(formatText(0, {u"12", u"3,000", u"now"}) == u"12 of 3,000 moved (100%), now  %x %");
  EXPECT_TRUE(formatText(0, {}) == u" of  moved (100%),   %x %");
  installTexts(nullptr);
  EXPECT_TRUE(text(IDS_COLUMN_FILENAME).empty());
  EXPECT_TRUE(formatText(IDS_COLUMN_FILENAME, {u"a"}).empty());
  installTexts(script);
}

}  // namespace
}  // namespace kestrune
