#include "kit/dialog_win.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "base/mutex.h"
#include "base/system_loops_win.h"

namespace kestrune {

namespace {

void closeOnEscape(HWND dialog);
void releaseBusyControls(HWND window);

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
    if (message == WM_DESTROY) releaseBusyControls(window);
    dialog->beforeHook(window, message, wparam, lparam);
    // The host's hook, once known, sees every message, from a window's
    // first to its last.
    if (DialogHookFn hook = dialog->hook())
      if (const INT_PTR answer = hook(window, message, wparam, lparam)) return hookAnswer(window, message, answer);
    // Esc on a popup that has no control to take the focus reaches the
    // dialog itself: Cancel, as from any of its controls.
    if (message == WM_KEYDOWN && wparam == VK_ESCAPE && !(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
      SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window, IDCANCEL)));
      return TRUE;
    }
    const INT_PTR answer = dialog->onMessage(window, message, wparam, lparam);
    if (message == WM_INITDIALOG) closeOnEscape(window);
    return answer;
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

// ---- the controls' filters ----

namespace {

// What a filtered control holds: its own procedure, its filter (none once
// the control has left its window at quit), whether the character of a key
// taken is still to come, and how many calls of its procedure are under way.
struct Filtered {
  WNDPROC previous = nullptr;
  ControlFilter* filter = nullptr;
  bool swallowChar = false;
  int busy = 0;
  bool leftWindow = false;  // destroyed when its last call returns
};

// The filtered controls, found by their window on every message they get. A
// window property would do, but under Wine each look-up of one is a call to
// its server: a list box given 100,000 rows took seconds more. They are few.
Mutex filteredLock;
std::vector<std::pair<HWND, std::unique_ptr<Filtered>>> filteredControls;

Filtered* filteredOf(HWND control) {
  const MutexHold hold(filteredLock);
  for (const auto& [window, f] : filteredControls)
    if (window == control) return f.get();
  return nullptr;
}

// The control's filter, taken out of the list (freed by the caller).
std::unique_ptr<Filtered> takeFiltered(HWND control) {
  const MutexHold hold(filteredLock);
  for (auto it = filteredControls.begin(); it != filteredControls.end(); ++it) {
    if (it->first != control) continue;
    std::unique_ptr<Filtered> f = std::move(it->second);
    filteredControls.erase(it);
    return f;
  }
  return nullptr;
}

Keystroke keystrokeOf(WPARAM key) {
  Keystroke k;
  k.key = key;
  k.control = GetKeyState(VK_CONTROL) < 0;
  k.shift = GetKeyState(VK_SHIFT) < 0;
  k.alt = GetKeyState(VK_MENU) < 0;
  return k;
}

LRESULT filtered(HWND control, Filtered* f, UINT message, WPARAM wparam, LPARAM lparam) {
  const WNDPROC previous = f->previous;
  try {
    switch (message) {
      case WM_GETDLGCODE: {
        LRESULT code = CallWindowProcW(previous, control, message, wparam, lparam);
        const MSG* m = reinterpret_cast<const MSG*>(lparam);
        // A quit inside the call may have taken the filter away.
        if (m && (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN) && f->filter &&
            f->filter->takesKey(control, keystrokeOf(m->wParam)))
          code |= DLGC_WANTMESSAGE;
        return code;
      }
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        f->swallowChar = false;
        const Keystroke key = keystrokeOf(wparam);
        if (!f->filter->takesKey(control, key)) break;
        f->swallowChar = true;
        f->filter->onKey(control, key);
        // Alt and a key: the system's own part (which keeps Alt's release
        // from opening the window menu) still runs, if the control is left.
        if (message == WM_SYSKEYDOWN && IsWindow(control) && filteredOf(control))
          return CallWindowProcW(previous, control, message, wparam, lparam);
        return 0;
      }
      case WM_CHAR:
      case WM_SYSCHAR:
        if (f->swallowChar) {
          f->swallowChar = false;
          return 0;
        }
        break;
      default: {
        LRESULT result = 0;
        if (f->filter->onMessage(control, message, wparam, lparam, result)) return result;
        break;
      }
    }
  } catch (...) {
    return 0;  // nothing may leave a window procedure
  }
  return CallWindowProcW(previous, control, message, wparam, lparam);
}

