// The node actions of the library tree: building the nodes again, and
// opening a node's root folder in pane 0 or in pane 1.
#pragma once

namespace kestrune {

struct Plugin;

// Adds the drive and mapped-folder nodes after the root; with `select`, asks
// the library to select the node of the open view again, which then keeps
// its folder.
void rebuildNodes(Plugin& p, bool select);
// Opens a node's root folder in pane 0 again (a click on the open node).
void reopenNodeInPane0(Plugin& p, int nodeIndex);
// Opens a node's root folder in pane 1 (two-list views).
void openNodeInPane1(Plugin& p, int nodeIndex);

}  // namespace kestrune
