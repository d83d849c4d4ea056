#include "positions/positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "model/loader.h"
#include "model/playback.h"
#include "app/title_time.h"
#include "positions/positions_file.h"

namespace kestrune {

// Failed comparisons of positions show the time and the (ASCII) name.
void PrintTo(const SongPosition& p, std::ostream* os) {
  *os << "{" << p.seconds << ", \"" << std::string(p.name.begin(), p.name.end()) << "\"}";
}

namespace {

TEST(Positions, ReadTimeLikeAtoi) {
  struct Case {
    std::u16string_view text;
    std::int32_t value;
  };
  const Case cases[] = {{u"90", 90},        {u"  42x", 42},      {u"-7", -7},         {u"+8", 8},
                        {u"abc", 0},        {u"", 0},            {u"\t\n 5", 5},      {u"- 5", 0},
                        {u"99999999999", 2147483647},            {u"-99999999999", -2147483647 - 1},
                        {u"12:30", 12},     {u"\u0663", 0}};  // Arabic-Indic digits are no digits
  for (const Case& c : cases) EXPECT_EQ(readTime(c.text), c.value) << std::string(c.text.begin(), c.text.end());
}

TEST(Positions, ReadPartsTable) {
  using P = std::vector<SongPosition>;
  struct Case {
    std::u16string_view parts;
    P positions;
  };
  const Case cases[] = {
      {u"90|Intro|330|Drop", P{{90, u"Intro"}, {330, u"Drop"}}},
      {u"60|Intro|", P{{60, u"Intro"}}},
      {u"60|Intro", P{{60, u"Intro"}}},
      {u"|60|Intro", P{{60, u"Intro"}}},
      {u"60||120|b", P{{60, u"120"}, {0, u""}}},  // "b" is a time of 0 without a name
      {u"60|a|120", P{{60, u"a"}, {120, u""}}},
      {u"", P{}},
      {u"|||", P{}},
      {u"x|y", P{{0, u"y"}}},
      {u" 15 |  spaced name ", P{{15, u"  spaced name "}}},
      // A negative time, hand-edited or imported, reads as 0: -1 would be no
      // position at all to the rows built from it.
      {u"-1|bad|30|ok", P{{0, u"bad"}, {30, u"ok"}}},
      {u"  -7|n", P{{0, u"n"}}},
      {u"-99999999999|x|-0|y", P{{0, u"x"}, {0, u"y"}}},
      {u"10|a|-", P{{10, u"a"}, {0, u""}}},  // a lone sign reads as no digits
      // A name of blanks only reads with one blank fewer: one blank is the
      // empty name, which an empty field cannot be.
      {u"60| |90|b", P{{60, u""}, {90, u"b"}}},
      {u"60|  |90|   ", P{{60, u" "}, {90, u"  "}}},
      {u"60|\t|90| x ", P{{60, u"\t"}, {90, u" x "}}},
      {u" |a| |", P{{0, u"a"}, {0, u""}}},  // only names lose a blank
  };
  for (const Case& c : cases) EXPECT_EQ(readParts(c.parts), c.positions) << std::string(c.parts.begin(), c.parts.end());
}

TEST(Positions, RowText) {
  EXPECT_EQ(positionRowText(90, u"Intro"), u"01:30 - Intro");
  EXPECT_EQ(positionRowText(62 * 60 + 5, u"x"), u"62:05 - x");
  EXPECT_EQ(positionRowText(0, u""), u"00:00 - ");
  EXPECT_EQ(positionRowText(6000 * 60, u"a"), u"6000:00 - a");
  EXPECT_EQ(positionRowText(-5, u"n"), u"00:-5 - n");  // as printf writes a negative time
  EXPECT_EQ(positionRowText(1, std::u16string(400, u'n')).size(), 259u);
}

TEST(Positions, KeyDropsTheDrive) {
  EXPECT_EQ(positionKey(u"C:\\Music\\Mix.mp3"), u"Music\\Mix.mp3");
  EXPECT_EQ(positionKey(u"C:\\"), u"");
}

// A position stored with a negative time is one row at 00:00 everywhere it
// goes: its row, its playlist title, the seek when it starts playing, and
// Delete position with the row's seconds.
TEST(Positions, ANegativeTimeIsARowAtZero) {
  FileEntry song;
  song.path = u"C:\\Music\\a.mp3";
  song.sortName = u"a.mp3";
  const std::u16string parts = u"-1|bad|30|ok";
  EntryStore entries;
  const auto rows = positionRows(entries, song, parts, u"Band - Song", 4);
  ASSERT_EQ(rows.size(), 2u);
  const FileEntry& bad = *rows[0];
  EXPECT_TRUE(bad.isPosition()) << "a row at -1 would be taken for the song itself";
  EXPECT_EQ(bad.positionSeconds, 0);
  EXPECT_EQ(bad.displayName, u"00:00 - bad");
  EXPECT_EQ(itemTitle(bad), u"00:00 - bad - Band - Song");
  EXPECT_EQ(positionSeekSeconds(itemTitle(bad), parts), 0);
  EXPECT_EQ(positionSeekSeconds(itemTitle(*rows[1]), parts), 30);

  PositionStore store;
  ASSERT_TRUE(store.set(u"Music\\a.mp3", parts));
  store.deletePosition(u"Music\\a.mp3", bad.positionSeconds);
  EXPECT_EQ(store.lookup(u"Music\\a.mp3"), u"30|ok");
}

TEST(PositionStore, DeleteTakesEveryPairAtItsSeconds) {
  struct Case {
    std::u16string_view parts;
    std::int32_t seconds;
    std::optional<std::u16string> left;
  };
  const Case cases[] = {
      {u"-1|bad|30|ok", 0, u"30|ok"},
      {u"-1|bad|0|zero|30|ok", 0, u"30|ok"},  // both stand at 0 seconds
      {u"-1|bad", 0, std::nullopt},           // the only position: the song goes
      {u"-1|bad|30|ok", 30, u"0|bad"},        // rebuilt from the pairs as read
  };
  for (const Case& c : cases) {
    PositionStore store;
    ASSERT_TRUE(store.set(u"k", c.parts));
    store.deletePosition(u"k", c.seconds);
    EXPECT_EQ(store.lookup(u"k"), c.left) << std::string(c.parts.begin(), c.parts.end()) << " at " << c.seconds;
  }
}

TEST(PositionStore, AddDeleteMoveCopy) {
  PositionStore store;
  EXPECT_FALSE(store.changed());
  EXPECT_TRUE(store.addPosition(u"a.mp3", 60, u"a"));
  EXPECT_TRUE(store.changed());
  EXPECT_TRUE(store.addPosition(u"a.mp3", 120, u"b"));
  EXPECT_TRUE(store.addPosition(u"a.mp3", 60, u"c"));
  EXPECT_EQ(store.lookup(u"a.mp3"), u"60|a|120|b|60|c");
  store.deletePosition(u"a.mp3", 60);
  EXPECT_EQ(store.lookup(u"a.mp3"), u"120|b");
  store.deletePosition(u"a.mp3", 120);
  EXPECT_EQ(store.lookup(u"a.mp3"), std::nullopt);  // the last one removes the song
  EXPECT_EQ(store.count(), 0);

  store.set(u"x", u"1|one");
  EXPECT_TRUE(store.copy(u"x", u"y"));
  store.addPosition(u"y", 2, u"two");
  EXPECT_EQ(store.lookup(u"x"), u"1|one");  // the copy has its own string
  EXPECT_EQ(store.lookup(u"y"), u"1|one|2|two");
  store.move(u"y", u"z");
  EXPECT_EQ(store.lookup(u"y"), std::nullopt);
  EXPECT_EQ(store.lookup(u"z"), u"1|one|2|two");
  store.move(u"absent", u"q");
  EXPECT_EQ(store.lookup(u"q"), std::nullopt);
  store.move(u"z", u"z");
  EXPECT_EQ(store.lookup(u"z"), u"1|one|2|two");
}

// Add position and Delete position, as the browser calls them, on a song
// without positions or with a string from the file or the editor: the rows
// show exactly the positions that were added and not deleted.
TEST(PositionStore, AnEmptyOrBlankNameGarblesNoOtherPosition) {
  using P = std::vector<SongPosition>;
  struct Step {
    bool add;
    std::int32_t seconds;
    std::u16string_view name;  // of an add
  };
  struct Case {
    const char* why;
    std::optional<std::u16string_view> start;  // the song's string before
    std::vector<Step> steps;
    P positions;
    std::optional<std::u16string> stored;
  };
  const Case cases[] = {
      {"an empty name, then another position", std::nullopt, {{true, 60, u""}, {true, 90, u"b"}},
       P{{60, u""}, {90, u"b"}}, u"60| |90|b"},
      {"empty names in a row", std::nullopt, {{true, 60, u""}, {true, 90, u""}, {true, 120, u"c"}},
       P{{60, u""}, {90, u""}, {120, u"c"}}, u"60| |90| |120|c"},
      {"a delete rebuilds the empty names", std::nullopt,
       {{true, 60, u"a"}, {true, 90, u""}, {true, 120, u"c"}, {false, 60, {}}}, P{{90, u""}, {120, u"c"}},
       u"90| |120|c"},
      {"a delete leaves the empty name last", u"60| |90|b", {{false, 90, {}}, {true, 120, u"c"}},
       P{{60, u""}, {120, u"c"}}, u"60| |120|c"},
      {"names of blanks only", std::nullopt, {{true, 60, u" "}, {true, 90, u"  "}, {true, 120, u"x"}},
       P{{60, u" "}, {90, u"  "}, {120, u"x"}}, u"60|  |90|   |120|x"},
      {"blanks only, rebuilt by a delete", std::nullopt, {{true, 60, u" "}, {true, 90, u""}, {false, 30, {}}},
       P{{60, u" "}, {90, u""}}, u"60|  |90| "},
      {"a tab is a name like any other", std::nullopt, {{true, 60, u"\t"}, {true, 90, u"b"}},
       P{{60, u"\t"}, {90, u"b"}}, u"60|\t|90|b"},
      {"an older empty name at the end", u"60|", {{true, 90, u"b"}}, P{{60, u""}, {90, u"b"}}, u"60| |90|b"},
      {"a last time without a name", u"30|a|60", {{true, 90, u"b"}}, P{{30, u"a"}, {60, u""}, {90, u"b"}},
       u"30|a|60| |90|b"},
      {"a string ending in a separator", u"60|Intro|", {{true, 90, u"b"}}, P{{60, u"Intro"}, {90, u"b"}},
       u"60|Intro||90|b"},
      {"the only position, deleted", std::nullopt, {{true, 60, u""}, {false, 60, {}}}, P{}, std::nullopt},
  };
  for (const Case& c : cases) {
    PositionStore store;
    if (c.start) {
      ASSERT_TRUE(store.set(u"k", *c.start));
    }
    for (const Step& s : c.steps) {
      if (s.add) {
        ASSERT_TRUE(store.addPosition(u"k", s.seconds, s.name)) << c.why;
      } else {
        store.deletePosition(u"k", s.seconds);
      }
    }
    const auto parts = store.lookup(u"k");
    EXPECT_EQ(parts, c.stored) << c.why;
    EXPECT_EQ(readParts(parts.value_or(u"")), c.positions) << c.why;
  }
  // What the rows show.
  PositionStore store;
  ASSERT_TRUE(store.addPosition(u"k", 60, u""));
  ASSERT_TRUE(store.addPosition(u"k", 90, u"b"));
  std::vector<std::u16string> rows;
  for (const SongPosition& p : readParts(*store.lookup(u"k"))) rows.push_back(positionRowText(p.seconds, p.name));
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"01:00 - ", u"01:30 - b"}));
}

