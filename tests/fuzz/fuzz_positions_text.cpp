// Fuzz target: the positions text file that the editor imports, as a
// damaged or hostile file would give it, and the file written back from
// what was read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "positions/positions.h"
#include "positions/positions_text.h"

namespace {

std::u16string latin1(std::string_view bytes) {
  std::u16string text;
  for (char c : bytes) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return text;
}

bool toLatin1(std::u16string_view text, std::string& out) {
  out.clear();
  for (char16_t c : text) {
    if (c > 0xFF) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const bool whole : {true, false}) {
    const kestrune::PositionSongs songs = kestrune::readPositionsText(bytes, &latin1, whole);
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
    const kestrune::PositionSongs back = kestrune::readPositionsText(kestrune::writePositionsText(songs, &toLatin1), &latin1);
    if (back.size() != songs.size()) __builtin_trap();
    for (std::size_t i = 0; i < songs.size(); ++i)
      if (back[i] != songs[songs.size() - 1 - i]) __builtin_trap();
  }
  return 0;
}
