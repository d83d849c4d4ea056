// The DLL's resources, and the start-up pieces built from them: the menu
// defaults and the list image list; and the "Config" button of the view
// templates as the stand-in host's skin draws it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "base/system_calls_win.h"
#include "app/image_list_win.h"
#include "app/menu_setup_win.h"
#include "app/plugin_win.h"
#include "kit/menus_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

struct Item {
  // Both fields are compared exactly, so a separator must look the same on each side: empty
  // caption and id 0, whatever id the resource gives it.
  std::wstring caption;  // empty: a separator
  UINT id;
};

// Maps the built DLL only to read its resources. The data-file flags mean that none of its code
// runs, DllMain included, so these tests need no host and no plugin start-up.
class Resources : public ::testing::Test {
 protected:
  void SetUp() override {
    dll = LoadLibraryExW(pluginDll().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(dll, nullptr);
  }
  // GoogleTest calls this even when the assertion in SetUp failed; dll is then null and
  // FreeLibrary merely returns FALSE.
  void TearDown() override { FreeLibrary(dll); }
  HMODULE dll = nullptr;
};

// Reads a popup by position, so the result keeps the menu's order and a swapped pair of items
// counts as a difference. Captions come back raw, with any "&" still in them, and are cut at 63
// characters.
std::vector<Item> itemsOf(HMENU popup) {
  std::vector<Item> items;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    wchar_t text[64] = {};
    // Made anew for each item, because GetMenuItemInfoW writes the caption's length back into cch;
    // a struct used again would offer the next caption too small a buffer.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 64;
    GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info);
    items.push_back({(info.fType & MFT_SEPARATOR) ? L"" : text, (info.fType & MFT_SEPARATOR) ? 0 : info.wID});
  }
  return items;
}

// The == of std::vector finds this by argument-dependent lookup, so it has to stay in the same
// namespace as Item.
bool operator==(const Item& a, const Item& b) { return a.caption == b.caption && a.id == b.id; }

TEST_F(Resources, Menu102PopupsItemsAndCommandIds) {
  const Item sep{L"", 0};
  const std::vector<std::pair<UINT, std::vector<Item>>> expected = {
      {IDM_POPUP_ROOT, {{L"About Kestrune", IDM_ABOUT}, {L"Configuration", IDM_CONFIGURATION}}},
      {IDM_POPUP_ROWS,
       {{L"Play", IDM_PLAY}, {L"Enqueue", IDM_ENQUEUE}, sep, {L"Auto-Name", IDM_AUTO_NAME}, sep, {L"Delete", IDM_DELETE}}},
      {IDM_POPUP_FOLDER,
       {{L"Play", IDM_PLAY}, {L"Enqueue", IDM_ENQUEUE}, {L"Play folder", IDM_PLAY_FOLDER},
       {L"Enqueue folder", IDM_ENQUEUE_FOLDER}, sep, {L"Map folder", IDM_MAP_FOLDER}, sep, {L"Rename", IDM_RENAME},
        {L"Delete", IDM_DELETE}}},
      {IDM_POPUP_DROP, {{L"Move here", IDM_MOVE_HERE}, {L"Copy here", IDM_COPY_HERE}, sep, {L"Cancel", IDM_CANCEL_DROP}}},
      {IDM_POPUP_SONG,
       {{L"Play", IDM_PLAY}, {L"Enqueue", IDM_ENQUEUE}, sep, {L"View file info", IDM_FILE_INFO},
        {L"Auto-Name", IDM_AUTO_NAME}, {L"Add position", IDM_ADD_POSITION}, sep, {L"Rename", IDM_RENAME},
        {L"Delete", IDM_DELETE}}},
      {IDM_POPUP_OTHER, {{L"Open", IDM_OPEN}, sep, {L"Rename", IDM_RENAME}, {L"Delete", IDM_DELETE}}},
      {IDM_POPUP_NO_ROW, {{L"New folder", IDM_NEW_FOLDER}, sep, {L"Go to playing song", IDM_GO_TO_PLAYING}}},
      {IDM_POPUP_POSITION,
       {{L"Play", IDM_PLAY}, {L"Enqueue", IDM_ENQUEUE}, sep, {L"View file info", IDM_FILE_INFO}, sep,
        {L"Delete position", IDM_DELETE_POSITION}}},
  };
  HMENU menu = LoadMenuW(dll, MAKEINTRESOURCEW(102));
  ASSERT_NE(menu, nullptr);
  // Counts every top-level entry of the menu, one more than the table above has rows, so an added
  // or removed popup changes this number even when the table stays as it is.
  ASSERT_EQ(GetMenuItemCount(menu), 9);
  for (const auto& [id, items] : expected) {
    HMENU popup = subMenuById(menu, id);
    ASSERT_NE(popup, nullptr) << "popup " << id;
    EXPECT_TRUE(itemsOf(popup) == items) << "popup " << id;
  }
  // Destroys the popups too: the handles from subMenuById belong to this menu and must not be
  // destroyed one by one.
  DestroyMenu(menu);
}

