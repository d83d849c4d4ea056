#include "positions/positions_file.h"

namespace kestrune {

namespace {

std::u16string songKey(std::size_t i, std::u16string_view tail) {
  return u"song" + decimalText(static_cast<std::int64_t>(i)) + std::u16string(tail);
}

}  // namespace

void readPositions(const IniSection& section, PositionStore& store) {
  store.loadClear();
  const std::int32_t total = section.integer(u"total", 0);
  if (total < 1) return;
  // Every song has at least one key: a larger total cannot be backed by the
  // file, and must not make the load walk (or allocate) that far.
  const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(total), section.size());
  for (std::size_t i = 0; i < limit; ++i) {
    store.loadEntry(section.text(songKey(i, u"path"), u"", kMaxPositionKeyLength),
                    section.text(songKey(i, u"parts"), u"", kMaxPartsLength));
  }
}

IniValues positionValues(const PositionStore& store) {
  const auto songs = store.snapshot();
  IniValues v;
  v.reserve(1 + 2 * songs.size());
  v.emplace_back(u"total", decimalText(static_cast<std::int64_t>(songs.size())));
  for (std::size_t i = 0; i < songs.size(); ++i) {
    v.emplace_back(songKey(i, u"path"), songs[i].first);
    v.emplace_back(songKey(i, u"parts"), songs[i].second);
  }
  return v;
}

}  // namespace kestrune
