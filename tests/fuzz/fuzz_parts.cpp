// Fuzz target: the parts-string reader and the position row text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "positions/positions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string parts(size / 2, u'\0');
  for (std::size_t i = 0; i < parts.size(); ++i)
    parts[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  for (const kestrune::SongPosition& p : kestrune::readParts(parts)) {
    if (p.name.find(u'|') != std::u16string::npos) __builtin_trap();
    if (kestrune::positionRowText(p.seconds, p.name).size() > kestrune::kMaxPositionRowLength) __builtin_trap();
  }
  // The one writer gives back what was read, empty and blank names included.
  const std::vector<kestrune::SongPosition> read = kestrune::readParts(parts);
  if (kestrune::readParts(kestrune::writeParts(read)) != read) __builtin_trap();
  kestrune::PositionStore store;
  store.set(u"k", parts);
  store.deletePosition(u"k", kestrune::readTime(parts));

  // Two positions added to any string, the first named by the input itself
  // without its separators and line breaks, read back after the positions
  // the string held, with their names exactly.
  std::u16string name;
  for (char16_t c : parts)
    if (c != u'|' && c != u'\r' && c != u'\n' && name.size() < 300) name.push_back(c);
  kestrune::PositionStore added;
  const std::vector<kestrune::SongPosition> before =
      added.set(u"k", parts) ? kestrune::readParts(parts) : std::vector<kestrune::SongPosition>{};
  if (added.addPosition(u"k", 7, name) && added.addPosition(u"k", 8, u"")) {
    std::vector<kestrune::SongPosition> expected = before;
    expected.push_back({7, name});
    expected.push_back({8, u""});
    if (kestrune::readParts(*added.lookup(u"k")) != expected) __builtin_trap();
  }
  return 0;
}
