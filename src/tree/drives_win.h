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

// The path without its last character names an existing directory.
bool folderExists(const std::u16string& path);

}  // namespace kestrune
