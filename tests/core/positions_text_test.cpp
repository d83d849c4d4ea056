/*
 * Reads and writes positions as plain text, where a line with a song's key is followed by a line
 * with its parts string. Reading finds the encoding from a mark or from the bytes, drops pairs
 * that cannot be stored and refuses the whole input if no pair holds a position or the songs
 * outgrow the given room. Writing chooses one encoding for the whole text, such that it reads back
 * unchanged, and starts with the last song. Latin-1 serves as the ANSI code page, so results do
 * not depend on the machine. The random test sends whole stores through both directions.
 */
#include "positions/positions_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "positions/positions.h"
#include "latin1.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

std::string narrow(std::u16string_view s) {
  std::string out;
  // The returned flag is not needed here: a lone surrogate is printed as U+FFFD, good enough for a
  // failure message.
  encodeUtf8(s, out);
  return out;
}

std::u16string repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

// Drops the result, so a refused input and one without usable pairs both come back as an empty
// list. Tests that must tell them apart call readPositionsText themselves.
PositionSongs read(std::string_view bytes) {
  PositionSongs songs;
  (void)readPositionsText(bytes, &latin1::decode, songs);
  return songs;
}

// Lines are paired by their count, not by their look. In the stray line case the empty line
// becomes a key with Music\b.mp3 as its parts, 70|b then stands as a key and is dropped for its
// "|", and 80|c is left over without a partner.
TEST(PositionsText, ReadsPairsOfLines) {
  // One character past each limit, and below exactly at it, so that a bound off by one shows in
  // either direction.
  const std::string longKey = std::string(kMaxPositionKeyLength + 1, 'k');
  const std::string longParts = std::string(kMaxPartsLength + 1, '9');
  const std::string fullKey = std::string(kMaxPositionKeyLength, 'k');
  const std::string fullParts = std::string(kMaxPartsLength, '9');
  struct Case {
    // A std::string built from "..."s literals, since the UTF-16 cases hold NUL bytes at which a
    // plain C string would end.
    std::string bytes;
    PositionSongs songs;
    const char* why;
  };
  // Some literals are split on purpose: a hex escape takes in the hex digits that follow, so
  // "\xBF" "a" must not be joined, and neither must "\0" "1", which would become the single octal
  // escape \01.
  const Case cases[] = {
      {"Music\\a.mp3\r\n90|Intro\r\nMusic\\b.mp3\r\n5|b\r\n"s,
       {{u"Music\\a.mp3", u"90|Intro"}, {u"Music\\b.mp3", u"5|b"}}, "two songs, CR LF"},
      {"a\n1|x\nb\n2|y\n"s, {{u"a", u"1|x"}, {u"b", u"2|y"}}, "LF alone ends a line too"},
      {"a\r\n1|x"s, {{u"a", u"1|x"}}, "the last line needs no line end"},
      {"a\r\n1|x\r\nb\r\n"s, {{u"a", u"1|x"}}, "odd line count: the last key is dropped"},
      {"a\r\n1|x\r\nb"s, {{u"a", u"1|x"}}, "odd line count without a last line end"},
      {"\r\n60|x\r\n"s, {{u"", u"60|x"}}, "an empty key"},
      {"a\r\n\r\nb\r\n2|y\r\n"s, {{u"a", u""}, {u"b", u"2|y"}}, "an empty parts line is kept as it stands"},
      {"a\r\nIntro at start\r\nb\r\n2|y\r\n"s, {{u"a", u"Intro at start"}, {u"b", u"2|y"}},
       "a parts line typed as text is kept as it stands"},
      {"a|b\r\n1|x\r\nc\"d\r\n2|y\r\nt\tab\r\n3|z\r\ne\r\n4|w\r\n"s, {{u"e", u"4|w"}},
       "a key line that no path can be: its pair goes, the pairing stays"},
      {"Music\\a.mp3\r\n60|a\r\n\r\nMusic\\b.mp3\r\n70|b\r\nMusic\\c.mp3\r\n80|c\r\n"s,
       {{u"Music\\a.mp3", u"60|a"}, {u"", u"Music\\b.mp3"}}, "a stray line: the parts lines it shifts onto keys go"},
      {"a\r\n|60|x\r\nb\r\n -5|y\r\nc\r\n+7\r\n"s, {{u"a", u"|60|x"}, {u"b", u" -5|y"}, {u"c", u"+7"}},
       "a time after empty fields, blanks or a sign"},
      {longKey + "\r\n1|x\r\nb\r\n2|y\r\n", {{u"b", u"2|y"}}, "an overlong key: its pair goes, the next stays"},
      {"a\r\n" + longParts + "\r\nb\r\n2|y\r\n", {{u"b", u"2|y"}}, "overlong parts: its pair goes, the next stays"},
      {fullKey + "\r\n" + fullParts + "\r\n", {{repeat(u'k', kMaxPositionKeyLength), repeat(u'9', kMaxPartsLength)}},
       "a key and parts just within the store's limits"},
      {"a\rb\r\n1|x\r\nc\r\n2|y\r\n"s, {{u"c", u"2|y"}}, "a CR inside a line: its pair goes"},
      {"a\r\r\n1|x\r\n"s, {}, "two CRs before the LF: one stays in the line"},
      {"M\xFCsik\\\xE9.mp3\r\n1|\xC6\r\n"s, {{u"M\u00FCsik\\\u00E9.mp3", u"1|\u00C6"}}, "ANSI text"},
      {"\xEF\xBB\xBFM\xC3\xBCsik\\\xE6\x97\xA5.mp3\r\n1|\xD0\x96\r\n"s,
       {{u"M\u00FCsik\\\u65E5.mp3", u"1|\u0416"}}, "UTF-8 by its mark"},
      {"\xEF\xBB\xBF" "a\xC0\r\n1|x\r\n"s, {{u"a\uFFFD", u"1|x"}}, "damaged UTF-8 keeps its line"},
      {"M\xC3\xBC\\\xE6\x97\xA5\r\n1|x\r\n"s, {{u"M\u00FC\\\u65E5", u"1|x"}}, "valid UTF-8 without a mark is UTF-8"},
      {"M\xC3\xBC\xFC\r\n1|x\r\n"s, {{u"M\u00C3\u00BC\u00FC", u"1|x"}}, "not valid UTF-8: ANSI"},
      {"\xFF\xFE" "a\0\xE5\x65\r\0\n\0" "1\0|\0x\0\r\0\n\0"s, {{u"a\u65E5", u"1|x"}}, "UTF-16LE by its mark"},
      {"\xFE\xFF\0a\x65\xE5\0\r\0\n\0" "1\0|\0x\0\n"s, {{u"a\u65E5", u"1|x"}}, "UTF-16BE by its mark"},
      {"\xFF\xFE" "a\0\n\0" "1\0|\0x\0\n"s, {{u"a", u"1|x"}}, "UTF-16 with an odd last byte"},
      {"a\0\r\0\n\0" "1\0|\0x\0\r\0\n\0"s, {{u"a", u"1|x"}}, "UTF-16LE without a mark"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.bytes), c.songs) << c.why;
}

