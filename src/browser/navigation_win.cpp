// Moving the panes from folder to folder: the folders a new view opens with.
#include "browser/view_parts_win.h"

namespace kestrune {

// Pane 0 opens in the node's last folder (or the folder kept across a
// rebuild), pane 1 in what it showed in the last view.
void restoreFolders(BrowserContext& context, HWND dialog) {
  KillTimer(dialog, kRestoreTimer);
  if (*context.currentView != dialog) return;  // a newer view has taken the panes over
  NavState& nav = *context.nav;
  const NodeTable& nodes = *context.nodes;
  const int node = nav.currentNode;
  Pane& first = (*context.panes)[0];
  if (nav.keepFolder) {
    nav.keepFolder = false;
  } else if (node > 0 && static_cast<std::size_t>(node) < nodes.size()) {
    const NavNode& n = nodes[static_cast<std::size_t>(node)];
    const auto* last = nav.lastFolders.find(n.path);
    first.folder = last ? last->value : n.path;
  }
  if (!first.folder.empty()) startPaneLoad(context, 0);
  if (!twoLists(context)) return;
  Pane& second = (*context.panes)[1];
  if (second.full.count() > 0) {
    refreshPane(context, 1);
  } else {
    if (second.folder.empty()) second.folder = first.folder;
    if (!second.folder.empty()) startPaneLoad(context, 1);
  }
}

void reloadPanes(BrowserContext& context, HWND dialog) {
  KillTimer(dialog, kRefreshTimer);
  startPaneLoad(context, 0);
  if (twoLists(context)) startPaneLoad(context, 1);
}

}  // namespace kestrune
