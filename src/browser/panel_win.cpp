// The inline edit panel along the bottom of the view: New folder, Rename and
// Add position. Its openers are the item menus' entry points; the panel
// itself is still to come, so for now they do nothing and touch no file.
#include "browser/view_parts_win.h"

namespace kestrune {

void openNewFolderPanel(BrowserContext&, int) {}

void openRenamePanel(BrowserContext&, int, const FileEntry&) {}

void openAddPositionPanel(BrowserContext&, int, const FileEntry&) {}

void hidePanel(BrowserContext& context) { context.view->panelOpen = false; }

}  // namespace kestrune
