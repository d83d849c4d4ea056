#include "tree/watcher_win.h"

#include <atomic>

#include "base/mutex.h"
#include "base/thread_win.h"
#include "tree/drives.h"
#include "tree/drives_win.h"

namespace kestrune {

struct DriveWatcher::Shared {
  UniqueHandle stop{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HWND target = nullptr;
  UINT message = 0;
  DWORD period = kWatcherPeriod;
  std::atomic<int> passes{0};
  Mutex lock;
  std::u16string excludedDrives;  // under the lock

  std::u16string currentExclude() {
    MutexHold hold(lock);
    return excludedDrives;
  }
};

namespace {

constexpr DWORD kStopWait = 5000;

// The thread's own reference: the shared state outlives a stop that gave up
// waiting for it.
void watcherMain(std::shared_ptr<DriveWatcher::Shared>& holder) {
  DriveWatcher::Shared& w = *holder;
  std::u16string previous;
  do {
    const SystemCalls system = systemCalls;
    const std::u16string next = watcherSnapshot(system.logicalDrives(), previous, w.currentExclude(),
                                                [&](const std::u16string& root) { return system.hasMedium(root); });
    bool rebuild = false;
    if (snapshotChanged(previous, next)) {
      rebuild = !previous.empty();  // the first pass only records
      previous = next;
    }
    if (takeLateDriveAnswer()) rebuild = true;  // a slow drive has its label now
    // The rebuild runs on the UI thread, so two builds never overlap.
    if (rebuild) PostMessageW(w.target, w.message, 0, 0);
    ++w.passes;
  } while (WaitForSingleObject(w.stop.get(), w.period) == WAIT_TIMEOUT);
}

}  // namespace

void setWatcherExclude(DriveWatcher& watcher, const std::u16string& exclude) {
  if (!watcher.shared) return;
  MutexHold hold(watcher.shared->lock);
  watcher.shared->excludedDrives = exclude;
}

void startDriveWatcher(DriveWatcher& watcher, HWND target, UINT message, const std::u16string& exclude,
                       DWORD period) {
  if (watcher.thread) return;
  auto shared = std::make_shared<DriveWatcher::Shared>();
  if (!shared->stop) return;
  shared->target = target;
  shared->message = message;
  shared->period = period;
  shared->excludedDrives = exclude;
  watcher.thread = startPinnedThread(&watcherMain, std::make_unique<std::shared_ptr<DriveWatcher::Shared>>(shared));
  if (!watcher.thread) return;
  watcher.shared = std::move(shared);
}

void stopDriveWatcher(DriveWatcher& watcher) {
  if (!watcher.thread) return;
  SetEvent(watcher.shared->stop.get());
  // The thread holds its own reference on the DLL and on the shared state,
  // so if it is slow to end it still ends safely after this returns.
  (void)waitPumpingSent(watcher.thread.get(), kStopWait);
  watcher.thread.reset();
  watcher.shared.reset();
}

int watcherPasses(const DriveWatcher& watcher) { return watcher.shared ? watcher.shared->passes.load() : 0; }

}  // namespace kestrune
