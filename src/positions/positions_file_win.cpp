#include "positions/positions_file_win.h"

#include "persist/profile_win.h"
#include "positions/positions_file.h"

namespace kestrune {

ListedCalls<PositionsFileCalls> positionsFileCalls{PositionsFileCalls{&savePositionsFileNow}};

bool savePositionsFileNow(const std::u16string& path, const PositionStore& store) {
  return saveIniFile(path, [&](std::u16string_view old) {
    std::string bytes;
    // The store's lock is held while the file is built, not while it is
    // read or written.
    store.withSongs([&](const PositionStore::SongViews& songs) { bytes = positionsFileBytes(old, songs); });
    return bytes;
  });
}

void loadPositionsFile(std::u16string& path, PositionStore& store) {
  try {
    store.loadClear();
    IniFile file;
    if (readIniFile(path, file) == ReadResult::Unreadable) path.clear();
    readPositions(file, store);
  } catch (...) {
    // Half a store must never be saved over the whole file.
    path.clear();
    store.loadClear();
  }
}

bool savePositionsFile(const std::u16string& path, const PositionStore& store) noexcept {
  try {
    if (path.empty() || !store.changed()) return true;
    return positionsFileCalls.saveFile(path, store);
  } catch (...) {
    // Out of memory while the values or the file's text were built: the
    // old file was not touched.
    return false;
  }
}

}  // namespace kestrune
