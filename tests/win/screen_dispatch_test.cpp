// The message callback's hit test of a point on the screen: it shares the
// desktop with other test programs' windows, so it runs with the screen
// tests, which take turns.
#include <gtest/gtest.h>

#include "support.h"

namespace kestrune::test {
namespace {

TEST(Dispatch, HitTestOverTheOpenViewAndElsewhere) {
  devhost::Settings settings;
  settings.visible = true;  // hit tests need windows on screen
  LoadedPlugin plugin(settings);
  ASSERT_TRUE(plugin.ok);
  devhost::Host& h = plugin.host;
  const INT_PTR root = h.nodes().at(0).id;
  ASSERT_TRUE(h.selectNode(root));
  // Other test programs share the desktop: keep this host's window on top.
  SetWindowPos(h.library(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  h.pump(100);
  RECT view{}, tree{};
  GetWindowRect(h.view(), &view);
  GetWindowRect(h.tree(), &tree);
  POINT overView{(view.left + view.right) / 2, (view.top + view.bottom) / 2};
  POINT overTree{(tree.left + tree.right) / 2, (tree.top + tree.bottom) / 2};
  // A window of another test program may cover ours for a moment.
  auto ours = [&](POINT pt, HWND target) {
    HWND at = WindowFromPoint(pt);
    return at == target || IsChild(target, at);
  };
  for (int i = 0; i < 50 && !(ours(overView, h.view()) && ours(overTree, h.tree())); ++i) {
    SetWindowPos(h.library(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    h.pump(50);
  }
  EXPECT_EQ(h.send(plugin_msg::kHitTest, root, reinterpret_cast<INT_PTR>(&overView)), -1);
  EXPECT_EQ(h.send(plugin_msg::kHitTest, root, reinterpret_cast<INT_PTR>(&overTree)), 1);
  EXPECT_EQ(h.send(plugin_msg::kHitTest, root, 0), 1);  // no point given
  DestroyWindow(h.view());
  EXPECT_EQ(h.send(plugin_msg::kHitTest, root, reinterpret_cast<INT_PTR>(&overView)), 1);
}

}  // namespace
}  // namespace kestrune::test
