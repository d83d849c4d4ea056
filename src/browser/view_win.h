// The browser view and the options page as the library's content windows.
#pragma once

#include <windows.h>

namespace kestrune {

// Creates the view for a node: the options page for the root, otherwise the
// browser dialog for the `multiple` setting. Null when it could not be made.
HWND createNodeView(int nodeIndex, HWND parent);
// True when `window` is the open view or one of its child windows.
bool isOwnViewWindow(HWND window);
// Destroys every browser view and options page that still exists (quit).
void closeViews();

}  // namespace kestrune
