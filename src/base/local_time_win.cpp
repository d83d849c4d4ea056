#include "base/local_time_win.h"

#include <array>

#include "base/mutex.h"

namespace kestrune {

namespace {

struct ZoneYear {
  USHORT year = 0;
  bool known = false;
  TIME_ZONE_INFORMATION zone{};
};

Mutex zonesLock;
std::array<ZoneYear, 64> zoneYears;
std::size_t nextZoneYear = 0;

// The rules of a year, or false when the system has none to give.
bool zoneFor(USHORT year, TIME_ZONE_INFORMATION& zone) {
  {
    MutexHold hold(zonesLock);
    for (const ZoneYear& z : zoneYears)
      if (z.known && z.year == year) {
        zone = z.zone;
        return true;
      }
  }
  // Fetched outside the lock: the UI thread never waits on another thread's
  // read of the system's tables.
  if (!GetTimeZoneInformationForYear(year, nullptr, &zone)) return false;
  MutexHold hold(zonesLock);
  ZoneYear& slot = zoneYears[nextZoneYear];
  nextZoneYear = (nextZoneYear + 1) % zoneYears.size();
  slot = ZoneYear{year, true, zone};
  return true;
}

}  // namespace

bool localSystemTime(std::uint64_t utcFileTime, SYSTEMTIME& local) {
  const FILETIME ft{static_cast<DWORD>(utcFileTime), static_cast<DWORD>(utcFileTime >> 32)};
  SYSTEMTIME utc{};
  if (!FileTimeToSystemTime(&ft, &utc)) return false;
  TIME_ZONE_INFORMATION zone{};
  return SystemTimeToTzSpecificLocalTime(zoneFor(utc.wYear, zone) ? &zone : nullptr, &utc, &local) != 0;
}

std::uint64_t localFileTime(std::uint64_t utcFileTime) {
  SYSTEMTIME local{};
  FILETIME out{};
  if (!localSystemTime(utcFileTime, local) || !SystemTimeToFileTime(&local, &out)) return utcFileTime;
  return (static_cast<std::uint64_t>(out.dwHighDateTime) << 32) | out.dwLowDateTime;
}

void forgetTimeZones() {
  MutexHold hold(zonesLock);
  for (ZoneYear& z : zoneYears) z.known = false;
}

}  // namespace kestrune
