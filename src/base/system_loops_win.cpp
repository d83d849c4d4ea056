#include "base/system_loops_win.h"

#include <iterator>

namespace kestrune {

std::atomic<int> callsOut{0};

namespace {

// The innermost loop running on the UI thread; each one links to the loop
// it runs inside. The UI thread alone runs them.
SystemLoop* innermost = nullptr;

// The reference that quit took on this DLL for the code still on the stack;
// null when it holds none.
HMODULE quitReference = nullptr;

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

void loopWindowMade(HWND window) {
  if (innermost) innermost->window_ = window;
}

bool endSystemLoops() {
  for (SystemLoop* loop = innermost; loop; loop = loop->outer_) {
    loop->endedByQuit_ = true;
    if (loop->kind_ == SystemLoop::Kind::Menu) {
      EndMenu();
      continue;
    }
    if (loop->window_ && IsWindow(loop->window_)) PostMessageW(loop->window_, WM_COMMAND, IDCANCEL, 0);
    if (loop->owner_) {
      DialogsOf of{loop->owner_};
      EnumThreadWindows(GetCurrentThreadId(), &cancelOwnedDialog, reinterpret_cast<LPARAM>(&of));
    }
  }
  if (!innermost && callsOut.load(std::memory_order_relaxed) == 0) return false;
  // What runs below returns into this DLL's code after the host has let go
  // of it: a reference of the plugin's own keeps that code loaded.
  if (!quitReference)
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&endSystemLoops),
                       &quitReference);
  return true;
}

void releaseQuitReference() {
  if (!quitReference || innermost || callsOut.load(std::memory_order_relaxed) != 0) return;
  HMODULE held = quitReference;
  quitReference = nullptr;
  FreeLibrary(held);
}

}  // namespace kestrune