LRESULT CALLBACK filteredProc(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  // The control's own procedure may run a loop (a scroll-bar thumb drag, a
  // right button's drag detection, an edit control's menu) inside which the
  // host quits and unloads the plugin: quit then keeps the DLL loaded for
  // the return into this frame.
  const CallOut out;
  Filtered* f = filteredOf(control);
  if (!f) return DefWindowProcW(control, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // The control's last message: it gets its own procedure back first.
    const WNDPROC previous = f->previous;
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC)) == &filteredProc)
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    (void)takeFiltered(control);
    return CallWindowProcW(previous, control, message, wparam, lparam);
  }
  ++f->busy;
  const LRESULT result = f->filter ? filtered(control, f, message, wparam, lparam)
                                   : CallWindowProcW(f->previous, control, message, wparam, lparam);
  // The call may have destroyed the control, and its record with it.
  if (filteredOf(control) == f && --f->busy == 0 && f->leftWindow) DestroyWindow(control);
  return result;
}

// Esc closes a popup dialog as it closes a dialog box: Cancel. A combo box
// with its list down keeps Esc to close the list.
struct EscapeFilter final : ControlFilter {
  bool takesKey(HWND control, const Keystroke& key) override {
    if (key.key != VK_ESCAPE || key.control || key.alt || key.shift) return false;
    for (HWND w = control; w; w = GetParent(w)) {
      wchar_t cls[16] = {};
      GetClassNameW(w, cls, 16);
      if (lstrcmpiW(cls, L"ComboBox") == 0 && SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0)) return false;
      if (!(GetWindowLongW(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return true;
  }
  void onKey(HWND control, const Keystroke&) override {
    HWND dialog = GetAncestor(control, GA_ROOT);
    if (dialog && dialog != control)
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
  }
};

EscapeFilter escapeFilter;

BOOL CALLBACK filterEscape(HWND control, LPARAM) {
  filterControl(control, escapeFilter);
  return TRUE;
}

// A popup dialog (not one that lives inside the library's window) closes on
// Esc from any of its controls.
void closeOnEscape(HWND dialog) {
  if (!IsWindow(dialog) || (GetWindowLongW(dialog, GWL_STYLE) & WS_CHILD)) return;
  EnumChildWindows(dialog, &filterEscape, 0);
}

// A dialog's window is being destroyed, its controls with it. A filtered
// control whose own procedure is under way (a loop of its own runs in it: a
// scroll-bar thumb drag, a right button's drag detection, its menu; the host
// closed the view or quit from inside it) would go on with its window
// destroyed under it when the loop returns, which a list control does not
// survive. Such a control leaves the dialog, hidden and without its filter
// (which goes with the dialog), and is destroyed when its last call
// returns; the mouse it holds is let go and an open menu closed, so that
// its loop ends.
void releaseBusyControls(HWND window) {
  std::vector<HWND> busy;
  {
    const MutexHold hold(filteredLock);
    for (const auto& [control, f] : filteredControls)
      if (f->busy > 0 && !f->leftWindow && IsChild(window, control)) {
        f->leftWindow = true;
        f->filter = nullptr;  // it goes with the control's window
        busy.push_back(control);
      }
  }
  for (HWND control : busy) {
    ShowWindow(control, SW_HIDE);
    SetParent(control, HWND_MESSAGE);
    if (GetCapture() == control) ReleaseCapture();
  }
  // A menu open now runs inside one of them: the edit control's own.
  if (!busy.empty()) EndMenu();
}

}  // namespace

void filterControl(HWND control, ControlFilter& filter) {
  if (!control || !IsWindow(control) || filteredOf(control)) return;
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_WNDPROC));
  try {
    auto f = std::make_unique<Filtered>();
    f->filter = &filter;
    f->previous = current;
    const MutexHold hold(filteredLock);
    filteredControls.emplace_back(control, std::move(f));  // freed at the control's WM_NCDESTROY
  } catch (const std::bad_alloc&) {
    return;  // the control works unfiltered
  }
  if (!SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&filteredProc))) (void)takeFiltered(control);
}

LRESULT callControl(HWND control, UINT message, WPARAM wparam, LPARAM lparam) {
  Filtered* f = filteredOf(control);
  if (!f) return DefWindowProcW(control, message, wparam, lparam);
  return CallWindowProcW(f->previous, control, message, wparam, lparam);
}

}  // namespace kestrune
