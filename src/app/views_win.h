// The views the library shows for the plugin's nodes: the options page for
// the root node, the browser view for the others.
#pragma once

#include <windows.h>

namespace kestrune {

struct Plugin;

// Creates the view for a node as a child of `parent`; null when it could not
// be made.
HWND createNodeView(Plugin& p, int nodeIndex, HWND parent);
// True when `window` is the open view or one of its child windows.
bool isOwnViewWindow(const Plugin& p, HWND window);
// Destroys every view that still exists (quit).
void closeViews(Plugin& p);

}  // namespace kestrune
