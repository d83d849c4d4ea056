// The drive watcher: a thread that looks at the drives every 4 seconds and
// tells the UI thread when they changed.
#pragma once

namespace kestrune {

void startDriveWatcher();
// Stops the watcher; returns promptly even in the middle of its wait.
void stopDriveWatcher();

}  // namespace kestrune
