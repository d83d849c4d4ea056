// The text of one cell of a pane's list: what the list control gets when it
// asks for the text of a row's column. Formats by the column's kind, into the
// caller's buffer, allocating nothing and using no locale, since the list
// asks again for every visible cell on every repaint and scroll.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Writes the text of `column` for the entry into `buffer`: at most size - 1
// characters and a terminating NUL; nothing at all when size is 0. Returns
// the characters written, the NUL not counted. `createdCalendar` converts the
// Created column's time (the Windows side passes a local-time conversion);
// the play statistics dates always go through utcCalendar. The statistics
// columns stay empty unless `companionPresent`. A column outside 0 to 12
// gives an empty text.
std::size_t writeCellText(const FileEntry& entry, ColumnId column, bool companionPresent, CalendarFn createdCalendar,
                          char16_t* buffer, std::size_t size);

}  // namespace kestrune
