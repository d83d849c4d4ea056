#include "kit/menus_win.h"

namespace kestrune {

HMENU subMenuById(HMENU menu, UINT id) {
  if (!menu) return nullptr;
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_SUBMENU;
  // By command the system looks through the submenus too: the popups' ids
  // are their own, so only the popup item answers.
  return GetMenuItemInfoW(menu, id, FALSE, &item) ? item.hSubMenu : nullptr;
}

}  // namespace kestrune
