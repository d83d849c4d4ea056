// The positions file's reader and writer over a whole file held in memory:
// what the tests, the fuzz targets and the benchmarks compare with the
// profile functions. The plugin itself streams the file (positions_file.cpp).
#include "positions/positions_file.h"

#include "base/numbers.h"
#include "persist/text_lines.h"

namespace kestrune {

namespace {

std::u16string songKey(std::size_t i, std::u16string_view tail) {
  return u"song" + decimalText(static_cast<std::int64_t>(i)) + std::u16string(tail);
}

}  // namespace

void readPositions(const IniFile& file, PositionStore& store) {
  PositionsFileReader reader;
  for (const std::u16string& line : file.lines()) reader.line(line);
  reader.finish(store);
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

std::string positionsFileBytes(std::u16string_view old, const PositionStore::SongViews& songs) {
  std::size_t room = 2 + 2 * (old.size() + 2 * 16);
  for (const auto& [key, parts] : songs) room += 2 * (key.size() + parts.size() + 2 * 24);
  std::string bytes;
  bytes.reserve(room);
  PositionsFileWriter writer(songs, bytes);
  splitLines(old, [&](std::u16string_view line) { writer.oldLine(line); });
  writer.finish();
  return bytes;
}

}  // namespace kestrune
