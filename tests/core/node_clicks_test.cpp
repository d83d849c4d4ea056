#include "app/node_clicks.h"
#include "host/versions.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

struct ClickCase {
  bool wasCurrent;
  std::intptr_t kind;
  NodeKind node;
  int layout;
  ClickAction action;
  std::intptr_t result;
};

TEST(NodeClick, DecisionTable) {
  const ClickCase cases[] = {
      // A repeated click re-opens a folder node's root; the root node gets nothing.
      {true, 1, NodeKind::Drive, 0, ClickAction::ReopenInPane0, 0},
      {true, 1, NodeKind::Mapped, 2, ClickAction::ReopenInPane0, 0},
      {true, 1, NodeKind::Root, 0, ClickAction::None, 0},
      // The first click of a non-zero kind does nothing.
      {false, 1, NodeKind::Drive, 0, ClickAction::None, 1},
      {false, 2, NodeKind::Root, 1, ClickAction::None, 1},
      // Kind 0: two-list views open the node in pane 1...
      {false, 0, NodeKind::Drive, 1, ClickAction::OpenInPane1, 1},
      {true, 0, NodeKind::Mapped, 5, ClickAction::OpenInPane1, 1},
      // ...otherwise, and always for the root, the root popup.
      {false, 0, NodeKind::Drive, 0, ClickAction::RootPopup, 1},
      {true, 0, NodeKind::Root, 1, ClickAction::RootPopup, 1},
      {false, 0, NodeKind::Root, 0, ClickAction::RootPopup, 1},
  };
  for (const auto& c : cases) {
    const ClickDecision d = decideNodeClick(c.wasCurrent, c.kind, c.node, static_cast<Layout>(c.layout));
    EXPECT_EQ(d.action, c.action) << c.wasCurrent << " " << c.kind << " " << c.layout;
    EXPECT_EQ(d.result, c.result);
  }
}

TEST(TreeImages, RegisteredFromVersion0x5030Inclusive) {
  EXPECT_FALSE(registersTreeImages(0));
  EXPECT_FALSE(registersTreeImages(0x502F));
  EXPECT_TRUE(registersTreeImages(0x5030));
  EXPECT_TRUE(registersTreeImages(0x5666));
}

}  // namespace
}  // namespace kestrune
