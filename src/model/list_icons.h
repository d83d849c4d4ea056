// The places of the pictures in the built-in image list of the list rows,
// the one used when the shell gives no system list of small icons. The app
// builds the list in this order; the loader gives rows these indexes.
#pragma once

#include <cstdint>

namespace kestrune::builtin_icon {

constexpr std::int32_t kPosition = 0;
constexpr std::int32_t kPlaying = 1;
constexpr std::int32_t kFolder = 2;
constexpr std::int32_t kFile = 3;
constexpr std::int32_t kMedia = 4;

}  // namespace kestrune::builtin_icon
