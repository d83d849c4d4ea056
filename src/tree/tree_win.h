// The drive and mapped-folder nodes of the library tree.
#pragma once

namespace kestrune {

// Adds the drive and mapped-folder nodes after the root; selects the
// remembered node again when `select` is set.
void buildNodes(bool select);
// Runs on the UI thread when the drive watcher saw a change.
void rebuildNodesAfterDriveChange();
// Opens a node's root folder in pane 0 (again) or in pane 1.
void reopenNodeInPane0(int nodeIndex);
void openNodeInPane1(int nodeIndex);

}  // namespace kestrune
