#include "persist/text_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "latin1.h"
#include "persist/ini.h"

namespace kestrune {
namespace {

using namespace std::string_literals;

// What reading the whole file at once gives: its decoded text cut into lines.
std::vector<std::u16string> wholeLines(const std::string& bytes) {
  const std::u16string text = decodeText(bytes, &latin1::decode);
  return IniFile::parse(text).lines();
}

// The same file fed in pieces of the given sizes (the last one repeated).
std::vector<std::u16string> piecewiseLines(const std::string& bytes, const std::vector<std::size_t>& sizes,
                                           DetectedEncoding& found) {
  auto pieces = [&](auto&& f) {
    std::size_t at = 0, k = 0;
    while (at < bytes.size()) {
      const std::size_t n = std::max<std::size_t>(1, sizes[std::min(k++, sizes.size() - 1)]);
      f(std::string_view(bytes).substr(at, n));
      at += n;
    }
  };
  EncodingScan scan;
  pieces([&](std::string_view piece) { scan.feed(piece); });
  found = scan.result();
  std::vector<std::u16string> lines;
  LineDecoder decoder(found, &latin1::decode, [&](std::u16string_view line) { lines.emplace_back(line); });
  pieces([&](std::string_view piece) { decoder.feed(piece); });
  decoder.finish();
  return lines;
}

TEST(TextLines, EveryCutOfAFileGivesTheLinesOfTheWhole) {
  const std::string files[] = {
      "\xFF\xFE[\0m\0l\0_\0e\0x\0]\0\r\0\n\0a\0=\0\x3C\xD8\xB5\xDF\r\0\r\0\n\0"s,  // UTF-16LE, a surrogate pair
      "\xFE\xFF\0[\0a\0]\0\r\0\n\0b\0=\0c"s,                                           // UTF-16BE
      "\xEF\xBB\xBFx=\xC3\xBC\r\ny=\xE6\x97\xA5\n\nz"s,                               // UTF-8 with a mark
      "x=\xC3\xBC\r\ny=\xF0\x9F\x8E\xB5\r"s,                                         // UTF-8 without one
      "x=\xC3\xBC\r\ny=\xE2\x82"s,                    // a character cut at the end: ANSI after all
      "x=\xE2\n\x82y\r\n"s,                           // a line break inside a would-be character
      "mapname0=M\xFCsik\r\n\r\n[other]\r\n"s,        // Latin-1
      "[\0m\0l\0]\0\r\0\n\0a\0=\0\x01"s,              // UTF-16LE without a mark, odd length
      "a\rb\nc\r\nd\n\re"s,                           // every kind of line break
      "\r\n"s, "\n"s, "\r"s, "x"s, ""s,
  };
  for (const std::string& file : files) {
    const std::vector<std::u16string> expected = wholeLines(file);
    const DetectedEncoding expectedEncoding = detectEncoding(file);
    for (std::size_t size = 1; size <= file.size() + 1; ++size) {
      DetectedEncoding found;
      EXPECT_EQ(piecewiseLines(file, {size}, found), expected) << testing::PrintToString(file) << " in pieces of " << size;
      EXPECT_EQ(found.encoding, expectedEncoding.encoding) << testing::PrintToString(file);
      EXPECT_EQ(found.markSize, expectedEncoding.markSize) << testing::PrintToString(file);
    }
  }
}

// Random files made of the bytes that matter (line breaks, zeros, lead and
// trail bytes, marks), fed in random pieces.
TEST(TextLines, RandomFilesInRandomPiecesGiveTheLinesOfTheWhole) {
  const std::string parts[] = {"a"s,   "="s,    "\r"s,   "\n"s,   "\r\n"s, "\0"s,          "\xC3\xBC"s, "\xE6\x97\xA5"s,
                               "\xF0\x9F\x8E\xB5"s, "\xC3"s, "\x82"s, "\xFF"s, "\xFF\xFE"s, "\xEF\xBB\xBF"s, "[ml_ex]"s,
                               "a\0"s, "\r\0\n\0"s};
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 random(seed);
    std::string file;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) file += parts[random() % std::size(parts)];
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 8; ++i) sizes.push_back(1 + random() % 7);
    DetectedEncoding found;
    EXPECT_EQ(piecewiseLines(file, sizes, found), wholeLines(file)) << "seed " << seed;
    EXPECT_EQ(found.encoding, detectEncoding(file).encoding) << "seed " << seed;
  }
}

TEST(TextLines, AFileWithAMarkIsDecidedByItsFirstBytes) {
  for (const std::string& start : {"\xFF\xFE"s, "\xFE\xFF"s, "\xEF\xBB\xBF"s}) {
    EncodingScan scan;
    scan.feed(start.substr(0, 1));
    EXPECT_FALSE(scan.decided());
    scan.feed(start.substr(1));
    EXPECT_TRUE(scan.decided());
  }
  EncodingScan plain;
  plain.feed("[ml_ex]");
  EXPECT_FALSE(plain.decided());
}

}  // namespace
}  // namespace kestrune
