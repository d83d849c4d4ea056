#include "tree/tree_win.h"

namespace kestrune {

// The drive catalogue fills these in; until then the tree holds the root only.
void buildNodes(bool) {}
void rebuildNodesAfterDriveChange() {}
void reopenNodeInPane0(int) {}
void openNodeInPane1(int) {}

}  // namespace kestrune