// Whatever the names (empty, blanks only, blanks around text, a tab), a
// string written by the one writer reads back as the positions it was
// written from.
TEST(Positions, WrittenPartsReadBackAsTheyWere) {
  const std::uint32_t seed = 20250325;
  std::mt19937 rng(seed);
  const std::u16string_view pieces[] = {u"", u" ", u"  ", u"a", u"Intro", u" b ", u"\t", u"0", u"12", u"-"};
  for (int round = 0; round < 2000; ++round) {
    std::vector<SongPosition> positions(rng() % 6);
    for (SongPosition& p : positions) {
      p.seconds = static_cast<std::int32_t>(rng() % 4000);
      for (std::uint32_t n = rng() % 3; n > 0; --n) p.name += pieces[rng() % std::size(pieces)];
    }
    const std::u16string parts = writeParts(positions);
    ASSERT_EQ(readParts(parts), positions) << "seed " << seed << ", round " << round << ": "
                                           << std::string(parts.begin(), parts.end());
  }
}

TEST(PositionStore, ANameWithALineBreakIsRefused) {
  PositionStore store;
  for (std::u16string_view name : {u"a\r\nsong0path=x", u"a\nb", u"a\rb"}) {
    EXPECT_FALSE(store.addPosition(u"k", 1, name));
  }
  EXPECT_FALSE(store.changed());
  EXPECT_EQ(store.lookup(u"k"), std::nullopt);
}

