// Ids of menu 102 and its popups, and the default item and enqueue caption
// that the `dca` setting (double-click action) gives them.
#pragma once

#include <array>
#include <string_view>

namespace kestrune {

constexpr int kPopupMenu = 102;
constexpr int kDropCursor = 140;

enum MenuCommand {
  kCmdAbout = 40002,
  kCmdConfiguration = 40003,
  kCmdPlay = 40005,
  kCmdEnqueue = 40006,
  kCmdDelete = 40007,
  kCmdMapFolder = 40009,
  kCmdCopyHere = 40010,
  kCmdCancelDrop = 40011,
  kCmdMoveHere = 40012,
  kCmdFileInfo = 40013,
  kCmdOpen = 40014,
  kCmdAutoName = 40016,
  kCmdNewFolder = 40017,
  kCmdRename = 40021,
  kCmdAddPosition = 40022,
  kCmdDeletePosition = 40023,
};

struct MenuDefault {
  int popup;
  int item;  // by position
};

// The default item of every popup that has one.
std::array<MenuDefault, 6> menuDefaults(int dca);

// Popups whose item 1 is the enqueue command, and its caption.
constexpr std::array<int, 3> kEnqueuePopups = {1, 4, 7};
std::u16string_view enqueueCaption(int dca);

// Icon resource of the position mark for the `posicon` setting.
int positionIcon(int posicon);
constexpr int kPlayingIcon = 149;
// The built-in list icons after the position icon, when the system list is missing.
constexpr std::array<int, 4> kBuiltInListIcons = {149, 151, 150, 152};

}  // namespace kestrune
