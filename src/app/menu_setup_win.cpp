/*
 * Loads the plugin's popup menu, fits its defaults and captions to the double-click action, and
 * runs the root node's popup. The plugin owns the menu and the browser context only borrows its
 * handle, so loading has to come before the other calls.
 */
#include "app/menu_setup_win.h"

#include "app/menu_defaults.h"
#include "app/plugin_win.h"
#include "base/system_loops_win.h"
#include "base/text_win.h"
#include "dialogs/about_win.h"
#include "host/host_win.h"
#include "kit/menus_win.h"

namespace kestrune {

void loadPopupMenu(Plugin& p) {
  p.menu.reset(LoadMenuW(hostWindows().instance, MAKEINTRESOURCEW(IDR_POPUPS)));
  if (p.menu) addClipboardCommands(p.menu.get());
  p.browserContext.menu = p.menu.get();
}

void releasePopupMenu(Plugin& p) {
  // The borrowed handle is cleared first, so the context never holds a destroyed menu.
  p.browserContext.menu = nullptr;
  p.menu.reset();
}

void applyMenuDefaults(HMENU menu, PlayMode doubleClick) {
  if (!menu) return;
  for (const MenuDefault& d : menuDefaults(doubleClick))
    if (HMENU popup = subMenuById(menu, d.popup)) SetMenuDefaultItem(popup, d.item, FALSE);
  // A copy, because dwTypeData wants a writable, null-terminated string and a view promises
  // neither.
  std::u16string caption(enqueueCaption(doubleClick));
  for (UINT id : kEnqueuePopups) {
    HMENU popup = subMenuById(menu, id);
    if (!popup) continue;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = asW(caption.data());
    SetMenuItemInfoW(popup, IDM_ENQUEUE, FALSE, &item);
  }
}

void showRootPopup(Plugin& p, HWND owner) {
  HMENU popup = subMenuById(p.menu.get(), IDM_POPUP_ROOT);
  if (!popup) return;
  if (!IsWindow(owner)) owner = hostWindows().library;
  POINT at{};
  GetCursorPos(&at);
  SystemLoop loop(SystemLoop::Kind::Menu, owner);
  // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu is dismissed, which
  // matches neither branch below.
  const UINT command = static_cast<UINT>(TrackPopupMenuEx(
      popup, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, owner, nullptr));
  // A quit from inside the menu: the plugin's state is gone.
  if (loop.endedByQuit()) return;
  if (command == IDM_ABOUT) {
    showAbout(p.about, hostWindows().instance, owner);
  } else if (command == IDM_CONFIGURATION) {
    // Node 0 is the root, which init adds before the others.
    if (p.nodes.size() > 0) selectNode(hostWindows(), p.nodes[0].id);
  }
}

}  // namespace kestrune