TEST(PositionStore, RefusesWhatCouldNotBeReadBackWhole) {
  PositionStore store;
  EXPECT_FALSE(store.addPosition(u"k", 1, u"a|b"));
  EXPECT_FALSE(store.changed());
  // 995 characters of name + "1|" = 997; one more position no longer fits.
  EXPECT_TRUE(store.addPosition(u"k", 1, std::u16string(995, u'n')));
  ASSERT_EQ(store.lookup(u"k")->size(), 997u);
  EXPECT_FALSE(store.addPosition(u"k", 2, u""));  // "|2|" makes 1000
  EXPECT_EQ(store.lookup(u"k")->size(), 997u);
  EXPECT_TRUE(store.set(u"m", std::u16string(999, u'1')));
  EXPECT_FALSE(store.set(u"m", std::u16string(1000, u'1')));
  EXPECT_EQ(store.lookup(u"m")->size(), 999u);
  EXPECT_FALSE(store.set(std::u16string(261, u'k'), u"1|a"));
}

TEST(PositionStore, LoadDoesNotMarkChanged) {
  PositionStore store;
  store.loadEntry(u"a", u"1|x");
  store.loadEntry(u"a", u"2|y");  // a key twice keeps the later string
  EXPECT_EQ(store.lookup(u"a"), u"2|y");
  EXPECT_FALSE(store.changed());
  store.remove(u"nothing");
  EXPECT_TRUE(store.changed());
}

