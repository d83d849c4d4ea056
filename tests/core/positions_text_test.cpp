#include "positions/positions_text.h"

#include <gtest/gtest.h>

#include <string>

#include "positions/positions.h"
#include "latin1.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

std::string narrow(std::u16string_view s) {
  std::string out;
  encodeUtf8(s, out);
  return out;
}

std::u16string repeat(char16_t c, std::size_t n) { return std::u16string(n, c); }

TEST(PositionsText, ReadsPairsOfLines) {
  const std::string longKey = std::string(kMaxPositionKeyLength + 1, 'k');
  const std::string longParts = std::string(kMaxPartsLength + 1, '9');
  const std::string fullKey = std::string(kMaxPositionKeyLength, 'k');
  const std::string fullParts = std::string(kMaxPartsLength, '9');
  struct Case {
    std::string bytes;
    PositionSongs songs;
    const char* why;
  };
  const Case cases[] = {
      {"Music\\a.mp3\r\n90|Intro\r\nMusic\\b.mp3\r\n5|b\r\n"s,
       {{u"Music\\a.mp3", u"90|Intro"}, {u"Music\\b.mp3", u"5|b"}}, "two songs, CR LF"},
      {"a\n1|x\nb\n2|y\n"s, {{u"a", u"1|x"}, {u"b", u"2|y"}}, "LF alone ends a line too"},
      {"a\r\n1|x"s, {{u"a", u"1|x"}}, "the last line needs no line end"},
      {"a\r\n1|x\r\nb\r\n"s, {{u"a", u"1|x"}}, "odd line count: the last key is dropped"},
      {"a\r\n1|x\r\nb"s, {{u"a", u"1|x"}}, "odd line count without a last line end"},
      {""s, {}, "an empty file"},
      {"\r\n"s, {}, "one empty line"},
      {"\r\n\r\n"s, {{u"", u""}}, "two empty lines are a song with an empty key"},
      {"a\r\n\r\nb\r\n2|y\r\n"s, {{u"a", u""}, {u"b", u"2|y"}}, "an empty parts line keeps the pairing"},
      {longKey + "\r\n1|x\r\nb\r\n2|y\r\n", {{u"b", u"2|y"}}, "an overlong key: its pair goes, the next stays"},
      {"a\r\n" + longParts + "\r\nb\r\n2|y\r\n", {{u"b", u"2|y"}}, "overlong parts: its pair goes, the next stays"},
      {fullKey + "\r\n" + fullParts + "\r\n", {{repeat(u'k', kMaxPositionKeyLength), repeat(u'9', kMaxPartsLength)}},
       "a key and parts just within the store's limits"},
      {"a\0junk\r\n1|x\0\r\n"s, {{u"a", u"1|x"}}, "a line ends at its first NUL"},
      {"a\rb\r\n1|x\r\nc\r\n2|y\r\n"s, {{u"c", u"2|y"}}, "a CR inside a line: its pair goes"},
      {"a\r\r\n1|x\r\n"s, {}, "two CRs before the LF: one stays in the line"},
      {"M\xFCsik\\\xE9.mp3\r\n1|\xC6\r\n"s, {{u"M\u00FCsik\\\u00E9.mp3", u"1|\u00C6"}}, "ANSI text"},
      {"\xEF\xBB\xBFM\xC3\xBCsik\\\xE6\x97\xA5.mp3\r\n1|\xD0\x96\r\n"s,
       {{u"M\u00FCsik\\\u65E5.mp3", u"1|\u0416"}}, "UTF-8 by its mark"},
      {"\xEF\xBB\xBF" "a\xC0\r\n1|x\r\n"s, {{u"a\uFFFD", u"1|x"}}, "damaged UTF-8 keeps its line"},
      {"M\xC3\xBC\r\n1|x\r\n"s, {{u"M\u00C3\u00BC", u"1|x"}}, "UTF-8 without a mark reads as ANSI"},
      {"\xFF\xFE" "a\0\xE5\x65\r\0\n\0" "1\0|\0x\0\r\0\n\0"s, {{u"a\u65E5", u"1|x"}}, "UTF-16LE by its mark"},
      {"\xFE\xFF\0a\x65\xE5\0\r\0\n\0" "1\0|\0x\0\n"s, {{u"a\u65E5", u"1|x"}}, "UTF-16BE by its mark"},
      {"\xFF\xFE" "a\0\n\0" "1\0|\0x\0\n"s, {{u"a", u"1|x"}}, "UTF-16 with an odd last byte"},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xD8\n\n"s, {{u"\u0089PNG", u"\u001A"}, {u"", u""}}, "binary junk"},
  };
  for (const Case& c : cases) EXPECT_EQ(readPositionsText(c.bytes, &latin1::decode), c.songs) << c.why;
}

