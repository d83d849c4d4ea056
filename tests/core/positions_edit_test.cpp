/*
 * Table test of mergeParts as a three-way merge: the user's changes from the shown text to the
 * typed text are carried over to the store's current text.
 */
#include "dialogs/positions_edit.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

// Cuts each UTF-16 unit to one char for readable failures, so the table must stay ASCII: other
// characters could compare equal after the cut.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(PositionsEdit, TheUsersEditGoesOverTheStoresCurrentText) {
  struct Case {
    const char* why;
    // shown is the common base of typed and current; saved is the expected merge.
    std::u16string shown, typed, current, saved;
  };
  // With "60|b" retyped as "61|b" over an empty store, the removal finds nothing and the addition
  // still lands.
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
  };
  for (const Case& c : cases) EXPECT_EQ(narrow(mergeParts(c.shown, c.typed, c.current)), narrow(c.saved)) << c.why;
}

}  // namespace
}  // namespace kestrune