using Songs = std::vector<std::pair<std::u16string, std::u16string>>;

Songs loaded(std::u16string_view section) {
  PositionStore store;
  readPositions(IniFile::parse(u"[ml_ex]\n" + std::u16string(section)), store);
  EXPECT_FALSE(store.changed());
  Songs songs = store.snapshot();
  std::sort(songs.begin(), songs.end());
  return songs;
}

TEST(PositionsFile, EverySongBelowTotalLoadsWhateverTheGaps) {
  struct Case {
    std::u16string_view section;
    Songs songs;  // sorted by key
  };
  const Case cases[] = {
      {u"total=10\nsong9path=nine\nsong9parts=9|n\n", {{u"nine", u"9|n"}}},
      {u"total=10\nsong3path=three\nsong3parts=3|t\nsong7path=seven\nsong7parts=7|s\n",
       {{u"seven", u"7|s"}, {u"three", u"3|t"}}},
      // At or above total the keys are left over from an earlier save.
      {u"total=5\nsong4path=four\nsong4parts=4|f\nsong5path=five\nsong5parts=5|f\n", {{u"four", u"4|f"}}},
      {u"total=2000000000\nsong1999999999path=last\nsong1999999999parts=1|l\n"
       u"song2000000000path=past\nsong2000000000parts=1|p\nsong99999999999path=long\n",
       {{u"last", u"1|l"}}},
      {u"total=2147483647\nsong2147483646path=top\nsong2147483646parts=1|t\n"
       u"song2147483647path=over\nsong4294967297path=wrapped\n",
       {{u"top", u"1|t"}}},
      // The first of two equal keys counts, wherever the second stands.
      {u"total=9\nsong6path=first\nsong2path=two\nsong6path=second\nsong6parts=6|a\nsong6parts=6|b\n",
       {{u"first", u"6|a"}, {u"two", u""}}},
      // A path under two numbers keeps the higher number's string: numbers
      // are read in order, not in the file's order.
      {u"total=4\nsong3path=same\nsong3parts=late\nsong1path=same\nsong1parts=early\n", {{u"same", u"late"}}},
      {u"total=4\nsong3parts=no path\n", {{u"", u"no path"}}},
      {u"total=0\nsong0path=a\nsong0parts=1|x\n", {}},
      {u"song0path=a\nsong0parts=1|x\n", {}},  // no total: no songs
  };
  for (const Case& c : cases)
    EXPECT_EQ(loaded(c.section), c.songs) << std::string(c.section.begin(), c.section.end());
}

