#include "app/image_list_win.h"

#include <shellapi.h>

#include "app/menu_defaults.h"
#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "host/host_win.h"

namespace kestrune {

namespace {

// Adds icon `id` at the end of the list, or puts it in place of image
// `index` when that is not -1.
void addIcon(HIMAGELIST list, int id, int index = -1) {
  UniqueIcon icon(static_cast<HICON>(
      LoadImageW(hostWindows().instance, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
  if (icon) ImageList_ReplaceIcon(list, index, icon.get());
}

}  // namespace

void buildListImageList(Plugin& s) {
  AddedIcons& added = s.addedIcons;
  const int position = positionIcon(s.options.positionIcon);
  if (HIMAGELIST system = systemCalls.smallImageList()) {
    s.builtInImages.reset();
    s.images.builtIn = false;
    s.images.list = system;
    const int count = ImageList_GetImageCount(system);
    if (added.list == system && added.index >= 0 && count >= added.index + 2) {
      s.images.positionIndex = added.index;
      addIcon(system, position, added.index);
      addIcon(system, kPlayingIcon, added.index + 1);
      return;
    }
    s.images.positionIndex = count;
    addIcon(system, position);
    addIcon(system, kPlayingIcon);
    // Only a list that took both holds them where they are expected.
    added = ImageList_GetImageCount(system) == count + 2 ? AddedIcons{system, count} : AddedIcons{};
    return;
  }
  // The built-in list starts with the position icon, so its index is 0
  // whatever the system list had made it before.
  s.images.builtIn = true;
  s.images.positionIndex = 0;
  UniqueImageList list(ImageList_Create(16, 16, ILC_MASK | ILC_COLOR32, 5, 5));
  if (list) {
    addIcon(list.get(), position);
    for (int id : kBuiltInListIcons) addIcon(list.get(), id);
  }
  s.images.list = list.get();
  s.builtInImages = std::move(list);
}

void releaseListImageList(Plugin& s) {
  // The system list belongs to the shell; only the built-in one is ours.
  s.builtInImages.reset();
  s.images.list = nullptr;
}

}  // namespace kestrune
