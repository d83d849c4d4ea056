// Reading and saving the plugin's INI files. A file is read whole (UTF-16LE
// with a byte-order mark, UTF-8 with one, or the ANSI code page) and saved
// whole as UTF-16LE with a byte-order mark, which the platform's profile
// functions read and keep, through a temporary file in the same folder that
// replaces the old one in one step: a failed save leaves the old file as it was.
#pragma once

#include <windows.h>

#include <string>

#include "persist/ini.h"

namespace kestrune {

// The file's lines; an empty file when it is missing or unreadable. At most
// the first 64 MiB are read, up to their last whole line.
IniFile readIniFile(const std::u16string& path);

// Writes `values` into `section` of the file (keeping every other line) and
// replaces the file. False when nothing was changed on disk.
[[nodiscard]] bool saveIniSection(const std::u16string& path, std::u16string_view section,
                                  const std::vector<std::pair<std::u16string, std::u16string>>& values);

// The calls a save makes, reachable by tests that need them to fail.
struct ProfileCalls {
  decltype(&CreateFileW) createFile;
  decltype(&WriteFile) writeFile;
  decltype(&MoveFileExW) moveFile;
};
extern ProfileCalls profileCalls;

}  // namespace kestrune