// What is not a positions file is refused whole: nothing of it is taken.
TEST(PositionsText, RefusesWhatIsNoPositionsFile) {
  struct Case {
    std::string bytes;
    const char* why;
  };
  // One time with digits is what makes a text a positions file. In " |2" the blank field already
  // counts as the time, so 2 is only its name, while the empty field of "|60|x" is skipped.
  const Case cases[] = {
      {""s, "an empty file"},
      {"\r\n\r\n"s, "empty lines"},
      {"Some notes\r\nabout songs\r\n\r\nand more\r\n"s, "text without a parts string"},
      {"a\r\n-|x\r\nb\r\n |2\r\n"s, "a sign or blanks without digits are no time"},
      {"a\r\n\r\nb\r\nIntro at start\r\n"s, "pairs of which none holds a parts string"},
      {"a\0junk\r\n1|x\r\n"s, "a NUL byte in 8-bit text"},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xD8\n\n"s "z\r\n4|z\r\n", "binary junk, also with a pair in it"},
      {"\xFF\xFE" "a\0\r\0\n\0" "1\0\0\0\r\0\n\0"s, "a NUL character in UTF-16"},
  };
  for (const Case& c : cases) {
    // Starts with a song in the list to show that a refusal empties it, so a caller cannot import
    // what an earlier read left there.
    PositionSongs songs = {{u"left", u"over"}};
    EXPECT_EQ(readPositionsText(c.bytes, &latin1::decode, songs), PositionsTextRead::NotPositions) << c.why;
    EXPECT_TRUE(songs.empty()) << c.why;
  }
}

