#include "dialogs/about_win.h"

#include "app/dispatch.h"
#include "host/host_win.h"
#include "app/plugin_win.h"

namespace kestrune {

namespace {

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) DestroyWindow(dialog);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      if (state().about == dialog) state().about = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void showAbout(HWND owner) {
  PluginState& s = state();
  if (s.about && IsWindow(s.about)) {
    if (IsIconic(s.about)) ShowWindow(s.about, SW_RESTORE);
    SetForegroundWindow(s.about);
    SetActiveWindow(s.about);
    return;
  }
  s.about = CreateDialogParamW(hostWindows().instance, MAKEINTRESOURCEW(kAboutDialog), owner, &aboutProc, 0);
  if (s.about) ShowWindow(s.about, SW_SHOW);
}

void closeAbout() {
  PluginState& s = state();
  if (s.about && IsWindow(s.about)) DestroyWindow(s.about);
  s.about = nullptr;
}

}  // namespace kestrune
