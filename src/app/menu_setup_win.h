// Menu 102: loading it, its default items and enqueue caption, and the root
// node's popup (About / Configuration).
#pragma once

#include <windows.h>

#include "persist/options.h"

namespace kestrune {

struct Plugin;

// The plugin's menu, handed to the browser's context too.
void loadPopupMenu(Plugin& p);
void releasePopupMenu(Plugin& p);
// Sets the default items and the enqueue caption of `menu` for the double-click action.
void applyMenuDefaults(HMENU menu, PlayMode doubleClick);
// Shows popup 0 at the cursor, owned by `owner`, and carries out the choice.
void showRootPopup(Plugin& p, HWND owner);

}  // namespace kestrune