// An import takes no more than the positions file can hold for the next
// start: the songs' room in it is counted as they are read.
TEST(PositionsText, StopsAtTheRoomItIsGiven) {
  const std::string bytes = "a\r\n1|x\r\nbb\r\n2|yy\r\n";
  // The room is inclusive: exactly this many bytes are accepted, one fewer is refused.
  const std::size_t both = savedSongBytes(u"a", u"1|x") + savedSongBytes(u"bb", u"2|yy");
  EXPECT_EQ(savedSongsBytes({{u"a", u"1|x"}, {u"bb", u"2|yy"}}), both);
  // The two lines take 29 UTF-16 units, or 58 bytes, under number 0. The count must lie above
  // that, because a song with a longer number needs more room.
  EXPECT_GT(savedSongBytes(u"a", u"1|x"), 2 * std::u16string(u"song0path=a\r\nsong0parts=1|x\r\n").size());
  PositionSongs songs;
  EXPECT_EQ(readPositionsText(bytes, &latin1::decode, songs, both), PositionsTextRead::Read);
  EXPECT_EQ(songs.size(), 2u);
  EXPECT_EQ(readPositionsText(bytes, &latin1::decode, songs, both - 1), PositionsTextRead::TooMany);
  EXPECT_TRUE(songs.empty());
  EXPECT_EQ(readPositionsText(bytes, &latin1::decode, songs, 0), PositionsTextRead::TooMany);
  // Songs as small as they come still fill the store only up to the bound:
  // the bound holds whatever the file's size.
  std::string tiny;
  // An empty key with the parts "1", a thousand times over. The reader keeps songs of the same key
  // apart, so the list reaches 1000 and the room is charged for each; merging them is left to the
  // store.
  for (int i = 0; i < 1000; ++i) tiny += "\r\n1\r\n";
  EXPECT_EQ(readPositionsText(tiny, &latin1::decode, songs, 999 * savedSongBytes(u"", u"1")), PositionsTextRead::TooMany);
  EXPECT_EQ(readPositionsText(tiny, &latin1::decode, songs, 1000 * savedSongBytes(u"", u"1")), PositionsTextRead::Read);
  EXPECT_EQ(songs.size(), 1000u);
}

// The byte FC of the u with two dots cannot occur in UTF-8, so this text reads back as ANSI
// without a mark.
TEST(PositionsText, WritesAnsiWhenEveryTextFitsIt) {
  const PositionSongs songs = {{u"Music\\a.mp3", u"90|Intro"}, {u"M\u00FCsik\\b.mp3", u"5|\u00E9"}};
  EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Ansi);
  // From the last song to the first, no mark.
  EXPECT_EQ(writePositionsText(songs, &latin1::encode), "M\xFCsik\\b.mp3\r\n5|\xE9\r\nMusic\\a.mp3\r\n90|Intro\r\n");
  EXPECT_EQ(writePositionsText({}, &latin1::encode), "");
}

// The Japanese name in one song decides for both: the other key would fit ANSI, yet its FC becomes
// C3 BC, since a text can have only one encoding.
TEST(PositionsText, OneTextOutsideTheCodePageMakesTheWholeFileUtf8) {
  const PositionSongs songs = {{u"M\u00FCsik\\a.mp3", u"1|a"}, {u"Music\\b.mp3", u"2|\u65E5\u672C"}};
  EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Utf8);
  EXPECT_EQ(writePositionsText(songs, &latin1::encode),
            "\xEF\xBB\xBFMusic\\b.mp3\r\n2|\xE6\x97\xA5\xE6\x9C\xAC\r\nM\xC3\xBCsik\\a.mp3\r\n1|a\r\n");
}

// Fitting the code page is not enough if the reader would then take the bytes for something else.
// The last key would be written as C3 BC, which reads back as one character instead of two.
TEST(PositionsText, AnsiTextThatReadsAsAnotherEncodingIsWrittenAsUtf8) {
  struct Case {
    std::u16string key;
    const char* why;
  };
  const Case cases[] = {
      {u"\u00EF\u00BB\u00BFMusic\\a.mp3", "starts like the UTF-8 mark"},
      {u"\u00FF\u00FEa", "starts like the UTF-16LE mark"},
      {u"\u00FE\u00FFa", "starts like the UTF-16BE mark"},
      {u"M\u00C3\u00BCsik", "its bytes are valid UTF-8"},
  };
  for (const Case& c : cases) {
    // A mark counts only at the very start of the text, so the odd key has to be the one written
    // first.
    const PositionSongs songs = {{u"b", u"2|y"}, {c.key, u"1|x"}};  // the last song is written first
    EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Utf8) << c.why;
    // Reading follows the order of the lines, hence the two songs come back swapped.
    EXPECT_EQ(read(writePositionsText(songs, &latin1::encode)), (PositionSongs{songs[1], songs[0]})) << c.why;
  }
  // Bytes that are no valid UTF-8 stay plain ANSI text.
  EXPECT_EQ(positionsTextEncoding({{u"\u00EF\u00BB", u"1|x"}}, &latin1::encode), PositionsTextEncoding::Ansi);
  // E9 would need two continuation bytes in UTF-8, and a line end follows instead.
  EXPECT_EQ(positionsTextEncoding({{u"M\u00FCsik", u"1|\u00E9"}}, &latin1::encode), PositionsTextEncoding::Ansi);
}

