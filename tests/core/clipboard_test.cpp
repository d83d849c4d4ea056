/*
 * Checks the reading and writing of file lists in the clipboard's drop-files form. One test reads
 * back what the writer made; the other feeds hand-built blocks, put together from a header and
 * encoded paths, whose offsets, ends or lengths are wrong or unusual.
 */
#include "fileops/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "latin1.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

// Writes the list's offset into bytes 0 to 3, lowest byte first, so 400 becomes 90 01 00 00 in
// hex, and the wide-character flag into byte 16.
std::string header(std::uint32_t start, bool wide) {
  std::string h(kDropFilesHeader, '\0');
  for (int i = 0; i < 4; ++i) h[static_cast<std::size_t>(i)] = static_cast<char>((start >> (8 * i)) & 0xFF);
  h[16] = wide ? 1 : 0;
  return h;
}

// Low byte first, without a terminator: each case adds its own zeros.
std::string utf16(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

TEST(Clipboard, AFileListReadsBackAsItWasPut) {
  const std::vector<std::u16string> paths{u"C:\\Music\\a.mp3", u"C:\\Music\\Sub", u"D:\\\u66F2.mp3"};
  std::vector<std::u16string> read;
  ASSERT_TRUE(readDropFiles(dropFilesBlock(paths), &latin1::decode, read));
  EXPECT_EQ(read, paths);
  ASSERT_TRUE(readDropFiles(dropFilesBlock({}), &latin1::decode, read));
  EXPECT_TRUE(read.empty());
}

TEST(Clipboard, AnotherProgramsBlockIsReadWithinItsBounds) {
  struct Case {
    const char* why;
    std::string block;
    bool list;
    std::vector<std::u16string> paths;
  };
  // The s suffix keeps zeros inside a literal, where a plain one would end. An overlong path is
  // left out, yet the block still counts as a list.
  const Case cases[] = {
      {"too short for its header", "\x14\0\0\0"s, false, {}},
      {"the list starts past the block", header(400, true) + utf16(u"C:\\a"), false, {}},
      {"the list starts inside the header", header(8, true), false, {}},
      {"8-bit paths", header(20, false) + "C:\\a\xFC\0C:\\b\0\0"s, true, {u"C:\\a\u00FC", u"C:\\b"}},
      {"a list that the block cuts short: its last path is no path", header(20, true) + utf16(u"C:\\a") + "\0\0"s +
           utf16(u"C:\\b"), true, {u"C:\\a"}},
      {"an odd byte at the end", header(20, true) + utf16(u"C:\\a") + "\0\0\0"s, true, {u"C:\\a"}},
      {"the list starts after a gap", header(24, true) + "xxxx"s + utf16(u"C:\\a") + "\0\0\0\0"s, true, {u"C:\\a"}},
      {"a path longer than any path", header(20, true) + utf16(std::u16string(kMaxClipboardPath + 1, u'p')) +
           "\0\0\0\0"s, true, {}},
  };
  for (const Case& c : cases) {
    // Filled beforehand, so a reader that fails to clear old paths is caught, even when it returns
    // false.
    std::vector<std::u16string> read{u"left over"};
    EXPECT_EQ(readDropFiles(c.block, &latin1::decode, read), c.list) << c.why;
    EXPECT_EQ(read, c.paths) << c.why;
  }
  std::vector<std::u16string> read;
  ASSERT_TRUE(readDropFiles(dropFilesBlock({u"a", u"b", u"c"}), &latin1::decode, read, 2));
  EXPECT_EQ(read.size(), 2u) << "no more paths than asked for";
}

}  // namespace
}  // namespace kestrune
