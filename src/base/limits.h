// Limits that every layer shares.
#pragma once

#include <cstddef>

namespace kestrune {

// Characters of a full path without its terminator: the platform's path
// limit, and the room a pane's folder has. A longer path is refused, never
// cut, since a cut path can name another file or folder.
constexpr std::size_t kMaxPath = 259;

// Characters of a volume name that are read.
constexpr std::size_t kVolumeNameRoom = 15;

}  // namespace kestrune
