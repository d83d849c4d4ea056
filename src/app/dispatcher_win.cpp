/*
 * Runs a message-only window that brings workers' messages and timer ticks to the thread that
 * created it. Once startDispatcher has made the window, dispatcherProc hands each message it knows
 * to a handler, and load messages pass through onLoadMessage to the panes. The window handle is
 * kept in the shared plugin object, where null means not running. stopDispatcher discards queued
 * load and auto-name payloads before it destroys the window.
 */
#include "app/dispatcher_win.h"

#include "app/fileops_glue_win.h"
#include "app/navigation_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"

namespace kestrune {

namespace {

constexpr wchar_t kClassName[] = L"KestruneDispatcher";

void onLoadMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  Plugin& p = plugin();
  BrowserContext& browser = browserContext();
  const LoadOutcome outcome =
      takeLoadMessage(p.panes, kLoadMessages, message, wparam, lparam,
                      [&](int pane, std::int32_t row) { showPaneRow(browser, pane, row); });
  if (outcome.pane < 0) return;
  if (outcome.rowsArrived) {
    findPlayingRows();
    refreshPane(browser, outcome.pane);
  }
  // One message can both bring rows and end the load. An end with noRowsYet set refreshes the
  // whole pane; otherwise only its status is shown.
  if (outcome.ended) {
    if (outcome.noRowsYet)
      refreshPane(browser, outcome.pane);
    else
      showPaneStatus(browser, outcome.pane);
  }
}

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
        rebuildNodes(true);
        return 0;
      case kLoadEnumerated:
      case kLoadUpdates:
      case kLoadEnded:
        onLoadMessage(message, wparam, lparam);
        return 0;
      case kMoveCopyStarted:
        onMoveCopyStarted(wparam);
        return 0;
      case kMoveCopyEnded:
        onMoveCopyEnded(wparam, lparam);
        return 0;
      case kFileJobDone:
        onFileJobDone();
        return 0;
      case kAutoNamed:
        onAutoNamed(lparam);
        return 0;
      case kAutoNameEnded:
        onAutoNameEnded(wparam);
        return 0;
      default:
        break;
    }
  } catch (...) {
  }
  // Unknown messages and timers end here, and so does a handler that threw, since no exception may
  // leave a window procedure.
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void startDispatcher() {
  Plugin& p = plugin();
  if (p.dispatcher) return;
  HINSTANCE instance = hostWindows().instance;
  WNDCLASSW wc{};
  wc.lpfnWndProc = dispatcherProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  // If creation fails the handle stays null, so a later call tries again.
  p.dispatcher = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

void stopDispatcher() {
  Plugin& p = plugin();
  if (p.dispatcher) {
    // Payloads still queued belong to no one once the window is gone.
    MSG msg;
    while (PeekMessageW(&msg, p.dispatcher, kLoadEnumerated, kLastPayloadMessage, PM_REMOVE))
      discardLoadMessage(kLoadMessages, msg.message, msg.lParam);
    while (PeekMessageW(&msg, p.dispatcher, kAutoNamed, kAutoNamed, PM_REMOVE)) discardAutoNamed(msg.lParam);
    DestroyWindow(p.dispatcher);
  }
  p.dispatcher = nullptr;
  // Must follow DestroyWindow: a class cannot be unregistered while a window of it exists.
  UnregisterClassW(kClassName, hostWindows().instance);
}

HWND dispatcherWindow() { return plugin().dispatcher; }

}  // namespace kestrune
