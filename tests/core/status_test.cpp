/*
 * Checks the texts a file listing shows about itself: the status line with its counts, size and
 * length, the loading message, and the reasons a name or path is refused. Most tests walk a table
 * of inputs and exact expected texts, so a changed blank or comma fails. Sizes are also compared
 * with what snprintf prints, over millions of totals. That comparison needs the "C" locale, so the
 * one test that switches the process locale puts it back before it ends.
 */
#include "model/status.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// One row of a status line table; what is streamed into the failure message, so it must tell the
// row apart from its neighbours.
struct Case {
  const char* what;
  StatusInputs in;
  std::string expected;
};

// The first two counts decide the "Found: " prefix: it appears when they differ, as with 13 and 2.
// Size and length default to zero, and the filter flags and listingCut stay as StatusInputs starts
// them.
StatusInputs counts(std::int32_t full, std::int32_t visible, std::int32_t folders, std::int32_t files,
                    std::int64_t kib = 0, std::int64_t seconds = 0) {
  StatusInputs in;
  in.fullCount = full;
  in.visibleCount = visible;
  in.folderCount = folders;
  in.fileCount = files;
  in.totalSizeKiB = kib;
  in.totalLengthSeconds = seconds;
  return in;
}

// Takes its inputs by value and returns the changed copy, so it wraps around counts() inside a
// table row. The three flags are plain bools in a row: swapping songs and vids compiles and only
// changes the expected word.
StatusInputs with(StatusInputs in, bool songs, bool vids, bool length) {
  in.audioOnly = songs;
  in.videoOnly = vids;
  in.showLength = length;
  return in;
}

// Marks the listing as stopped early; the line then opens with the item count, grouped as 504,178,
// while the file count after it stays ungrouped.
StatusInputs cut(StatusInputs in) {
  in.listingCut = true;
  return in;
}

// The order is prefix, folders, files, size, length. Folders are left out at zero but files never
// are, and with no files the line ends in a blank where the size would go. Length needs both
// showLength and a nonzero total: 367 seconds is 6 * 60 + 7, so [0:06:07]. Hours are neither
// padded nor wrapped into days: 100000 seconds is 27 * 3600 + 46 * 60 + 40.
TEST(StatusLine, BuildsEachPartInOrder) {
  const Case cases[] = {
      {"empty folder", counts(0, 0, 0, 0), "0 files "},
      {"one folder, no files", counts(2, 2, 1, 0), "1 folder, 0 files "},
      {"a folder of songs", with(counts(13, 13, 2, 10, 874, 367), true, false, true),
       "2 folders, 10 audio files (0.9 MB) [0:06:07]"},
      {"a search keeps one song", with(counts(13, 2, 0, 1, 4100, 245), true, false, true),
       "Found: 1 audio file (4.1 MB) [0:04:05]"},
      {"length not shown", with(counts(3, 3, 0, 3, 2000, 99999), false, false, false), "3 files (2.0 MB)"},
      {"length unknown", with(counts(3, 3, 0, 3, 2000, 0), false, false, true), "3 files (2.0 MB)"},
      {"no files: no size and no length", with(counts(4, 4, 3, 0, 5000, 600), false, false, true),
       "3 folders, 0 files "},
      {"hours past two digits", with(counts(1, 1, 0, 1, 0, 100000), false, false, true),
       "1 file (0.0 MB) [27:46:40]"},
      {"hours unbounded", with(counts(1, 1, 0, 1, 0, 3600LL * 1000000 + 61), false, false, true),
       "1 file (0.0 MB) [1000000:01:01]"},
      {"videos only", with(counts(5, 5, 0, 5, 12345), false, true, false), "5 video files (12.3 MB)"},
      {"audio and video", with(counts(5, 5, 0, 5, 999), true, true, false), "5 audio/video files (1.0 MB)"},
      {"a filter word with no files", with(counts(1, 0, 0, 0), true, false, false), "Found: 0 audio files "},
      {"sizes past 32 bits", counts(1, 1, 0, 1, 5000000000LL), "1 file (5000000.0 MB)"},
      {"a listing memory cut short", cut(counts(504178, 504178, 0, 504177, 874)),
       "Stopped for lack of memory at 504,178 items: 504177 files (0.9 MB)"},
      {"and nothing listed", cut(counts(0, 0, 0, 0)), "Stopped for lack of memory at 0 items: 0 files "},
  };
  for (const Case& c : cases) EXPECT_EQ(statusLine(c.in), c.expected) << c.what;
}