// Each case loads a fresh menu and applies the defaults twice. With action 0 the first pass leaves
// "Enqueue&&play" behind, and the second must put back "Enqueue" and make Play the default. The
// doubled ampersand is how a menu caption spells one visible "&".
TEST_F(Resources, MenuDefaultsFollowTheDoubleClickAction) {
  struct Case {
    int doubleClickAction;
    UINT playDefault;
    const wchar_t* caption;
  };
  for (const Case c : {Case{0, IDM_PLAY, L"Enqueue"}, Case{1, IDM_ENQUEUE, L"Enqueue"},
                       Case{2, IDM_ENQUEUE, L"Enqueue&&play"}}) {
    HMENU menu = LoadMenuW(dll, MAKEINTRESOURCEW(102));
    ASSERT_NE(menu, nullptr);
    applyMenuDefaults(menu, PlayMode::EnqueueAndPlay);  // a change of setting overwrites an earlier one
    applyMenuDefaults(menu, static_cast<PlayMode>(c.doubleClickAction));
    // These three popups have a fixed default item: it must be the same for all three double-click
    // actions.
    for (const auto& [p, item] : {std::pair{IDM_POPUP_FOLDER, IDM_PLAY}, std::pair{IDM_POPUP_DROP, IDM_MOVE_HERE},
                                  std::pair{IDM_POPUP_OTHER, IDM_OPEN}})
      EXPECT_EQ(GetMenuDefaultItem(subMenuById(menu, p), FALSE, 0), static_cast<UINT>(item)) << p;
    for (UINT p : {IDM_POPUP_ROWS, IDM_POPUP_SONG, IDM_POPUP_POSITION}) {
      // FALSE asks for the item's command id and not its position; a popup without a default gives
      // -1, which matches no command here.
      EXPECT_EQ(GetMenuDefaultItem(subMenuById(menu, p), FALSE, 0), c.playDefault) << p;
      // The caption goes to the enqueue item and to no other.
      const std::vector<Item> items = itemsOf(subMenuById(menu, p));
      const auto said = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.caption == c.caption; });
      ASSERT_NE(said, items.end()) << "popup " << p << " dca " << c.doubleClickAction;
      EXPECT_EQ(said->id, UINT{IDM_ENQUEUE}) << "popup " << p;
    }
    DestroyMenu(menu);
  }
}

// Sizes of the images in an icon or cursor group resource.
std::vector<int> groupSizes(HMODULE dll, int id, LPCWSTR type) {
#pragma pack(push, 2)
  // Packed to 2 bytes, as the resource stores it: an entry takes 4 + 4 + 4 + 2 = 14 bytes. With
  // default packing it would be padded to 16, and every entry after the first would be read from
  // the wrong place.
  struct Entry {
    BYTE width, height, colors, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
  };
  struct Dir {
    WORD reserved, type, count;
  };
#pragma pack(pop)
  std::vector<int> sizes;
  // A group that is not there gives an empty list, which the callers see as a mismatch with the
  // sizes they expect.
  HRSRC res = FindResourceW(dll, MAKEINTRESOURCEW(id), type);
  if (!res) return sizes;
  // The pointer leads into the mapped module: there is nothing to free, and it is good only while
  // dll stays loaded.
  const auto* dir = static_cast<const Dir*>(LockResource(LoadResource(dll, res)));
  const auto* entries = reinterpret_cast<const Entry*>(dir + 1);
  // An icon entry holds its width in one byte, where 0 stands for 256; 207 and 103 fit as they
  // are. A cursor entry holds a 16-bit width in the same place, of which this reads the low byte,
  // enough for 32.
  for (int i = 0; i < dir->count; ++i)
    sizes.push_back(type == RT_GROUP_CURSOR ? entries[i].width : (entries[i].width ? entries[i].width : 256));
  return sizes;
}

