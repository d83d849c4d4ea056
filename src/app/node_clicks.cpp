/*
 * Decides a node click from its kind, the node and the layout, touching no state.
 */
#include "app/node_clicks.h"

namespace kestrune {

ClickDecision decideNodeClick(bool wasCurrent, std::intptr_t kind, NodeKind node, Layout layout) {
  const bool folderNode = node != NodeKind::Root;
  if (wasCurrent && kind != 0)
    return {folderNode ? ClickAction::ReopenInPane0 : ClickAction::None, 0};
  if (kind != 0) return {ClickAction::None, 1};
  // A folder node in a one-list layout falls through to the root popup.
  if (layout != Layout::OneList && folderNode) return {ClickAction::OpenInPane1, 1};
  return {ClickAction::RootPopup, 1};
}


}  // namespace kestrune