TEST(StatusLine, SizeRoundsAsOneDecimalPrintfDoes) {
  // Ties and near-ties of KiB / 1000: 250 / 1000 is exactly 0.25 and goes to
  // even; 350 / 1000 is just below 0.35 and 450 / 1000 just above 0.45.
  const Case cases[] = {
      {"exact tie, to even", counts(1, 1, 0, 1, 250), "1 file (0.2 MB)"},
      {"exact tie, to even (up)", counts(1, 1, 0, 1, 750), "1 file (0.8 MB)"},
      {"just below a tie", counts(1, 1, 0, 1, 350), "1 file (0.3 MB)"},
      {"just above a tie", counts(1, 1, 0, 1, 450), "1 file (0.5 MB)"},
      {"tie, to even", counts(1, 1, 0, 1, 1250), "1 file (1.2 MB)"},
      {"small", counts(1, 1, 0, 1, 49), "1 file (0.0 MB)"},
  };
  for (const Case& c : cases) EXPECT_EQ(statusLine(c.in), c.expected) << c.what;

  // And the same text as printf gives, over a range of totals (this process
  // runs in the "C" locale).
  for (std::int64_t kib = 0; kib < 200000; kib += 7) {
    // The step of 7 shares no factor with 1000, so the totals run through every last three digits,
    // the x50 ties included.
    char want[64];
    std::snprintf(want, sizeof want, "1 file (%.1f MB)", static_cast<double>(kib) / 1000.0);
    // ASSERT ends the test at the first wrong total, where EXPECT would report thousands.
    ASSERT_EQ(statusLine(counts(1, 1, 0, 1, kib)), want) << kib;
  }
}

// The size text is printf's own, "%.1f" of kib / 1000.0, over every total
// up to three million KiB and then where the double's rounding is delicate:
// the ties (x50 KiB) far out, where kib / 1000.0 falls either side of .x5;
// the ends of the 53-bit range, past which kib itself rounds; the ends of
// the 64-bit range; negative totals, which print "-0.0" near zero. (This
// process runs in the "C" locale.)
std::string printfMegabytes(std::int64_t kib) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(kib) / 1000.0);
  return text;
}

// Starts from an empty string because appendMegabytes adds to what is already there.
std::string megabytes(std::int64_t kib) {
  std::string text;
  appendMegabytes(text, kib);
  return text;
}

