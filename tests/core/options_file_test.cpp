#include "persist/options_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>

#include "positions/positions_file.h"

namespace kestrune {
namespace {

IniSection sectionOf(std::u16string_view text) { return IniFile::parse(text).section(u"ml_ex"); }

std::map<std::u16string, std::u16string> asMap(const IniValues& v) {
  std::map<std::u16string, std::u16string> m;
  for (const auto& [k, val] : v) m[k] = val;
  return m;
}

TEST(OptionsFile, FirstStartDefaults) {
  const Options o = readOptions(sectionOf(u""));
  EXPECT_EQ(o.layout, Layout::OneList);
  EXPECT_EQ(o.doubleClickAction, PlayMode::Play);
  EXPECT_EQ(o.positionIcon, PositionIcon::Clock);
  EXPECT_EQ(o.sortColumn, 0);
  EXPECT_EQ(o.sortDirection, 0);
  for (auto f : {o.showHardDrives, o.showDiskDrives, o.showRemovableDrives, o.showNetworkDrives, o.showOtherDrives, o.showDriveNames, o.showEmptyDrives, o.showMappedFolders, o.showSize,
                 o.showCreated, o.showPositions, o.showPlaying})
    EXPECT_EQ(f, 1);
  EXPECT_EQ(o.showLength, 0);
  EXPECT_EQ(o.columnWidths[0], 300);
  EXPECT_EQ(o.columnWidths[4], 120);
  EXPECT_EQ(o.columnWidths[13], 100);
  EXPECT_TRUE(o.mappedFolders.empty());
}

TEST(OptionsFile, SaveOrderAndNormalisedValues) {
  Options o = readOptions(sectionOf(u"[ml_ex]\nmultiple=5\nshowhd=7\ndca=2\nexclude=c;D,e\n"));
  EXPECT_EQ(o.layout, static_cast<Layout>(5));  // kept as the file holds it
  EXPECT_EQ(o.doubleClickAction, PlayMode::EnqueueAndPlay);
  EXPECT_EQ(o.showHardDrives, 1);
  const IniValues v = optionValues(o);
  std::vector<std::u16string> keys;
  for (const auto& kv : v) keys.push_back(kv.first);
  const std::vector<std::u16string> expected = {
      u"sortdir", u"sortcol", u"shownames", u"showhd", u"showd", u"showrd", u"shownd", u"showod", u"showmp",
      u"showsize", u"showlength", u"showcreated", u"shownumber", u"showalbum", u"showyear", u"showgenre",
      u"showfirstp", u"showlastp", u"showpcount", u"showplength", u"showe", u"showposit", u"showplaying",
      u"posicon", u"onlysongs", u"onlyvids", u"showtitle", u"showbitrate", u"multiple", u"dca", u"exclude"};
  EXPECT_EQ(keys, expected);  // no widths, no mapped folders while they did not change
  const auto m = asMap(v);
  EXPECT_EQ(m.at(u"multiple"), u"5");
  EXPECT_EQ(m.at(u"showhd"), u"1");
  EXPECT_EQ(m.at(u"exclude"), u"c;D,e");
}

TEST(OptionsFile, WidthsAndMappedFoldersOnlyWhenChanged) {
  Options o;
  o.widthsChanged = true;
  o.columnWidths[2] = 77;
  o.mappedChanged = true;
  o.mappedFolders = {{u"D:\\Music\\", u"Music"}, {u"E:\\Mix\\", u"Mix"}};
  const auto m = asMap(optionValues(o));
  EXPECT_EQ(m.at(u"cwids2"), u"77");
  EXPECT_EQ(m.at(u"cwids13"), u"100");
  EXPECT_EQ(m.at(u"numofm"), u"2");
  EXPECT_EQ(m.at(u"mappath1"), u"E:\\Mix\\");
  EXPECT_EQ(m.at(u"mapname0"), u"Music");
  EXPECT_EQ(m.count(u"mappath2"), 0u);
}

TEST(OptionsFile, MappedFolderCountIsCapped) {
  std::u16string many = u"[ml_ex]\n";
  for (int i = 0; i < 40; ++i)
    many += u"mappath" + decimalText(i) + u"=C:\\f" + decimalText(i) + u"\\\nmapname" + decimalText(i) + u"=n\n";
  struct Case {
    std::u16string_view numofm;
    std::size_t taken;
  };
  for (const Case c : {Case{u"40", 32}, Case{u"-3", 0}, Case{u"2", 2}, Case{u"x", 0}}) {
    const Options o = readOptions(sectionOf(many + u"numofm=" + std::u16string(c.numofm) + u"\n"));
    ASSERT_EQ(o.mappedFolders.size(), c.taken);
    if (c.taken) {
      EXPECT_EQ(o.mappedFolders.back().path, u"C:\\f" + decimalText(static_cast<int>(c.taken) - 1) + u"\\");
    }
  }
  // Over-long names and exclusions are cut as a read into their buffers
  // would cut them; a path is read whole.
  const Options o = readOptions(sectionOf(u"[ml_ex]\nnumofm=1\nmappath0=" + std::u16string(300, u'p') +
                                          u"\nmapname0=" + std::u16string(50, u'n') + u"\nexclude=" +
                                          std::u16string(60, u'x')));
  EXPECT_EQ(o.mappedFolders[0].path.size(), 300u);
  EXPECT_EQ(o.mappedFolders[0].name.size(), 39u);
  EXPECT_EQ(o.excludedDrives.size(), 48u);
}

// Cut at 259 characters, this path would end just after "\parent\" and name
// that folder instead: it is kept whole, and names no folder for a node.
TEST(OptionsFile, AMappedPathTooLongForAPaneIsNeverCutIntoAnother) {
  const std::u16string parent = u"D:\\" + std::u16string(248, u'a') + u"\\parent\\";  // 259 characters
  ASSERT_EQ(parent.size(), 259u);
  const std::u16string tooLong = parent + u"child\\";
  const Options o = readOptions(sectionOf(u"[ml_ex]\nnumofm=1\nmappath0=" + tooLong + u"\nmapname0=Deep\n"));
  ASSERT_EQ(o.mappedFolders.size(), 1u);
  EXPECT_EQ(o.mappedFolders[0].path, tooLong);
  EXPECT_FALSE(mappedFolderRoot(o.mappedFolders[0].path).has_value());
  EXPECT_TRUE(mappedFolderRoot(parent).has_value());
}

TEST(OptionsFile, MappedPathsAreReadAsAbsoluteFolders) {
  const std::u16string deep = u"D:\\" + std::u16string(255, u'd');  // 258 characters
  struct Case {
    std::u16string inFile;
    std::u16string read;
  };
  const Case cases[] = {
      {u"D:\\Music\\", u"D:\\Music\\"},
      {u"D:\\Music", u"D:\\Music\\"},  // hand-edited: still the folder, no file-name filter
      {u"d:\\music\\sub", u"d:\\music\\sub\\"},
      {u"D:", u"D:\\"},
      {u"\\\\nas\\share", u"\\\\nas\\share\\"},
      {u"\\\\nas\\share\\Music", u"\\\\nas\\share\\Music\\"},
      {deep, deep + u"\\"},
      // Not absolute, or no room for the backslash: kept as they stand.
      {u"..\\lib\\", u"..\\lib\\"},
      {u"..\\lib", u"..\\lib"},
      {u"\\tmp\\", u"\\tmp\\"},
      {u"\\tmp", u"\\tmp"},
      {u"Music", u"Music"},
      {u"D:Music", u"D:Music"},
      {u"D:/Music/", u"D:/Music/"},
      {u"1:\\x\\", u"1:\\x\\"},
      {u"\\\\nas", u"\\\\nas"},
      {u"\\\\nas\\", u"\\\\nas\\"},
      {u"\\\\\\share\\", u"\\\\\\share\\"},
      {u"\\\\nas\\\\x", u"\\\\nas\\\\x"},
      {deep + u"d", deep + u"d"},
      {u"", u""},
  };
  std::u16string file = u"[ml_ex]\nnumofm=" + decimalText(static_cast<std::int64_t>(std::size(cases))) + u"\n";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    file += u"mappath" + decimalText(static_cast<std::int64_t>(i)) + u"=" + cases[i].inFile + u"\n";
  Options o = readOptions(sectionOf(file));
  ASSERT_EQ(o.mappedFolders.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(o.mappedFolders[i].path, cases[i].read) << "mappath" << i;
  // A save writes a path it could not use back as it was.
  o.mappedChanged = true;
  const auto m = asMap(optionValues(o));
  EXPECT_EQ(m.at(u"mappath8"), u"..\\lib");
  EXPECT_EQ(m.at(u"mappath19"), deep + u"d");
}

TEST(OptionsFile, FileInFolder) {
  EXPECT_EQ(fileInFolder(u"C:\\Player\\Plugins", u"a.ini"), u"C:\\Player\\Plugins\\a.ini");
  EXPECT_EQ(fileInFolder(u"C:\\", u"a.ini"), u"C:\\a.ini");
  EXPECT_EQ(fileInFolder(u"", u"a.ini"), u"");
  EXPECT_EQ(fileInFolder(std::u16string(255, u'f'), u"a.ini"), u"");  // would not fit a full path
}

TEST(PositionsFile, ReadAndWriteTheNumberedKeys) {
  PositionStore store;
  readPositions(IniFile::parse(u"[ml_ex]\ntotal=3\nsong0path=a.mp3\nsong0parts=1|x\nsong1path=b.mp3\nsong1parts=2|y\n"
                          u"song2path=a.mp3\nsong2parts=3|z\nsong3path=stale\nsong3parts=9|s\n"),
                store);
  EXPECT_EQ(store.count(), 2);
  EXPECT_EQ(store.lookup(u"a.mp3"), u"3|z");  // a path twice keeps the later string
  EXPECT_EQ(store.lookup(u"stale"), std::nullopt);
  EXPECT_FALSE(store.changed());
  const auto m = asMap(positionValues(store));
  EXPECT_EQ(m.at(u"total"), u"2");
  EXPECT_EQ(m.size(), 5u);
}

TEST(PositionsFile, NumberedKeysAsExactReadsWouldFindThem) {
  PositionStore store;
  // "song01path" and "song+1path" are other keys than "song1path"; letter
  // case does not matter; the first of two equal keys wins; "total" may stand last.
  readPositions(IniFile::parse(u"[ml_ex]\nSONG0PATH=a\nsong0parts=1|x\nsong0path=late\nsong01path=zero\n"
                               u"song+1path=plus\nsong1Path=b\nsong1parts= \"2|y\" \ntotal=2\n[other]\nsong1path=c\n"),
                store);
  EXPECT_EQ(store.count(), 2);
  EXPECT_EQ(store.lookup(u"a"), u"1|x");
  EXPECT_EQ(store.lookup(u"b"), u"2|y");
  // Cut to the room a read gives each key.
  PositionStore cut;
  readPositions(IniFile::parse(u"[ml_ex]\ntotal=1\nsong0path=" + std::u16string(300, u'p') + u"\nsong0parts=" +
                               std::u16string(1200, u'1')),
                cut);
  const auto song = cut.at(0);
  ASSERT_TRUE(song.has_value());
  EXPECT_EQ(song->first.size(), 260u);
  EXPECT_EQ(song->second.size(), 999u);
}

// Random text from the characters that matter to a read of the file: blanks
// and marks that a reader drops, both quotes, the INI syntax, the parts
// separator and non-ASCII letters.
std::u16string randomText(std::mt19937& rng, std::size_t longest) {
  static constexpr char16_t kPool[] = {u' ', u' ', u' ', u'\t', u'\v', u'\x1a', u'"', u'"', u'\'', u'=', u';',
                                       u'[', u'|', u'\\', u'.', u'a', u'Z', u'7', u'\u00E9', u'\u66F2'};
  std::uniform_int_distribution<std::size_t> length(0, longest), pick(0, std::size(kPool) - 1);
  std::u16string out(length(rng), u'\0');
  for (char16_t& c : out) c = kPool[pick(rng)];
  return out;
}

std::string shown(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out += c >= 0x20 && c < 0x7f ? std::string(1, static_cast<char>(c)) : "\\u" + std::to_string(c);
  return out;
}

// A save followed by a load, over a file that already holds older values.
IniFile savedAndRead(const IniValues& values) {
  IniFile file = IniFile::parse(u"[ml_ex]\r\nmapname0= old \r\nsong0path=\"old\"\r\nexclude=x\r\n[other]\r\nk=1\r\n");
  file.write(kIniSection, values);
  return IniFile::parse(file.serialize());
}

TEST(OptionsFile, MappedFoldersAndExclusionsComeBackExactly) {
  std::mt19937 rng(1789);
  for (int round = 0; round < 200; ++round) {
    Options o;
    o.mappedChanged = true;
    o.excludedDrives = randomText(rng, 48);
    const std::size_t folders = std::uniform_int_distribution<std::size_t>(0, 4)(rng);
    for (std::size_t i = 0; i < folders; ++i) {
      // Drive and share roots, and paths kept as they stand because they
      // name no root (a leading blank, say); each ends in "\", as a load
      // would give it.
      static constexpr std::u16string_view kStarts[] = {u"D:\\", u"\\\\server\\share\\", u" D:\\", u""};
      const std::u16string_view start = kStarts[std::uniform_int_distribution<std::size_t>(0, 3)(rng)];
      o.mappedFolders.push_back({std::u16string(start) + randomText(rng, 20) + u"\\", randomText(rng, 39)});
    }
    const Options back = readOptions(savedAndRead(optionValues(o)).section(kIniSection));
    EXPECT_EQ(back.excludedDrives, o.excludedDrives) << shown(o.excludedDrives);
    ASSERT_EQ(back.mappedFolders.size(), o.mappedFolders.size());
    for (std::size_t i = 0; i < o.mappedFolders.size(); ++i) {
      EXPECT_EQ(back.mappedFolders[i].path, o.mappedFolders[i].path) << shown(o.mappedFolders[i].path);
      EXPECT_EQ(back.mappedFolders[i].name, o.mappedFolders[i].name) << shown(o.mappedFolders[i].name);
    }
  }
}

// Songs and their positions made by Add position and Delete position, as
// the browser makes them, come back from a save and a load exactly: every
// key, every parts string, and every position with its name.
TEST(PositionsFile, EverySongAndPositionComesBackExactly) {
  std::mt19937 rng(4711);
  auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
  for (int round = 0; round < 100; ++round) {
    PositionStore store;
    std::map<std::u16string, std::vector<SongPosition>> added;
    std::vector<std::u16string> keys;
    // Songs in a drive's root whose names start with a blank, keys in quotes ...
    for (int i = 0; i < 4; ++i) keys.push_back(randomText(rng, 12) + (chance(50) ? u".mp3" : u""));
    for (int step = 0; step < 24; ++step) {
      const std::u16string& key = keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(rng)];
      auto song = added.find(key);
      if (song != added.end() && chance(25)) {
        const auto& positions = song->second;
        const std::int32_t seconds =
            positions[std::uniform_int_distribution<std::size_t>(0, positions.size() - 1)(rng)].seconds;
        store.deletePosition(key, seconds);
        std::erase_if(song->second, [&](const SongPosition& p) { return p.seconds == seconds; });
        if (song->second.empty()) added.erase(song);
        continue;
      }
      // ... and names that are empty, blanks only, or start or end with a
      // blank, a tab or a quote; a name never holds "|".
      std::u16string name;
      if (chance(25)) {
        name.clear();
      } else if (chance(15)) {
        name.assign(std::uniform_int_distribution<std::size_t>(1, 3)(rng), u' ');
      } else {
        name = randomText(rng, 10);
        std::erase(name, u'|');
      }
      const std::int32_t seconds = std::uniform_int_distribution<std::int32_t>(0, 5000)(rng);
      ASSERT_TRUE(store.addPosition(key, seconds, name));
      added[key].push_back({seconds, name});
    }
    auto expectAdded = [&](const PositionStore& s, const char* when) {
      ASSERT_EQ(s.count(), static_cast<std::int32_t>(added.size())) << when;
      for (const auto& [key, positions] : added) {
        const auto parts = s.lookup(key);
        ASSERT_TRUE(parts.has_value()) << when << ": " << shown(key);
        EXPECT_EQ(readParts(*parts), positions) << when << ": " << shown(*parts);
      }
    };
    expectAdded(store, "in memory");
    PositionStore loaded;
    readPositions(savedAndRead(positionValues(store)), loaded);
    expectAdded(loaded, "after a save and a load");
    auto songs = store.snapshot(), back = loaded.snapshot();
    std::sort(songs.begin(), songs.end());
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, songs);  // every key and parts string as it was
  }
}

TEST(PositionsFile, AHugeTotalStopsAtTheKeysThere) {
  PositionStore store;
  readPositions(IniFile::parse(u"[ml_ex]\ntotal=2000000000\nsong0path=a\nsong0parts=1|x\n"), store);
  EXPECT_EQ(store.count(), 1);  // numbers without keys are no songs
  EXPECT_EQ(store.lookup(u"a"), u"1|x");
  PositionStore none;
  readPositions(IniFile::parse(u"[ml_ex]\ntotal=-4\nsong0path=a\nsong0parts=1|x\n"), none);
  EXPECT_EQ(none.count(), 0);
}

}  // namespace
}  // namespace kestrune
