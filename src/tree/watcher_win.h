// The drive watcher: a thread that looks at the drives every 4 seconds and
// tells the UI thread, by a posted message, when they changed.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "base/handles_win.h"

namespace kestrune {

constexpr DWORD kWatcherPeriod = 4000;

struct DriveWatcher {
  struct Shared;  // what the thread and the UI thread share
  std::shared_ptr<Shared> shared;
  UniqueHandle thread;
};

// Starts the watcher: its first pass only records the drives; a later pass
// that sees them changed posts `message` to `target`. `period` is the wait
// between passes (tests shorten it).
void startDriveWatcher(DriveWatcher& watcher, HWND target, UINT message, const std::u16string& exclude,
                       DWORD period = kWatcherPeriod);
// Stops the watcher; returns promptly even in the middle of its wait.
void stopDriveWatcher(DriveWatcher& watcher);
// The `excludedDrives` text the watcher applies; the tree build keeps it current.
void setWatcherExclude(DriveWatcher& watcher, const std::u16string& exclude);
// Passes made since the watcher started, for tests.
int watcherPasses(const DriveWatcher& watcher);

}  // namespace kestrune