TEST(StatusLine, MegabytesAreWhatPrintfGives) {
  std::string got;
  for (std::int64_t kib = 0; kib <= 3000000; ++kib) {
    // The string is reused over three million rounds, so it must be emptied each time or the
    // totals would run together.
    got.clear();
    appendMegabytes(got, kib);
    // A plain comparison comes first, so the slower gtest assertion runs only on a mismatch, to
    // report it and stop.
    if (got != printfMegabytes(kib)) {
      ASSERT_EQ(got, printfMegabytes(kib)) << kib;
    }
  }

  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // As doubles, kMax and kMax - 1 become 2^63, while kMax - 512 and kMax - 513 fall to 2^63 -
  // 1024, the next double below. The small negatives straddle the point where "-0.0" becomes
  // "-0.1".
  std::vector<std::int64_t> edges = {kMax, kMax - 1, kMax - 512, kMax - 513, kMin, kMin + 1, kMin + 512,
                                     -1, -49, -50, -51, -99, -100, -150, -250, -3000000, -1LL << 53};
  for (int bits = 10; bits <= 62; ++bits) {
    // Bit 62 is the last that fits: 1 << 63 would not be a positive int64, and the offsets added
    // below need room too.
    const std::int64_t p = std::int64_t{1} << bits;
    for (std::int64_t d = -3; d <= 3; ++d) edges.push_back(p + d);
    // The ties nearest the power: kib = 100 j + 50.
    const std::int64_t tie = p / 100 * 100 + 50;
    // Steps of 100 stay on ties: for p = 1024 the tie is 1050, and the totals run from 750 to
    // 1350.
    for (std::int64_t d = -300; d <= 300; d += 100) edges.push_back(tie + d);
  }
  // And a spread of totals of every size, ties among them (a fixed LCG).
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps modulo 2^64, which the generator relies on; the fixed seed gives
    // the same totals on every run.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const int shift = static_cast<int>(state >> 58);  // 0 .. 63
    // Dropping the lowest bit first leaves 63 bits, so the cast cannot come out negative. The
    // shift then spreads the totals over all magnitudes, down to zero.
    auto kib = static_cast<std::int64_t>((state >> 1) >> shift);
    // Every second total is moved to a tie, as 1234 to 1250. Odd multiples of 5 are negated as
    // well, which gives negative ties.
    if (i % 2) kib = kib / 100 * 100 + 50;
    if (i % 5 == 0) kib = -kib;
    edges.push_back(kib);
  }
  for (const std::int64_t kib : edges) {
    if (megabytes(kib) != printfMegabytes(kib)) {
      ASSERT_EQ(megabytes(kib), printfMegabytes(kib)) << kib;
    }
  }
  // A few spelled out: ties that the double leaves above and below, near
  // and far, and the two ends (2^63 / 1000 is a double of spacing 2).
  const struct {
    std::int64_t kib;
    const char* text;
  } spelled[] = {{50, "0.1"}, {150, "0.1"}, {850, "0.8"}, {1050, "1.1"},
                 {4503599627370450, "4503599627370.5"}, {4503599627370550, "4503599627370.5"},
                 {kMax, "9223372036854776.0"}, {kMin, "-9223372036854776.0"}, {-1, "-0.0"}, {0, "0.0"}};
  for (const auto& c : spelled) EXPECT_EQ(megabytes(c.kib), c.text) << c.kib;
}

TEST(StatusLine, IgnoresTheCLocale) {
  const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE"};
  // Copied into a string because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* found = nullptr;
  // A failed setlocale returns null and changes nothing, so the loop tries spellings until one is
  // installed; the first success is already in force at the break.
  for (const char* name : commaLocales)
    if (std::setlocale(LC_ALL, name)) {
      found = name;
      break;
    }
  // Skipping here needs no restore, since no call has changed the locale.
  if (!found) GTEST_SKIP() << "no locale with a decimal comma installed";
  // Built while the comma locale is in force, where printf would write "0,9". The locale goes back
  // before the check, as other tests compare with snprintf.
  const std::string line = statusLine(counts(1, 1, 0, 1, 874, 0));
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(line, "1 file (0.9 MB)") << found;
}

// The pane's totals are set by hand, not counted from its entries, so this checks how statusInputs
// carries them over. 1500 gives 1.5 MB and 75 seconds gives 0:01:15.
TEST(StatusLine, InputsComeFromThePaneAndTheSettings) {
  Pane pane;
  FileEntry entries[3];
  for (FileEntry& e : entries) pane.visible.append(&e);
  pane.visible.removeAt(2);  // visible list 2, full list empty: "Found: "
  pane.folderCount = 1;
  pane.fileCount = 1;
  pane.totalSizeKiB = 1500;
  pane.totalLengthSeconds = 75;
  Options o;
  o.audioOnly = 0;
  o.videoOnly = 1;
  o.showLength = 1;
  const StatusInputs in = statusInputs(pane, o);
  EXPECT_EQ(in.fullCount, 0);
  EXPECT_EQ(in.visibleCount, 2);
  EXPECT_EQ(statusLine(in), "Found: 1 folder, 1 video file (1.5 MB) [0:01:15]");
}

TEST(StatusTexts, CountsAreGroupedInThrees) {
  const struct {
    std::int64_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {999, "999"}, {1000, "1,000"}, {12000, "12,000"}, {123456, "123,456"},
               {1234567, "1,234,567"}, {-1234, "-1,234"},
               {std::numeric_limits<std::int64_t>::max(), "9,223,372,036,854,775,807"}};
  for (const auto& c : cases) {
    // The leading "x" shows that the count is appended and earlier text kept.
    std::string out = "x";
    appendGrouped(out, c.value);
    EXPECT_EQ(out, std::string("x") + c.text) << c.value;
  }
}

