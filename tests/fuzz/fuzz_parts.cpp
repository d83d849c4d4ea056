// Fuzz target: the parts-string reader and the position row text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "positions/positions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string parts(size / 2, u'\0');
  for (std::size_t i = 0; i < parts.size(); ++i)
    parts[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  for (const kestrune::SongPosition& p : kestrune::readParts(parts)) {
    if (p.name.find(u'|') != std::u16string::npos) __builtin_trap();
    if (kestrune::positionRowText(p.seconds, p.name).size() > kestrune::kMaxPositionRowLength) __builtin_trap();
  }
  kestrune::PositionStore store;
  store.set(u"k", parts);
  store.deletePosition(u"k", kestrune::readTime(parts));
  return 0;
}
