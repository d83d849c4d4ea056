// Reading and writing the positions text file on disk (the format is
// positions/positions_text.h). A read takes the whole file or nothing. A
// write never leaves a file half-written: the text goes to a temporary file
// in the same folder, which then replaces the old file in one step, so a
// failed write keeps the file that was there.
#pragma once

#include <windows.h>

#include <string>

#include "positions/positions_text.h"

namespace kestrune {

enum class PositionsFileRead {
  Read,
  Unreadable,    // not there, no access, or a read that failed part of the way
  TooLarge,      // larger than kMaxPositionsTextBytes
  NotPositions,  // see readPositionsText
  TooMany,
  NoMemory,
};

// The songs of the whole file into `songs` (left empty unless Read): the
// file is read whole or not at all. `room` as in readPositionsText.
[[nodiscard]] PositionsFileRead readPositionsTextFile(const std::u16string& path, PositionSongs& songs,
                                                      std::size_t room = kAnyPositionsBytes);

enum class PositionsFileWrite {
  Written,
  ReadOnly,  // the file is there and read-only: it is left alone
  Failed,    // nothing could be written: an old file is left as it was
};

// Writes `songs`, given in the store's order. The temporary file beside the
// target is reached in the form without a length limit, so that a folder
// whose name leaves no room for a longer file name still takes the file.
[[nodiscard]] PositionsFileWrite writePositionsTextFile(const std::u16string& path, const PositionSongs& songs);

// The text in the ANSI code page, false when some character of it has no
// exact form there (the conversion would put another character instead).
bool toAnsiExactly(std::u16string_view text, std::string& out);

}  // namespace kestrune
