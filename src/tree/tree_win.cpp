/*
 * Rebuilds the folder nodes under the library's root and keeps the node table in step with the
 * host's tree. The drives are gathered first, then the old nodes are removed, then the new plan is
 * added node by node, each entry keeping the id the host gave. Entry 0, the root, has to survive
 * all this, because new nodes are hung under its id.
 */
#include "tree/tree_win.h"

#include <algorithm>

#include "base/text_win.h"
#include "host/versions.h"
#include "persist/options_file.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

std::intptr_t addChildNode(const NodeTable& nodes, const TreeBuild& build, const PlannedNode& planned) {
  const std::intptr_t root = nodes.size() > 0 ? nodes[0].id : 0;
  if (takesWideNodes(build.hostVersion)) {
    AddNodeRecordW record{28, 0, root, planned.node.title.c_str(),
                          static_cast<std::int32_t>(planned.node.title.size()), 0,
                          treeImageIndex(build.images, planned.bitmap)};
    return addNode(build.host, record);
  }
  // This string must live until addNode returns, since the record holds only a pointer into it.
  const std::string title = toAnsi(planned.node.title);
  AddNodeRecordA record{root, title.c_str(), 0, 0};
  return addNode(build.host, record);
}

}  // namespace

int buildNodes(NodeTable& nodes, const TreeBuild& build, std::u16string_view selectedKey) {
  const std::vector<DriveRecord> drives = enumerateDrives(build.options);
  for (std::size_t i = nodes.size(); i-- > 1;) removeNode(build.host, nodes[i].id);
  nodes.truncate(1);
  // The mapped folders are looked for as the drives are, off the UI thread
  // and with a bounded wait: a share that has gone must not hold the player.
  std::vector<std::u16string> roots;
  if (build.options.showMappedFolders)
    for (const MappedFolder& m : build.options.mappedFolders)
      if (auto root = mappedFolderRoot(m.path)) roots.push_back(std::move(*root));
  const std::vector<std::u16string> there = reachableFolders(roots);
  // The predicate only searches the answers gathered above, so asking it costs no disk access.
  const std::vector<PlannedNode> plan = planNodes(drives, build.options, [&](const std::u16string& root) {
    return std::find(there.begin(), there.end(), root) != there.end();
  });
  for (const PlannedNode& planned : plan) {
    NavNode node = planned.node;
    node.id = addChildNode(nodes, build, planned);
    nodes.add(std::move(node));
  }
  const int noted = nodeToSelect(plan, selectedKey);
  // A full table refuses further nodes, so a planned index can lie past its end; that gives -1, as
  // does 0, the root.
  return noted > 0 && static_cast<std::size_t>(noted) < nodes.size() ? noted : -1;
}

bool isFolderNode(const NodeTable& nodes, int index) {
  return index > 0 && static_cast<std::size_t>(index) < nodes.size() && nodes[index].kind != NodeKind::Root;
}

}  // namespace kestrune
