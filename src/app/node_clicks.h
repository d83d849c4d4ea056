// Decisions of the message callback that need no window: what a click on a
// tree node does.
#pragma once

#include <cstdint>

#include "persist/options.h"
#include "tree/nodes.h"

namespace kestrune {

enum class ClickAction { None, ReopenInPane0, OpenInPane1, RootPopup };

struct ClickDecision {
  ClickAction action;
  std::intptr_t result;
};

// wasCurrent: the node was the current node before this message; kind is the
// click kind the host passes (0 for the one that may open a popup).
ClickDecision decideNodeClick(bool wasCurrent, std::intptr_t kind, NodeKind node, Layout layout);

}  // namespace kestrune
