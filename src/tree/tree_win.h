// The drive and mapped-folder nodes of the library tree.
#pragma once

#include <string_view>

#include "host/host_win.h"
#include "persist/options.h"
#include "tree/drives.h"
#include "tree/nodes.h"

namespace kestrune {

// What a build of the nodes works from.
struct TreeBuild {
  const Options& options;
  int hostVersion;
  const TreeImages& images;
  HostWindows host;
};

// Removes every child of the root (table entry 0) from the library and adds
// the drive nodes, then the mapped folders that exist (when `showMappedFolders` is on),
// each as the host's version wants it. Returns the table index of the node
// titled `selectedKey` (a drive node also by its root path), or -1.
int buildNodes(NodeTable& nodes, const TreeBuild& build, std::u16string_view selectedKey);

// Whether the table entry is a drive or mapped-folder node.
bool isFolderNode(const NodeTable& nodes, int index);

}  // namespace kestrune
