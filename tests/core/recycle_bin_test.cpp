/*
 * Checks the root taken from a path and the two texts around deleting: the question asked before
 * files go for good, and the line that sums up the result. Tables pair each input with its exact
 * expected text. UTF-16 results are narrowed first, so that a failure prints as plain text.
 */
#include "fileops/recycle_bin.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

// Cuts each unit down to one char, which keeps the text intact only for ASCII; a case with other
// letters would need a real conversion.
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(RecycleBin, TheRootOfAPathIsItsDriveOrItsShare) {
  struct Case {
    std::u16string_view path, root;
  };
  // A root ends in a backslash, even where the path stops at the share, and the drive letter keeps
  // its case. An empty server or share name gives an empty root.
  const Case cases[] = {
      {u"C:\\Music\\a.mp3", u"C:\\"},
      {u"m:\\a.mp3", u"m:\\"},
      {u"C:/Music", u"C:\\"},
      {u"\\\\server\\share\\Music\\a.mp3", u"\\\\server\\share\\"},
      {u"\\\\server\\share", u"\\\\server\\share\\"},
      {u"\\\\server\\", u""},
      {u"\\\\server", u""},
      {u"\\\\\\share\\a", u""},
      {u"\\\\server\\\\a", u""},
      {u"\\\\?\\C:\\a.mp3", u""},
      {u"\\\\.\\C:\\a.mp3", u""},
      {u"C:a.mp3", u""},
      {u"Music\\a.mp3", u""},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(narrow(pathRoot(c.path)), narrow(c.root)) << narrow(c.path);
}

TEST(RecycleBin, TheQuestionCountsTheItemsInTheSingularForOne) {
  EXPECT_EQ(narrow(forGoodQuestionText(1)), "1 item cannot go to the Recycle Bin. Delete it for good?");
  EXPECT_EQ(narrow(forGoodQuestionText(3)), "3 items cannot go to the Recycle Bin. Delete them for good?");
  EXPECT_EQ(narrow(forGoodQuestionText(1234)), "1,234 items cannot go to the Recycle Bin. Delete them for good?");
  // Shift+Delete asks before what it deletes for good.
  EXPECT_EQ(narrow(forGoodQuestionText(1, true)), "Delete 1 item for good? This cannot be undone.");
  EXPECT_EQ(narrow(forGoodQuestionText(3, true)), "Delete 3 items for good? This cannot be undone.");
  EXPECT_EQ(narrow(forGoodQuestionText(1234, true)), "Delete 1,234 items for good? This cannot be undone.");
}

TEST(RecycleBin, TheResultSaysWhatWentForGood) {
  // The refused count follows from the other two: report(3, 2) has one refused.
  auto report = [](std::int32_t total, std::int32_t done, bool folders = false) {
    JobReport r;
    r.verb = JobVerb::Delete;
    r.total = total;
    r.done = done;
    r.refused = total - done;
    r.folders = folders;
    return r;
  };
  struct Case {
    const char* what;
    JobReport report;
    std::int32_t forGood;
    bool declined;
    const char* text;
  };
  // The declined report also counts three refused, yet its text names none of them: the answer No
  // outranks the counts.
  const Case cases[] = {
      {"to the bin", report(3, 3), 0, false, "Deleted 3 files"},
      {"one for good", report(1, 1), 1, false, "Deleted 1 file for good"},
      {"all for good", report(3, 3, true), 3, false, "Deleted 3 items for good"},
      {"some for good", report(3, 3), 1, false, "Deleted 3 files, 1 deleted for good"},
      {"some refused", report(3, 2), 2, false, "2 deleted, 1 refused by the shell, 2 deleted for good"},
      {"none went", report(2, 0), 0, false, "0 deleted, 2 refused by the shell"},
      {"No at the question", report(3, 0), 0, true, "Nothing was deleted"},
  };
  for (const Case& c : cases) EXPECT_EQ(deleteResultText(c.report, c.forGood, c.declined), c.text) << c.what;
}

}  // namespace
}  // namespace kestrune
