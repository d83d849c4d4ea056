#include "base/system_loops_win.h"

#include <iterator>

namespace kestrune {

namespace {

// The innermost loop running on the UI thread; each one links to the loop
// it runs inside. The UI thread alone runs them.
SystemLoop* innermost = nullptr;

struct DialogsOf {
  HWND owner;
  bool any = false;
};

BOOL CALLBACK cancelOwnedDialog(HWND window, LPARAM context) {
  auto& of = *reinterpret_cast<DialogsOf*>(context);
  wchar_t name[16] = {};
  if (GetWindow(window, GW_OWNER) != of.owner) return TRUE;
  if (!GetClassNameW(window, name, static_cast<int>(std::size(name))) || lstrcmpW(name, L"#32770") != 0) return TRUE;
  // Cancel ends a file dialog and a message box alike.
  PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  of.any = true;
  return TRUE;
}

}  // namespace

SystemLoop::SystemLoop(Kind kind, HWND owner) : kind_(kind), owner_(owner), outer_(innermost) { innermost = this; }

SystemLoop::~SystemLoop() { innermost = outer_; }

bool endSystemLoops() {
  if (!innermost) return false;
  for (SystemLoop* loop = innermost; loop; loop = loop->outer_) {
    loop->endedByQuit_ = true;
    if (loop->kind_ == SystemLoop::Kind::Menu) {
      EndMenu();
    } else if (loop->owner_) {
      DialogsOf of{loop->owner_};
      EnumThreadWindows(GetCurrentThreadId(), &cancelOwnedDialog, reinterpret_cast<LPARAM>(&of));
    }
  }
  // The loops return into this DLL's code after the host has let go of it:
  // a reference that is never given back keeps that code loaded.
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&endSystemLoops), &pinned);
  return true;
}

}  // namespace kestrune
