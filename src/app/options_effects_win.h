// What the configuration dialogs ask of the rest of the plugin, which they
// cannot reach themselves: the effects of the options page's settings, and
// the opening of the mapped-folders dialog and the positions editor (also
// from the browser's "Map folder").
#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

struct Plugin;

// Fills in the options page's effects and the dialogs' contexts.
void wireDialogs(Plugin& p);

void openMappedFolders(HWND owner);
void openMappedFoldersWith(HWND owner, const std::u16string& path);
void openPositionsEditor(HWND owner);
// Quit: no dialog may outlive the plugin's code.
void closeDialogs();

}  // namespace kestrune
