/*
 * Checks the decisions and the wording around file operations: which rows of a list go into a job,
 * how destination paths are written and compared, which panes show text or refresh, and where
 * playback resumes. The second group, FileJobTexts, covers the lines shown while a job runs and
 * when it ends, built from a verb, counts and a JobReport. Those texts come through a lookup that
 * can be swapped for the whole program, so the test that installs its own table must put the
 * earlier one back.
 */
#include "fileops/fileops.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/utf8.h"

namespace kestrune {
namespace {

// Cuts each UTF-16 unit down to one char, which keeps ASCII whole and nothing else. It serves
// failure messages only; compared texts go through utf8() below.
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// Rows of a visible list: a parent row, folders, songs and position rows.
struct Rows {
  // The list holds bare pointers, so the entries are owned here. Each sits in its own allocation
  // and keeps its address when this vector grows.
  std::vector<std::unique_ptr<FileEntry>> owned;
  EntryList list;
  // A position of -1 marks an ordinary row; 0 or more makes it a position inside the song of that
  // path.
  void add(EntryKind kind, std::u16string path, std::int32_t positionSeconds = -1) {
    auto e = std::make_unique<FileEntry>();
    e->kind = kind;
    e->path = std::move(path);
    e->positionSeconds = positionSeconds;
    // The pointer is taken before the move on the next line, which leaves e null.
    list.append(e.get());
    owned.push_back(std::move(e));
  }
};

TEST(FileOps, QualifyingRowsLeaveOutTheParentPositionsAndTheDropTarget) {
  Rows r;
  r.add(EntryKind::Parent, u"..");                 // 0
  r.add(EntryKind::Folder, u"C:\\m\\Sub");         // 1
  r.add(EntryKind::Song, u"C:\\m\\a.mp3");         // 2
  r.add(EntryKind::Song, u"C:\\m\\a.mp3", 90);     // 3: a position of a.mp3, at 0 s too below
  r.add(EntryKind::Song, u"C:\\m\\a.mp3", 0);      // 4
  r.add(EntryKind::Other, u"C:\\m\\notes.txt");    // 5
  r.add(EntryKind::Folder, u"C:\\m\\Target");      // 6
  struct Case {
    const char* what;
    // Selected row numbers, which the test hands to qualifyingRows as a yes-or-no question per
    // row.
    std::set<std::int32_t> selected;
    std::int32_t dropTarget;
    std::vector<std::int32_t> rows, deselect;
  };
  // Each selected row ends up in exactly one of the two lists: taken into the job, or to be
  // deselected. With rows 1, 2 and 6 selected and 6 as the drop target, 1 and 2 are taken and 6 is
  // deselected. A drop target that is not selected appears in neither.
  const Case cases[] = {
      {"everything, no drag", {0, 1, 2, 3, 4, 5, 6}, -1, {1, 2, 5, 6}, {0, 3, 4}},
      {"the drop target is not taken", {1, 2, 6}, 6, {1, 2}, {6}},
      {"only the parent and positions: an empty job", {0, 3, 4}, -1, {}, {0, 3, 4}},
      {"nothing selected", {}, 2, {}, {}},
      {"a position at 0 seconds is still a position", {4}, -1, {}, {4}},
  };
  for (const Case& c : cases) {
    const RowChoice choice =
        qualifyingRows(r.list, c.dropTarget, [&](std::int32_t row) { return c.selected.count(row) != 0; });
    EXPECT_EQ(choice.rows, c.rows) << c.what;
    EXPECT_EQ(choice.deselect, c.deselect) << c.what;
  }
}

TEST(FileOps, TheDestinationLosesOneSeparatorButARootStaysARootForTheShell) {
  struct Case {
    std::u16string_view given, job, shell;
  };
  // The job form drops one trailing separator, whichever slash it is, and the shell form adds a
  // backslash back for a bare drive: "e:/" becomes "e:" and then "e:\".
  const Case cases[] = {
      {u"D:\\Music\\", u"D:\\Music", u"D:\\Music"},
      {u"D:\\Music", u"D:\\Music", u"D:\\Music"},
      {u"D:\\", u"D:", u"D:\\"},  // "D:" alone would be the current folder of D
      {u"e:/", u"e:", u"e:\\"},
      {u"D:\\Music\\\\", u"D:\\Music\\", u"D:\\Music\\"},  // one separator only
      {u"\\\\server\\share\\", u"\\\\server\\share", u"\\\\server\\share"},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    const std::u16string job = jobDestination(c.given);
    EXPECT_EQ(job, c.job) << narrow(c.given);
    // The shell form is made from the job form, not from the given text, so this checks the two
    // steps in a row.
    EXPECT_EQ(shellDestination(job), c.shell) << narrow(c.given);
  }
}

TEST(FileOps, WhetherAnItemIsAlreadyThere) {
  struct Case {
    std::u16string_view destination, source;
    bool alreadyThere;
  };
  // The source's parent folder is compared as a whole, without regard to case or a trailing
  // separator. "C:\I" is a mere prefix of "C:\In" and does not match, and neither does a folder
  // below it.
  const Case cases[] = {
      {u"D:\\Music", u"C:\\In\\a.mp3", false},
      {u"D:", u"C:\\In\\a.mp3", false},
      {u"C:\\In", u"C:\\In\\a.mp3", true},
      {u"c:\\in", u"C:\\In\\a.mp3", true},  // the file system folds letter case
      {u"C:\\In\\", u"C:\\In\\a.mp3", true},
      {u"C:", u"C:\\a.mp3", true},
      {u"C:\\In\\Sub", u"C:\\In\\a.mp3", false},
      {u"C:\\I", u"C:\\In\\a.mp3", false},
      {u"C:\\In", u"C:\\In\\Sub", true},  // a folder too
  };
  // The table names the destination first, but the function takes the source first. Both are
  // string views, so a swap would compile.
  for (const Case& c : cases)
    EXPECT_EQ(alreadyInFolder(c.source, c.destination), c.alreadyThere)
        << narrow(c.source) << " to " << narrow(c.destination);
}

TEST(FileOps, StatusTextAndRefreshRule) {
  struct Case {
    bool copy, twoLists, unchanged;
    std::vector<int> panes;
    bool refresh;
  };
  // With two lists both panes get the text and a refresh follows in any case. With one list a copy
  // does neither, while a move writes to pane 0 and refreshes only when the last flag is true.
  const Case cases[] = {
      {false, true, true, {0, 1}, true},  {false, true, false, {0, 1}, true},
      {true, true, true, {0, 1}, true},   {true, true, false, {0, 1}, true},
      {false, false, true, {0}, true},    {false, false, false, {0}, false},
      {true, false, true, {}, false},     {true, false, false, {}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(movingTextPanes(c.copy, c.twoLists), c.panes) << c.copy << c.twoLists;
    EXPECT_EQ(refreshAfterMoveCopy(c.copy, c.twoLists, c.unchanged), c.refresh) << c.copy << c.twoLists << c.unchanged;
  }
}

TEST(FileOps, OtherDrivesAreAskedForTheSameKeyButTheSongsOwnDriveIsNot) {
  // "d:\" is the song's own drive in another case. "\\?\" and "F:" are not of the form letter,
  // colon, backslash, and are passed over.
  const std::vector<std::u16string> roots{u"C:\\", u"d:\\", u"E:\\", u"\\\\?\\", u"F:"};
  const std::vector<OtherCopy> copies = otherDriveCopies(u"D:\\Music\\a.mp3", roots);
  // ASSERT, because the lines below index into the vector.
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].root, 0u);
  EXPECT_EQ(copies[0].path, u"C:\\Music\\a.mp3");
  EXPECT_EQ(copies[1].root, 2u);
  EXPECT_EQ(copies[1].path, u"E:\\Music\\a.mp3");
  EXPECT_TRUE(otherDriveCopies(u"D:\\", roots).empty()) << "a root has no key";
  EXPECT_TRUE(otherDriveCopies(u"", roots).empty());
}

TEST(FileOps, TheResumeIsHalfASecondOnAndStaysInRange) {
  struct Case {
    int position, seek;
  };
  // A negative position counts as 0, hence 500 and not 499. The sum stops at the largest int:
  // 2147483400 + 500 would pass 2147483647, while 2147483000 + 500 still fits.
  for (const Case c : {Case{12000, 12500}, Case{0, 500}, Case{-1, 500}, Case{2147483647, 2147483647},
                       Case{2147483000, 2147483500}, Case{2147483400, 2147483647}})
    EXPECT_EQ(resumeMilliseconds(c.position), c.seek) << c.position;
}

TEST(FileJobTexts, ProgressNamesTheVerbTheItemAndTheTotal) {
  // The total decides between singular and plural, the last argument between files and items.
  // Thousands are set apart by commas.
  EXPECT_EQ(jobProgressText(JobVerb::Move, 1234, 10000, false), "Moving 1,234 of 10,000 files");
  EXPECT_EQ(jobProgressText(JobVerb::Copy, 1, 1, false), "Copying 1 of 1 file");
  EXPECT_EQ(jobProgressText(JobVerb::Delete, 3, 20, true), "Deleting 3 of 20 items");
  EXPECT_EQ(jobProgressText(JobVerb::AutoName, 2, 2, false), "Renaming 2 of 2 files");
}

// A translated table: each text is a whole sentence whose numbers stand
// where that language puts them, and every character of it reaches the
// line (carried as UTF-8, shown as UTF-16).
TextLookup scriptTexts = nullptr;
// Holds only the sentences the next test needs. Other ids go on to the lookup that was installed
// before, so scriptTexts must be set by the time such an id is asked for.
std::u16string_view translated(int id) {
  switch (id) {
    case IDS_PROGRESS_VERBS_0: return u"%2 Dateien: %1. wird verschoben";
    case IDS_PROGRESS_FILE_0: return u"Eine Datei: %1. wird verschoben";
    case IDS_DONE_ITEMS_2: return u"%1 Objekte gelöscht";
    case IDS_DONE_WORDS_0: return u"%1 verschoben";
    case IDS_EXISTS: return u"%1 übersprungen: Namen gibt es schon";
    case IDS_REPORT_JOIN: return u"%1 · %2";
    default: return scriptTexts(id);
  }
}

std::string utf8(std::u16string_view text) {
  std::string out;
  (void)encodeUtf8(text, out);
  return out;
}

TEST(FileJobTexts, ATranslationPutsTheNumbersWhereItsSentencesHaveThem) {
  // installTexts hands back the lookup it replaces. It is kept both for the fallback in
  // translated() and for the last line of this test.
  scriptTexts = installTexts(&translated);
  JobReport skipped;
  skipped.total = 10000;
  skipped.done = 9998;
  skipped.exists = 2;
  JobReport deleted;
  deleted.verb = JobVerb::Delete;
  deleted.total = deleted.done = 3;
  deleted.folders = true;
  // In this sentence %2, the total, stands before %1, the item reached, so the numbers must be
  // placed by their marks and not by their order.
  EXPECT_EQ(jobProgressText(JobVerb::Move, 1234, 10000, false), "10,000 Dateien: 1,234. wird verschoben");
  EXPECT_EQ(jobProgressText(JobVerb::Move, 1, 1, false), "Eine Datei: 1. wird verschoben");
  EXPECT_EQ(jobResultText(deleted), utf8(u"3 Objekte gelöscht"));
  EXPECT_EQ(jobResultText(skipped), utf8(u"9,998 verschoben · 2 übersprungen: Namen gibt es schon"));
  // Later tests in this program expect the English texts. The checks above are EXPECTs, which let
  // a failing test run on to this line.
  installTexts(scriptTexts);
}

TEST(FileJobTexts, TheEndSaysWhatWasDoneAndWhyTheRestWasNot) {
  auto report = [](JobVerb verb, std::int32_t total, std::int32_t done) {
    JobReport r;
    r.verb = verb;
    r.total = total;
    r.done = done;
    return r;
  };
  struct Case {
    const char* what;
    JobReport r;
    const char* text;
  };
  // A vector filled step by step, because most reports need fields set after report() has made
  // them.
  std::vector<Case> cases;
  cases.push_back({"all moved", report(JobVerb::Move, 10000, 10000), "Moved 10,000 files"});
  cases.push_back({"one copied", report(JobVerb::Copy, 1, 1), "Copied 1 file"});
  JobReport folders = report(JobVerb::Delete, 3, 3);
  folders.folders = true;
  cases.push_back({"items with folders", folders, "Deleted 3 items"});
  cases.push_back({"an empty job", report(JobVerb::Move, 0, 0), "Nothing was moved"});
  JobReport exists = report(JobVerb::Move, 10000, 9998);
  exists.exists = 2;
  cases.push_back({"skipped at the question", exists, "9,998 moved, 2 skipped: names exist"});
  JobReport one = report(JobVerb::Copy, 2, 1);
  one.exists = 1;
  cases.push_back({"one skipped", one, "1 copied, 1 skipped: the name exists"});
  // The reasons add up to the total, 3 + 4 + 5 + 2 + 6 = 20, with the row left alone counted
  // outside it.
  JobReport many = report(JobVerb::Move, 20, 3);
  many.refused = 4;
  many.tooLong = 5;
  many.alreadyThere = 2;
  many.cancelled = 6;
  many.leftAlone = 1;
  cases.push_back({"every reason of a move", many,
                   "3 moved, 4 refused by the shell, 5 too long for Windows, 2 already there, 6 cancelled, 1 left "
                   "alone: its name ends in a dot or a blank"});
  JobReport named = report(JobVerb::AutoName, 9, 2);
  named.notSongs = 3;
  named.noTitle = 1;
  named.sameName = 2;
  // Set last but named first among the reasons: the order in the text is fixed and does not follow
  // the order of these lines.
  named.exists = 1;
  cases.push_back({"auto-name", named,
                   "2 renamed, 1 skipped: the name exists, 3 not songs, 1 without a title, 2 named so already"});
  JobReport disk = report(JobVerb::Copy, 9, 1);
  disk.notDone = 1;
  disk.notWhole = 2;
  disk.inUse = 1;
  disk.kindClash = 1;
  disk.sourceKept = 1;
  disk.partly = 1;
  disk.unreadable = 1;
  cases.push_back({"what the disk showed", disk,
                   "1 copied, 1 not done: the disk shows no change, 2 failed: the copy was not whole (is the disk "
                   "full?), 1 not replaced: the item there is in use, 1 not done: a file and a folder have the name, "
                   "1 copied only: the original could not be removed, 1 merged in part: some names were skipped, 1 "
                   "not done: it could not be read"});
  // With a total of 0 this would read like the empty job above, but the rows left alone give it a
  // sentence of its own.
  JobReport alone = report(JobVerb::AutoName, 0, 0);
  alone.leftAlone = 2;
  cases.push_back({"only rows left alone", alone, "2 items were left alone: their names end in a dot or a blank"});
  JobReport gone = report(JobVerb::Move, 5, 0);
  gone.destinationGone = true;
  cases.push_back({"destination gone", gone, "The destination folder does not exist: nothing was moved"});
  // A lost destination replaces the list of counts, and done picks the sentence: 0 says that
  // nothing was done, 2 that the rest was not.
  JobReport goneLater = report(JobVerb::Copy, 5, 2);
  goneLater.destinationGone = true;
  cases.push_back({"destination gone later", goneLater,
                   "The destination folder does not exist any more: the rest was not copied"});
  for (const Case& c : cases) EXPECT_EQ(jobResultText(c.r), c.text) << c.what;
}

TEST(FileJobTexts, ProgressIsPackedWhole) {
  // The first case has large values in several fields at once, so a field that spills into its
  // neighbour when packed shows up in the checks.
  for (const JobProgress p : {JobProgress{JobVerb::AutoName, 1, true, 0x0FFFFFFF, 0x7FFFFFFF},
                              JobProgress{JobVerb::Move, 0, false, 1, 2000},
                              JobProgress{JobVerb::Delete, 1, false, 1234, 10000}}) {
    // The total is not part of the packed value; the reader has to supply it.
    const JobProgress back = unpackJobProgress(packJobProgress(p), p.total);
    EXPECT_EQ(back.verb, p.verb);
    EXPECT_EQ(back.pane, p.pane);
    EXPECT_EQ(back.folders, p.folders);
    EXPECT_EQ(back.at, p.at);
    EXPECT_EQ(back.total, p.total);
  }
}

TEST(FileJobTexts, ProgressIsDueOnTheFirstItemThenAFewTimesASecond) {
  // The arguments are the item number, the time now and the time of the last report. The first
  // item is due even though no time has passed.
  EXPECT_TRUE(progressDue(1, 5, 5));
  EXPECT_FALSE(progressDue(2, 5 + kJobProgressEveryMs - 1, 5));
  EXPECT_TRUE(progressDue(2, 5 + kJobProgressEveryMs, 5));
  // Unsigned subtraction carries across the wrap: 10 - (0xFFFFFFFF - 300) is 311 ms, which is
  // enough.
  EXPECT_TRUE(progressDue(3, 10, 0xFFFFFFFFu - 300)) << "across the clock's wrap";
}

TEST(FileJobTexts, APanelRefusalSaysWhy) {
  const struct {
    PanelRefusal why;
    // A Windows error code. It is worded for a folder that was not made; the rename rows pass 0.
    std::uint32_t error;
    const char* text;
  } cases[] = {
      {PanelRefusal::RenameExists, 0, "Not renamed: an item of that name is there already"},
      {PanelRefusal::RenameRefused, 0, "Not renamed: the shell refused"},
      {PanelRefusal::FolderNotMade, 183, "The folder was not made: an item of that name is there already"},
      {PanelRefusal::FolderNotMade, 5, "The folder was not made: access is denied"},
      {PanelRefusal::FolderNotMade, 3, "The folder was not made: the folder it goes in is not there"},
      {PanelRefusal::FolderNotMade, 112, "The folder was not made: the disk is full"},
      {PanelRefusal::FolderNotMade, 1392, "The folder was not made: Windows error 1392"},
  };
  for (const auto& c : cases) EXPECT_EQ(panelRefusalText(c.why, c.error), c.text) << c.error;
}

}  // namespace
}  // namespace kestrune