TEST_F(Resources, BitmapsIconsAndCursorHaveTheirSizes) {
  for (int id : {3, 123, 125, 131, 132, 133, 134}) {
    // LR_CREATEDIBSECTION keeps the bitmap's stored colour depth. Without it the image is
    // converted to the screen's format, and the check for 24 bits would measure the display
    // instead of the resource.
    HBITMAP bmp = static_cast<HBITMAP>(LoadImageW(dll, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bmp, nullptr) << id;
    BITMAP info{};
    GetObjectW(bmp, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 16) << id;
    EXPECT_EQ(info.bmHeight, 16) << id;
    EXPECT_EQ(info.bmBitsPixel, 24) << id;
    DeleteObject(bmp);
  }
  struct IconCase {
    int id;
    std::vector<int> sizes;
  };
  const IconCase icons[] = {{IDI_POSITION, {32, 24, 16}}, {IDI_POSITION_PIN, {32, 24, 16}}, {IDI_PLAYING, {16}}, {IDI_FILE, {16}}, {IDI_FOLDER, {16}},
                            {IDI_SONG, {16}}, {IDI_CHOICE_CLOCK, {16}}, {IDI_POSITION_DIAMOND, {16}}, {IDI_CHOICE_DIAMOND, {16}}, {IDI_CHOICE_PIN, {16}}, {IDI_REFRESH, {16}},
                            {113, {207}}, {114, {103}}};
  for (const IconCase& c : icons) {
    // The order of images within a group does not matter, so both sides are sorted: {32, 24, 16}
    // is compared as {16, 24, 32}. An extra or missing size still fails.
    std::vector<int> sizes = groupSizes(dll, c.id, RT_GROUP_ICON);
    std::vector<int> want = c.sizes;
    std::sort(sizes.begin(), sizes.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sizes, want) << "icon " << c.id;
  }
  EXPECT_EQ(groupSizes(dll, IDC_DROP, RT_GROUP_CURSOR), std::vector<int>{32});
}

// The pixels of an icon drawn at 16 x 16 onto white.
std::vector<std::uint32_t> drawn16(HMODULE dll, int id) {
  // Stays empty when the icon does not load; otherwise it gets 16 x 16 = 256 pixels, row by row
  // from the top.
  std::vector<std::uint32_t> out;
  HICON icon = static_cast<HICON>(LoadImageW(dll, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, 0));
  if (!icon) return out;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 16;
  // A negative height makes the DIB top-down, so pixel (x, y) is at y * 16 + x.
  bi.bmiHeader.biHeight = -16;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, dib);
  RECT all{0, 0, 16, 16};
  // The new bitmap is painted first so that transparent parts show the same white for every icon,
  // and two drawings can be compared pixel by pixel.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
  // GDI may still hold drawing calls in its batch; they must be carried out before the bitmap's
  // memory is read directly.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // Copied out here because the pixels belong to the DIB section and go with it in DeleteObject
  // below.
  out.assign(pixels, pixels + 256);
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  DestroyIcon(icon);
  return out;
}