// One formatter groups the counts of every text, UTF-8 or UTF-16, from the
// least to the largest count there is.
TEST(StatusTexts, OneFormatterGroupsBothKindsOfText) {
  std::u16string wide = u"x";
  appendGrouped(wide, 1234567);
  EXPECT_TRUE(wide == u"x1,234,567");
  // The least value has no positive counterpart in 64 bits, so a formatter that simply negates its
  // input would overflow here.
  EXPECT_TRUE(groupedText(std::numeric_limits<std::int64_t>::min()) == u"-9,223,372,036,854,775,808");
  // Three digits after a sign take no comma: the minus does not count towards a group.
  EXPECT_TRUE(groupedText(-999) == u"-999");
  std::string narrow;
  appendGrouped(narrow, std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(narrow, "-9,223,372,036,854,775,808");
}

// Zero shows no count at all, one takes the singular, and larger counts are grouped.
TEST(StatusTexts, ALoadCountsWhatItHasListed) {
  EXPECT_EQ(loadingText(0), "Loading folder contents...");
  EXPECT_EQ(loadingText(1), "Loading folder contents... 1 item");
  EXPECT_EQ(loadingText(12000), "Loading folder contents... 12,000 items");
  EXPECT_EQ(loadingText(1234567), "Loading folder contents... 1,234,567 items");
}

// The text is worked out from the name alone, and a name with no fault of its own, like "fine",
// falls through to the length message. Whole-name dots come before the ending rule, and bad
// characters before it too. In "tab\there" the \t is a tab character followed by "here".
TEST(StatusTexts, ARefusedNameSaysWhy) {
  const struct {
    std::u16string name;
    const char* text;
  } cases[] = {
      {u".", "A name cannot be \".\" or \"..\""},
      {u"..", "A name cannot be \".\" or \"..\""},
      {u"a:b", "A name cannot contain :"},
      {u"a?b*c?", "A name cannot contain ? or *"},
      {u"x\\y/z|w", "A name cannot contain \\ / or |"},
      {u"<\">", "A name cannot contain < \" or >"},
      {u"tab\there", "A name cannot contain control characters"},
      {u"ends.", "A name cannot end in a dot or a blank"},
      {u"ends ", "A name cannot end in a dot or a blank"},
      {u"a:b.", "A name cannot contain :"},  // the characters first
      {u"fine", "The name is too long: the whole path would pass 259 characters"},
  };
  for (const auto& c : cases) EXPECT_EQ(refusedNameText(c.name), c.text);
  EXPECT_EQ(refusedPositionText(u"Intro|2"), "A position name cannot contain |");
  // Same fallthrough: without a | in the name, the reason left is lack of room.
  EXPECT_EQ(refusedPositionText(u"Intro"), "The song has no room for another position");
}

// Whole means a drive letter, colon and backslash, or a server and a share that are both
// non-empty. "C:Music\" lacks the backslash after the colon, "1:\" has no letter, and "\\server\\"
// has an empty share. For length, 3 + 256 + 1 = 260 is the first size past the limit.
TEST(StatusTexts, AMappedPathMustBeWholeAndFit) {
  const std::string notWhole = "Not added: the path must be whole, as C:\\Music\\ or \\\\server\\share\\";
  const struct {
    std::u16string path;
    std::string refusal;
  } cases[] = {
      {u"C:\\", ""},
      {u"d:\\Music\\", ""},
      {u"\\\\server\\share\\", ""},
      {u"\\\\server\\share\\Music\\", ""},
      {u"Music\\", notWhole},
      {u"C:Music\\", notWhole},
      {u"\\Music\\", notWhole},
      {u"1:\\", notWhole},
      {u"\\\\server\\", notWhole},
      {u"\\\\\\share\\", notWhole},
      {u"\\\\server\\\\", notWhole},
      {u"C:\\" + std::u16string(255, u'p') + u"\\", ""},  // 259 characters
      {u"C:\\" + std::u16string(256, u'p') + u"\\", "Not added: the path is longer than 259 characters"},
  };
  for (const auto& c : cases) EXPECT_EQ(mappedPathRefusal(c.path), c.refusal) << c.path.size();
  // An unreachable folder is still reported as added, unlike the refusals above.
  EXPECT_EQ(mappedPathUnreachableText(), "Added: the folder is not reachable now");
}

}  // namespace
}  // namespace kestrune
