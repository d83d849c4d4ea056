// Gathering drive facts from the system for the drive catalogue, without
// letting a dead drive hold the UI thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "persist/options.h"
#include "tree/drives.h"

namespace kestrune {

// The system calls behind the catalogue and the watcher; tests replace them
// to stand for drives that Wine cannot fake.
// The longest the UI thread waits for the drives' answers in all.
constexpr DWORD kDriveAnswerWait = 2000;

struct DriveSystem {
  std::vector<std::u16string> (*logicalDrives)();
  std::int32_t (*driveType)(const std::u16string& root);
  bool (*hasMedium)(const std::u16string& root);  // the free-space query succeeds
  bool (*volumeName)(const std::u16string& root, std::u16string& name);  // room for 15 characters
  DWORD answerWait = kDriveAnswerWait;
};
DriveSystem& driveSystem();
DriveSystem realDriveSystem();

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
