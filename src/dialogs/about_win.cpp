#include "dialogs/about_win.h"

#include "dialogs/dialog_parts_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// There is at most one page, so its pictures and fonts live here.
DialogLook look;

HWND* slotOf(HWND dialog) { return reinterpret_cast<HWND*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

INT_PTR CALLBACK aboutProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        showPicture(look, dialog, IDC_ABOUT_LOGO, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)),
                    IDI_LOGO_LARGE);
        makeLinks(look, dialog, {IDC_ABOUT_LINK});
        return TRUE;
      case WM_COMMAND:
        if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) DestroyWindow(dialog);
        if (LOWORD(wparam) == IDC_ABOUT_LINK && HIWORD(wparam) == STN_CLICKED) openWebPage(dialog, kHomePage);
        return TRUE;
      case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(linkColours(look, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
      case WM_SETCURSOR:
        if (!linkCursor(look, reinterpret_cast<HWND>(wparam))) return FALSE;
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
      case WM_DESTROY:
        if (HWND* slot = slotOf(dialog); slot && *slot == dialog) *slot = nullptr;
        return FALSE;
      case WM_NCDESTROY:
        look = DialogLook{};
        return FALSE;
      default:
        return FALSE;
    }
  } catch (...) {
    return FALSE;  // nothing may leave a dialog procedure
  }
}

}  // namespace

void showAbout(HWND& slot, HINSTANCE instance, HWND owner) {
  if (bringForward(slot)) return;
  slot = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_ABOUT), owner, &aboutProc, reinterpret_cast<LPARAM>(&slot));
  if (slot) ShowWindow(slot, SW_SHOW);
}

void closeAbout(HWND& slot) {
  if (slot && IsWindow(slot)) DestroyWindow(slot);
  slot = nullptr;
}

}  // namespace kestrune
