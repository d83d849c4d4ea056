#include "app/dispatcher_win.h"

#include "model/loader_win.h"
#include "host/host_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "tree/tree_win.h"

namespace kestrune {

namespace {

constexpr wchar_t kClassName[] = L"KestruneDispatcher";

LRESULT CALLBACK dispatcherProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    switch (message) {
      case WM_TIMER:
        if (wparam == kPlayingPollTimer) {
          pollPlayingStatus();
          return 0;
        }
        if (wparam == kSeekRetryTimer) {
          retrySeek();
          return 0;
        }
        break;
      case kDrivesChanged:
        rebuildNodesAfterDriveChange();
        return 0;
      case kLoadEnumerated:
      case kLoadUpdates:
      case kLoadCompleted:
        onLoadMessage(message, lparam);
        return 0;
      default:
        break;
    }
  } catch (...) {
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void startDispatcher() {
  PluginState& s = state();
  if (s.dispatcher) return;
  HINSTANCE instance = hostWindows().instance;
  WNDCLASSW wc{};
  wc.lpfnWndProc = dispatcherProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  s.dispatcher = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

void stopDispatcher() {
  PluginState& s = state();
  if (s.dispatcher) {
    // Payloads still queued belong to no one once the window is gone.
    MSG msg;
    while (PeekMessageW(&msg, s.dispatcher, kLoadEnumerated, kLastPayloadMessage, PM_REMOVE))
      discardLoadMessage(msg.message, msg.lParam);
    DestroyWindow(s.dispatcher);
  }
  s.dispatcher = nullptr;
  UnregisterClassW(kClassName, hostWindows().instance);
}

HWND dispatcherWindow() { return state().dispatcher; }

}  // namespace kestrune
