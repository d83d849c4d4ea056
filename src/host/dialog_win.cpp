#include "host/dialog_win.h"

#include <memory>

namespace kestrune {

namespace {

// The dialog being created, for its messages before WM_INITDIALOG stores
// it; creations nest (a dialog may open another as it starts).
Dialog* creating = nullptr;

bool answeredByReturnValue(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return false;
  }
}

// The handler of a window (the one being created before WM_INITDIALOG
// stores it), or null.
Dialog* dialogOf(HWND dialog) {
  auto* stored = reinterpret_cast<Dialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  return stored ? stored : creating;
}

}  // namespace

INT_PTR hookAnswer(HWND dialog, UINT message, INT_PTR answer) {
  if (answeredByReturnValue(message)) return answer;
  return answerWith(dialog, answer);
}

INT_PTR answerWith(HWND dialog, LRESULT result) {
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CALLBACK Dialog::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lparam);
    Dialog* dialog = dialogOf(window);
    if (!dialog) return FALSE;
    if (message == WM_NCDESTROY) {
      // The window's last message: the hook and the handler see it, then
      // the window lets go of its handler, whatever either of them does.
      try {
        dialog->beforeHook(window, message, wparam, lparam);
        if (DialogHookFn hook = dialog->hook()) (void)hook(window, message, wparam, lparam);
        (void)dialog->onMessage(window, message, wparam, lparam);
      } catch (...) {
      }
      SetWindowLongPtrW(window, DWLP_USER, 0);
      dialog->ended_ = true;
      // One that ends while it is being made is its creator's to free.
      if (!dialog->beingMade_) std::unique_ptr<Dialog>{dialog}.reset();
      return FALSE;
    }
    dialog->beforeHook(window, message, wparam, lparam);
    // The host's hook, once known, sees every message, from a window's
    // first to its last.
    if (DialogHookFn hook = dialog->hook())
      if (const INT_PTR answer = hook(window, message, wparam, lparam)) return hookAnswer(window, message, answer);
    return dialog->onMessage(window, message, wparam, lparam);
  } catch (...) {
    return FALSE;  // nothing may leave a dialog procedure
  }
}

HWND createDialog(HINSTANCE instance, int templateId, HWND parent, std::unique_ptr<Dialog> dialog) {
  if (!dialog) return nullptr;
  Dialog* outer = creating;
  creating = dialog.get();
  dialog->beingMade_ = true;
  HWND created = CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), parent, &Dialog::procedure,
                                    reinterpret_cast<LPARAM>(dialog.get()));
  creating = outer;
  dialog->beingMade_ = false;
  if (created && !dialog->ended_) (void)dialog.release();  // the window frees it after its last message
  return created;
}

}  // namespace kestrune