TEST(PositionsFile, SongsLoadInNumberOrderWhateverTheFileOrder) {
  // The store's own order depends on the order of the songs' arrival: the
  // same songs in another file order must give the same store.
  const std::u16string ordered =
      u"[ml_ex]\ntotal=12\nsong0path=a\nsong0parts=1|a\nsong5path=b\nsong5parts=1|b\nsong11path=c\nsong11parts=1|c\n";
  const std::u16string shuffled =
      u"[ml_ex]\nsong11parts=1|c\nsong5path=b\nsong0parts=1|a\nsong11path=c\ntotal=12\nsong0path=a\nsong5parts=1|b\n";
  PositionStore first, second;
  readPositions(IniFile::parse(ordered), first);
  readPositions(IniFile::parse(shuffled), second);
  ASSERT_EQ(first.count(), 3);
  EXPECT_EQ(first.snapshot(), second.snapshot());
  PositionStore byHand;
  byHand.loadEntry(u"a", u"1|a");
  byHand.loadEntry(u"b", u"1|b");
  byHand.loadEntry(u"c", u"1|c");
  EXPECT_EQ(first.snapshot(), byHand.snapshot());
}

TEST(PositionStore, OperationsFromFourThreadsAtOnce) {
  PositionStore store;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, t] {
      const std::u16string mine = u"song" + std::u16string(1, static_cast<char16_t>(u'0' + t));
      for (int i = 0; i < 300; ++i) {
        store.addPosition(mine, i, u"p");
        store.addPosition(u"shared", i, u"s");
        (void)store.lookup(u"shared");
        store.copy(mine, mine + u"c");
        (void)store.snapshot();
        if (i % 50 == 49) store.deletePosition(u"shared", i);
        if (i % 20 == 0) store.move(mine + u"c", mine + u"m");
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    const std::u16string mine = u"song" + std::u16string(1, static_cast<char16_t>(u'0' + t));
    // 300 positions of "i|p" would exceed 999 characters: adds stop when full.
    const auto parts = store.lookup(mine);
    ASSERT_TRUE(parts.has_value());
    EXPECT_LE(parts->size(), kMaxPartsLength);
  }
}

using Keys = std::set<std::pair<std::u16string, std::u16string>>;

Keys keysOf(const PositionStore& store) {
  Keys out;
  for (auto& [key, parts] : store.snapshot()) out.emplace(key, parts);
  return out;
}

// A folder with songs at two depths, its own key, and neighbours that only
// look alike: another folder whose name starts the same, another letter case.
void fillAlbum(PositionStore& store) {
  store.loadEntry(u"In\\Album", u"1|own");
  store.loadEntry(u"In\\Album\\a.mp3", u"1|a");
  store.loadEntry(u"In\\Album\\CD1\\b.mp3", u"2|b");
  store.loadEntry(u"In\\AlbumX\\c.mp3", u"3|c");
  store.loadEntry(u"In\\album\\d.mp3", u"4|d");
  store.loadEntry(u"In\\a.mp3", u"5|e");
  store.loadEntry(u"Out\\Album\\a.mp3", u"9|old");  // replaced by the moved song's
}

