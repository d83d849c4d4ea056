// What the configuration dialogs set off in the rest of the plugin, which
// they cannot reach themselves: the default widths after a change of the
// column settings, and the opening of the mapped-folders dialog and the
// positions editor (also from the browser's "Map folder"). The plugin's
// owner object calls these for the dialogs.
#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

struct Plugin;

// Points the dialogs' contexts at what they work on and at the owner.
void wireDialogs(Plugin& p);

// The column set follows the settings; the default widths are computed
// again for the browser window's width as it was last seen.
void recomputeDefaultWidths(Plugin& p);
void openMappedFolders(Plugin& p, HWND owner);
void openMappedFoldersWith(Plugin& p, HWND owner, const std::u16string& path);
void openPositionsEditor(Plugin& p, HWND owner);
// Quit: no dialog may outlive the plugin's code.
void closeDialogs(Plugin& p);

}  // namespace kestrune
