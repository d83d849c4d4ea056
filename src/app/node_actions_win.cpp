/*
 * Rebuilds the library tree's nodes and opens a clicked node's root folder in one of the two
 * panes. A rebuild that reselects a node sets keepFolder; the next open uses the flag up and
 * reloads the folder the pane already shows.
 */
#include "app/node_actions_win.h"

#include "app/plugin_win.h"
#include "tree/tree_win.h"

namespace kestrune {

void rebuildNodes(Plugin& p, bool select) {
  const HostWindows host = hostWindows();
  // The watcher gets the current exclusion text too, so that it and the rebuilt tree follow the
  // same setting.
  setWatcherExclude(p.watcher, p.options.excludedDrives);
  const int noted = buildNodes(p.nodes, TreeBuild{p.options, p.hostVersion, p.treeImages, host}, p.nav.selectedKey);
  // Index 0 is the root and is not reselected; keepFolder is set only if the library accepted the
  // selection.
  if (select && noted > 0 && selectNode(host, p.nodes[static_cast<std::size_t>(noted)].id)) p.nav.keepFolder = true;
}

void reopenNodeInPane0(Plugin& p, int index) {
  if (!isFolderNode(p.nodes, index)) return;
  if (p.nav.keepFolder) {
    p.nav.keepFolder = false;
  } else {
    const NavNode& node = p.nodes[static_cast<std::size_t>(index)];
    p.panes[0].folder = node.path;
    // The remembered folder goes back to the node's root, so a later view does not restore a
    // deeper one.
    p.nav.lastFolders.set(node.path, node.path);
    p.nav.selectedKey = selectedKeyOf(node);
  }
  startPaneLoad(p.browserContext, 0);
}

void openNodeInPane1(Plugin& p, int index) {
  if (!isFolderNode(p.nodes, index)) return;
  if (p.nav.keepFolder) {
    p.nav.keepFolder = false;
  } else {
    p.panes[1].folder = p.nodes[static_cast<std::size_t>(index)].path;
    p.nav.selectedKey = selectedKeyOf(p.nodes[static_cast<std::size_t>(index)]);
  }
  BrowserContext& browser = p.browserContext;
  emptySearchBox(browser, 1);
  startPaneLoad(browser, 1);
}

}  // namespace kestrune
