#include "app/menu_defaults.h"

namespace kestrune {

std::array<MenuDefault, 6> menuDefaults(int dca) {
  const int playOrEnqueue = dca == 0 ? 0 : 1;
  return {{{2, 0}, {3, 0}, {5, 0}, {1, playOrEnqueue}, {4, playOrEnqueue}, {7, playOrEnqueue}}};
}

std::u16string_view enqueueCaption(int dca) {
  // The doubled ampersand shows as one "&" in a menu.
  return dca == 2 ? u"Enqueue&&play" : u"Enqueue";
}

int positionIcon(int posicon) {
  switch (posicon) {
    case 1: return IDI_POSITION_DIAMOND;
    case 2: return IDI_POSITION_PIN;
    default: return IDI_POSITION;
  }
}

}  // namespace kestrune
