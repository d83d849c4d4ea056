// The drive watcher: a thread that looks at the drives every 4 seconds and
// tells the UI thread when they changed.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

namespace kestrune {

void startDriveWatcher();
// Stops the watcher; returns promptly even in the middle of its wait.
void stopDriveWatcher();

// The `exclude` text the watcher applies; the tree build keeps it current.
void setWatcherExclude(const std::u16string& exclude);

// Milliseconds between two passes (tests shorten it).
extern std::atomic<DWORD> watcherInterval;
// Passes made since the watcher started, for tests.
extern std::atomic<int> watcherPasses;

}  // namespace kestrune