TEST(PositionStore, AFolderTreeMovesOrCopiesWholeAndNothingBeside) {
  const Keys beside{{u"In\\AlbumX\\c.mp3", u"3|c"}, {u"In\\album\\d.mp3", u"4|d"}, {u"In\\a.mp3", u"5|e"}};
  const Keys moved{{u"Out\\Album", u"1|own"}, {u"Out\\Album\\a.mp3", u"1|a"}, {u"Out\\Album\\CD1\\b.mp3", u"2|b"}};
  const Keys source{{u"In\\Album", u"1|own"}, {u"In\\Album\\a.mp3", u"1|a"}, {u"In\\Album\\CD1\\b.mp3", u"2|b"}};
  for (const bool copy : {false, true}) {
    PositionStore store;
    fillAlbum(store);
    EXPECT_TRUE(copy ? store.copyTree(u"In\\Album", u"Out\\Album") : store.moveTree(u"In\\Album", u"Out\\Album"));
    EXPECT_TRUE(store.changed());
    Keys expected = beside;
    expected.insert(moved.begin(), moved.end());
    if (copy) expected.insert(source.begin(), source.end());
    EXPECT_EQ(keysOf(store), expected) << (copy ? "copy" : "move");
  }
}

TEST(PositionStore, AFolderTreeThatCannotGoWholeStaysWhereItIs) {
  struct Case {
    const char* what;
    std::u16string oldKey, newKey;
    bool result;
  };
  const Case cases[] = {
      // "In\Album\CD1\b.mp3" grows by the new folder name's extra length.
      {"a new key too long to be read back", u"In\\Album", std::u16string(255, u'x'), false},
      {"into itself", u"In\\Album", u"In\\Album\\Sub", false},
      {"into its own parent's place", u"In\\Album", u"In", false},
      {"no old key", u"", u"Out", false},
      {"no new key", u"In\\Album", u"", false},
      {"onto itself", u"In\\Album", u"In\\Album", true},
      {"nothing under it", u"Nowhere", u"Out\\Nowhere", true},
  };
  for (const Case& c : cases) {
    PositionStore store;
    fillAlbum(store);
    const Keys before = keysOf(store);
    EXPECT_EQ(store.moveTree(c.oldKey, c.newKey), c.result) << c.what;
    EXPECT_EQ(store.copyTree(c.oldKey, c.newKey), c.result) << c.what;
    EXPECT_EQ(keysOf(store), before) << c.what;
    EXPECT_FALSE(store.changed()) << c.what;
  }
  // The longest key that still fits is taken.
  PositionStore store;
  store.loadEntry(u"A\\s.mp3", u"1|x");
  const std::u16string folder(kMaxPositionKeyLength - 6, u'f');  // + "\s.mp3"
  EXPECT_TRUE(store.moveTree(u"A", folder));
  EXPECT_EQ(store.lookup(folder + u"\\s.mp3"), u"1|x");
}

// Readers never see a folder half moved: every snapshot holds all of its
// songs under one name or the other.
TEST(PositionStore, AFolderTreeMovesAtOnceForEveryReader) {
  PositionStore store;
  for (int i = 0; i < 50; ++i) store.loadEntry(u"A\\" + std::u16string(1, static_cast<char16_t>(u'0' + i)), u"1|x");
  std::thread mover([&store] {
    for (int i = 0; i < 200; ++i) {
      store.moveTree(u"A", u"B");
      store.moveTree(u"B", u"A");
    }
  });
  for (int i = 0; i < 200; ++i) {
    int underA = 0, underB = 0;
    for (auto& [key, parts] : store.snapshot()) (key[0] == u'A' ? underA : underB)++;
    ASSERT_TRUE((underA == 50 && underB == 0) || (underA == 0 && underB == 50)) << underA << " " << underB;
  }
  mover.join();
}

