#include "plugin/tracker_win.h"

#include <windows.h>

#include <atomic>

#include "plugin/dispatcher_win.h"
#include "plugin/host_win.h"
#include "plugin/state_win.h"

namespace kestrune {

namespace {

// The player's procedure that the hook passes messages on to. When the hook
// cannot be taken out at quit (someone hooked the player after us), it stays
// in the chain as a bare pass-through, and the DLL is pinned so that it is
// never unloaded under it.
HWND hookedWindow = nullptr;
std::atomic<WNDPROC> previousProc{nullptr};
std::atomic<bool> hookActive{false};
bool hookPinned = false;

LRESULT CALLBACK playerHookProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  WNDPROC previous = previousProc.load();
  if (!previous) return DefWindowProcW(window, message, wparam, lparam);
  return CallWindowProcW(previous, window, message, wparam, lparam);
}

}  // namespace

std::atomic<bool> titlePassThrough{false};

void raiseTitlePassThrough() { titlePassThrough = true; }
bool takeTitlePassThrough() { return titlePassThrough.exchange(false); }

TrackerState& trackerState() {
  static TrackerState instance;
  return instance;
}

void installPlayerHook() {
  HWND player = hostWindows().player;
  if (!player || !IsWindow(player)) return;
  if (hookPinned && hookedWindow == player) {
    // Still in the chain from an earlier start: take up the work again.
    hookActive = true;
    return;
  }
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(player, GWLP_WNDPROC));
  if (!previous) return;
  previousProc = previous;
  if (!SetWindowLongPtrW(player, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&playerHookProc))) return;
  hookedWindow = player;
  hookActive = true;
}

void removePlayerHook() {
  if (!hookedWindow) return;
  hookActive = false;
  if (hookPinned) return;
  if (!IsWindow(hookedWindow)) {
    hookedWindow = nullptr;
    return;
  }
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hookedWindow, GWLP_WNDPROC));
  if (current == &playerHookProc) {
    SetWindowLongPtrW(hookedWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc.load()));
    hookedWindow = nullptr;
    return;
  }
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&playerHookProc), &self);
  hookPinned = true;
}

void startPlayingPoller() {
  trackerState() = TrackerState{};
  if (HWND dispatcher = dispatcherWindow()) SetTimer(dispatcher, kPlayingPollTimer, 1000, nullptr);
}

void stopPlayingPoller() {
  if (HWND dispatcher = dispatcherWindow()) KillTimer(dispatcher, kPlayingPollTimer);
}

void pollPlayingStatus() {
  TrackerState& t = trackerState();
  t.polledStatus = askPlayingStatus();
  t.blinkOn = !t.blinkOn;
}

}  // namespace kestrune
