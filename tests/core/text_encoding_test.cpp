/*
 * Checks how the bytes of a text file become UTF-16. detectEncoding names the encoding and the
 * size of its byte order mark, decodeUtf8 and decodeUtf16 turn bytes into text, and decodeText
 * puts detection and decoding together, with the decoder for ANSI text handed in by the caller.
 * Tables of byte strings cover marks, text without marks, damaged sequences and files of which
 * just the first part was read. Literals that hold zero bytes need the s suffix, since without it
 * the string would end at the first zero.
 */
#include "persist/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include "latin1.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

// Gives readable names in failure messages. The switch has no default, so compilers that warn
// about unhandled enumerators will point here when one is added; a value outside the enum gives
// "?".
const char* nameOf(TextEncoding e) {
  switch (e) {
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Ansi: return "ANSI";
  }
  return "?";
}

TEST(TextEncoding, DetectsTheEncodingOfAFile) {
  struct Case {
    std::string bytes;
    // False means that the bytes are the first part of a longer file, so a character cut at the
    // end is no sign against UTF-8.
    bool whole;
    TextEncoding encoding;
    std::size_t markSize;
    const char* why;
  };
  // A mark decides at once, even before damaged text. Without one, a single zero byte does not
  // make a file UTF-16: in the sortdir row 9 bytes of section line and 10 of "sortdir=12" put it
  // at the odd offset 19, and the answer stays ANSI. Plain ASCII and an empty file are ANSI too.
  const Case cases[] = {
      {"\xFF\xFE[\0a\0]\0"s, true, TextEncoding::Utf16Le, 2, "UTF-16LE mark"},
      {"\xFF\xFE"s, true, TextEncoding::Utf16Le, 2, "a mark alone"},
      {"\xFE\xFF\0[\0a\0]"s, true, TextEncoding::Utf16Be, 2, "UTF-16BE mark"},
      {"\xEF\xBB\xBF[a]"s, true, TextEncoding::Utf8, 3, "UTF-8 mark"},
      {"\xEF\xBB\xBFx=\xC0\xAF"s, true, TextEncoding::Utf8, 3, "a mark names the encoding even of damaged text"},
      {"[\0m\0l\0_\0e\0x\0]\0"s, true, TextEncoding::Utf16Le, 0, "UTF-16LE without a mark: zero high bytes"},
      {"\0\x4E=\0a\0"s, true, TextEncoding::Utf16Le, 0, "a character U+xx00 puts a zero at an even offset"},
      {"[\0m\0l\0_\0e\0x\0]"s, true, TextEncoding::Utf16Le, 0, "odd length"},
      {"\0[\0m\0l\0]"s, true, TextEncoding::Ansi, 0, "UTF-16BE without a mark is not recognised"},
      {"[ml_ex]\r\nsortdir=12\0\r\nmultiple=2\r\n"s, true, TextEncoding::Ansi, 0, "a stray zero byte (odd offset)"},
      {"[ml_ex]\r\nmapname0=M\xC3\xBCsik \xE6\x97\xA5\r\n"s, true, TextEncoding::Utf8, 0, "UTF-8 without a mark"},
      {"x=\xF0\x9F\x8E\xB5"s, true, TextEncoding::Utf8, 0, "a four-byte character"},
      {"mapname0=M\xFCsik"s, true, TextEncoding::Ansi, 0, "Latin-1 is no UTF-8"},
      {"x=\xC0\xAF"s, true, TextEncoding::Ansi, 0, "overlong two-byte form"},
      {"x=\xE0\x80\xAF"s, true, TextEncoding::Ansi, 0, "overlong three-byte form"},
      {"x=\xF0\x80\x80\xAF"s, true, TextEncoding::Ansi, 0, "overlong four-byte form"},
      {"x=\xED\xA0\x80"s, true, TextEncoding::Ansi, 0, "a surrogate"},
      {"x=\xF4\x90\x80\x80"s, true, TextEncoding::Ansi, 0, "above U+10FFFF"},
      {"x=\xE2\x82"s, true, TextEncoding::Ansi, 0, "cut inside a character at the end of the file"},
      {"x=\xC3\xBC\r\ny=\xE2\x82"s, false, TextEncoding::Utf8, 0, "the cut last line of a long file is not judged"},
      {"x=\xC3\xBC\r\ny=\xE2\x82"s, true, TextEncoding::Ansi, 0, "the same bytes as a whole file"},
      {"[ml_ex]\r\nsortdir=1\r\n"s, true, TextEncoding::Ansi, 0, "ASCII"},
      {""s, true, TextEncoding::Ansi, 0, "empty"},
  };
  for (const Case& c : cases) {
    const DetectedEncoding d = detectEncoding(c.bytes, c.whole);
    // One side is made a std::string, because two const char* would be compared as pointers.
    EXPECT_EQ(nameOf(d.encoding), std::string(nameOf(c.encoding))) << c.why;
    EXPECT_EQ(d.markSize, c.markSize) << c.why;
  }
}