// An import's songs go in together or not at all.
TEST(PositionStore, SetAllTakesEverySongOrNone) {
  PositionStore store;
  store.loadEntry(u"a", u"1|a");
  store.loadEntry(u"b", u"2|b");
  const auto before = store.snapshot();
  const std::u16string tooLong(kMaxPartsLength + 1, u'9');
  const std::u16string longKey(kMaxPositionKeyLength + 1, u'k');
  for (const auto& refused : {std::vector<std::pair<std::u16string, std::u16string>>{{u"a", u"9|new"}, {u"c", tooLong}},
                              std::vector<std::pair<std::u16string, std::u16string>>{{u"c", u"3|c"}, {longKey, u"1|x"}}}) {
    EXPECT_FALSE(store.setAll(refused));
    EXPECT_EQ(store.snapshot(), before);
    EXPECT_FALSE(store.changed());
  }
  // A later song of the same key wins, as one set after another would.
  EXPECT_TRUE(store.setAll({{u"a", u"9|new"}, {u"c", u"3|c"}, {u"c", u"4|d"}}));
  EXPECT_EQ(store.lookup(u"a"), u"9|new");
  EXPECT_EQ(store.lookup(u"c"), u"4|d");
  EXPECT_EQ(store.count(), 3);
  EXPECT_TRUE(store.changed());
}

// The revision moves on with every change, whoever makes it, so that a
// window showing the store can tell that it must look again.
TEST(PositionStore, EveryChangeMovesTheRevisionOn) {
  PositionStore store;
  store.loadEntry(u"a", u"1|a");
  struct Case {
    const char* what;
    std::function<void(PositionStore&)> change;
  };
  const Case cases[] = {
      {"add position", [](PositionStore& s) { (void)s.addPosition(u"a", 5, u"x"); }},
      {"delete position", [](PositionStore& s) { s.deletePosition(u"a", 5); }},
      {"set", [](PositionStore& s) { (void)s.set(u"b", u"2|b"); }},
      {"set all", [](PositionStore& s) { (void)s.setAll({{u"c", u"3|c"}}); }},
      {"move", [](PositionStore& s) { s.move(u"b", u"B"); }},
      {"copy", [](PositionStore& s) { (void)s.copy(u"B", u"b"); }},
      {"move tree", [](PositionStore& s) { (void)s.moveTree(u"B", u"D"); }},
      {"copy tree", [](PositionStore& s) { (void)s.copyTree(u"D", u"E"); }},
      {"remove", [](PositionStore& s) { s.remove(u"E"); }},
      {"clear", [](PositionStore& s) { s.clear(); }},
      {"load", [](PositionStore& s) { s.loadEntry(u"a", u"1|a"); }},
      {"load clear", [](PositionStore& s) { s.loadClear(); }},
  };
  for (const Case& c : cases) {
    const std::uint64_t before = store.revision();
    c.change(store);
    EXPECT_GT(store.revision(), before) << c.what;
  }
  // Reading changes nothing.
  const std::uint64_t before = store.revision();
  (void)store.lookup(u"a");
  (void)store.snapshot();
  (void)store.count();
  EXPECT_EQ(store.revision(), before);
}

