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
  // The first byte, when there is one, also gives a small room, so that the
  // bound is met part way through a file as well.
  const std::size_t rooms[] = {kestrune::kAnyPositionsBytes, size ? static_cast<std::size_t>(data[0]) * 8 : 0};
  for (const std::size_t room : rooms) {
    kestrune::PositionSongs songs;
    const kestrune::PositionsTextRead result = kestrune::readPositionsText(bytes, &kestrune::latin1::decode, songs, room);
    if ((result == kestrune::PositionsTextRead::Read) == songs.empty()) __builtin_trap();
    // No more songs than pairs of lines, within the room, and each one the
    // store takes, all in one step.
    if (songs.size() > size / 2 + 1 || kestrune::savedSongsBytes(songs) > room) __builtin_trap();
    // Each key one that a path can be, and a file taken only when one of its
    // songs holds a position.
    bool anyParts = false;
    for (const auto& [key, parts] : songs) {
      if (key.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos) __builtin_trap();
      if (parts.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos) __builtin_trap();
      if (!kestrune::isKeyText(key)) __builtin_trap();
      anyParts = anyParts || kestrune::isPartsString(parts);
    }
    if (!songs.empty() && !anyParts) __builtin_trap();
    kestrune::PositionStore store;
    if (!store.setAll(songs) || store.count() > static_cast<std::int32_t>(songs.size())) __builtin_trap();
    // Whatever was read is written back whole and reads back the same, the
    // songs in reverse order.
    kestrune::PositionSongs back;
    (void)kestrune::readPositionsText(kestrune::writePositionsText(songs, &kestrune::latin1::encode),
                                      &kestrune::latin1::decode, back);
    if (back.size() != songs.size()) __builtin_trap();
    for (std::size_t i = 0; i < songs.size(); ++i)
      if (back[i] != songs[songs.size() - 1 - i]) __builtin_trap();
  }
  return 0;
}
