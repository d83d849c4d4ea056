// The list image list built again, as the options page does when the
// position icon changes: the shell's system list gets the plugin's two icons
// once, and a rebuild puts the new ones in their place. Driven through the
// Windows layer of the plugin, with the shell's answer taken over.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/image_list_win.h"
#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "model/list_icons.h"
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

// The pixels of a 16 by 16 picture drawn by `draw` on white.
template <typename Draw>
std::vector<std::uint32_t> pixelsOf(Draw draw) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 16, 16};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  draw(dc);
  GdiFlush();
  const auto* p = static_cast<const std::uint32_t*>(bits);
  std::vector<std::uint32_t> out(p, p + 256);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

// Without the system list, a folder row shows the folder picture, a file row
// the file picture, a song the song picture and the playing mark its own.
TEST_F(ListImages, TheBuiltInListHoldsEachPictureWhereTheRowsLookForIt) {
  build(nullptr, 0);
  ASSERT_TRUE(plugin().images.builtIn);
  HIMAGELIST list = plugin().images.list;
  const struct {
    std::int32_t index;
    int icon;
  } cases[] = {{builtin_icon::kPosition, IDI_POSITION}, {builtin_icon::kPlaying, IDI_PLAYING},
               {builtin_icon::kFolder, IDI_FOLDER},     {builtin_icon::kFile, IDI_FILE},
               {builtin_icon::kMedia, IDI_SONG}};
  // Blending may round a channel differently in the list than in a plain
  // draw, so each index is matched to the nearest of the five pictures.
  std::vector<std::vector<std::uint32_t>> pictures;
  for (const auto& c : cases) {
    HICON icon = static_cast<HICON>(LoadImageW(dll, MAKEINTRESOURCEW(c.icon), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    ASSERT_NE(icon, nullptr);
    pictures.push_back(pixelsOf([&](HDC dc) { DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL); }));
    DestroyIcon(icon);
  }
  const auto distance = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    long sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    return sum;
  };
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    const auto shown = pixelsOf([&](HDC dc) { ImageList_Draw(list, cases[k].index, dc, 0, 0, ILD_NORMAL); });
    std::size_t nearest = 0;
    for (std::size_t j = 1; j < pictures.size(); ++j)
      if (distance(shown, pictures[j]) < distance(shown, pictures[nearest])) nearest = j;
    EXPECT_EQ(cases[nearest].icon, cases[k].icon) << "index " << cases[k].index;
  }
}

}  // namespace
}  // namespace kestrune::test
