/*
 * Runs the About page as one modeless dialog whose handle lives in the caller's slot. Showing it
 * fills the slot, and the page empties it again on destruction, however it was closed.
 */
#include "dialogs/about_win.h"

#include <memory>

#include "dialogs/dialog_parts_win.h"
#include "kit/dialog_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// The page, around the slot that holds it while it is open; its pictures
// and fonts are its own.
class AboutPage final : public Dialog {
 public:
  explicit AboutPage(HWND& slot) : slot_(slot) {}

 private:
  INT_PTR onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_INITDIALOG:
        onInit(dialog);
        return TRUE;
      case WM_COMMAND:
        onCommand(dialog, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
      case WM_CTLCOLORSTATIC:
        // For a control that is no link the brush is null, which reads as FALSE, so the default
        // colours apply.
        return reinterpret_cast<INT_PTR>(linkColours(look_, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
      case WM_SETCURSOR:
        if (!linkCursor(look_, reinterpret_cast<HWND>(wparam))) return FALSE;
        // The dialog manager takes a returned TRUE only as "handled"; the message's own result is
        // set apart, and without it default processing would replace the hand.
        return answerWith(dialog, TRUE);
      case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
      case WM_DESTROY:
        // The slot is filled only after creation returns, so it may not hold this window yet.
        if (slot_ == dialog) slot_ = nullptr;
        return FALSE;
      default:
        return FALSE;
    }
  }

  void onInit(HWND dialog) {
    showPicture(look_, dialog, IDC_ABOUT_LOGO, reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)),
                IDI_LOGO_LARGE);
    makeLinks(look_, dialog, {IDC_ABOUT_LINK});
  }

  void onCommand(HWND dialog, int id, int code) {
    if (id == IDOK || id == IDCANCEL) DestroyWindow(dialog);
    if (id == IDC_ABOUT_LINK && code == STN_CLICKED) openWebPage(dialog, kHomePage);
  }

  HWND& slot_;
  DialogLook look_;
};

}  // namespace

void showAbout(HWND& slot, HINSTANCE instance, HWND owner) {
  if (bringForward(slot)) return;
  slot = createDialog(instance, IDD_ABOUT, owner, std::make_unique<AboutPage>(slot));
  if (slot) ShowWindow(slot, SW_SHOW);
}

void closeAbout(HWND& slot) {
  // Destruction is synchronous: WM_DESTROY has already emptied the slot on return, and the
  // assignment below covers a stale handle.
  if (slot && IsWindow(slot)) DestroyWindow(slot);
  slot = nullptr;
}

}  // namespace kestrune