// The options page shows each position-icon choice by its own picture: it
// must be the mark that the choice gives the position rows.
TEST_F(Resources, EachPositionIconChoiceShowsTheMarkItPicks) {
  const std::pair<int, int> pairs[] = {
      {IDI_CHOICE_CLOCK, IDI_POSITION}, {IDI_CHOICE_DIAMOND, IDI_POSITION_DIAMOND}, {IDI_CHOICE_PIN, IDI_POSITION_PIN}};
  for (const auto& [choice, mark] : pairs) {
    const std::vector<std::uint32_t> shown = drawn16(dll, choice);
    // Without this check two icons that both failed to load would give two empty lists and pass as
    // equal.
    ASSERT_EQ(shown.size(), 256u) << choice;
    EXPECT_EQ(shown, drawn16(dll, mark)) << "icon " << choice << " against " << mark;
  }
  EXPECT_NE(drawn16(dll, IDI_CHOICE_CLOCK), drawn16(dll, IDI_CHOICE_PIN)) << "three different marks";
}

// The logos' images are PNG inside their icons. Each loads through
// LoadImageW at its own size, and draws with its transparency: the corner
// of the rounded tile shows the background, its middle does not.
TEST_F(Resources, LogosLoadAtTheirSizeWithTransparency) {
  struct Logo {
    int id, side;
  };
  for (const Logo logo : {Logo{113, 207}, Logo{114, 103}}) {
    HICON icon = static_cast<HICON>(LoadImageW(dll, MAKEINTRESOURCEW(logo.id), IMAGE_ICON, logo.side, logo.side, 0));
    ASSERT_NE(icon, nullptr) << logo.id;
    // GetIconInfo hands over new copies of the colour and mask bitmaps, which the caller must
    // delete; destroying the icon does not free them.
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info)) << logo.id;
    BITMAP colour{};
    ASSERT_NE(info.hbmColor, nullptr) << logo.id;
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof colour, &colour), 0) << logo.id;
    EXPECT_EQ(colour.bmWidth, logo.side) << logo.id;
    EXPECT_EQ(colour.bmHeight, logo.side) << logo.id;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = logo.side;
    bi.bmiHeader.biHeight = -logo.side;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP canvas = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(canvas, nullptr);
    HGDIOBJ previous = SelectObject(dc, canvas);
    const DWORD green = 0x0000FF00;  // BGRA, as the DIB section holds it
    auto* pixels = static_cast<DWORD*>(bits);
    std::fill(pixels, pixels + logo.side * logo.side, green);
    EXPECT_TRUE(DrawIconEx(dc, 0, 0, icon, logo.side, logo.side, 0, nullptr, DI_NORMAL)) << logo.id;
    GdiFlush();
    // The mask drops the fourth byte, which drawing may change and which says nothing about the
    // visible colour. Pixel 0 is the top left corner, as the DIB is top-down.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, green) << "corner of " << logo.id;
    // Row side / 2, column side / 2: for the 207 logo that is 103 * 207 + 103 = pixel 21424.
    EXPECT_NE(pixels[(logo.side / 2) * logo.side + logo.side / 2] & 0xFFFFFF, green) << "middle of " << logo.id;
    SelectObject(dc, previous);
    DeleteObject(canvas);
    DeleteDC(dc);
    DestroyIcon(icon);
  }
}

