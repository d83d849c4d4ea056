// The About page (dialog 153): one modeless instance.
#pragma once

#include <windows.h>

namespace kestrune {

// Shows the page owned by `owner`, or restores and activates the open one.
// `slot` holds the open page (null when none) and is cleared when it closes;
// it must outlive the page.
void showAbout(HWND& slot, HINSTANCE instance, HWND owner);
void closeAbout(HWND& slot);

}  // namespace kestrune