// A lone surrogate has no UTF-8 form and would come back as U+FFFD, so another song of the same
// name but for that character could no longer be told apart. UTF-16 keeps it.
TEST(PositionsText, ALoneSurrogateMakesTheFileUtf16) {
  const std::u16string odd = u"Music\\" + std::u16string(1, static_cast<char16_t>(0xD800)) + u".mp3";
  const PositionSongs songs = {{u"a", u"1|\u65E5"}, {odd, u"2|b"}};
  EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Utf16Le);
  const std::string bytes = writePositionsText(songs, &latin1::encode);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  PositionSongs back = read(bytes);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].first, odd);
  EXPECT_EQ(back[1], songs[0]);
}

TEST(PositionsText, RoundTripsInEveryEncoding) {
  const std::u16string lone(1, static_cast<char16_t>(0xDC01));
  // The first three need ANSI, UTF-8 and UTF-16 in turn. The last fills key and parts to their
  // limits with characters of three and two UTF-8 bytes, so it passes only if lengths are counted
  // in UTF-16 units.
  const PositionSongs cases[] = {
      {{u"a", u"1|x"}, {u"Music\\\u00E9.mp3", u"0|"}, {u"", u"60||120|b"}},
      {{u"Music\\\u65E5\u672C.mp3", u"90|\u0416 \U0001F3B5"}, {u"b", u"2|y"}},
      {{u"Music\\" + lone, u"3|" + lone}, {u"\u00E9", u"4|\u00E9"}},
      {{repeat(u'\u65E5', kMaxPositionKeyLength), u"1|" + repeat(u'\u00E9', kMaxPartsLength - 2)}},
  };
  for (const PositionSongs& songs : cases) {
    PositionSongs reversed(songs.rbegin(), songs.rend());
    EXPECT_EQ(read(writePositionsText(songs, &latin1::encode)), reversed)
        << narrow(songs.front().first);
  }
}

// ---- export then import gives back the same store ----

// A random song's key: folders and names in and beyond the code page, with
// blanks, now and then the empty key, a lone surrogate (a file name may hold
// one) or the longest key the store holds.
std::u16string randomKey(std::mt19937& rng) {
  static const std::u16string_view pieces[] = {u"Music", u"Bj\u00F6rk", u"\u65E5\u672C", u"a b", u" lead",
                                               u"trail ", u"01 - x.mp3", u"\u0416", u"Mix (live)", u"\u00E9"};
  // One draw chooses the special kinds, about one key in twenty for each; the other keys are plain
  // folder paths.
  const std::uint32_t kind = rng() % 20;
  if (kind == 0) return u"";
  std::u16string key;
  for (std::uint32_t n = 1 + rng() % 4; n > 0; --n) {
    if (!key.empty()) key.push_back(u'\\');
    key += pieces[rng() % std::size(pieces)];
  }
  // Adds 0 to 0x7FF, so both high and low surrogates occur. Nothing follows it in the key, so it
  // stays without a partner.
  if (kind == 1) key.push_back(static_cast<char16_t>(0xD800 + rng() % 0x800));
  if (kind == 2) key.resize(kMaxPositionKeyLength, u'k');
  return key;
}

// A random parts string: written by the store's writer from positions whose
// names may be empty, blanks only or beyond the code page; or empty; or
// text typed by hand in the editor; now and then the longest the store holds.
std::u16string randomParts(std::mt19937& rng) {
  static const std::u16string_view typed[] = {u"Intro at start", u" 60 | a ", u"60||120|b", u"|60|x|", u"90",
                                              u"-5|neg", u"\u00E9t\u00E9 30", u"  ", u"|"};
  static const std::u16string_view names[] = {u"", u" ", u"   ", u"Intro", u" b ", u"\u03A9 Drop", u"\u00E9"};
  // Two of the six draws return early, with an empty or a typed string. The other four go on to
  // the writer.
  switch (rng() % 6) {
    case 0: return u"";
    case 1: return std::u16string(typed[rng() % std::size(typed)]);
    default: break;
  }
  // At least one position, which the fallback in the return relies on when it takes the front one.
  std::vector<SongPosition> positions(1 + rng() % 5);
  for (SongPosition& p : positions) {
    p.seconds = static_cast<std::int32_t>(rng() % 20000);
    p.name = names[rng() % std::size(names)];
  }
  std::u16string parts = writeParts(positions);
  if (rng() % 8 == 0) {
    // The longest: one more position whose name fills the string up.
    parts += u"|7|";
    if (parts.size() < kMaxPartsLength) parts.resize(kMaxPartsLength, u'n');
  }
  // The store must accept what is returned here, or the assertion on set would end the test. A
  // string past the limit is therefore cut down to its first position.
  return parts.size() > kMaxPartsLength ? writeParts({positions.front()}) : parts;
}

