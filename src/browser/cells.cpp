#include "browser/cells.h"

#include <string_view>

#include "base/numbers.h"
#include "base/texts.h"
#include "resources/resource_ids.h"

namespace kestrune {
namespace {

// Room for the longest text built here: a date whose five fields are any
// 32-bit values (a calendar function may give anything).
constexpr std::size_t kScratch = 64;

struct Scratch {
  char16_t text[kScratch];
  std::size_t length = 0;

  std::u16string_view view() const { return {text, length}; }
  void put(char16_t c) {
    if (length < kScratch) text[length++] = c;
  }
  // "%d"
  void number(std::int64_t value) { digits(value, 1); }
  // "%02d"
  void twoDigits(std::int64_t value) { digits(value, 2); }
  void digits(std::int64_t value, std::size_t width) {
    char16_t buffer[kDecimalRoom];
    const std::size_t n = writeDecimal(value, buffer, width);
    for (std::size_t i = 0; i < n; ++i) put(buffer[i]);
  }
  void append(std::u16string_view t) {
    for (char16_t c : t) put(c);
  }
  // A whole number of at most 19 digits, 0 or more, grouped: the sizes
  // of `g` from the right, a separator between two groups.
  void grouped(std::int64_t value, const DigitGrouping& g) {
    char16_t buffer[kDecimalRoom];
    const std::size_t n = writeDecimal(value < 0 ? 0 : value, buffer);
    bool before[kDecimalRoom] = {};  // a separator before digit i
    std::size_t fromRight = 0;
    for (std::size_t group = 0;; ++group) {
      std::size_t size = 0;
      if (group < g.groupCount && group < DigitGrouping::kMaxGroups)
        size = g.groups[group];
      else if (g.repeatLast && g.groupCount > 0)
        size = g.groups[g.groupCount - 1];
      if (size == 0) break;
      fromRight += size;
      if (fromRight >= n) break;
      before[n - fromRight] = true;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (before[i])
        for (std::size_t k = 0; k < g.separatorLength && k < DigitGrouping::kMaxSeparator; ++k) put(g.separator[k]);
      put(buffer[i]);
    }
  }
};

bool isSongOrVideo(const FileEntry& e) { return e.kind == EntryKind::Song || e.kind == EntryKind::Video; }

bool isFile(const FileEntry& e) { return e.kind == EntryKind::Other || isSongOrVideo(e); }

// "%d:%02d" of whole minutes and the seconds left; minutes are never split
// into hours.
void minutesSeconds(Scratch& s, std::int32_t seconds) {
  const std::int64_t total = seconds;
  s.number(total / 60);
  s.put(u':');
  s.twoDigits(total % 60);
}

// "%02d/%02d/%d  %02d:%02d": month, day, year, two spaces, hour, minute.
void date(Scratch& s, const CalendarTime& t) {
  s.twoDigits(t.month);
  s.put(u'/');
  s.twoDigits(t.day);
  s.put(u'/');
  s.number(t.year);
  s.put(u' ');
  s.put(u' ');
  s.twoDigits(t.hour);
  s.put(u':');
  s.twoDigits(t.minute);
}

std::uint64_t fileTimeOf(const FileTime32& t) { return (static_cast<std::uint64_t>(t.high) << 32) | t.low; }

std::size_t copyCut(std::u16string_view text, char16_t* buffer, std::size_t size) {
  if (size == 0 || buffer == nullptr) return 0;
  const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
  for (std::size_t i = 0; i < n; ++i) buffer[i] = text[i];
  buffer[n] = u'\0';
  return n;
}

}  // namespace

DigitGrouping digitGrouping(std::u16string_view separator, std::u16string_view sizes) {
  DigitGrouping g;
  g.separatorLength = 0;
  for (char16_t c : separator) {
    if (g.separatorLength == DigitGrouping::kMaxSeparator) break;
    g.separator[g.separatorLength++] = c;
  }
  // Digits, each a group's size, with semicolons between them; a final 0
  // repeats the size before it. Only Windows' own form is taken.
  std::uint8_t read[DigitGrouping::kMaxGroups + 1] = {};
  std::size_t count = 0;
  bool digitNext = true;
  for (char16_t c : sizes) {
    if (digitNext && c >= u'0' && c <= u'9' && count <= DigitGrouping::kMaxGroups) {
      read[count++] = static_cast<std::uint8_t>(c - u'0');
      digitNext = false;
    } else if (!digitNext && c == u';') {
      digitNext = true;
    } else {
      count = 0;  // not the form Windows writes: no grouping
      break;
    }
  }
  if (digitNext) count = 0;  // empty, or ends in a semicolon
  g.repeatLast = count >= 2 && read[count - 1] == 0;
  if (g.repeatLast) --count;
  g.groupCount = 0;
  for (std::size_t i = 0; i < count && i < DigitGrouping::kMaxGroups && read[i] != 0; ++i)
    g.groups[g.groupCount++] = read[i];
  if (g.groupCount < count) g.repeatLast = false;  // a 0 inside: the grouping ends there
  if (g.groupCount == 0) g.repeatLast = false;
  return g;
}

CalendarTime utcCalendar(std::uint64_t fileTime) {
  constexpr std::uint64_t kTicksPerMinute = 600000000;  // 60 s of 100-ns ticks
  const std::uint64_t minutes = fileTime / kTicksPerMinute;
  const std::int64_t days = static_cast<std::int64_t>(minutes / 1440);  // below 2^35
  const int minuteOfDay = static_cast<int>(minutes % 1440);

  // Civil date from a day count, in 400-year eras of 146097 days, with the
  // year taken to start on 1 March so that the leap day falls at its end.
  // 1601-01-01 is day 0 here; 1600-03-01, the start of an era, is day -306.
  const std::int64_t z = days + 306;
  const std::int64_t era = z / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  const std::int64_t year = 1600 + era * 400 + yearOfEra + (month <= 2 ? 1 : 0);
  return CalendarTime{static_cast<int>(year), month, day, minuteOfDay / 60, minuteOfDay % 60};
}

std::size_t writeCellText(const FileEntry& e, ColumnId column, bool companionPresent, CalendarFn createdCalendar,
                          char16_t* buffer, std::size_t size, const DigitGrouping& grouping) {
  const bool plain = !e.isPosition();
  const bool withStats = companionPresent && e.stats != nullptr;
  Scratch s;
  switch (column) {
    case ColumnId::Name:
      return copyCut(e.displayName, buffer, size);
    case ColumnId::Album:
      return copyCut(e.album, buffer, size);
    case ColumnId::Genre:
      return copyCut(e.genre, buffer, size);
    case ColumnId::Track:
      if (isSongOrVideo(e) && e.track != -1 && plain) s.number(e.track);
      break;
    case ColumnId::Size:
      if (isFile(e) && plain) {
        // Whole KB rounded up, as Explorer writes them: a file of a few
        // bytes is "1 KB", only an empty one "0 KB".
        s.grouped(static_cast<std::int64_t>(e.sizeKiB) + (e.sizePartKiB ? 1 : 0), grouping);
        s.append(text(IDS_SIZE_KB));
      }
      break;
    case ColumnId::Length:
      if (e.lengthSeconds > 0 && plain) minutesSeconds(s, e.lengthSeconds);
      break;
    case ColumnId::Bitrate:
      if (isSongOrVideo(e) && e.bitrate != -1 && plain) s.number(e.bitrate);
      break;
    case ColumnId::Year:
      if (isSongOrVideo(e) && e.year != -1 && plain) s.number(e.year);
      break;
    case ColumnId::Created:
      if (e.kind != EntryKind::Parent && plain)
        date(s, (createdCalendar != nullptr ? createdCalendar : utcCalendar)(e.created));
      break;
    case ColumnId::PlayCount:
      if (withStats && isSongOrVideo(e)) s.number(e.stats->playCount);
      break;
    case ColumnId::PlayLength:
      if (withStats && isSongOrVideo(e)) minutesSeconds(s, e.stats->playLength);
      break;
    case ColumnId::FirstPlayed:
      if (withStats && isFile(e)) date(s, utcCalendar(fileTimeOf(e.stats->firstPlayed)));
      break;
    case ColumnId::LastPlayed:
      if (withStats && isFile(e)) date(s, utcCalendar(fileTimeOf(e.stats->lastPlayed)));
      break;
    default:
      break;
  }
  return copyCut(s.view(), buffer, size);
}

}  // namespace kestrune
