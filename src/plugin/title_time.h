// The tracker's reading of a position title, the playlist title under which
// a song position is sent to the player ("01:30 - Intro - <song title>"):
// whole minutes (blanks before them allowed), ":", one or two digits of
// seconds, a "-" with any blanks around it, then at least one non-blank
// character. Any title that reads so counts, a song's own tag title too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrune {

// The title's time in seconds (minutes * 60 + seconds), or nothing when the
// title is not a position title. A time past the 32-bit range is not one
// either. The caller converting to milliseconds must mind that a large
// time does not fit 32 bits once multiplied by 1000.
std::optional<std::int32_t> titleSeconds(std::u16string_view title);

}  // namespace kestrune
