// The About dialog (153): modeless, at most one.
#pragma once

#include <windows.h>

namespace kestrune {

// Restores and activates the open About dialog, or creates it owned by `owner`.
void showAbout(HWND owner);
void closeAbout();

}  // namespace kestrune
