// What the plugin's dialogs share: a web page opened by the shell; the
// pictures, drawn at the size of their controls; the web links, with
// their look and the hand cursor.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "base/handles_win.h"
#include "kit/dialog_win.h"

namespace kestrune {

// The plugin's home page and the host player's web site.
inline constexpr wchar_t kHomePage[] = L"https://kestrune.example.org/";
inline constexpr wchar_t kPlayerSite[] = L"https://www.winamp.com/";

// A single-instance dialog asked for again: when `window` is open, it is
// restored and made active, and the answer is true.
bool bringForward(HWND window);

// A single-instance popup around its context, a struct with a `window`
// member: `Init` fills the popup, `Command` takes its WM_COMMAND (control
// id, notification code). Closing destroys it, and its `window` empties as
// it goes. The popup's window owns this object; the context is its owner's.
template <typename Context>
class Popup : public Dialog {
 public:
  using Init = void (*)(Context&, HWND);
  using Command = void (*)(Context&, HWND, int, int);
  Popup(Context& context, Init init, Command command) : context_(context), init_(init), command_(command) {}

 protected:
  Context& context() { return context_; }
  bool started() const { return started_; }  // WM_INITDIALOG has come

  INT_PTR onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM) override {
    if (!started_ && message != WM_INITDIALOG) return FALSE;  // its context is not its yet
    switch (message) {
      case WM_INITDIALOG:
        started_ = true;
        context_.window = dialog;
        init_(context_, dialog);
        return TRUE;
      case WM_COMMAND:
        command_(context_, dialog, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
      case WM_CLOSE:
        DestroyWindow(dialog);
        return TRUE;
      case WM_DESTROY:
        if (context_.window == dialog) context_.window = nullptr;
        return FALSE;
      default:
        return FALSE;
    }
  }

 private:
  Context& context_;
  Init init_;
  Command command_;
  bool started_ = false;
};

// Shows `popup` (dialog template `templateId`) for `context` (its `instance`
// and `window`), owned by `owner`; an open one is brought forward instead.
template <typename Context, typename Made = Popup<Context>>
void showPopup(Context& context, int templateId, HWND owner, typename Popup<Context>::Init init,
               typename Popup<Context>::Command command) {
  if (bringForward(context.window)) return;
  context.window = nullptr;
  HWND created = createDialog(context.instance, templateId, owner, std::make_unique<Made>(context, init, command));
  if (created) ShowWindow(created, SW_SHOW);
}

// Asks the shell to open a web address in a maximized window.
void openWebPage(HWND owner, const wchar_t* address);

struct FontTraits {
  static HFONT none() { return nullptr; }
  static bool valid(HFONT h) { return h != nullptr; }
  static void close(HFONT h) { DeleteObject(h); }
};
using UniqueFont = Unique<HFONT, FontTraits>;

// The icons and fonts one dialog window shows; they must outlive its
// controls, so the dialog lets go of them at WM_NCDESTROY.
struct DialogLook {
  std::vector<UniqueIcon> icons;
  UniqueFont linkFont;
  UniqueFont headingFont;
  std::vector<int> links;  // control ids of the dialog's links
};

// Shows icon `iconId` in the picture control `controlId`, loaded at the
// largest square that fits the control: a static control left to load a
// large icon itself would shrink it to the system icon size first.
void showPicture(DialogLook& look, HWND dialog, int controlId, HINSTANCE instance, int iconId);
// Gives the controls `ids` the link look: the dialog's font underlined.
void makeLinks(DialogLook& look, HWND dialog, std::initializer_list<int> ids);
// Gives control `id` the dialog's font, bold and `scale` times as tall.
void makeHeading(DialogLook& look, HWND dialog, int id, int scale);
// WM_CTLCOLORSTATIC: the link colour for a link, null for any other control.
HBRUSH linkColours(const DialogLook& look, HDC dc, HWND control);
// WM_SETCURSOR: shows the hand over a link; true when it did.
bool linkCursor(const DialogLook& look, HWND cursorWindow);
bool isLink(const DialogLook& look, HWND control);

}  // namespace kestrune
