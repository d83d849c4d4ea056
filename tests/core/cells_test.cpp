/*
 * Checks the text written for each column of a file row, and the calendar that turns a file time
 * into a date. Small builders make entries with known values, and most tests start from a fully
 * filled one and change a single field, kind or buffer size, so that an empty cell comes from the
 * rule under test and not from missing data. Tables of cases then compare the written text, its
 * length, the terminator and, where text is cut, the character just past the buffer. The calendar
 * is tested on known times and against an independent day count.
 */
#include "browser/cells.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace kestrune {
namespace {

// File times count units of 100 ns, so a minute is 60 * 10,000,000 of them.
constexpr std::uint64_t kTicksPerMinute = 600000000;
// 2024-03-07 09:05:59, 2023-12-25 18:30 and 2024-01-02 00:07, all UTC.
constexpr std::uint64_t kCreated = 133542759590000000ULL;
constexpr std::uint64_t kFirstPlayed = 133480026000000000ULL;
constexpr std::uint64_t kLastPlayed = 133486276200000000ULL;

// Splits a 64-bit time into its low half, which the narrowing cast keeps, and then its high half.
FileTime32 halves(std::uint64_t t) {
  return FileTime32{static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(t >> 32)};
}

// The last-played time goes before the first-played one in PlayStats. Both have the same type, so
// a swap here would compile and show up only as exchanged dates.
std::unique_ptr<PlayStats> stats(std::int32_t count, std::int32_t length) {
  return std::make_unique<PlayStats>(PlayStats{count, 0, length, halves(kLastPlayed), halves(kFirstPlayed)});
}

// An entry with every field filled, as the loader leaves a tagged song.
FileEntry fullEntry(EntryKind kind) {
  FileEntry e;
  e.kind = kind;
  e.displayName = u"Blue Road";
  e.path = u"D:\\Music\\Blue Road.mp3";
  // 4 * 60 + 5 seconds, which reads 4:05.
  e.lengthSeconds = 245;
  e.sizeKiB = 4100;
  e.bitrate = 192;
  e.track = 7;
  e.year = 1999;
  e.album = u"Night Sky";
  e.genre = u"Rock";
  e.created = kCreated;
  // 3725 seconds is 62 * 60 + 5, past one hour on purpose: the cell must read 62:05 and not
  // 1:02:05.
  e.stats = stats(12, 3725);
  return e;
}

// Keeps every value of a full entry except the name, so the blank cells expected of this row must
// come from its kind.
FileEntry parentRow() {
  FileEntry e = fullEntry(EntryKind::Parent);
  e.displayName = u"..";
  return e;
}

// A position row as the loader builds it: a song's kind, 0 for its numbers,
// no length, no statistics.
FileEntry positionRow() {
  FileEntry e;
  e.kind = EntryKind::Song;
  e.displayName = u"01:30 - Intro";
  e.positionSeconds = 90;
  // A plain song would show these zeros as "0", so the blanks expected for this row depend on its
  // being known as a position row.
  e.bitrate = e.track = e.year = 0;
  // Also filled against expectation: the Created cell of a position row has to stay empty although
  // the time is there.
  e.created = kCreated;
  return e;
}

// A position row that carries every value anyway: only the columns without
// the plain-row condition may show them.
FileEntry filledPositionRow() {
  FileEntry e = fullEntry(EntryKind::Song);
  e.displayName = u"00:00 - Start";
  // Position 0 must count as a position. The same entry with this field left at its default is a
  // plain song and shows its track, size, bitrate, year and created date; this one may not.
  e.positionSeconds = 0;
  return e;
}

// Writes one cell into a roomy buffer and returns it as a string. The returned length excludes the
// terminator, which is checked to stand exactly at that index.
std::u16string cell(const FileEntry& e, ColumnId column, bool companion = true,
                    CalendarFn calendar = utcCalendar) {
  char16_t buffer[260];
  const std::size_t n = writeCellText(e, column, companion, calendar, buffer, std::size(buffer));
  EXPECT_EQ(buffer[n], u'\0');
  return std::u16string(buffer, n);
}

// Makes a text comparable with the plain literals in the tables and printable on failure. It keeps
// one byte per character, which is enough because the expected texts are ASCII.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

using Row = std::array<const char*, 13>;

// One row of the kind table. The entry comes from a function pointer and not from a stored value,
// so plain functions and captureless lambdas can both supply it.
struct KindCase {
  const char* what;
  FileEntry (*make)();
  Row expected;  // by ColumnId 0 to 12, companion present
};

// kCreated lies at 09:05:59, so this text also shows that seconds are dropped and not rounded up
// to 09:06.
constexpr const char* kDate = "03/07/2024  09:05";
constexpr const char* kFirst = "12/25/2023  18:30";
constexpr const char* kLast = "01/02/2024  00:07";

// Builds one entry per kind and reads all 13 columns from it. The expected texts stand in the
// order of the column numbers: name, track, size, length, bitrate, album, year, genre, created,
// play count, play length, first played, last played. A column added or moved in ColumnId shifts
// every row here.
TEST(CellText, EachKindShowsItsColumns) {
  const KindCase cases[] = {
      {"parent row: its name only, album and genre always", parentRow,
       {"..", "", "", "4:05", "", "Night Sky", "", "Rock", "", "", "", "", ""}},
      {"folder: no size, no song fields, no statistics", [] { return fullEntry(EntryKind::Folder); },
       {"Blue Road", "", "", "4:05", "", "Night Sky", "", "Rock", kDate, "", "", "", ""}},
      {"other file: size, created and the two dates", [] { return fullEntry(EntryKind::Other); },
       {"Blue Road", "", "4,100 KB", "4:05", "", "Night Sky", "", "Rock", kDate, "", "", kFirst, kLast}},
      {"song: every column", [] { return fullEntry(EntryKind::Song); },
       {"Blue Road", "7", "4,100 KB", "4:05", "192", "Night Sky", "1999", "Rock", kDate, "12", "62:05", kFirst, kLast}},
      {"video: every column", [] { return fullEntry(EntryKind::Video); },
       {"Blue Road", "7", "4,100 KB", "4:05", "192", "Night Sky", "1999", "Rock", kDate, "12", "62:05", kFirst, kLast}},
      {"cd track: no track, size, bitrate, year or statistics", [] { return fullEntry(EntryKind::CdTrack); },
       {"Blue Road", "", "", "4:05", "", "Night Sky", "", "Rock", kDate, "", "", "", ""}},
      {"position row from the loader: its name only", positionRow,
       {"01:30 - Intro", "", "", "", "", "", "", "", "", "", "", "", ""}},
      {"filled position row: no plain-row column", filledPositionRow,
       {"00:00 - Start", "", "", "", "", "Night Sky", "", "Rock", "", "12", "62:05", kFirst, kLast}},
  };
  for (const KindCase& c : cases) {
    const FileEntry e = c.make();
    for (std::int32_t k = 0; k < 13; ++k)
      EXPECT_EQ(narrow(cell(e, static_cast<ColumnId>(k))), c.expected[static_cast<std::size_t>(k)])
          << c.what << ", column " << k;
  }
}

// Separates "no value" from zero, column by column. A track, bitrate or year of -1 is blank while
// 0 is written. Length is blank at 0 and below, yet a play length of 0 reads 0:00. The longest
// length is 2147483647 = 35791394 * 60 + 7 seconds, so the minutes are neither padded nor limited
// in digits.
TEST(CellText, MissingValuesAreEmptyButZeroShows) {
  struct Case {
    const char* what;
    void (*set)(FileEntry&);
    ColumnId column;
    const char* expected;
  };
  const Case cases[] = {
      {"track -1", [](FileEntry& e) { e.track = -1; }, ColumnId::Track, ""},
      {"track 0", [](FileEntry& e) { e.track = 0; }, ColumnId::Track, "0"},
      {"bitrate -1", [](FileEntry& e) { e.bitrate = -1; }, ColumnId::Bitrate, ""},
      {"bitrate 0", [](FileEntry& e) { e.bitrate = 0; }, ColumnId::Bitrate, "0"},
      {"year -1", [](FileEntry& e) { e.year = -1; }, ColumnId::Year, ""},
      {"year 0", [](FileEntry& e) { e.year = 0; }, ColumnId::Year, "0"},
      {"no name", [](FileEntry& e) { e.displayName.clear(); }, ColumnId::Name, ""},
      {"no album", [](FileEntry& e) { e.album.clear(); }, ColumnId::Album, ""},
      {"no genre", [](FileEntry& e) { e.genre.clear(); }, ColumnId::Genre, ""},
      {"length 0", [](FileEntry& e) { e.lengthSeconds = 0; }, ColumnId::Length, ""},
      {"length -1", [](FileEntry& e) { e.lengthSeconds = -1; }, ColumnId::Length, ""},
      {"length 1 s", [](FileEntry& e) { e.lengthSeconds = 1; }, ColumnId::Length, "0:01"},
      {"length 59 s", [](FileEntry& e) { e.lengthSeconds = 59; }, ColumnId::Length, "0:59"},
      {"length 60 s", [](FileEntry& e) { e.lengthSeconds = 60; }, ColumnId::Length, "1:00"},
      {"length 62:05, not split into hours", [](FileEntry& e) { e.lengthSeconds = 62 * 60 + 5; }, ColumnId::Length,
       "62:05"},
      {"longest length", [](FileEntry& e) { e.lengthSeconds = std::numeric_limits<std::int32_t>::max(); },
       ColumnId::Length, "35791394:07"},
      {"play count 0", [](FileEntry& e) { e.stats->playCount = 0; }, ColumnId::PlayCount, "0"},
      {"play length 0 still shows", [](FileEntry& e) { e.stats->playLength = 0; }, ColumnId::PlayLength, "0:00"},
      {"play length 59 s", [](FileEntry& e) { e.stats->playLength = 59; }, ColumnId::PlayLength, "0:59"},
      {"unknown to the companion: play count", [](FileEntry& e) { e.stats.reset(); }, ColumnId::PlayCount, ""},
      {"unknown to the companion: play length", [](FileEntry& e) { e.stats.reset(); }, ColumnId::PlayLength, ""},
      {"unknown to the companion: first played", [](FileEntry& e) { e.stats.reset(); }, ColumnId::FirstPlayed, ""},
      {"unknown to the companion: last played", [](FileEntry& e) { e.stats.reset(); }, ColumnId::LastPlayed, ""},
      {"created 0 is the start of 1601", [](FileEntry& e) { e.created = 0; }, ColumnId::Created,
       "01/01/1601  00:00"},
  };
  for (const Case& c : cases) {
    // A fresh entry for each case, since a setter may drop the statistics or clear a text that the
    // next case relies on.
    FileEntry e = fullEntry(EntryKind::Song);
    c.set(e);
    EXPECT_EQ(narrow(cell(e, c.column)), c.expected) << c.what;
  }
}

// The entries still carry their statistics, so only the companion flag can make these four cells
// empty. The kinds listed are those that show at least some statistics when the companion is
// there.
TEST(CellText, CompanionAbsentLeavesTheStatisticsEmpty) {
  for (EntryKind kind : {EntryKind::Other, EntryKind::Song, EntryKind::Video}) {
    const FileEntry e = fullEntry(kind);
    for (ColumnId c : {ColumnId::PlayCount, ColumnId::PlayLength, ColumnId::FirstPlayed, ColumnId::LastPlayed})
      EXPECT_EQ(cell(e, c, false), u"") << static_cast<int>(kind) << " " << static_cast<int>(c);
    // The other columns do not depend on the companion.
    EXPECT_EQ(cell(e, ColumnId::Created, false), u"03/07/2024  09:05");
    EXPECT_EQ(cell(e, ColumnId::Size, false), u"4,100 KB");
  }
}

// Explorer's details view: whole KB rounded up, grouped as the locale
// groups digits; sorting and the totals keep the KiB rounded down.
TEST(CellText, SizesReadAsExplorerWritesThem) {
  struct Case {
    const char* what;
    std::int32_t kib;
    bool part;  // bytes past the last whole KiB
    const char16_t* separator;
    const char16_t* sizes;
    const char* expected;
  };
  // A size with a part left over goes up by one: 17717 and a part reads 17,718. At the largest
  // 32-bit value that sum is 2147483648, which no longer fits the field's own type. In the
  // grouping text a final 0 repeats the size before it, so "3;2;0" splits 12345678 into
  // 1,23,45,678; without the 0 grouping stops after the listed sizes, so "3" gives 1234,567. A
  // malformed text gives no grouping at all.
  const Case cases[] = {
      {"an empty file", 0, false, u",", u"3;0", "0 KB"},
      {"under 1 KB", 0, true, u",", u"3;0", "1 KB"},
      {"exactly 1 KiB", 1, false, u",", u"3;0", "1 KB"},
      {"a byte past 1 KiB rounds up", 1, true, u",", u"3;0", "2 KB"},
      {"999 and a part becomes a thousand", 999, true, u",", u"3;0", "1,000 KB"},
      {"a song", 17717, true, u",", u"3;0", "17,718 KB"},
      {"millions", 1234567, false, u",", u"3;0", "1,234,567 KB"},
      {"the largest size the loader keeps, and its part", std::numeric_limits<std::int32_t>::max(), true, u",",
       u"3;0", "2,147,483,648 KB"},
      {"a dot, as in German", 17717, true, u".", u"3;0", "17.718 KB"},
      {"a blank, as in French", 1234567, false, u" ", u"3;0", "1 234 567 KB"},
      {"an apostrophe, as in Swiss German", 1234567, false, u"'", u"3;0", "1'234'567 KB"},
      {"no separator at all", 1234567, false, u"", u"3;0", "1234567 KB"},
      {"a separator of three characters", 1234567, false, u"abc", u"3;0", "1abc234abc567 KB"},
      {"a longer separator is cut to three", 1234, false, u"abcd", u"3;0", "1abc234 KB"},
      {"India's lakh and crore", 12345678, false, u",", u"3;2;0", "1,23,45,678 KB"},
      {"the last three only", 1234567, false, u",", u"3", "1234,567 KB"},
      {"a three, then a two, then no more", 1234567, false, u",", u"3;2", "12,34,567 KB"},
      {"no grouping", 1234567, false, u",", u"0", "1234567 KB"},
      {"a grouping text that is not Windows' form", 1234567, false, u",", u"3;x", "1234567 KB"},
      {"an empty grouping text", 1234567, false, u",", u"", "1234567 KB"},
      {"a grouping text ending in a semicolon", 1234567, false, u",", u"3;", "1234567 KB"},
      {"too few digits for one group", 12, false, u",", u"3;0", "12 KB"},
      {"groups of one", 1234, false, u",", u"1;0", "1,2,3,4 KB"},
      {"a negative size shows as none", -5, false, u",", u"3;0", "0 KB"},
  };
  for (const Case& c : cases) {
    FileEntry e = fullEntry(EntryKind::Song);
    e.sizeKiB = c.kib;
    e.sizePartKiB = c.part;
    // Built from the case's own separator and sizes, so the result does not depend on the locale
    // of the machine running the test.
    const DigitGrouping g = digitGrouping(c.separator, c.sizes);
    char16_t buffer[64];
    const std::size_t n = writeCellText(e, ColumnId::Size, true, utcCalendar, buffer, std::size(buffer), g);
    EXPECT_EQ(narrow(std::u16string(buffer, n)), c.expected) << c.what;
  }
}

// Folders, CD tracks and position rows show no size whatever they hold,
// and a cut size never writes past the buffer.
TEST(CellText, ASizeIsCutToTheBufferAndShownOnFilesOnly) {
  FileEntry e = fullEntry(EntryKind::Other);
  e.sizeKiB = 17717;
  e.sizePartKiB = true;
  // The full text has 9 characters, so sizes 1 to 9 cut it and 10 is the first that holds it with
  // its terminator. Cutting a number's digits is accepted here: size 4 leaves "17,".
  for (std::size_t size = 1; size <= 12; ++size) {
    char16_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const std::size_t n = writeCellText(e, ColumnId::Size, true, utcCalendar, buffer, size);
    EXPECT_EQ(std::u16string(buffer, n), std::u16string(u"17,718 KB").substr(0, size - 1)) << size;
    // The first character beyond the size that was passed. The array has 16 places, so this index
    // stays inside it even for size 12.
    EXPECT_EQ(buffer[size], u'#') << "written past the buffer";
  }
  // The unary plus turns each lambda into a function pointer. Without it the list would hold
  // unrelated closure types and its element type could not be deduced.
  for (FileEntry (*make)() : {+[] { return fullEntry(EntryKind::Folder); }, +[] { return fullEntry(EntryKind::CdTrack); },
                               filledPositionRow, parentRow})
    EXPECT_EQ(cell(make(), ColumnId::Size), u"");
}

// Takes the numbers just outside 0 to 12 and some far away. The x characters put in the buffer
// beforehand prove that an empty text is really written, not merely reported by a length of 0.
TEST(CellText, KindsOutsideTheTableAreEmpty) {
  const FileEntry e = fullEntry(EntryKind::Song);
  for (std::int32_t k : {-1, 13, 14, 1000, std::numeric_limits<std::int32_t>::min()}) {
    char16_t buffer[8] = {u'x', u'x', u'x'};
    EXPECT_EQ(writeCellText(e, static_cast<ColumnId>(k), true, utcCalendar, buffer, std::size(buffer)), 0u) << k;
    EXPECT_EQ(buffer[0], u'\0') << k;
  }
}

// A local-time converter two hours ahead of UTC.
CalendarTime twoHoursAhead(std::uint64_t t) { return utcCalendar(t + 120 * kTicksPerMinute); }

// Created follows the converter that is passed in, so 09:05 becomes 11:05. The two played dates
// must read the same as with utcCalendar.
TEST(CellText, OnlyCreatedGoesThroughTheGivenCalendar) {
  const FileEntry e = fullEntry(EntryKind::Song);
  EXPECT_EQ(cell(e, ColumnId::Created, true, twoHoursAhead), u"03/07/2024  11:05");
  EXPECT_EQ(cell(e, ColumnId::FirstPlayed, true, twoHoursAhead), u"12/25/2023  18:30");
  EXPECT_EQ(cell(e, ColumnId::LastPlayed, true, twoHoursAhead), u"01/02/2024  00:07");
}

// Year -5, month 0, day 123, hour -1 and minute 7: each one is outside its range, or too wide or
// negative for two digits, except the minute.
CalendarTime oddFields(std::uint64_t) { return CalendarTime{-5, 0, 123, -1, 7}; }

TEST(CellText, DateFieldsOutOfRangeAreWrittenAsPrintfWould) {
  // A converter that fails may hand back anything; "%02d" of it is still defined.
  EXPECT_EQ(cell(fullEntry(EntryKind::Song), ColumnId::Created, true, oddFields), u"00/123/-5  -1:07");
}

// The size counts the terminator: "abcdef" needs 7, and 6 leaves "abcde". Numbers and dates are
// cut in the same way, with no mark to show it, so a length of 4:05 in 3 places reads "4:".
TEST(CellText, TextIsCutToTheBuffer) {
  FileEntry e = fullEntry(EntryKind::Song);
  e.displayName = u"abcdef";
  struct Case {
    ColumnId column;
    std::size_t size;
    const char16_t* expected;
  };
  const Case cases[] = {
      {ColumnId::Name, 1, u""},        {ColumnId::Name, 2, u"a"},         {ColumnId::Name, 6, u"abcde"},
      {ColumnId::Name, 7, u"abcdef"},  {ColumnId::Name, 8, u"abcdef"},    {ColumnId::Length, 3, u"4:"},
      {ColumnId::Length, 5, u"4:05"},  {ColumnId::Created, 11, u"03/07/2024"},
      {ColumnId::Album, 4, u"Nig"},
  };
  for (const Case& c : cases) {
    char16_t buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const std::size_t n = writeCellText(e, c.column, true, utcCalendar, buffer, c.size);
    EXPECT_EQ(std::u16string(buffer, n), c.expected) << static_cast<int>(c.column) << " in " << c.size;
    EXPECT_EQ(buffer[n], u'\0');
    // Checked apart from the terminator, because a writer could return the right length and still
    // have touched the place after the buffer.
    EXPECT_EQ(buffer[c.size], u'#') << "written past the buffer";
  }
}

// With no room even for a terminator the buffer must stay untouched. The loop runs from -1 to 13
// so that unknown columns, which otherwise write an empty text, obey this too.
TEST(CellText, SizeZeroWritesNothing) {
  const FileEntry e = fullEntry(EntryKind::Song);
  for (std::int32_t k = -1; k <= 13; ++k) {
    char16_t buffer[2] = {u'#', u'#'};
    EXPECT_EQ(writeCellText(e, static_cast<ColumnId>(k), true, utcCalendar, buffer, 0), 0u);
    EXPECT_EQ(buffer[0], u'#') << k;
  }
}

struct DateCase {
  std::uint64_t fileTime;
  CalendarTime expected;
};

// Covers both ends of the 64-bit range. One tick short of a minute still reads 00:00, so minutes
// are cut and not rounded. The greatest value lands in the year 60056, so the year cannot be taken
// to have four digits, and the arithmetic may not overflow on the way.
TEST(UtcCalendar, KnownTimes) {
  const DateCase cases[] = {
      {0, {1601, 1, 1, 0, 0}},
      {kTicksPerMinute - 1, {1601, 1, 1, 0, 0}},
      {kTicksPerMinute, {1601, 1, 1, 0, 1}},
      {kCreated, {2024, 3, 7, 9, 5}},
      {116444736000000000ULL, {1970, 1, 1, 0, 0}},
      {2650467743990000000ULL, {9999, 12, 31, 23, 59}},
      {std::numeric_limits<std::uint64_t>::max(), {60056, 5, 28, 5, 36}},
  };
  for (const DateCase& c : cases) {
    const CalendarTime t = utcCalendar(c.fileTime);
    EXPECT_EQ(t.year, c.expected.year) << c.fileTime;
    EXPECT_EQ(t.month, c.expected.month) << c.fileTime;
    EXPECT_EQ(t.day, c.expected.day) << c.fileTime;
    EXPECT_EQ(t.hour, c.expected.hour) << c.fileTime;
    EXPECT_EQ(t.minute, c.expected.minute) << c.fileTime;
  }
}

// Walks every day from 1601 to 2800 beside a plain day-by-day calendar, so
// that every leap rule (4, 100, 400 years) and every month end is met.
TEST(UtcCalendar, AgreesWithCountingDays) {
  constexpr std::uint64_t kTicksPerDay = 1440 * kTicksPerMinute;
  int year = 1601, month = 1, day = 1;
  // The reference month length, kept apart from the code under test: 1900 is divisible by 100 but
  // not by 400, so its February has 28 days, while that of 2000 has 29.
  auto daysIn = [](int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  };
  // The day number d and the year, month and day advance together, one step per pass. The last day
  // compared is 31 December 2799.
  for (std::uint64_t d = 0; year < 2800; ++d) {
    // The last minute of the day, so that the time of day is checked too.
    const CalendarTime t = utcCalendar(d * kTicksPerDay + kTicksPerDay - 1);
    // An assertion that ends the test: after one wrong day the following ones would likely fail
    // too and bury the first under thousands of messages.
    ASSERT_TRUE(t.year == year && t.month == month && t.day == day && t.hour == 23 && t.minute == 59)
        << "day " << d << ": " << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute
        << " for " << year << "-" << month << "-" << day;
    // Steps the reference calendar only after the comparison. Day 32 of January becomes 1
    // February, and month 13 becomes January of the next year.
    if (++day > daysIn(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
}

}  // namespace
}  // namespace kestrune