TEST(TextEncoding, StrictUtf8) {
  struct Case {
    std::string bytes;
    std::u16string text;
    bool wellFormed;
  };
  // The well-formed rows sit at the limits: U+07FF and U+0800 where two bytes become three, U+D7FF
  // and U+E000 on either side of the surrogates, and U+10FFFF as the last character. In E0 9F BF
  // the 9F may not follow E0, so the sequence ends after one byte, and 9F and BF are each wrong by
  // themselves: three U+FFFD. In E2 82 x the first two bytes are a valid start and make just one.
  const Case cases[] = {
      {"a", u"a", true},
      {"\xC3\xBC", u"\u00FC", true},
      {"\xDF\xBF", u"\u07FF", true},
      {"\xE0\xA0\x80", u"\u0800", true},
      {"\xE6\x97\xA5", u"\u65E5", true},
      {"\xED\x9F\xBF", u"\uD7FF", true},
      {"\xEE\x80\x80", u"\uE000", true},
      {"\xEF\xBF\xBD", u"\uFFFD", true},
      {"\xF0\x9F\x8E\xB5", u"\U0001F3B5", true},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
      {"\0a"s, u"\0a"s, true},
      // Each ill-formed sequence, cut at its first wrong byte, is one U+FFFD.
      {"\x80", u"\uFFFD", false},
      {"\xFF", u"\uFFFD", false},
      {"\xC0\xAF", u"\uFFFD\uFFFD", false},
      {"\xC1\xBF", u"\uFFFD\uFFFD", false},
      {"\xE0\x9F\xBF", u"\uFFFD\uFFFD\uFFFD", false},
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"\xF5\x80", u"\uFFFD\uFFFD", false},
      {"\xE2\x82", u"\uFFFD", false},
      {"\xE2\x82x", u"\uFFFDx", false},
      {"\xF0\x9F\x8E\xC3\xBC", u"\uFFFD\u00FC", false},
      {"a\xC3", u"a\uFFFD", false},
  };
  for (const Case& c : cases) {
    // The old content shows that decodeUtf8 replaces the string and does not append to it.
    std::u16string out = u"stale";
    // The return value reports damage but does not withhold the text, so both are checked for
    // ill-formed rows too.
    EXPECT_EQ(decodeUtf8(c.bytes, out), c.wellFormed) << testing::PrintToString(c.bytes);
    EXPECT_EQ(out, c.text) << testing::PrintToString(c.bytes);
  }
}

TEST(TextEncoding, Utf16InBothByteOrders) {
  struct Case {
    std::string bytes;
    bool bigEndian;
    std::u16string text;
  };
  // The bytes E5 65 are U+65E5 with the low byte first. A character above U+FFFF takes two units,
  // D83C DFB5 here, and the byte order applies within each unit, not to their sequence.
  const Case cases[] = {
      {"a\0b\0"s, false, u"ab"},
      {"\0a\0b"s, true, u"ab"},
      {"\xE5\x65"s, false, u"\u65E5"},
      {"\x65\xE5"s, true, u"\u65E5"},
      {"\x3C\xD8\xB5\xDF"s, false, u"\U0001F3B5"},
      {"a\0b"s, false, u"a"},  // an odd last byte is dropped
      {"x"s, true, u""},
      {""s, false, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeUtf16(c.bytes, c.bigEndian), c.text) << testing::PrintToString(c.bytes);
}

TEST(TextEncoding, DecodesAFileAsWhatItIs) {
  struct Case {
    std::string bytes;
    bool whole;
    std::u16string text;
  };
  // Some literals are split after the mark because a hex escape takes in all hex digits that
  // follow: "\xFEa" would be read as one escape. In the row with C3 BC FC the last byte is not
  // UTF-8, so the whole text is decoded as ANSI and C3 BC becomes two characters.
  const Case cases[] = {
      {"\xFF\xFE" "a\0=\0\xE5\x65"s, true, u"a=\u65E5"},
      {"\xFE\xFF" "\0a\0=\x65\xE5"s, true, u"a=\u65E5"},
      {"a\0=\0\xE5\x65"s, true, u"a=\u65E5"},
      {"\xFF\xFE" "a\0b"s, true, u"a"},
      {"\xEF\xBB\xBF" "a=\xE6\x97\xA5"s, true, u"a=\u65E5"},
      {"\xEF\xBB\xBF" "a=\xFF"s, true, u"a=\uFFFD"},  // what could be read is kept
      {"a=M\xC3\xBCsik"s, true, u"a=M\u00FCsik"},
      {"a=M\xFCsik"s, true, u"a=M\u00FCsik"},              // through the ANSI decoder
      {"a=\xC3\xBC\xFC"s, true, u"a=\u00C3\u00BC\u00FC"},  // not UTF-8 after all: ANSI
      {""s, true, u""},
      {"\xFF\xFE"s, true, u""},
      // The first part of a longer file: only up to its last line break.
      {"x=1\r\ny=2"s, false, u"x=1\r\n"},
      {"x=\xC3\xBC\ny=\xC3"s, false, u"x=\u00FC\n"},
      {"\xFF\xFE" "x\0\r\0\n\0y\0"s, false, u"x\r\n"},
      {"x\0\n\0y\0"s, false, u"x\n"},
      {"no line break"s, false, u""},
  };
  // latin1::decode serves as the ANSI decoder, which makes the expected text independent of the
  // system's code page. When whole is false, the text after the last line break is dropped, as its
  // line may go on in the rest of the file; with no break at all nothing is left.
  for (const Case& c : cases)
    EXPECT_EQ(decodeText(c.bytes, &latin1::decode, c.whole), c.text) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace kestrune
