/*
 * Checks the default item of each popup menu and the enqueue caption against the double-click
 * action, then the icon number each position setting yields.
 */
#include "app/menu_defaults.h"

#include <gtest/gtest.h>

#include <map>

namespace kestrune {
namespace {

TEST(MenuDefaults, DefaultItemByDoubleClickAction) {
  struct Case {
    int doubleClickAction;
    std::uint32_t playPopupsDefault;  // several rows, a song and a position
    std::u16string_view caption;
  };
  // Action 0 alone makes IDM_PLAY the default, and action 2 alone changes the caption, where a
  // Windows menu shows the doubled ampersand as one. Action 7 gets the same results as 1.
  const Case cases[] = {{0, IDM_PLAY, u"Enqueue"},
                        {1, IDM_ENQUEUE, u"Enqueue"},
                        {2, IDM_ENQUEUE, u"Enqueue&&play"},
                        {7, IDM_ENQUEUE, u"Enqueue"}};
  for (const auto& c : cases) {
    std::map<std::uint32_t, std::uint32_t> byPopup;
    // Keying by popup makes the order of the returned list irrelevant; a repeated popup would keep
    // its last item.
    for (const MenuDefault& d : menuDefaults(static_cast<PlayMode>(c.doubleClickAction))) byPopup[d.popup] = d.item;
    const std::map<std::uint32_t, std::uint32_t> expected{
        {IDM_POPUP_ROWS, c.playPopupsDefault}, {IDM_POPUP_FOLDER, IDM_PLAY},   {IDM_POPUP_DROP, IDM_MOVE_HERE},
        {IDM_POPUP_SONG, c.playPopupsDefault}, {IDM_POPUP_OTHER, IDM_OPEN}, {IDM_POPUP_POSITION, c.playPopupsDefault}};
    // Comparing whole maps also fails on a missing or an extra popup.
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