// What a save of the store over a file of old text wrote before it was
// built in one pass: the INI file's section write of positionValues.
std::string sectionWriteBytes(std::u16string_view old, const PositionStore& store) {
  IniFile file = IniFile::parse(old);
  file.write(kIniSection, positionValues(store));
  const std::u16string text = file.serialize();
  std::string bytes = "\xFF\xFE";
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

std::string onePassBytes(std::u16string_view old, const PositionStore& store) {
  std::string bytes;
  store.withSongs([&](const PositionStore::SongViews& songs) { bytes = positionsFileBytes(old, songs); });
  return bytes;
}

// The quit save writes the whole file in one pass: the bytes must be the
// ones the section write gave, for every kind of old file, so that nothing
// the file held reads otherwise.
TEST(PositionsFile, TheOnePassSaveWritesTheBytesOfTheSectionWrite) {
  const std::u16string_view olds[] = {
      u"",
      u"\r\n",
      u"[other]\r\nx=1\r\n",
      u"[ml_ex]\r\ntotal=3\r\nsong0path=a\r\nsong0parts=1|a\r\nsong1path=b\r\nsong1parts=2|b\r\nsong2path=c\r\nsong2parts=3|c\r\n",
      // Keys of songs past the new total stay, as do keys of another kind.
      u"[ml_ex]\r\ntotal=9\r\nsong8path=old\r\nsong8parts=8|o\r\nshowhd=1\r\nsong1path=b\r\n",
      // Before and after other sections, with blank lines that stay behind
      // the section's new keys, blanks and tabs kept.
      u"[a]\r\nk=v\r\n\r\n[ML_EX]\r\n  total = 1 \r\n; a note\r\n\r\n \t\r\n[b]\r\nsong0path=not ours\r\n",
      u"[ml_ex]\r\n\r\n\r\n[b]\r\n",
      u"[ml_ex]\r\n\r\n",
      // Keys in another letter case or spelling, repeated keys, a second
      // section of the same name, a line without "=", odd line ends.
      u"[ml_ex]\nSONG0PATH=x\rsong0Parts=\"q\"\nsong00path=zero\nsong0path=again\nno equals\n[ml_ex]\ntotal=4\n",
      u"[ml_ex]\r\ntotal=1\r\nsong1path=past\r\n[ml_ex",
      u"ml_ex]\r\n[ml_ex]x\r\nsong2parts=2\r\n=empty key\r\n",
      u"no newline at the end",
      u"[ml_ex]\r\n\r\ntotal=0",
  };
  const Songs stores[] = {
      {},
      {{u"a", u"1|a"}},
      {{u"Music\\a.mp3", u"90|Intro"}, {u" blank first", u"\"quoted\""}, {u"b", u" 5|lead"}, {u"c", u"line\r\nbreak"},
       {u"", u""}, {u"d'", u"\t1|t"}},
  };
  for (const Songs& songs : stores) {
    PositionStore store;
    for (const auto& [key, parts] : songs) store.loadEntry(key, parts);
    for (const std::u16string_view old : olds)
      EXPECT_EQ(onePassBytes(old, store), sectionWriteBytes(old, store))
          << songs.size() << " songs over \"" << std::string(old.begin(), old.end()) << "\"";
  }
}

// A store of many songs saved over the file of the same songs, in a
// different order: every line is rewritten in place, none added.
TEST(PositionsFile, TheOnePassSaveOfManySongsReadsBackTheSameStore) {
  PositionStore store;
  for (int i = 0; i < 2000; ++i) store.loadEntry(u"Music\\" + decimalText(i) + u".mp3", decimalText(i) + u"|n");
  std::string first = onePassBytes(u"", store);
  EXPECT_EQ(first, sectionWriteBytes(u"", store));
  std::u16string text;
  for (std::size_t i = 2; i + 1 < first.size(); i += 2)
    text.push_back(static_cast<char16_t>(static_cast<unsigned char>(first[i]) | (static_cast<unsigned char>(first[i + 1]) << 8)));
  store.remove(u"Music\\7.mp3");
  ASSERT_TRUE(store.set(u"Music\\new.mp3", u"1|new"));
  EXPECT_EQ(onePassBytes(text, store), sectionWriteBytes(text, store));
  PositionStore back;
  readPositions(IniFile::parse(text), back);
  EXPECT_EQ(back.count(), 2000);
}

// The views of every song, and the keys alone, in the store's order.
TEST(PositionStore, SongViewsAndKeysFollowTheStoresOrder) {
  PositionStore store;
  for (const char16_t* key : {u"b", u"a", u"c", u"ab"}) store.loadEntry(key, std::u16string(key) + u"|x");
  const Songs all = store.snapshot();
  std::vector<std::u16string> keys;
  for (const auto& song : all) keys.push_back(song.first);
  EXPECT_EQ(store.keys(), keys);
  Songs viewed;
  store.withSongs([&](const PositionStore::SongViews& songs) {
    for (const auto& [key, parts] : songs) viewed.emplace_back(key, parts);
  });
  EXPECT_EQ(viewed, all);
}

}  // namespace
}  // namespace kestrune
