// Fuzz target: the positions text file that the editor imports, as a
// damaged or hostile file would give it, and the file written back from
// what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "positions/positions.h"
#include "positions/positions_text.h"
#include "../core/latin1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool whole : {true, false}) {
    const kestrune::PositionSongs songs = kestrune::readPositionsText(bytes, &kestrune::latin1::decode, whole);
    // No more songs than pairs of lines, and each one the store takes.
    if (songs.size() > size / 2 + 1) __builtin_trap();
    kestrune::PositionStore store;
    for (const auto& [key, parts] : songs) {
      if (key.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos) __builtin_trap();
      if (parts.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos) __builtin_trap();
      if (!store.set(key, parts)) __builtin_trap();
    }
    // Whatever was read is written back whole and reads back the same, the
    // songs in reverse order.
    const kestrune::PositionSongs back = kestrune::readPositionsText(kestrune::writePositionsText(songs, &kestrune::latin1::encode), &kestrune::latin1::decode);
    if (back.size() != songs.size()) __builtin_trap();
    for (std::size_t i = 0; i < songs.size(); ++i)
      if (back[i] != songs[songs.size() - 1 - i]) __builtin_trap();
  }
  return 0;
}
