#include "browser/view_win.h"

#include "plugin/dispatch.h"
#include "plugin/host_win.h"
#include "plugin/state_win.h"

namespace kestrune {

namespace {

// Until the browser and the options page have their own procedures, both
// views are plain child dialogs that only keep the plugin's record of them.
INT_PTR CALLBACK viewProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_DESTROY:
      if (state().view == dialog) state().view = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND createNodeView(int nodeIndex, HWND parent) {
  PluginState& s = state();
  const int templateId = nodeIndex == 0 ? kOptionsPageTemplate : browserTemplate(s.options.multiple);
  HWND view = CreateDialogParamW(hostWindows().instance, MAKEINTRESOURCEW(templateId), parent, &viewProc, 0);
  if (view) s.view = view;
  return view;
}

bool isOwnViewWindow(HWND window) {
  HWND view = state().view;
  if (!view || !window || !IsWindow(view)) return false;
  return window == view || IsChild(view, window);
}

}  // namespace kestrune
