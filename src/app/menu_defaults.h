// The default item and the enqueue caption that the double-click action gives
// the popups of menu 102, and the icons of the list rows that the plugin adds.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "persist/options.h"
#include "resources/resource_ids.h"

namespace kestrune {

struct MenuDefault {
  std::uint32_t popup;  // the popup's id (IDM_POPUP_...)
  std::uint32_t item;   // the default item's command
};

// The default item of every popup that has one.
std::array<MenuDefault, 6> menuDefaults(PlayMode doubleClick);

// Popups whose enqueue command's caption follows the double-click action,
// and that caption.
constexpr std::array<std::uint32_t, 3> kEnqueuePopups = {IDM_POPUP_ROWS, IDM_POPUP_SONG, IDM_POPUP_POSITION};
std::u16string_view enqueueCaption(PlayMode doubleClick);

// Icon resource of the position mark for the position icon setting.
int positionIcon(PositionIcon icon);
constexpr int kPlayingIcon = IDI_PLAYING;
// The built-in list icons after the position icon, when the system list is
// missing, in the order of builtin_icon (model/list_icons.h).
constexpr std::array<int, 4> kBuiltInListIcons = {IDI_PLAYING, IDI_FOLDER, IDI_FILE, IDI_SONG};

}  // namespace kestrune
