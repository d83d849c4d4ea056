// The About page (dialog 153, "About/Help"): the version, help on the
// statistics columns, song positions, the plugin's two files and speed, and
// a link to the plugin's home page. One modeless instance.
#pragma once

#include <windows.h>

namespace kestrune {

// Shows the page owned by `owner`, or restores and activates the open one.
// `slot` holds the open page (null when none) and is cleared when it closes;
// it must outlive the page.
void showAbout(HWND& slot, HINSTANCE instance, HWND owner);
void closeAbout(HWND& slot);

}  // namespace kestrune
