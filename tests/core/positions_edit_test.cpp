/*
 * Merges what a user typed into a song's positions with the text the store holds by then, and
 * checks the result as a string and as the rows read back from it. A last table checks the
 * question asked before the positions of several songs are deleted. The tests share nothing but
 * the small narrowing helper.
 */
#include "dialogs/positions_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "positions/positions.h"

namespace kestrune {
namespace {

// Enough for the ASCII of these tables. A wider character would lose its high byte, so that U+0161
// would compare equal to "a".
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(PositionsEdit, TheUsersEditGoesOverTheStoresCurrentText) {
  struct Case {
    const char* why;
    // The edit is the step from shown to typed, and it is replayed on current. With 90|a|60|b
    // shown, 7|mine typed behind it and 60|b gone from the store, only 7|mine is new: 90|a|7|mine.
    std::u16string shown, typed, current, saved;
  };
  const Case cases[] = {
      {"nothing changed elsewhere: what was typed, as typed", u"90|a", u"90|a|0120|b", u"90|a", u"90|a|0120|b"},
      {"nothing typed: the store's text", u"90|a", u"90|a", u"90|a|5|added", u"90|a|5|added"},
      {"a position added elsewhere stays", u"90|a", u"90|renamed", u"90|a|5|added", u"90|renamed|5|added"},
      {"a position deleted elsewhere stays deleted", u"90|a|60|b", u"90|a|60|b|7|mine", u"90|a", u"90|a|7|mine"},
      {"both added the same position: once", u"90|a", u"90|a|5|x", u"90|a|5|x|6|y", u"90|a|5|x|6|y"},
      {"the user deleted what was also deleted elsewhere", u"90|a|60|b", u"90|a|3|c", u"90|a", u"90|a|3|c"},
      {"the user changed a position deleted elsewhere: the change stays", u"60|b", u"61|b", u"", u"61|b"},
      {"repeats count one by one", u"1|x|1|x", u"1|x|1|x|2|y", u"1|x", u"1|x|2|y"},
      {"the user emptied the field while a position came", u"90|a", u"", u"90|a|5|added", u"5|added"},
      // An empty name is stored as one blank, a name of blanks only with one
      // blank more: the merge writes them so, or the next time would be read
      // as the name of the time before it.
      {"an empty name, edited while a position came", u"60| |120|b", u"60| |120|bb", u"60| |120|b|180|c",
       u"60| |120|bb|180|c"},
      {"names of blanks only keep their blanks", u"60|  |120|b", u"60|  |120|c", u"60|  |120|b|5| ",
       u"60|  |120|c|5| "},
      {"a last time typed without a name", u"60|a", u"60|a|90", u"60|a|5|x", u"60|a|90| |5|x"},
  };
  for (const Case& c : cases) EXPECT_EQ(narrow(mergeParts(c.shown, c.typed, c.current)), narrow(c.saved)) << c.why;
}

// What the browser then shows for the merged song of the example above.
TEST(PositionsEdit, TheMergedSongShowsEveryPositionWithItsOwnName) {
  // The blank after 60 reads back as an empty name. Without it, 120 would be read as the name of
  // 60.
  std::vector<std::u16string> rows;
  for (const SongPosition& p : readParts(mergeParts(u"60| |120|b", u"60| |120|bb", u"60| |120|b|180|c")))
    rows.push_back(positionRowText(p.seconds, p.name));
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"01:00 - ", u"02:00 - bb", u"03:00 - c"}));
}

// One song has a wording without a number. 999 and 1000 stand on both sides of the first comma,
// and 1234567 needs two.
TEST(PositionsEdit, DeleteAllAsksWithTheCountGrouped) {
  struct Case {
    std::int32_t songs;
    const char16_t* question;
  };
  const Case cases[] = {
      {1, u"Delete the positions of the only song?"},
      {2, u"Delete the positions of all 2 songs?"},
      {999, u"Delete the positions of all 999 songs?"},
      {1000, u"Delete the positions of all 1,000 songs?"},
      {1234, u"Delete the positions of all 1,234 songs?"},
      {1234567, u"Delete the positions of all 1,234,567 songs?"},
  };
  for (const Case& c : cases) EXPECT_EQ(narrow(deleteAllQuestion(c.songs)), narrow(c.question)) << c.songs;
}

}  // namespace
}  // namespace kestrune
