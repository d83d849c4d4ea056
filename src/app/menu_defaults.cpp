/*
 * Maps the double-click action to each popup's default command and to the enqueue caption, and the
 * position icon setting to its resource, with plain lookups that keep no state.
 */
#include "app/menu_defaults.h"

#include "base/texts.h"

namespace kestrune {

std::array<MenuDefault, 6> menuDefaults(PlayMode doubleClick) {
  // EnqueueAndPlay also lands on IDM_ENQUEUE, whose caption enqueueCaption then changes to match.
  const std::uint32_t playOrEnqueue = doubleClick == PlayMode::Play ? IDM_PLAY : IDM_ENQUEUE;
  return {{{IDM_POPUP_FOLDER, IDM_PLAY},
           {IDM_POPUP_DROP, IDM_MOVE_HERE},
           {IDM_POPUP_OTHER, IDM_OPEN},
           {IDM_POPUP_ROWS, playOrEnqueue},
           {IDM_POPUP_SONG, playOrEnqueue},
           {IDM_POPUP_POSITION, playOrEnqueue}}};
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
