/*
 * Checks, in memory alone, how the outcome of a copy or move is judged and what follows from it.
 * Disk facts taken before and after a job decide whether a single file arrived, and two listings
 * decide it for a whole tree. Listings also answer name lookups without regard to A-Z case, and
 * the name makers ask them for a free name beside what is there. The last link is the position
 * store, whose keys are moved, copied or dropped to match what landed, with the edits replayed
 * backwards and forwards.
 */
#include "fileops/landing.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "model/undo.h"
#include "positions/positions.h"

namespace kestrune {
namespace {

// Cuts each UTF-16 unit to one char, so it suits only ASCII text such as the keys printed in
// failure messages here.
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// Facts of something that exists and is not a folder. A default DiskFacts{} stands for nothing
// there, and a second flag of true for a folder.
DiskFacts file(std::uint64_t size, std::uint64_t time, std::uint32_t volume, std::uint64_t index) {
  return DiskFacts{true, false, size, time, volume, index};
}

// Wine's shell returns success for what it did not do: the outcome is read
// from the facts before and after the call.
TEST(Landing, WhatArrivedIsToldByTheDiskNotByTheShell) {
  // The rows vary this one source: 100 bytes, time 7, index 11 on volume 0x43. An equal size and
  // time is an equal stamp; an equal volume and index is the same file.
  const DiskFacts source = file(100, 7, 0x43, 11);
  struct Case {
    const char* what;
    bool copy;
    DiskFacts after;
    // What is known of the source after the call. Unknown can yield AskSource, and the rows after
    // that one repeat the same facts with the answer filled in.
    SourceNow sourceNow;
    Arrival expected;
  };
  // A copy needs only an equal stamp, since its source is meant to stay. A move to another file
  // with an equal stamp also needs the source gone, or the song would be in both places. A wrong
  // size outweighs that: 10 of 100 bytes is NotWhole even with the source Gone.
  const Case cases[] = {
      {"moved within the volume: the same file", false, file(100, 7, 0x43, 11), SourceNow::Unknown, Arrival::Whole},
      {"nothing there", false, DiskFacts{}, SourceNow::Unknown, Arrival::NotThere},
      {"a copy cut short by a full disk", true, file(50, 7, 0x4d, 3), SourceNow::Unknown, Arrival::NotWhole},
      {"the file that was there, left as it was", true, file(60, 5, 0x43, 12), SourceNow::Unknown,
       Arrival::NotWhole},
      {"copied whole", true, file(100, 7, 0x4d, 3), SourceNow::Unknown, Arrival::Whole},
      {"a folder of its name", true, DiskFacts{true, true, 0, 9, 0x43, 12}, SourceNow::Unknown, Arrival::NotWhole},
      {"moved to another volume: whole only once the source is gone", false, file(100, 7, 0x4d, 3),
       SourceNow::Unknown, Arrival::AskSource},
      {"... and it is", false, file(100, 7, 0x4d, 3), SourceNow::Gone, Arrival::Whole},
      {"... and it is not", false, file(100, 7, 0x4d, 3), SourceNow::There, Arrival::SourceKept},
      {"same volume, another file of the same stamp, source gone", false, file(100, 7, 0x43, 12), SourceNow::Gone,
       Arrival::Whole},
      {"moved, cut short", false, file(10, 7, 0x4d, 3), SourceNow::Gone, Arrival::NotWhole},
  };
  for (const Case& c : cases) EXPECT_EQ(fileArrival(c.copy, source, c.after, c.sourceNow), c.expected) << c.what;
}

// The two comparisons look at separate halves of the facts: identity ignores size and time, the
// stamp ignores volume and index. Equal fields are not enough by themselves, as two empty facts
// are not identical and two equal folders share no stamp.
TEST(Landing, IdentityNeedsBothOnTheSameVolumeAndAStampBothFiles) {
  EXPECT_TRUE(sameIdentity(file(1, 1, 5, 9), file(2, 2, 5, 9)));
  EXPECT_FALSE(sameIdentity(file(1, 1, 5, 9), file(1, 1, 6, 9))) << "another drive letter";
  EXPECT_FALSE(sameIdentity(DiskFacts{}, DiskFacts{})) << "nothing is nobody's twin";
  EXPECT_TRUE(sameStamp(file(3, 4, 1, 1), file(3, 4, 2, 2)));
  EXPECT_FALSE(sameStamp(file(3, 4, 1, 1), file(3, 5, 1, 1)));
  EXPECT_FALSE(sameStamp(DiskFacts{true, true, 0, 4, 1, 1}, DiskFacts{true, true, 0, 4, 1, 1})) << "folders";
}

// The names a job meets, found as the file system finds them: letters A-Z
// folded, anything else exact.
TEST(Landing, AListingFindsNamesAsTheFileSystemDoes) {
  Listing l;
  // Given out of order on purpose: the loop at the end expects the items sorted by folded name.
  l.take({{u"b.mp3", false, 1, 1}, {u"Album", true, 0, 0}, {u"Album\\Song.mp3", false, 5, 5}, {u"\u00e9.mp3", false, 2, 2}});
  ASSERT_NE(l.find(u"ALBUM"), nullptr);
  EXPECT_EQ(l.find(u"ALBUM")->name, u"Album") << "as the disk spells it";
  EXPECT_NE(l.find(u"album\\song.MP3"), nullptr);
  EXPECT_EQ(l.find(u"\u00c9.mp3"), nullptr) << "only A-Z fold";
  // "Album\Song.mp3" is the longest: 5 + 1 + 8 = 14 units, counted over the whole relative path.
  EXPECT_EQ(l.longest(), 14u);
  // Adding a name that differs only in case replaces the entry, so the count stays at 4 while the
  // size goes from 1 to 9.
  l.add({u"B.MP3", false, 9, 9});
  EXPECT_EQ(l.items().size(), 4u) << "one name";
  EXPECT_EQ(l.find(u"b.mp3")->size, 9u);
  l.remove(u"b.MP3");
  EXPECT_EQ(l.find(u"b.mp3"), nullptr);
  EXPECT_EQ(l.items().size(), 3u);
  // Strictly less, so this rules out two entries of one folded name as well as a wrong order.
  for (std::size_t i = 1; i < l.items().size(); ++i)
    EXPECT_LT(compareFolded(l.items()[i - 1].name, l.items()[i].name), 0);
}

TEST(Landing, PathsComeInTheOrderTheTagCacheLooksThemUpIn) {
  // Folded, "c:\a" is the beginning of "c:\a\x" and so comes first. Only the comparison folds;
  // each path keeps the spelling it came with.
  EXPECT_EQ(foldedOrder({u"C:\\b", u"c:\\A\\x", u"C:\\a", u"D:\\"}),
            (std::vector<std::u16string>{u"C:\\a", u"c:\\A\\x", u"C:\\b", u"D:\\"}));
  EXPECT_TRUE(foldedOrder({}).empty());
}

TEST(Landing, AnItemSetAsideTakesTheFirstFreeName) {
  Listing l;
  EXPECT_EQ(asideName(u"a.mp3", l), u"a.mp3.replaced");
  // The plain suffix is taken in other letter case and the next one is numbered 2, so the first
  // free name ends in 3.
  l.add({u"A.MP3.REPLACED", false, 0, 0});
  l.add({u"a.mp3.replaced2", false, 0, 0});
  EXPECT_EQ(asideName(u"a.mp3", l), u"a.mp3.replaced3");
  EXPECT_EQ(asideName(u"Sub\\x.mp3", l), u"Sub\\x.mp3.replaced") << "inside a folder being merged";
}

TEST(Landing, OnlyTheFilesThatArrivedWholeCount) {
  Listing before, after;
  before.take({{u"A", true, 0, 0}, {u"A\\x.mp3", false, 10, 1}, {u"A\\y.mp3", false, 10, 2}, {u"z.mp3", false, 3, 3}});
  after.take({{u"a", true, 0, 0}, {u"a\\X.mp3", false, 10, 1}, {u"A\\y.mp3", false, 5, 2}});
  // One flag for each entry of `before`, in its order. The folder itself does not count, x matches
  // despite its case, y has 5 of its 10 bytes, and z did not arrive.
  EXPECT_EQ(wholeFiles(before, after), (std::vector<bool>{false, true, false, false}));
}

// The positions of what arrived, by the names the disk shows.
TEST(Landing, KeysFollowWhatArrivedAndASongNeverLosesItsOwn) {
  struct Case {
    const char* what;
    // In order: the old key, the new key, the key of what was replaced, whether it is a folder,
    // and whether it is a copy.
    KeyChange change;
    std::vector<std::pair<std::u16string, std::u16string>> before, after;
  };
  // Keys carry no drive letter, so a song and its twin on another drive share one key; dropping
  // the replaced key there would drop the arriving song's own. In the folder row, "In\Albums.mp3"
  // begins like "In\Album" but lies outside it and must stay.
  const Case cases[] = {
      {"a move", {u"In\\a.mp3", u"Out\\a.mp3", {}, false, false}, {{u"In\\a.mp3", u"30|a"}},
       {{u"Out\\a.mp3", u"30|a"}}},
      {"a copy", {u"In\\a.mp3", u"Out\\a.mp3", {}, false, true}, {{u"In\\a.mp3", u"30|a"}},
       {{u"In\\a.mp3", u"30|a"}, {u"Out\\a.mp3", u"30|a"}}},
      {"replacing a song with positions", {u"In\\a.mp3", u"Out\\a.mp3", u"Out\\a.mp3", false, false},
       {{u"In\\a.mp3", u"30|a"}, {u"Out\\a.mp3", u"5|there"}}, {{u"Out\\a.mp3", u"30|a"}}},
      {"a song without positions replaces one with", {u"In\\a.mp3", u"Out\\a.mp3", u"Out\\a.mp3", false, false},
       {{u"Out\\a.mp3", u"5|there"}}, {}},
      {"the same path on another drive: the twin's keys are its own",
       {u"Music\\a.mp3", u"Music\\a.mp3", u"Music\\a.mp3", false, false}, {{u"Music\\a.mp3", u"30|a"}},
       {{u"Music\\a.mp3", u"30|a"}}},
      {"... copied", {u"Music\\a.mp3", u"Music\\a.mp3", u"Music\\a.mp3", false, true}, {{u"Music\\a.mp3", u"30|a"}},
       {{u"Music\\a.mp3", u"30|a"}}},
      {"letter case only: the replaced one's spelling goes, the new one is keyed as it landed",
       {u"Music\\Song.mp3", u"Dest\\Song.mp3", u"Dest\\song.mp3", false, false},
       {{u"Music\\Song.mp3", u"30|Intro"}, {u"Dest\\song.mp3", u"5|there"}}, {{u"Dest\\Song.mp3", u"30|Intro"}}},
      {"a folder takes its songs along", {u"In\\Album", u"Out\\Album", {}, true, false},
       {{u"In\\Album\\x.mp3", u"1|x"}, {u"In\\Albums.mp3", u"2|y"}},
       {{u"Out\\Album\\x.mp3", u"1|x"}, {u"In\\Albums.mp3", u"2|y"}}},
      {"no key: nothing", {u"", u"Out\\a.mp3", u"Out\\a.mp3", false, false}, {{u"Out\\a.mp3", u"5|there"}},
       {{u"Out\\a.mp3", u"5|there"}}},
  };
  // A map, so that two states compare equal whatever order the snapshot lists them in.
  auto songs = [](const PositionStore& store) {
    std::map<std::u16string, std::u16string> out;
    for (const auto& [k, parts] : store.snapshot()) out[k] = parts;
    return out;
  };
  for (const Case& c : cases) {
    // Once as a job changes the keys, once noting the edits for an undo:
    // the same change, and the edits give back each side.
    for (bool noted : {false, true}) {
      PositionStore store;
      for (const auto& [k, parts] : c.before) ASSERT_TRUE(store.set(k, parts));
      // An unrelated song, which no edit may touch.
      ASSERT_TRUE(store.set(u"Other\\z.mp3", u"9|z"));
      const auto first = songs(store);
      std::vector<PositionEdit> edits;
      if (noted)
        applyKeyChange(store, c.change, &edits);
      else
        applyKeyChange(store, c.change);
      // The one more is the unrelated song. The count catches a key left behind, which the lookups
      // below would not notice.
      EXPECT_EQ(store.snapshot().size(), c.after.size() + 1) << c.what;
      for (const auto& [k, parts] : c.after) EXPECT_EQ(store.lookup(k), parts) << c.what << ": " << narrow(k);
      if (!noted) continue;
      // Taken before the undo, because the redo has to arrive at this state again.
      const auto last = songs(store);
      for (const PositionEdit& e : edits) EXPECT_NE(e.key, u"Other\\z.mp3") << c.what;
      // True walks the edits back and false walks them forward; the redo starts from the store
      // this undo leaves.
      EXPECT_EQ(store.applyEdits(edits, true), 0u) << c.what;
      EXPECT_EQ(songs(store), first) << c.what << ": undone";
      EXPECT_EQ(store.applyEdits(edits, false), 0u) << c.what;
      EXPECT_EQ(songs(store), last) << c.what << ": redone";
    }
  }
}

// A copy pasted into the folder of its original is named as Explorer names it.
TEST(Landing, ACopyBesideItsOriginalTakesExplorersName) {
  Listing l;
  l.take({{u"a.mp3", false, 1, 1}, {u"Sub", true, 0, 0}, {u"notes", false, 1, 1}, {u"a.b.mp3", false, 1, 1}});
  EXPECT_EQ(copyName(u"a.mp3", false, l), u"a - Copy.mp3");
  EXPECT_EQ(copyName(u"Sub", true, l), u"Sub - Copy");
  EXPECT_EQ(copyName(u"notes", false, l), u"notes - Copy");
  EXPECT_EQ(copyName(u"a.b.mp3", false, l), u"a.b - Copy.mp3") << "the extension is the last dot's";
  EXPECT_EQ(copyName(u".hidden", false, l), u".hidden - Copy") << "a name of an extension only keeps it whole";
  // The folder flag decides this: split at its last dot, the name would become "v1 - Copy.0".
  EXPECT_EQ(copyName(u"v1.0", true, l), u"v1.0 - Copy") << "a folder has no extension";
  // Takes the plain copy name in other letter case; numbering then starts at (2), as the original
  // counts as the first.
  l.add({u"A - COPY.mp3", false, 1, 1});
  EXPECT_EQ(copyName(u"a.mp3", false, l), u"a - Copy (2).mp3") << "letters A-Z fold, as the disk compares";
  l.add({u"a - Copy (2).mp3", false, 1, 1});
  EXPECT_EQ(copyName(u"a.mp3", false, l), u"a - Copy (3).mp3");
}

TEST(Landing, AFactsLineTellsSizeTimeAndWhichIsNewer) {
  // Thousands are grouped by commas, and month, day, hour and minute are padded to two digits. The
  // newer mark appears only when the flag is set.
  EXPECT_EQ(factsLine(4404019, Calendar{2024, 1, 5, 14, 3}, true), u"4,404,019 bytes, changed 2024-01-05 14:03 (newer)");
  EXPECT_EQ(factsLine(0, Calendar{1601, 12, 31, 0, 0}, false), u"0 bytes, changed 1601-12-31 00:00");
}

}  // namespace
}  // namespace kestrune
