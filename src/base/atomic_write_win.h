// Replacing a file's whole content in one step, for the saves that must never
// leave a file half-written: the bytes go to a new temporary file in the
// target's folder, which then takes the target's place. Both are reached in
// the form without a length limit ("\\?\"), so a folder whose name leaves
// room for the target's name but not for the temporary file's still takes
// the file. A failed save leaves the target as it was and no temporary file.
#pragma once

#include <windows.h>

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

}  // namespace kestrune
