// Auto-name's decisions: the new file name of a song made from the player's
// formatted title, safe as a file name, with the song's extension in lower
// case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

// Characters of the formatted title that are asked for (the buffer's room).
constexpr std::size_t kAutoNameTitleRoom = 150;

// The title with each of ? " : / \ * < | > replaced by a space; nothing else
// changes.
std::u16string safeTitle(std::u16string_view title);

// The file name's extension from its last "." (the dot included), A to Z
// lowered; empty when the file name has none. A dot in a folder's name is
// no extension.
std::u16string lowerExtension(std::u16string_view path);

// The song's new full path for its formatted title: its folder, the safe
// title and the lower-case extension. Nothing when the song keeps its name:
// the new path is the old one exactly; the title is empty or only blanks
// once made safe (the name would be the extension alone, a hidden file); or
// the new path is longer than a full path may be.
std::optional<std::u16string> autoNamePath(std::u16string_view path, std::u16string_view title);

// Why autoNamePath gave nothing: the title is empty or blank once made
// safe, the song has that name already, or the new path would be too long.
enum class AutoNameSkip { None, NoTitle, SameName, TooLong };
AutoNameSkip autoNameSkip(std::u16string_view path, std::u16string_view title);

}  // namespace kestrune
