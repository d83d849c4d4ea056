// Whole files, for the plugin's settings and positions files and the
// positions export and import: a file is read whole, and written whole in
// one step.
//
// A save must never leave a file half-written: the bytes go to a new
// temporary file in the target's folder, which then takes the target's
// place. Both are reached in the form without a length limit ("\\?\"), so a
// folder whose name leaves room for the target's name but not for the
// temporary file's still takes the file. A failed save leaves the target as
// it was and no temporary file.
//
// A read tells a file that is not there from one that is there but cannot
// be read (no access, held open by another program, a read that failed), so
// that a caller never takes a file it could not read for a missing one.
// Another program (a virus scanner, an editor, a backup) may hold a file
// open for a moment: a sharing violation is tried again a few times, tens
// of milliseconds apart, never for long.
#pragma once

#include <windows.h>

#include "base/handles_win.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kestrune {

// The full path of `path` as a plain call would reach it (made absolute,
// "/" turned into "\\", "." and ".." taken away, by the conversion that
// plain calls make themselves), in the form without a length limit:
// "\\?\C:\..." or "\\?\UNC\server\share\...". Empty when it has none.
std::wstring unlimitedPath(const std::wstring& path);

// Writes `bytes` to a temporary file beside `target` (a new file of a name
// of its own, never one that was there) and moves it over the target. True
// when the target holds the bytes. Otherwise the target was not touched and
// the temporary file is gone, whatever failed or was thrown. The move is
// tried `moveTries` times (at least once) while another program holds the
// target. The file calls are the system table's (base/system_calls_win.h).
[[nodiscard]] bool replaceFileWith(const std::wstring& target, std::string_view bytes, int moveTries);

// Writes bytes to the temporary file; false when the write failed.
using ByteWriter = std::function<bool(std::string_view bytes)>;
// The same for a file written in pieces: `fill` writes the whole new file
// through the writer it is given, and returns false to give the save up
// (then, as when a write fails, the target is not touched).
[[nodiscard]] bool replaceFileWithPieces(const std::wstring& target, const std::function<bool(const ByteWriter&)>& fill,
                                         int moveTries);

enum class FileRead {
  Read,
  Missing,     // no such file or folder
  Unreadable,  // there, but no access, still held by another program, or a read that failed
  TooLarge,    // larger than the limit, which the reader does not cut
};

// How much of a file a read takes: at most `bytes`; a larger file is cut
// there when `cut`, and refused (TooLarge) otherwise.
struct ReadLimit {
  std::uint64_t bytes;
  bool cut;
};

// Reads the file at `path` into `bytes` (left empty unless Read), by the
// system table's calls. `wasCut` tells whether a larger file was cut at the
// limit. A file that became shorter since its size was taken is read to its
// new end. Throws std::bad_alloc when there is no memory for the bytes.
[[nodiscard]] FileRead readWholeFile(const std::wstring& path, ReadLimit limit, std::string& bytes, bool& wasCut);

// A file read from its start to its end in pieces of a mebibyte, as many
// times as the caller needs, without ever holding it whole. Opened as
// readWholeFile opens it.
class PieceReader {
 public:
  [[nodiscard]] FileRead open(const std::wstring& path);
  // Passes the file's bytes from its start, a piece at a time, to `piece`,
  // which returns false to stop there. False when a read failed.
  [[nodiscard]] bool readAll(const std::function<bool(std::string_view piece)>& piece);
  void close() { handle_.reset(); }

 private:
  UniqueHandle handle_;
  std::string buffer_;
};

}  // namespace kestrune
