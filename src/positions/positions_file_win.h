// Reading the positions file at init and writing it at quit.
#pragma once

#include <string>

#include "positions/positions.h"

namespace kestrune {

// Fills the store from the file. A file that exists but cannot be read
// leaves the store empty, and its path is cleared so that the empty store is
// never saved over it.
void loadPositionsFile(std::u16string& path, PositionStore& store);
// Writes the store when it changed; nothing happens without a path.
void savePositionsFile(const std::u16string& path, const PositionStore& store);

}  // namespace kestrune
