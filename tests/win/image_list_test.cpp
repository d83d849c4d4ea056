// The list image list built again, as the options page does when the
// position icon changes: the shell's system list gets the plugin's two icons
// once, and a rebuild puts the new ones in their place. Driven through the
// Windows layer of the plugin, with the shell's answer taken over.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "app/image_list_win.h"
#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

HIMAGELIST shellAnswer = nullptr;
HIMAGELIST givenList() { return shellAnswer; }

class ListImages : public ::testing::Test {
 protected:
  void SetUp() override {
    dll = LoadLibraryW(pluginDll().c_str());
    ASSERT_NE(dll, nullptr);
    pluginRecord().instance = dll;
    system = systemCalls.smallImageList();
    systemCalls.smallImageList = &givenList;
  }
  void TearDown() override {
    releaseListImageList(plugin());
    shellAnswer = nullptr;
    if (other) ImageList_Destroy(other);
    pluginRecord().instance = nullptr;
    FreeLibrary(dll);
  }
  void build(HIMAGELIST answer, int posicon) {
    shellAnswer = answer;
    plugin().options.positionIcon = static_cast<PositionIcon>(posicon);
    buildListImageList(plugin());
  }
  // A list of the test's own with `count` icons in it.
  HIMAGELIST listWith(int count) {
    other = ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 4, 4);
    HICON icon = static_cast<HICON>(LoadImageW(dll, MAKEINTRESOURCEW(IDI_FILE), IMAGE_ICON, 16, 16, 0));
    for (int i = 0; i < count; ++i) ImageList_AddIcon(other, icon);
    DestroyIcon(icon);
    return other;
  }

  HMODULE dll = nullptr;
  const SavedSystemCalls savedCalls;
  HIMAGELIST system = nullptr;
  HIMAGELIST other = nullptr;
};

TEST_F(ListImages, RebuildsReplaceTheTwoIconsAddedToTheSystemList) {
  ASSERT_NE(system, nullptr);
  const int before = ImageList_GetImageCount(system);
  Plugin& s = plugin();
  for (int posicon : {0, 1, 2, 0}) {
    build(system, posicon);
    EXPECT_FALSE(s.images.builtIn);
    EXPECT_EQ(s.images.list, system);
    EXPECT_EQ(ImageList_GetImageCount(system), before + 2) << "posicon " << posicon;
    EXPECT_EQ(s.images.positionIndex, before) << "posicon " << posicon;
  }
  // A time without the system list leaves it as it was; back on it, the
  // icons added before are used again.
  build(nullptr, 1);
  EXPECT_TRUE(s.images.builtIn);
  EXPECT_EQ(s.images.positionIndex, 0);
  EXPECT_EQ(ImageList_GetImageCount(s.images.list), 5);
  EXPECT_EQ(ImageList_GetImageCount(system), before + 2);
  build(system, 2);
  EXPECT_FALSE(s.images.builtIn);
  EXPECT_EQ(s.images.list, system);
  EXPECT_EQ(ImageList_GetImageCount(system), before + 2);
  EXPECT_EQ(s.images.positionIndex, before);
}

// The icons go where they were added only while that list is the one the
// shell gives and still holds them; otherwise they are appended.
TEST_F(ListImages, AnotherListOrOneThatLostTheIconsGetsThemAppended) {
  HIMAGELIST list = listWith(3);
  ASSERT_NE(list, nullptr);
  Plugin& s = plugin();
  build(list, 0);
  EXPECT_EQ(s.images.positionIndex, 3);
  EXPECT_EQ(ImageList_GetImageCount(list), 5);
  build(list, 1);
  EXPECT_EQ(s.images.positionIndex, 3);
  EXPECT_EQ(ImageList_GetImageCount(list), 5);
  ASSERT_TRUE(ImageList_Remove(list, -1));  // someone emptied it
  build(list, 2);
  EXPECT_EQ(s.images.positionIndex, 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  build(list, 0);
  EXPECT_EQ(s.images.positionIndex, 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
}

}  // namespace
}  // namespace kestrune::test
