#include "dialogs/about_win.h"

#include "resources/resource_ids.h"

namespace kestrune {

namespace {

HWND* slotOf(HWND dialog) { return reinterpret_cast<HWND*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) DestroyWindow(dialog);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      if (HWND* slot = slotOf(dialog); slot && *slot == dialog) *slot = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void showAbout(HWND& slot, HINSTANCE instance, HWND owner) {
  if (slot && IsWindow(slot)) {
    if (IsIconic(slot)) ShowWindow(slot, SW_RESTORE);
    SetForegroundWindow(slot);
    SetActiveWindow(slot);
    return;
  }
  slot = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_ABOUT), owner, &aboutProc, reinterpret_cast<LPARAM>(&slot));
  if (slot) ShowWindow(slot, SW_SHOW);
}

void closeAbout(HWND& slot) {
  if (slot && IsWindow(slot)) DestroyWindow(slot);
  slot = nullptr;
}

}  // namespace kestrune
