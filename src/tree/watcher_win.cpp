#include "tree/watcher_win.h"

#include <windows.h>

#include "base/thread_win.h"

namespace kestrune {

namespace {

constexpr DWORD kPassInterval = 4000;
constexpr DWORD kStopWait = 5000;

struct Watcher {
  UniqueHandle stop;
  UniqueHandle thread;
};

Watcher& watcher() {
  static Watcher instance;
  return instance;
}

void watcherMain(void* context) {
  HANDLE stop = static_cast<HANDLE>(context);
  while (WaitForSingleObject(stop, kPassInterval) == WAIT_TIMEOUT) {
    // One pass over the drives.
  }
}

}  // namespace

void startDriveWatcher() {
  Watcher& w = watcher();
  if (w.thread) return;
  w.stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!w.stop) return;
  w.thread = startPinnedThread(&watcherMain, w.stop.get());
  if (!w.thread) w.stop.reset();
}

void stopDriveWatcher() {
  Watcher& w = watcher();
  if (!w.thread) return;
  SetEvent(w.stop.get());
  // The thread holds its own reference on the DLL, so if it is slow to end it
  // still ends safely after this returns; its stop event stays open for it.
  if (waitPumpingSent(w.thread.get(), kStopWait)) {
    w.stop.reset();
  } else {
    (void)w.stop.release();
  }
  w.thread.reset();
}

}  // namespace kestrune
