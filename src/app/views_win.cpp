#include "app/views_win.h"

#include <algorithm>

#include "app/plugin_win.h"

namespace kestrune {

// The new view is the one created last and one of the open views; its own
// initialisation has made it the current one already, through the owner.
HWND createNodeView(Plugin& p, int nodeIndex, HWND parent) {
  HWND created = nodeIndex == 0 ? createOptionsPage(p.optionsContext, parent)
                                : createBrowserView(p.browserContext, parent);
  if (created) {
    p.view = created;
    p.views.push_back(created);
  }
  return created;
}

bool isOwnViewWindow(const Plugin& p, HWND window) {
  HWND v = p.view;
  if (!v || !window || !IsWindow(v)) return false;
  return window == v || IsChild(v, window);
}

void closeViews(Plugin& p) {
  std::vector<HWND>& views = p.views;
  // Each view's destroy takes it out of the list.
  while (!views.empty()) {
    HWND window = views.back();
    if (IsWindow(window)) DestroyWindow(window);
    views.erase(std::remove(views.begin(), views.end(), window), views.end());
  }
  p.view = nullptr;
}

}  // namespace kestrune
