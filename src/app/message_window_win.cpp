/*
 * Receives on the UI thread what the workers post and what the timers raise, and hands each
 * message to its subsystem. startDispatcher creates the message-only window and shares its handle
 * with the browser context; dispatcherProc then routes by message number, with folder loads going
 * through onLoadMessage. stopDispatcher destroys the window before it frees the payloads still
 * queued.
 */
#include "app/message_window_win.h"

#include "app/fileops_glue_win.h"
#include "app/folder_play_win.h"
#include "app/node_actions_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "base/posted_win.h"
#include "model/columns.h"

namespace kestrune {

namespace {

constexpr wchar_t kClassName[] = L"KestruneDispatcher";

void onLoadMessage(Plugin& p, UINT message, WPARAM wparam, LPARAM lparam) {
  BrowserContext& browser = p.browserContext;
  const LoadOutcome outcome =
      takeLoadMessage(p.panes, kLoadMessages, message, wparam, lparam,
                      [&](int pane, std::int32_t row) { showPaneRow(browser, pane, row); });
  // A negative pane means the message leaves nothing to show.
  if (outcome.pane < 0) return;
  if (outcome.listed >= 0) showPaneLoadProgress(browser, outcome.pane, outcome.listed);
  if (outcome.rowsArrived) {
    // The playing marks are worked out before the refresh, so that the new rows are drawn with
    // them.
    findPlayingRows(p);
    refreshPane(browser, outcome.pane);
  }
  // Tested apart from rowsArrived, since one outcome may report both. A load that ends with no
  // rows yet still needs a refresh; otherwise the rows are already shown and only their order and
  // the status line may change.
  if (outcome.ended) {
    if (outcome.noRowsYet) {
      refreshPane(browser, outcome.pane);
    } else {
      // Rows sorted by length are shown before their lengths are known;
      // they take their order once the lengths are in.
      if (sortsBy(p.options, ColumnId::Length)) sortPaneKeepingSelection(browser, outcome.pane);
      showPaneStatus(browser, outcome.pane);
    }
  }
}

LRESULT CALLBACK dispatcherProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // No exception may cross back into Windows through a window procedure. One thrown by a handler
  // ends here, and the message then goes to DefWindowProcW.
  try {
    Plugin& p = plugin();
    switch (message) {
      case WM_TIMER:
        if (wparam == kPlayingPollTimer) {
          pollPlayingStatus(p);
          return 0;
        }
        if (wparam == kSeekRetryTimer) {
          retrySeek(p);
          return 0;
        }
        // A timer with another id falls through to the default handling.
        break;
      case kDrivesChanged:
        rebuildNodes(p, true);
        return 0;
      case kLoadEnumerated:
      case kLoadUpdates:
      case kLoadEnded:
      case kLoadProgress:
        onLoadMessage(p, message, wparam, lparam);
        return 0;
      case kMoveCopyStarted:
        onMoveCopyStarted(p, wparam);
        return 0;
      case kMoveCopyEnded:
        onMoveCopyEnded(p, wparam, lparam);
        return 0;
      case kFileJobDone:
        onFileJobDone(p);
        return 0;
      case kFileJobRefused:
        onFileJobRefused(p, wparam, lparam);
        return 0;
      case kFileJobProgress:
        onFileJobProgress(p, wparam, lparam);
        return 0;
      case kFileJobReported:
        onFileJobReported(p, lparam);
        return 0;
      case kAutoNamed:
        onAutoNamed(p, lparam);
        return 0;
      case kFileJobChanged:
        onChangeMade(p, lparam);
        return 0;
      case kAutoNameEnded:
        onAutoNameEnded(p, wparam);
        return 0;
      case kFolderWalkNews:
        onFolderWalkNews(p, lparam);
        return 0;
      default:
        break;
    }
  } catch (...) {
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

void startDispatcher(Plugin& p) {
  // A second start keeps the existing window; after a failed creation the handle is null, so a
  // later call tries again.
  if (p.dispatcher) return;
  HINSTANCE instance = hostWindows().instance;
  WNDCLASSW wc{};
  wc.lpfnWndProc = dispatcherProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);  // fails harmlessly when already registered
  p.dispatcher = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  p.browserContext.dispatcher = p.dispatcher;
}

void stopDispatcher(Plugin& p) {
  if (p.dispatcher) {
    // Once the window is gone no post to it succeeds, and the payloads
    // still queued for it, of whatever kind, belong to no one.
    DestroyWindow(p.dispatcher);
    // The old handle value is still needed here to name the queue being emptied, so it is cleared
    // only afterwards.
    drainPosted(p.dispatcher);
  }
  p.dispatcher = nullptr;
  p.browserContext.dispatcher = nullptr;
  // Windows refuses this while a window of the class exists, and does not do it by itself when a
  // DLL unloads; a class left behind would point to a procedure that is gone.
  UnregisterClassW(kClassName, hostWindows().instance);
}

}  // namespace kestrune
