/*
 * Checks what the settings select in the menus: the default item of each popup, the enqueue
 * caption and the position icon. A double-click value of 0 makes item 0 the default in the play
 * popups, and the other values tried make it item 1. The caption changes only for 2.
 */
#include "app/menu_defaults.h"

#include <gtest/gtest.h>

#include <map>

namespace kestrune {
namespace {

TEST(MenuDefaults, DefaultItemByDoubleClickAction) {
  struct Case {
    int doubleClickAction;
    int playPopupsDefault;  // popups 1, 4 and 7
    std::u16string_view caption;
  };
  const Case cases[] = {{0, 0, u"Enqueue"}, {1, 1, u"Enqueue"}, {2, 1, u"Enqueue&&play"}, {7, 1, u"Enqueue"}};
  for (const auto& c : cases) {
    std::map<int, int> byPopup;
    for (const MenuDefault& d : menuDefaults(static_cast<PlayMode>(c.doubleClickAction))) byPopup[d.popup] = d.item;
    // Whole maps are compared, so a missing or extra popup fails too: 6 must have no default.
    const std::map<int, int> expected{{1, c.playPopupsDefault}, {2, 0}, {3, 0},
                                      {4, c.playPopupsDefault}, {5, 0}, {7, c.playPopupsDefault}};
    EXPECT_EQ(byPopup, expected) << "dca " << c.doubleClickAction;
    EXPECT_EQ(enqueueCaption(static_cast<PlayMode>(c.doubleClickAction)), c.caption) << "dca " << c.doubleClickAction;
  }
}

TEST(MenuDefaults, PositionIconBySetting) {
  EXPECT_EQ(positionIcon(PositionIcon::Clock), 148);
  EXPECT_EQ(positionIcon(PositionIcon::Diamond), 155);
  EXPECT_EQ(positionIcon(PositionIcon::Pin), 161);
  EXPECT_EQ(positionIcon(static_cast<PositionIcon>(3)), 148);  // a hand-edited value falls back to the first icon
}

}  // namespace
}  // namespace kestrune
