#include "tree/watcher_win.h"

#include <memory>
#include <mutex>

#include "base/thread_win.h"
#include "plugin/dispatcher_win.h"
#include "plugin/state_win.h"
#include "tree/drives.h"
#include "tree/drives_win.h"

namespace kestrune {

std::atomic<DWORD> watcherInterval{4000};
std::atomic<int> watcherPasses{0};

namespace {

constexpr DWORD kStopWait = 5000;

struct Watcher {
  UniqueHandle stop;
  UniqueHandle thread;
};

Watcher& watcher() {
  static Watcher instance;
  return instance;
}

std::mutex excludeLock;
std::u16string& excludeText() {
  static std::u16string text;
  return text;
}

std::u16string currentExclude() {
  std::lock_guard<std::mutex> hold(excludeLock);
  return excludeText();
}

struct WatcherContext {
  HANDLE stop;
  HWND dispatcher;
};

void watcherMain(void* raw) {
  std::unique_ptr<WatcherContext> context(static_cast<WatcherContext*>(raw));
  std::u16string previous;
  do {
    const DriveSystem system = driveSystem();
    const std::u16string next = watcherSnapshot(system.logicalDrives(), previous, currentExclude(),
                                                [&](const std::u16string& root) { return system.hasMedium(root); });
    bool rebuild = false;
    if (snapshotChanged(previous, next)) {
      rebuild = !previous.empty();  // the first pass only records
      previous = next;
    }
    if (takeLateDriveAnswer()) rebuild = true;  // a slow drive has its label now
    // The rebuild runs on the UI thread, so two builds never overlap.
    if (rebuild) PostMessageW(context->dispatcher, kDrivesChanged, 0, 0);
    ++watcherPasses;
  } while (WaitForSingleObject(context->stop, watcherInterval.load()) == WAIT_TIMEOUT);
}

}  // namespace

void setWatcherExclude(const std::u16string& exclude) {
  std::lock_guard<std::mutex> hold(excludeLock);
  excludeText() = exclude;
}

void startDriveWatcher() {
  Watcher& w = watcher();
  if (w.thread) return;
  w.stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!w.stop) return;
  setWatcherExclude(state().options.exclude);
  watcherPasses = 0;
  auto* context = new WatcherContext{w.stop.get(), state().dispatcher};
  w.thread = startPinnedThread(&watcherMain, context);
  if (!w.thread) {
    delete context;
    w.stop.reset();
  }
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
