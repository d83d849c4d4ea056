// Gathering drive facts from the system for the drive catalogue, without
// letting a dead drive hold the UI thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/system_calls_win.h"

#include "persist/options.h"
#include "tree/drives.h"

namespace kestrune {

// The visible drives, in the system's order. Each drive's free-space and
// volume queries run on a short-lived thread of their own; a drive that has
// not answered within the wait is listed by its root path, as a drive with
// an empty volume name. Sets the process's error mode for failing critical
// errors without a prompt.
std::vector<DriveRecord> enumerateDrives(const Options& options);

// True once after a drive that missed the wait has answered: the watcher
// then asks for a rebuild so that it gets its label.
bool takeLateDriveAnswer();

// The path without its last character names an existing directory. It asks
// the system at once: never on the UI thread for a path that may be a share.
bool folderExists(const std::u16string& path);

// Those of `folders` (each ending in "\\") that are there: each is looked
// for on a short-lived thread of its own, all at once, and the wait is
// bounded as the drives' is. A folder that has not answered within it
// counts as not there; its answer, when it comes, asks the watcher for a
// rebuild (takeLateDriveAnswer), as a late drive's does.
std::vector<std::u16string> reachableFolders(const std::vector<std::u16string>& folders);

}  // namespace kestrune
