// A folder's names as a file job keeps them while it runs: listed once as
// the job starts, then kept up to date from the changes the folder reports
// (the job's own and other programs' alike). So a name that another program
// puts there during the job is known before an item lands on it, with no
// look-up of the disk per item: under Wine a look-up of a name that is not
// there reads the whole folder. Where the folder reports no changes (some
// shares), each name the set lacks is looked up on the disk instead.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "base/handles_win.h"
#include "fileops/landing.h"

namespace kestrune {

// Opens `folder` for the reports of its changes (fileOpsCalls.watchFolder):
// a directory handle for overlapped reads, or none.
HANDLE systemWatchFolder(const std::u16string& folder);

class FolderWatch {
 public:
  FolderWatch() = default;
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;
  ~FolderWatch();

  // Starts watching `folder` (no final separator, as the disk spells it).
  // Start it before the folder is listed, so that no change falls between.
  void start(const std::u16string& folder);
  bool watching() const { return pending_; }
  // The item of `name` in `names` (the listing of the folder), brought up to
  // date first; where the folder is not watched, a name the listing lacks is
  // looked up on the disk.
  const Listed* find(Listing& names, std::u16string_view name);

 private:
  void catchUp(Listing& names);
  void take(Listing& names, DWORD bytes);
  bool issue();
  void stop();

  std::u16string folder_;
  UniqueHandle directory_;
  UniqueHandle event_;
  OVERLAPPED overlapped_{};
  std::unique_ptr<DWORD[]> buffer_;  // FILE_NOTIFY_INFORMATION records, DWORD aligned
  bool pending_ = false;             // a read is under way: the folder is watched
};

}  // namespace kestrune
