#include "persist/ini.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace kestrune {
namespace {

TEST(Ini, ReadsAsTheProfileFunctionsDo) {
  const IniFile file = IniFile::parse(
      u"; comment\r\n[other]\r\nsortdir=9\r\n[ML_EX]\r\n  SortDir = 1 \r\nsortdir=2\r\nquoted=\"a b\"\r\n"
      u"single='x'\r\nhalf=\"open\r\nempty=\r\nnoequals\r\n;hidden=1\r\n[ml_ex]\r\nlater=1\r\n");
  const IniSection s = file.section(u"ml_ex");
  EXPECT_EQ(s.integer(u"sortdir", 0), 1);  // first of two wins; case and blanks ignored
  EXPECT_EQ(s.text(u"quoted", u"", 100), u"a b");
  EXPECT_EQ(s.text(u"single", u"", 100), u"x");
  EXPECT_EQ(s.text(u"half", u"", 100), u"\"open");
  EXPECT_EQ(s.integer(u"empty", 7), 7);  // an empty value reads as the default
  EXPECT_FALSE(s.has(u"noequals"));
  EXPECT_FALSE(s.has(u";hidden"));
  EXPECT_FALSE(s.has(u"later"));  // only the first section of a name counts
  EXPECT_EQ(s.text(u"quoted", u"", 2), u"a ");
  EXPECT_EQ(s.text(u"missing", u"dflt", 100), u"dflt");
  EXPECT_EQ(file.section(u"other").integer(u"sortdir", 0), 9);
}

TEST(Ini, WriteReplacesFirstKeyAppendsNewKeysAndKeepsTheRest) {
  IniFile file = IniFile::parse(u"[a]\nx=1\n\n[ml_ex]\nk=old\nk=dup\nunknown=keep\n\n[z]\nq=1\n");
  file.write(u"ml_ex", {{u"K", u"new"}, {u"fresh", u"1"}, {u"fresh", u"2"}});
  EXPECT_EQ(file.serialize(),
            u"[a]\r\nx=1\r\n\r\n[ml_ex]\r\nK=new\r\nk=dup\r\nunknown=keep\r\nfresh=2\r\n\r\n[z]\r\nq=1\r\n");
  IniFile empty;
  empty.write(u"ml_ex", {{u"total", u"0"}});
  EXPECT_EQ(empty.serialize(), u"[ml_ex]\r\ntotal=0\r\n");
}

// Failed comparisons show a value's code units.
std::string shown(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7f) {
      out.push_back(static_cast<char>(c));
    } else {
      static const char digits[] = "0123456789abcdef";
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(c >> shift) & 0xF]);
    }
  }
  return out;
}

TEST(Ini, ValuesThatAReadWouldChangeAreWrittenInQuotes) {
  struct Case {
    std::u16string_view value;
    std::u16string_view line;
  };
  const Case cases[] = {
      // Written as they are: a read gives them back unchanged, and files
      // keep looking as they always did.
      {u"", u"k="},
      {u"90|Intro|330|Drop", u"k=90|Intro|330|Drop"},
      {u"a b", u"k=a b"},
      {u"Music\\Mix.mp3", u"k=Music\\Mix.mp3"},
      {u"a \"b\" c", u"k=a \"b\" c"},
      {u"=;[x]", u"k==;[x]"},
      // Blanks or quotes at an end: in quotes of their own.
      {u" song.mp3", u"k=\" song.mp3\""},
      {u"60|tail ", u"k=\"60|tail \""},
      {u"\tx", u"k=\"\tx\""},
      {u"x\v", u"k=\"x\v\""},
      {u"\fx", u"k=\"\fx\""},
      {u"x\x1a", u"k=\"x\x1a\""},
      {u"\"key\"", u"k=\"\"key\"\""},
      {u"'key'", u"k=\"'key'\""},
      {u"\"", u"k=\"\"\""},
      {u"\"open", u"k=\"\"open\""},
      {u"close'", u"k=\"close'\""},
      {u" ", u"k=\" \""},
      // A line break ends what can be written.
      {u"a\r\n[other]\r\nk=b", u"k=a"},
      {u"a \nb", u"k=\"a \""},
  };
  for (const Case& c : cases) {
    IniFile file;
    file.write(u"s", {{u"k", std::u16string(c.value)}});
    ASSERT_EQ(file.lines().size(), 2u);
    EXPECT_EQ(file.lines()[1], c.line) << shown(c.value);
  }
}

// Random text from the characters that matter to a read: the blanks and
// marks some reader drops, both quotes, the INI syntax, the parts
// separator, non-ASCII letters.
std::u16string randomValue(std::mt19937& rng, std::size_t longest) {
  static constexpr char16_t kPool[] = {u' ',  u' ',  u'\t', u'\v', u'\f', u'\x1a', u'"', u'"', u'\'', u'\'', u'=',
                                       u';',  u'[',  u']',  u'|',  u'\\', u'a',    u'Z', u'0', u'9',  u'\u00E9',
                                       u'\u65E5', u'\u00A0', u'#'};
  std::uniform_int_distribution<std::size_t> length(0, longest), pick(0, std::size(kPool) - 1);
  std::u16string out(length(rng), u'\0');
  for (char16_t& c : out) c = kPool[pick(rng)];
  return out;
}

TEST(Ini, EveryValueWrittenReadsBackExactly) {
  std::mt19937 rng(20240607);
  for (int round = 0; round < 200; ++round) {
    // Over a file that already holds some of the keys, hand-edited.
    IniFile file = IniFile::parse(u"; kept\r\n[other]\r\nk0= x \r\n[ML_EX]\r\n k1 = \"old\" \r\nk2='old'\r\n\r\n[z]\r\nq=1\r\n");
    std::vector<std::pair<std::u16string, std::u16string>> values;
    for (int i = 0; i < 8; ++i) {
      std::u16string key = u"k";
      key.push_back(static_cast<char16_t>(u'0' + i));
      values.emplace_back(std::move(key), randomValue(rng, 10));
    }
    file.write(u"ml_ex", values);
    const IniFile read = IniFile::parse(file.serialize());
    const IniSection section = read.section(u"ml_ex");
    std::map<std::u16string, std::u16string> walked;  // as the positions file's reader sees them
    read.forEachKey(u"ml_ex", [&](std::u16string_view key, std::u16string_view value) {
      EXPECT_TRUE(walked.emplace(key, value).second) << "one line per key";
    });
    ASSERT_EQ(walked.size(), values.size());
    for (const auto& [key, value] : values) {
      EXPECT_EQ(section.text(key, u"<missing>", 100), value) << shown(value);
      EXPECT_EQ(walked[key], value) << shown(value);
    }
    EXPECT_EQ(read.section(u"other").text(u"k0", u"", 100), u"x");  // other sections read as before
    EXPECT_EQ(read.section(u"z").integer(u"q", 0), 1);
  }
}

TEST(Ini, ParseIntegerLikeAtoi) {
  EXPECT_EQ(parseInteger(u" -12abc"), -12);
  EXPECT_EQ(parseInteger(u"x"), 0);
  EXPECT_EQ(parseInteger(u"99999999999999999999"), 2147483647);
  EXPECT_EQ(decimalText(-5), u"-5");
}

}  // namespace
}  // namespace kestrune
