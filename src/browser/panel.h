// The decisions of the inline edit panel over plain text: which typed names
// may become a file or folder name, the path they make, the time of a new
// position, and the time fields that "Current" fills in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

// The panel's modes.
enum class PanelMode { Closed = 0, NewFolder = 1, Rename = 2, AddPosition = 3 };

// Characters of the panel's fields that are read.
constexpr std::size_t kPanelNameRoom = 259;      // a name: whole, never cut into another
constexpr std::size_t kPanelNumberRoom = 511;    // the minutes and seconds fields
constexpr std::size_t kPanelPositionNameRoom = 511;

// A name the file manager itself would take: none of \ / : * ? " < > |, not
// "." or "..", not ending with a blank or a dot. A name that breaks these
// could change what the path names (another folder, a stream, a device).
bool acceptableName(std::u16string_view name);

// The folder's path with the name after it, or nothing when the name is not
// acceptable or the path would be longer than a full path may be.
std::optional<std::u16string> pathInFolder(std::u16string_view folder, std::u16string_view name);

// The seconds of a new position from the minutes and seconds fields, each
// read as its leading digits (none give 0); seconds of 60 or more simply add
// up. A time past the 32-bit range stops at its largest value.
std::int32_t positionTime(std::u16string_view minutes, std::u16string_view seconds);

// The fields "Current" fills from the player's position in milliseconds:
// whole minutes ("%d") and the seconds left ("%02d"); a negative position
// counts as 0.
struct TimeFields {
  std::u16string minutes;
  std::u16string seconds;
};
TimeFields currentTimeFields(std::int64_t milliseconds);

}  // namespace kestrune
