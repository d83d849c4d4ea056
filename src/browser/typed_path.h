// A path as a person types it into a path box, read the way the system reads
// a path: "/" for "\", doubled separators as one, "." and ".." resolved, the
// blanks and dots that end a name dropped, the drive letter in either case.
// What it names on disk, and under which spelling, is found on a thread
// (folder_look_win): here only the text is read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

// The folder the text names, spelled as a pane spells a folder: its root
// ("C:\", the letter in upper case, or "\\server\share\") and each name
// followed by a backslash. Nothing when it names none: a path that is not
// absolute (C:Music, \Music, Music), a name holding a character that no
// name may hold (a wildcard, a colon, a control character), a name of dots
// alone, or a text longer than a path may be. Blanks around the whole text,
// and a pair of quotes around it, are not part of the path; "\\?\" and
// "\\.\" before a drive or "\\?\UNC\" before a share are taken off.
std::optional<std::u16string> readTypedPath(std::u16string_view typed);

// The characters of a folder's root (as readTypedPath spells it): 3 for a
// drive, up to the backslash after the share's name for a share.
std::size_t folderRootLength(std::u16string_view folder);

// Whether a typed text ends with a separator, "\" or "/": a folder typed
// whole, which the path box opens as it is typed.
bool endsWithSeparator(std::u16string_view typed);

}  // namespace kestrune
