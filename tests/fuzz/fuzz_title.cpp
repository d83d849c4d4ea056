// Fuzz target: the reader of a playlist title's position time, which reads
// whatever title the player hands over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/title_time.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string title(size / 2, u'\0');
  for (std::size_t i = 0; i < title.size(); ++i)
    title[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  if (const auto seconds = kestrune::titleSeconds(title)) {
    if (*seconds < 0) __builtin_trap();
    // The time is read from the front: a longer title never changes it.
    std::u16string longer = title;
    longer += u" tail";
    if (kestrune::titleSeconds(longer) != seconds) __builtin_trap();
  }
  return 0;
}
