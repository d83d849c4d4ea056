// Reading and saving the plugin's INI files. A file is read whole, in
// whichever common encoding it was saved (see persist/text_encoding.h), and
// saved whole as UTF-16LE with a byte-order mark, which the platform's profile
// functions read and keep, through a temporary file in the same folder that
// replaces the old one in one step: a failed save leaves the old file as it
// was, and a file that is there but cannot be read is never replaced.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "persist/ini.h"

namespace kestrune {

enum class ReadResult {
  Read,
  Missing,     // no such file or folder: a first start
  Unreadable,  // there, but no access, or held open by another program
};

// Reads the file's lines into `file` (left empty unless Read). At most the
// first 64 MiB are read, up to their last whole line. A sharing violation is
// retried a few times, briefly.
[[nodiscard]] ReadResult readIniFile(const std::u16string& path, IniFile& file);
// The file's lines; an empty file when it is missing or unreadable.
IniFile readIniFile(const std::u16string& path);

// Writes `values` into `section` of the file (keeping every other line) and
// replaces the file. False when nothing was changed on disk; nothing is when
// the file is there but cannot be read, since the save would drop its lines,
// and when `path` is longer than a full path (kMaxPath), which the plain
// calls that read it do not reach on every system.
[[nodiscard]] bool saveIniSection(const std::u16string& path, std::u16string_view section,
                                  const std::vector<std::pair<std::u16string, std::u16string>>& values);

// Replaces the file, on the same terms as saveIniSection, with the bytes
// that `build` makes of its old text (empty when it is missing), for a
// caller that writes its section itself. False when nothing was changed on
// disk; what `build` throws passes to the caller.
[[nodiscard]] bool saveIniFile(const std::u16string& path,
                               const std::function<std::string(std::u16string_view old)>& build);

}  // namespace kestrune
