// The tracker's reading of a position title, the playlist title under which
// a song position is sent to the player ("01:30 - Intro - <song title>"):
// whole minutes (blanks before them allowed), ":", one or two digits of
// seconds, a "-" with any blanks around it, then at least one non-blank
// character. A song's own tag title may read so too ("3:10 - To Yuma"), so
// a track start seeks only to a time that the song's stored positions hold.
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

// Where a track that starts under `title` is sought to: the title's time,
// when the song's parts string (empty when the song has no positions) holds
// a position at that time; nothing, so that it plays from the start, when
// the title is no position title or the song has no position at its time.
std::optional<std::int32_t> positionSeekSeconds(std::u16string_view title, std::u16string_view parts);

}  // namespace kestrune
