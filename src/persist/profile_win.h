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
#include "persist/text_lines.h"

namespace kestrune {

enum class ReadResult {
  Read,
  Missing,     // no such file or folder: a first start
  Unreadable,  // there, but no access, or held open by another program
};

// Passes the file's lines to `sink`, one at a time, from the first to the
// last: a file of any size is read whole without ever being held whole. A
// read that fails part of the way is Unreadable (the lines passed so far
// were passed). A sharing violation at the open is retried a few times,
// briefly. What `sink` throws (std::bad_alloc) passes to the caller.
[[nodiscard]] ReadResult readIniLines(const std::u16string& path, const LineSink& sink);

// Reads the file's lines into `file` (left empty unless Read), however
// large it is; memory that runs out throws std::bad_alloc.
[[nodiscard]] ReadResult readIniFile(const std::u16string& path, IniFile& file);
// The file's lines; an empty file when it is missing or unreadable.
IniFile readIniFile(const std::u16string& path);

// Writes `values` into `section` of the file (keeping every other line) and
// replaces the file. False when nothing was changed on disk; nothing is when
// the file is there but cannot be read, since the save would drop its lines,
// when it is read-only, and when `path` is longer than a full path
// (kMaxPath), which the plain calls that read it do not reach on every
// system.
[[nodiscard]] bool saveIniSection(const std::u16string& path, std::u16string_view section,
                                  const std::vector<std::pair<std::u16string, std::u16string>>& values);

// A save that makes the new file from the old one's lines as they are read,
// for a file too large to hold twice: each old line goes to `oldLine`, then
// `finish` is called, and whatever they appended to `out` is written (and
// `out` emptied) as it gathers.
struct IniRewrite {
  std::function<void(std::u16string_view line)> oldLine;
  std::function<void()> finish;
  std::string* out = nullptr;
};
// Replaces the file, on the same terms as saveIniSection, with what the
// rewrite makes of it (of no lines when it is missing). False when nothing
// was changed on disk, also when a read of the old file failed part of the
// way; what the rewrite throws passes to the caller.
[[nodiscard]] bool rewriteIniFile(const std::u16string& path, const IniRewrite& rewrite);

}  // namespace kestrune
