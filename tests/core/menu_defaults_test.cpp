#include "app/menu_defaults.h"

#include <gtest/gtest.h>

#include <map>

namespace kestrune {
namespace {

TEST(MenuDefaults, DefaultItemByDoubleClickAction) {
  struct Case {
    int dca;
    int playPopupsDefault;  // popups 1, 4 and 7
    std::u16string_view caption;
  };
  const Case cases[] = {{0, 0, u"Enqueue"}, {1, 1, u"Enqueue"}, {2, 1, u"Enqueue&&play"}, {7, 1, u"Enqueue"}};
  for (const auto& c : cases) {
    std::map<int, int> byPopup;
    for (const MenuDefault& d : menuDefaults(c.dca)) byPopup[d.popup] = d.item;
    const std::map<int, int> expected{{1, c.playPopupsDefault}, {2, 0}, {3, 0},
                                      {4, c.playPopupsDefault}, {5, 0}, {7, c.playPopupsDefault}};
    EXPECT_EQ(byPopup, expected) << "dca " << c.dca;
    EXPECT_EQ(enqueueCaption(c.dca), c.caption) << "dca " << c.dca;
  }
}

TEST(MenuDefaults, PositionIconBySetting) {
  EXPECT_EQ(positionIcon(0), 148);
  EXPECT_EQ(positionIcon(1), 155);
  EXPECT_EQ(positionIcon(2), 161);
  EXPECT_EQ(positionIcon(3), 148);  // a hand-edited value falls back to the first icon
}

}  // namespace
}  // namespace kestrune
