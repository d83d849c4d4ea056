// Reading the positions file at init and writing it at quit.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/system_calls_win.h"
#include "positions/positions.h"

namespace kestrune {

// Fills the store from the file, however large, reading it a piece at a
// time. True when it was read whole (or is not there). A file that is there
// but cannot be read to its end (no access, held by another program, a
// read that fails, memory that runs out) keeps in the store what was read,
// and is never saved over: `path` becomes a file beside it that no file
// has the name of (unsavedPositionsPath), where the save puts the store
// instead; empty when there is none to be had.
bool loadPositionsFile(std::u16string& path, PositionStore& store);
// Writes the store when it changed; nothing happens without a path. Nothing
// leaves it: a save that fails or runs out of memory leaves the old file as
// it was. False when the store needed saving and was not saved.
bool savePositionsFile(const std::u16string& path, const PositionStore& store) noexcept;

// "<name>-unsaved.ini" beside the positions file "<name>.ini", or the first
// of "<name>-unsaved-2.ini" and on that no file has; empty when every one
// up to the 99th is taken.
std::u16string unsavedPositionsPath(const std::u16string& path);

// The whole file's save of a changed store, which tests replace to make it
// fail or throw; listed with the system calls (base/system_calls_win.h).
// It makes the new file in one pass over the old one's lines as they are
// read (PositionsFileWriter), written as it goes to a temporary file that
// then replaces the old one in one step.
struct PositionsFileCalls {
  bool (*saveFile)(const std::u16string& path, const PositionStore& store);
};
bool savePositionsFileNow(const std::u16string& path, const PositionStore& store);
extern ListedCalls<PositionsFileCalls> positionsFileCalls;

}  // namespace kestrune
