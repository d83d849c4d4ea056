// The options page (dialog 222): the view the library shows for the root
// node. For now a plain page.
#pragma once

#include <windows.h>

#include <vector>

namespace kestrune {

// What the page works on, owned by the plugin object: the view created last
// and the list of open views, which the page is one of while it exists.
struct OptionsPageContext {
  HINSTANCE instance = nullptr;
  HWND* currentView = nullptr;
  std::vector<HWND>* openViews = nullptr;
};

// Creates the page as a child of `parent`; null when it could not be made.
// The context must outlive the page.
HWND createOptionsPage(OptionsPageContext& context, HWND parent);

}  // namespace kestrune
