#include "tree/tree_win.h"

#include "base/text_win.h"
#include "model/loader_win.h"
#include "plugin/host_win.h"
#include "plugin/state_win.h"
#include "tree/drives.h"
#include "tree/drives_win.h"
#include "tree/watcher_win.h"

namespace kestrune {

namespace {

constexpr int kNewHostNodes = 0x5030;  // hosts above it take titles as UTF-16 with an image

std::intptr_t addChildNode(PluginState& s, const PlannedNode& planned) {
  const std::intptr_t root = s.nodes.size() > 0 ? s.nodes[0].id : 0;
  if (s.hostVersion > kNewHostNodes) {
    AddNodeRecordW record{28, 0, root, planned.node.title.c_str(),
                          static_cast<std::int32_t>(planned.node.title.size()), 0,
                          treeImageIndex(s.treeImages, planned.bitmap)};
    return addNode(record);
  }
  const std::string title = toAnsi(planned.node.title);
  AddNodeRecordA record{root, title.c_str(), 0, 0};
  return addNode(record);
}

bool isFolderNode(const PluginState& s, int index) {
  return index > 0 && static_cast<std::size_t>(index) < s.nodes.size() && s.nodes[index].kind != NodeKind::Root;
}

}  // namespace

void buildNodes(bool select) {
  PluginState& s = state();
  setWatcherExclude(s.options.exclude);
  const std::vector<DriveRecord> drives = enumerateDrives(s.options);
  for (std::size_t i = s.nodes.size(); i-- > 1;) removeNode(s.nodes[i].id);
  s.nodes.truncate(1);
  const std::vector<PlannedNode> plan = planNodes(drives, s.options, folderExists);
  for (const PlannedNode& planned : plan) {
    NavNode node = planned.node;
    node.id = addChildNode(s, planned);
    s.nodes.add(std::move(node));
  }
  // Node ids changed: the current node is found again by its new id.
  const int noted = nodeToSelect(plan, s.selectedKey);
  if (select && noted > 0 && static_cast<std::size_t>(noted) < s.nodes.size() && selectNode(s.nodes[noted].id))
    s.keepFolder = true;
}

void rebuildNodesAfterDriveChange() { buildNodes(true); }

void reopenNodeInPane0(int index) {
  PluginState& s = state();
  if (!isFolderNode(s, index)) return;
  Pane& pane = s.panes[0];
  if (s.keepFolder) {
    s.keepFolder = false;
  } else {
    const NavNode& node = s.nodes[index];
    pane.folder = node.path;
    s.lastFolders.set(node.path, node.path);
    s.selectedKey = selectedKeyOf(node);
  }
  startLoad(0);
}

void openNodeInPane1(int index) {
  PluginState& s = state();
  if (!isFolderNode(s, index)) return;
  Pane& pane = s.panes[1];
  if (s.keepFolder) {
    s.keepFolder = false;
  } else {
    pane.folder = s.nodes[index].path;
    s.selectedKey = selectedKeyOf(s.nodes[index]);
  }
  pane.searchText.clear();
  if (s.view) SetDlgItemTextW(s.view, 1009, L"");
  startLoad(1);
}

}  // namespace kestrune
