// File times in local time, by the time-zone rules of the date's own year.
// The rules of each year are fetched from the system once and kept, so that
// the list's cell answers never go to the time-zone tables; the loader's
// threads share them.
#pragma once

#include <windows.h>

#include <cstdint>

namespace kestrune {

// The local calendar time of a file time; false when it cannot be converted.
bool localSystemTime(std::uint64_t utcFileTime, SYSTEMTIME& local);
// The file time in local time; the time unchanged when it cannot be converted.
std::uint64_t localFileTime(std::uint64_t utcFileTime);
// The time zone or its settings changed: fetch the rules anew.
void forgetTimeZones();

}  // namespace kestrune
