#include "app/views_win.h"

#include <algorithm>

#include "app/plugin_win.h"

namespace kestrune {

HWND createNodeView(int nodeIndex, HWND parent) {
  BrowserContext& browser = browserContext();
  if (nodeIndex == 0) return createOptionsPage(plugin().optionsContext, parent);
  return createBrowserView(browser, parent);
}

bool isOwnViewWindow(HWND window) {
  HWND v = plugin().view;
  if (!v || !window || !IsWindow(v)) return false;
  return window == v || IsChild(v, window);
}

void closeViews() {
  std::vector<HWND>& views = plugin().views;
  // Each view's destroy takes it out of the list.
  while (!views.empty()) {
    HWND window = views.back();
    if (IsWindow(window)) DestroyWindow(window);
    views.erase(std::remove(views.begin(), views.end(), window), views.end());
  }
  plugin().view = nullptr;
}

}  // namespace kestrune
