// Reading and writing the positions text file on disk (the format is
// positions/positions_text.h). A write never leaves a file half-written: the
// text goes to a temporary file in the same folder, which then replaces the
// old file in one step, so a failed write keeps the file that was there.
#pragma once

#include <windows.h>

#include <string>

#include "positions/positions_text.h"

namespace kestrune {

// The songs of the file; false when the file could not be opened for
// reading. At most the first 64 MiB are read, up to their last whole line;
// a read that fails part of the way keeps the whole lines read before it.
[[nodiscard]] bool readPositionsTextFile(const std::u16string& path, PositionSongs& songs);
// Writes `songs`, given in the store's order; false when the file could not
// be written, which leaves an old file as it was.
[[nodiscard]] bool writePositionsTextFile(const std::u16string& path, const PositionSongs& songs);

// The text in the ANSI code page, false when some character of it has no
// exact form there (the conversion would put another character instead).
bool toAnsiExactly(std::u16string_view text, std::string& out);

// The calls of a write, reachable by tests that need one to fail.
struct PositionsTextCalls {
  decltype(&WriteFile) writeFile;
  decltype(&MoveFileExW) moveFile;
};
extern PositionsTextCalls positionsTextCalls;

}  // namespace kestrune