TEST(PositionsText, ALongFileCutShortKeepsItsWholeLines) {
  const std::string bytes = "a\r\n1|x\r\nb\r\n2|y\r\nc\r\n3|long and cut he";
  EXPECT_EQ(readPositionsText(bytes, &latin1::decode, false), (PositionSongs{{u"a", u"1|x"}, {u"b", u"2|y"}}));
  EXPECT_EQ(readPositionsText("no line end at all", &latin1::decode, false), PositionSongs{});
}

TEST(PositionsText, WritesAnsiWhenEveryTextFitsIt) {
  const PositionSongs songs = {{u"Music\\a.mp3", u"90|Intro"}, {u"M\u00FCsik\\b.mp3", u"5|\u00E9"}};
  EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Ansi);
  // From the last song to the first, no mark.
  EXPECT_EQ(writePositionsText(songs, &latin1::encode), "M\xFCsik\\b.mp3\r\n5|\xE9\r\nMusic\\a.mp3\r\n90|Intro\r\n");
  EXPECT_EQ(writePositionsText({}, &latin1::encode), "");
}

TEST(PositionsText, OneTextOutsideTheCodePageMakesTheWholeFileUtf8) {
  const PositionSongs songs = {{u"M\u00FCsik\\a.mp3", u"1|a"}, {u"Music\\b.mp3", u"2|\u65E5\u672C"}};
  EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Utf8);
  EXPECT_EQ(writePositionsText(songs, &latin1::encode),
            "\xEF\xBB\xBFMusic\\b.mp3\r\n2|\xE6\x97\xA5\xE6\x9C\xAC\r\nM\xC3\xBCsik\\a.mp3\r\n1|a\r\n");
}

TEST(PositionsText, AnsiTextThatStartsLikeAByteOrderMarkIsWrittenAsUtf8) {
  for (const std::u16string& key : {std::u16string(u"\u00EF\u00BB\u00BFMusic\\a.mp3"), std::u16string(u"\u00FF\u00FEa"),
                                    std::u16string(u"\u00FE\u00FFa")}) {
    const PositionSongs songs = {{u"b", u"2|y"}, {key, u"1|x"}};  // the last song is written first
    EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Utf8) << narrow(key);
    EXPECT_EQ(readPositionsText(writePositionsText(songs, &latin1::encode), &latin1::decode), (PositionSongs{songs[1], songs[0]}));
  }
  // Anywhere else, or cut short by the line end, the bytes are plain text.
  EXPECT_EQ(positionsTextEncoding({{u"\u00EF\u00BB\u00BF", u"1|x"}, {u"a", u"2|y"}}, &latin1::encode),
            PositionsTextEncoding::Ansi);
  EXPECT_EQ(positionsTextEncoding({{u"\u00EF\u00BB", u"1|x"}}, &latin1::encode), PositionsTextEncoding::Ansi);
}

TEST(PositionsText, ALoneSurrogateMakesTheFileUtf16) {
  const std::u16string odd = u"Music\\" + std::u16string(1, static_cast<char16_t>(0xD800)) + u".mp3";
  const PositionSongs songs = {{u"a", u"1|\u65E5"}, {odd, u"2|b"}};
  EXPECT_EQ(positionsTextEncoding(songs, &latin1::encode), PositionsTextEncoding::Utf16Le);
  const std::string bytes = writePositionsText(songs, &latin1::encode);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  PositionSongs back = readPositionsText(bytes, &latin1::decode);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].first, odd);
  EXPECT_EQ(back[1], songs[0]);
}

TEST(PositionsText, RoundTripsInEveryEncoding) {
  const std::u16string lone(1, static_cast<char16_t>(0xDC01));
  const PositionSongs cases[] = {
      {{u"a", u"1|x"}, {u"Music\\\u00E9.mp3", u""}, {u"", u"60||120|b"}},
      {{u"Music\\\u65E5\u672C.mp3", u"90|\u0416 \U0001F3B5"}, {u"b", u"2|y"}},
      {{u"Music\\" + lone, u"3|" + lone}, {u"\u00E9", u"4|\u00E9"}},
      {{repeat(u'\u65E5', kMaxPositionKeyLength), repeat(u'\u00E9', kMaxPartsLength)}},
  };
  for (const PositionSongs& songs : cases) {
    PositionSongs reversed(songs.rbegin(), songs.rend());
    EXPECT_EQ(readPositionsText(writePositionsText(songs, &latin1::encode), &latin1::decode), reversed)
        << narrow(songs.front().first);
  }
}

TEST(PositionsText, SongsThatCannotStandOnTheirLinesAreLeftOut) {
  const PositionSongs songs = {{u"a", u"1|x"}, {u"b\nc", u"2|y"}, {u"d", u"3|\r"}, {u"e", std::u16string(u"4\0", 2)}};
  EXPECT_EQ(writePositionsText(songs, &latin1::encode), "a\r\n1|x\r\n");
}

TEST(PositionsText, Utf8OfEveryPlane) {
  struct Case {
    std::u16string text;
    std::string bytes;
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
