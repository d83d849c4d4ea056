/*
 * Turns the double-click and position icon settings into menu item positions, a caption and an
 * icon resource.
 */
#include "app/menu_defaults.h"

#include "base/texts.h"

namespace kestrune {

std::array<MenuDefault, 6> menuDefaults(PlayMode doubleClick) {
  // With Play, popups 1, 4 and 7 default to item 0; with another mode, to item 1.
  const int playOrEnqueue = doubleClick == PlayMode::Play ? 0 : 1;
  return {{{2, 0}, {3, 0}, {5, 0}, {1, playOrEnqueue}, {4, playOrEnqueue}, {7, playOrEnqueue}}};
}

std::u16string_view enqueueCaption(PlayMode doubleClick) {
  return text(doubleClick == PlayMode::EnqueueAndPlay ? IDS_MENU_ENQUEUE_AND_PLAY : IDS_MENU_ENQUEUE);
}

int positionIcon(PositionIcon icon) {
  switch (icon) {
    case PositionIcon::Diamond: return IDI_POSITION_DIAMOND;
    case PositionIcon::Pin: return IDI_POSITION_PIN;
    default: return IDI_POSITION;
  }
}

}  // namespace kestrune
