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

// The section save, which tests replace to make it fail or throw; listed
// with the system calls (base/system_calls_win.h).
struct PositionsFileCalls {
  bool (*saveSection)(const std::u16string& path, std::u16string_view section,
                      const std::vector<std::pair<std::u16string, std::u16string>>& values);
};
extern ListedCalls<PositionsFileCalls> positionsFileCalls;

}  // namespace kestrune
