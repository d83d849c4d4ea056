#include "plugin/image_list_win.h"

#include <shellapi.h>

#include "plugin/host_win.h"
#include "plugin/menu_defaults.h"
#include "plugin/state_win.h"

namespace kestrune {

namespace {

HIMAGELIST shellSmallImageList() {
  SHFILEINFOW info{};
  return reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L".", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

void addIcon(HIMAGELIST list, int id) {
  UniqueIcon icon(static_cast<HICON>(
      LoadImageW(hostWindows().instance, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
  if (icon) ImageList_AddIcon(list, icon.get());
}

}  // namespace

SystemImageListFn systemSmallImageList = &shellSmallImageList;

void buildListImageList() {
  PluginState& s = state();
  const int position = positionIcon(s.options.posicon);
  if (HIMAGELIST system = systemSmallImageList()) {
    s.builtInImages.reset();
    s.builtInIcons = false;
    s.listImages = system;
    s.positionIconIndex = ImageList_GetImageCount(system);
    addIcon(system, position);
    addIcon(system, kPlayingIcon);
    return;
  }
  // The built-in list starts with the position icon, so its index is 0
  // whatever the system list had made it before.
  s.builtInIcons = true;
  s.positionIconIndex = 0;
  UniqueImageList list(ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 5, 5));
  if (list) {
    addIcon(list.get(), position);
    for (int id : kBuiltInListIcons) addIcon(list.get(), id);
  }
  s.listImages = list.get();
  s.builtInImages = std::move(list);
}

void releaseListImageList() {
  PluginState& s = state();
  // The system list belongs to the shell; only the built-in one is ours.
  s.builtInImages.reset();
  s.listImages = nullptr;
}

}  // namespace kestrune
