#include "persist/ini.h"

#include <gtest/gtest.h>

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

TEST(Ini, ParseIntegerLikeAtoi) {
  EXPECT_EQ(parseInteger(u" -12abc"), -12);
  EXPECT_EQ(parseInteger(u"x"), 0);
  EXPECT_EQ(parseInteger(u"99999999999999999999"), 2147483647);
  EXPECT_EQ(decimalText(-5), u"-5");
}

}  // namespace
}  // namespace kestrune
