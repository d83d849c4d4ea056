// The text of one cell of a pane's list: what the list control gets when it
// asks for the text of a row's column. Formats by the column's kind, into the
// caller's buffer, allocating nothing and asking the system nothing, since
// the list asks again for every visible cell on every repaint and scroll.
// The one thing of the user's locale it uses, the digit grouping of sizes,
// is read by the caller beforehand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/columns.h"
#include "model/entry.h"

namespace kestrune {

// Calendar fields of a file time: month 1-12, day 1-31, hour 0-23.
struct CalendarTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
};

// Turns a Windows file time (100-ns ticks since 1601-01-01) into calendar fields.
using CalendarFn = CalendarTime (*)(std::uint64_t fileTime);

// The calendar fields of a file time taken as it is, with no conversion to
// local time. Defined for every 64-bit value (0 is 1601-01-01 00:00).
CalendarTime utcCalendar(std::uint64_t fileTime);

// How the user's locale groups the digits of a whole number: the separator
// (the locale's thousands separator, at most three characters) and the
// sizes of the groups from the right. Windows writes the sizes as "3;0"
// (threes throughout: 1,234,567), "3;2;0" (a three, then twos: 12,34,567),
// "3" (only the last three: 1234,567) or "0" (no grouping).
struct DigitGrouping {
  static constexpr std::size_t kMaxSeparator = 3;
  static constexpr std::size_t kMaxGroups = 9;
  char16_t separator[kMaxSeparator] = {u','};
  std::uint8_t separatorLength = 1;
  std::uint8_t groups[kMaxGroups] = {3};
  std::uint8_t groupCount = 1;
  bool repeatLast = true;  // the last size goes on to the left
};

// The grouping of a locale's separator and group-size texts. A separator
// longer than three characters is cut; a size text that names no group
// (empty, "0", anything not digits and semicolons) means no grouping.
DigitGrouping digitGrouping(std::u16string_view separator, std::u16string_view sizes);

// Writes the text of `column` for the entry into `buffer`: at most size - 1
// characters and a terminating NUL; nothing at all when size is 0. Returns
// the characters written, the NUL not counted. `createdCalendar` converts the
// Created column's time (the Windows side passes a local-time conversion);
// the play statistics dates always go through utcCalendar. The statistics
// columns stay empty unless `companionPresent`. A column outside 0 to 12
// gives an empty text. Sizes read as Explorer's details view writes them,
// whole KB rounded up and grouped by `grouping`: "17,718 KB", "1 KB" for a
// file of a few bytes, "0 KB" for an empty one.
std::size_t writeCellText(const FileEntry& entry, ColumnId column, bool companionPresent, CalendarFn createdCalendar,
                          char16_t* buffer, std::size_t size, const DigitGrouping& grouping = DigitGrouping{});

}  // namespace kestrune
