// Reading the positions file at init and writing it at quit.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/system_calls_win.h"
#include "positions/positions.h"

namespace kestrune {

// Fills the store from the file. A file that exists but cannot be read
// (or that there is not memory enough to hold) leaves the store empty, and
// its path is cleared so that the empty store is never saved over it.
void loadPositionsFile(std::u16string& path, PositionStore& store);
// Writes the store when it changed; nothing happens without a path. Nothing
// leaves it: a save that fails or runs out of memory leaves the old file as
// it was. False when the store needed saving and was not saved.
bool savePositionsFile(const std::u16string& path, const PositionStore& store) noexcept;

// The whole file's save of a changed store, which tests replace to make it
// fail or throw; listed with the system calls (base/system_calls_win.h).
// It builds the file in one pass over the old text (positionsFileBytes)
// and replaces it in one step, as the settings file's save does.
struct PositionsFileCalls {
  bool (*saveFile)(const std::u16string& path, const PositionStore& store);
};
bool savePositionsFileNow(const std::u16string& path, const PositionStore& store);
extern ListedCalls<PositionsFileCalls> positionsFileCalls;

}  // namespace kestrune
