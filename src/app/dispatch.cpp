/*
 * Stateless rules that turn a node click into an action and a view setting into a dialog template.
 */
#include "app/dispatch.h"

namespace kestrune {

ClickDecision decideNodeClick(bool wasCurrent, std::intptr_t kind, NodeKind node, int multiple) {
  const bool folderNode = node != NodeKind::Root;
  if (wasCurrent && kind != 0)
    return {folderNode ? ClickAction::ReopenInPane0 : ClickAction::None, 0};
  if (kind != 0) return {ClickAction::None, 1};
  // With kind 0, multiple 1 on a folder gives OpenInPane1; multiple 0 gives RootPopup.
  if (multiple != 0 && folderNode) return {ClickAction::OpenInPane1, 1};
  return {ClickAction::RootPopup, 1};
}

int browserTemplate(int multiple) {
  if (multiple == 0) return 221;
  if (multiple == 1) return 223;
  return 224;
}

}  // namespace kestrune
