// The image list of the list rows: the shell's system list of small icons
// with the position and playing icons appended, or a built-in list.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace kestrune {

struct Plugin;

// At init, and again when the position icon setting changes. The system list
// gets the two icons appended once; later builds put the new ones in their
// place while the shell still gives that list and it still holds them.
void buildListImageList(Plugin& s);
void releaseListImageList(Plugin& s);

}  // namespace kestrune