// The skin draws each view's owner-drawn "Config" button. Its whole
// caption, capitals to descenders, must fit inside the button's raised edge
// (2 pixels), even in the side-by-side view's 36 x 15 pixels, where the
// dialog's own font cut off the "g"; where there is room it keeps the
// skin's full size.
TEST(SkinButton, ConfigCaptionFitsInsideTheEdgeInEveryView) {
  // Every view gets a folder and options file of its own, written before the plugin is loaded. The
  // folder is declared before the plugin, so it is destroyed after it.
  for (int multiple : {0, 1, 2}) {
    TempPluginFolder folder;
    const std::wstring ini = folder.path + L"\\ml_kestrune_options.ini";
    const auto set = [&](const wchar_t* key, const std::wstring& value) {
      WritePrivateProfileStringW(L"ml_ex", key, value.c_str(), ini.c_str());
    };
    set(L"multiple", std::to_wstring(multiple));
    set(L"exclude", L"c;m;n;o;p;q;r;s;z");
    set(L"numofm", L"1");
    set(L"mappath0", folder.path + L"\\");
    set(L"mapname0", L"Here");
    devhost::Settings settings;
    settings.visible = true;
    settings.pluginFolder = folder.ansi();
    LoadedPlugin p(settings);
    ASSERT_TRUE(p.ok);
    const devhost::Node* node = p.host.findNode(L"Here");
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(p.host.selectNode(node->id));
    p.host.pump(50);
    HWND button = GetDlgItem(p.host.view(), IDC_CONFIG);
    ASSERT_NE(button, nullptr) << multiple;
    wchar_t caption[16] = {};
    GetWindowTextW(button, caption, 16);
    ASSERT_STREQ(caption, L"Config");
    RECT rc{};
    GetClientRect(button, &rc);

    HDC dc = GetDC(button);
    HFONT font = devhost::skinButtonFont(dc, button);
    ASSERT_NE(font, nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{};
    // The length 6 relies on the assertion above that the caption is exactly "Config".
    GetTextExtentPoint32W(dc, caption, 6, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    // The font is the caller's to delete, and only after the earlier one has been selected back,
    // since a font still selected into a DC must not be deleted.
    DeleteObject(font);
    ReleaseDC(button, dc);

    // The font's cell height less the room kept at its top for accents, which this caption does
    // not use: what remains runs from the capitals to the descenders.
    const LONG inkHeight = metrics.tmHeight - metrics.tmInternalLeading;
    // The edge takes 2 pixels on either side, hence 4 in each direction: a 36 x 15 button leaves
    // 32 x 11 for the text.
    EXPECT_LE(extent.cx, rc.right - 4) << "view " << multiple << ", button " << rc.right << " x " << rc.bottom;
    EXPECT_LE(inkHeight, rc.bottom - 4) << "view " << multiple << ", button " << rc.right << " x " << rc.bottom;
    if (multiple == 0) {
      EXPECT_EQ(inkHeight, devhost::kSkinFontPixels) << rc.right << " x " << rc.bottom;
    }
  }
}

// The list image list, driven through the Windows layer of the plugin with
// the system list taken away.
HIMAGELIST noSystemList() { return nullptr; }

// Unlike the fixture above, this loads the DLL as running code and enters it in the shared plugin
// record. The list is released and the record set back to null before FreeLibrary, so no later
// test finds a handle to an unloaded module there.
TEST(ListImageList, SystemListGetsPositionAndPlayingIconsAppended) {
  HMODULE dll = LoadLibraryW(pluginDll().c_str());
  ASSERT_NE(dll, nullptr);
  pluginRecord().instance = dll;
  buildListImageList(plugin());
  Plugin& s = plugin();
  ASSERT_NE(s.images.list, nullptr);
  EXPECT_FALSE(s.images.builtIn);
  // The position icon must be the last image but one: an index of 40, say, requires 42 images in
  // the list.
  EXPECT_EQ(ImageList_GetImageCount(s.images.list), s.images.positionIndex + 2);
  releaseListImageList(plugin());
  pluginRecord().instance = nullptr;
  FreeLibrary(dll);
}

TEST(ListImageList, BuiltInListWhenTheShellGivesNone) {
  HMODULE dll = LoadLibraryW(pluginDll().c_str());
  ASSERT_NE(dll, nullptr);
  pluginRecord().instance = dll;
  const SavedSystemCalls saved;
  // The replacement is a working function that returns null, so the build takes the path for a
  // shell that has no list to give.
  systemCalls.smallImageList = &noSystemList;
  // Nothing is released between the rounds, so the second and third builds start with a list
  // already in place; the one release after the loop must leave the pointer null.
  for (int posicon : {0, 1, 2}) {
    plugin().options.positionIcon = static_cast<PositionIcon>(posicon);
    buildListImageList(plugin());
    EXPECT_TRUE(plugin().images.builtIn);
    // With no system images in front, the position icon comes first, and the count is the same 5
    // for each icon choice.
    EXPECT_EQ(plugin().images.positionIndex, 0);
    ASSERT_NE(plugin().images.list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(plugin().images.list), 5);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(plugin().images.list, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
  }
  releaseListImageList(plugin());
  EXPECT_EQ(plugin().images.list, nullptr);
  pluginRecord().instance = nullptr;
  FreeLibrary(dll);
}

}  // namespace
}  // namespace kestrune::test