// Works on its own copy. The export reverses the songs and a store's order depends on their
// arrival, so two equal stores can list them differently.
PositionSongs sortedSongs(PositionSongs songs) {
  std::sort(songs.begin(), songs.end());
  return songs;
}

// Random stores exported and imported into an empty store give back the
// same store: every song with its parts string, whatever that holds. Only
// a store in which no song has a single position is refused, as a file
// that cannot be told from notes of text.
TEST(PositionsText, ExportThenImportGivesBackTheSameStore) {
  // A fixed seed gives the same stores on each run, and the trace names the round that failed.
  const std::uint32_t seed = 1877;
  std::mt19937 rng(seed);
  std::set<PositionsTextEncoding> encodings;
  for (int round = 0; round < 600; ++round) {
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
    PositionStore store;
    bool anyPosition = false;
    for (std::uint32_t n = rng() % 12; n > 0; --n) {
      // Two declarations, evaluated in this order. As arguments of one call the draws could come
      // in either order, and the seed would no longer fix the stores.
      const std::u16string key = randomKey(rng), parts = randomParts(rng);
      ASSERT_TRUE(store.set(key, parts));
    }
    // The comparison is made with the store and not with the draws, because a key drawn twice,
    // such as the empty one, keeps only its later string.
    const PositionSongs exported = store.snapshot();
    for (const auto& song : exported) anyPosition = anyPosition || isPartsString(song.second);
    encodings.insert(positionsTextEncoding(exported, &latin1::encode));

    PositionSongs songs;
    const PositionsTextRead result =
        readPositionsText(writePositionsText(exported, &latin1::encode), &latin1::decode, songs);
    PositionStore imported;
    if (result == PositionsTextRead::Read) {
      ASSERT_TRUE(imported.setAll(songs));
    }
    // Also covers a store without songs, which is written as an empty text and refused like one.
    if (!anyPosition) {
      EXPECT_EQ(result, PositionsTextRead::NotPositions);
      EXPECT_EQ(imported.count(), 0);
      continue;
    }
    ASSERT_EQ(result, PositionsTextRead::Read);
    ASSERT_EQ(sortedSongs(imported.snapshot()), sortedSongs(exported));
  }
  // Without this check the rounds could all pass while one of the encodings was never tried.
  EXPECT_EQ(encodings.size(), 3u) << "the ANSI, UTF-8 and UTF-16 branches were each taken";
}

TEST(PositionsText, SongsThatCannotStandOnTheirLinesAreLeftOut) {
  // A line break in the key would add a line and shift the pairs behind it, so the whole song is
  // left out. The explicit length 2 keeps the NUL in the last string.
  const PositionSongs songs = {{u"a", u"1|x"}, {u"b\nc", u"2|y"}, {u"d", u"3|\r"}, {u"e", std::u16string(u"4\0", 2)}};
  EXPECT_EQ(writePositionsText(songs, &latin1::encode), "a\r\n1|x\r\n");
}

// The values stand at the edges where the length changes: U+07FF is the last of two bytes, U+0800
// the first of three, U+10000 the first of four.
TEST(PositionsText, Utf8OfEveryPlane) {
  struct Case {
    std::u16string text;
    std::string bytes;
    // False when a character had to be replaced. The text after it is still written, as the "a"
    // behind the lone surrogate shows.
    bool whole;
  };
  const Case cases[] = {
      {u"a", "a", true},
      {u"\u00FC", "\xC3\xBC", true},
      {u"\u07FF", "\xDF\xBF", true},
      {u"\u0800", "\xE0\xA0\x80", true},
      {u"\uFFFF", "\xEF\xBF\xBF", true},
      {u"\U00010000", "\xF0\x90\x80\x80", true},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF", true},
      {std::u16string(1, static_cast<char16_t>(0xD800)), "\xEF\xBF\xBD", false},
      {std::u16string(1, static_cast<char16_t>(0xDC00)) + u"a", "\xEF\xBF\xBD" "a", false},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(encodeUtf8(c.text, out), c.whole);
    EXPECT_EQ(out, c.bytes);
  }
}

}  // namespace
}  // namespace kestrune
