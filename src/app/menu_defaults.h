// The default item and the enqueue caption that the double-click action (the
// double-click action) gives the popups of menu 102, and the icons of the
// list rows that the plugin adds.
#pragma once

#include <array>
#include <string_view>

#include "persist/options.h"
#include "resources/resource_ids.h"

namespace kestrune {

struct MenuDefault {
  int popup;
  int item;  // by position
};

// The default item of every popup that has one.
std::array<MenuDefault, 6> menuDefaults(PlayMode doubleClick);

// Popups whose item 1 is the enqueue command, and its caption.
constexpr std::array<int, 3> kEnqueuePopups = {1, 4, 7};
std::u16string_view enqueueCaption(PlayMode doubleClick);

// Icon resource of the position mark for the position icon setting.
int positionIcon(PositionIcon icon);
constexpr int kPlayingIcon = IDI_PLAYING;
// The built-in list icons after the position icon, when the system list is
// missing, in the order of builtin_icon (model/list_icons.h).
constexpr std::array<int, 4> kBuiltInListIcons = {IDI_PLAYING, IDI_FOLDER, IDI_FILE, IDI_SONG};

}  // namespace kestrune
