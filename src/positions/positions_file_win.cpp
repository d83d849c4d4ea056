#include "positions/positions_file_win.h"

#include "persist/profile_win.h"
#include "positions/positions_file.h"

namespace kestrune {

void loadPositionsFile(std::u16string& path, PositionStore& store) {
  store.loadClear();
  IniFile file;
  if (readIniFile(path, file) == ReadResult::Unreadable) path.clear();
  readPositions(file, store);
}

void savePositionsFile(const std::u16string& path, const PositionStore& store) {
  if (!path.empty() && store.changed()) (void)saveIniSection(path, kIniSection, positionValues(store));
}

}  // namespace kestrune
