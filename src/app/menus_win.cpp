/*
 * Loads the popup menu into the shared plugin state, sets its default items and enqueue caption
 * for a double-click setting, and shows the root popup. The popup acts on the state's menu and
 * does nothing when that was not loaded.
 */
#include "app/menus_win.h"

#include "base/text_win.h"
#include "dialogs/about_win.h"
#include "host/host_win.h"
#include "app/menu_defaults.h"
#include "app/plugin_win.h"

namespace kestrune {

void loadPopupMenu() {
  state().menu.reset(LoadMenuW(hostWindows().instance, MAKEINTRESOURCEW(kPopupMenu)));
}

void applyMenuDefaults(HMENU menu, int dca) {
  if (!menu) return;
  for (const MenuDefault& d : menuDefaults(dca))
    if (HMENU popup = GetSubMenu(menu, d.popup)) SetMenuDefaultItem(popup, static_cast<UINT>(d.item), TRUE);
  // The caption is copied into a local string because dwTypeData is a writable pointer; it stays
  // alive through the loop.
  std::u16string caption(enqueueCaption(dca));
  for (int index : kEnqueuePopups) {
    HMENU popup = GetSubMenu(menu, index);
    if (!popup) continue;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = asW(caption.data());
    SetMenuItemInfoW(popup, 1, TRUE, &item);
  }
}

void showRootPopup(HWND owner) {
  PluginState& s = state();
  HMENU popup = s.menu ? GetSubMenu(s.menu.get(), 0) : nullptr;
  if (!popup) return;
  // TrackPopupMenuEx needs a valid owner window, so the library window stands in for a missing
  // one.
  if (!IsWindow(owner)) owner = hostWindows().library;
  POINT at{};
  GetCursorPos(&at);
  // The choice comes back as the return value and is not posted to the owner; 0 means nothing was
  // chosen.
  const UINT command = static_cast<UINT>(TrackPopupMenuEx(
      popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr));
  if (command == kCmdAbout) {
    showAbout(owner);
  } else if (command == kCmdConfiguration) {
    if (s.nodes.size() > 0) selectNode(s.nodes[0].id);
  }
}

}  // namespace kestrune
