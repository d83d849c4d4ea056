// The skeleton every dialog of the plugin shares: the window finds its
// handler object from its first message on (the handler being created is
// known before WM_INITDIALOG stores it, since the library's skin hook sees
// those messages too), the library's skin hook sees each message before the
// handler does, the handler's switch hands each message to a named handler,
// and nothing thrown leaves the dialog procedure.
#pragma once

#include <windows.h>

#include <memory>

namespace kestrune {

// The library's dialog hook (skin item 2): non-zero when it answered.
using DialogHookFn = INT_PTR(__cdecl*)(HWND, UINT, WPARAM, LPARAM);

class Dialog {
 public:
  Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  virtual ~Dialog() = default;

 protected:
  // The library's hook, once known; null: no hook. The hook sees each
  // message after beforeHook and before onMessage; WM_NCDESTROY reaches it
  // and the handler whatever it answers.
  virtual DialogHookFn hook() const { return nullptr; }
  // What the dialog does whatever the hook answers (its own bookkeeping at
  // its end, which must not be skipped).
  virtual void beforeHook(HWND, UINT, WPARAM, LPARAM) {}
  // The message switch: FALSE for a message the dialog leaves to the system.
  virtual INT_PTR onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) = 0;

 private:
  // The dialog procedure of every such dialog.
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  friend HWND createDialog(HINSTANCE, int, HWND, std::unique_ptr<Dialog>);
  bool beingMade_ = false;  // inside its creation call
  bool ended_ = false;      // its window has had its last message
};

// Creates the modeless dialog of template `templateId` around `dialog`, a
// child or a popup of `parent`; null when it could not be made. The window
// owns the handler and frees it after its last message; a window that could
// not be made (or that ended while it was being made) leaves it to be
// freed here.
HWND createDialog(HINSTANCE instance, int templateId, HWND parent, std::unique_ptr<Dialog> dialog);

// The library's hook gave `answer`, non-zero, for a message of a dialog
// procedure: returns what the procedure answers, the value itself for
// messages answered by return value (a brush, a focus flag, an index, an
// icon), else TRUE with the answer in DWLP_MSGRESULT.
INT_PTR hookAnswer(HWND dialog, UINT message, INT_PTR answer);

// Answers a message with `result` in DWLP_MSGRESULT (WM_SETCURSOR,
// WM_NOTIFY and the like): returns TRUE for the procedure to return.
INT_PTR answerWith(HWND dialog, LRESULT result);

}  // namespace kestrune

namespace kestrune {

// A key pressed on a control, with the modifier keys held at that moment.
struct Keystroke {
  WPARAM key = 0;  // the virtual key
  bool control = false;
  bool shift = false;
  bool alt = false;
};

// What a window does with a control's keys (and, when it must, its other
// messages) before the control's own procedure sees them. A dialog manager
// (IsDialogMessage, in the host's loop or a modal one) would turn Enter, Esc
// and Tab into commands or focus moves; a key taken here is claimed from it
// (WM_GETDLGCODE), so it reaches the control whether the host's loop runs
// the dialog manager or not.
class ControlFilter {
 public:
  // Whether the filter takes the key; asked also by the dialog manager, so
  // it must change nothing.
  virtual bool takesKey(HWND control, const Keystroke& key) = 0;
  // A key taken: the control sees neither it nor the character it makes.
  // The control (and its dialog) may be gone when this returns.
  virtual void onKey(HWND control, const Keystroke& key) = 0;
  // Any other message, before the control: true when it is answered, with
  // `result`.
  virtual bool onMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) { return false; }

 protected:
  ~ControlFilter() = default;
};

// Puts `filter` in front of the control's procedure until the control is
// destroyed; the filter must outlive the control. A control filtered once
// keeps its first filter.
void filterControl(HWND control, ControlFilter& filter);
// The control's own procedure, for a filter's onMessage that adds to it.
LRESULT callControl(HWND control, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace kestrune
