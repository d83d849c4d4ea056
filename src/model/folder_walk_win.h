// Play folder and Enqueue folder on a worker thread: the walk of
// model/folder_walk.h over the real disk, its songs handed to the UI
// thread in batches as they are found (the first at once, so that Play
// starts while the walk goes on), how far it has got every quarter of a
// second, and its end. The thread never touches the plugin's state; every
// message carries the walk's id, and a walk that a newer one replaced, or
// that quit stopped, ends at its next folder.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/posted_win.h"
#include "base/system_calls_win.h"
#include "host/pass_through.h"
#include "model/folder_walk.h"

namespace kestrune {

// The walk that counts: the id of the one running now, 0 for none.
struct WalkToken {
  std::atomic<std::uint32_t> current{0};
};

struct FolderWalkSetup {
  std::u16string folder;  // ends in "\"
  WalkFilter filter;      // the lists' audio and video filters
  HWND player = nullptr;  // asked about file types it alone knows
  PassThroughCount* passes = nullptr;
  HWND target = nullptr;
  UINT message = 0;  // what it posts to the target, a FolderWalkNews each
  std::shared_ptr<WalkToken> token;
  std::uint32_t id = 0;
};

// What a walk posts, in order: the songs found since its last post, in the
// walk's order and each in the one-path list form; how many it has found
// in all, and whether that is worth telling (a quarter of a second since it
// last was); and, in its last post, that it has ended and what it counted.
struct FolderWalkNews final : PostedOf<FolderWalkNews> {
  std::uint32_t id = 0;
  std::vector<std::u16string> pathLists;
  std::int64_t found = 0;
  bool progress = false;
  bool ended = false;
  WalkCounts counts;
};

// Starts the walk; false when no thread could be had.
bool startFolderWalk(FolderWalkSetup setup);

// The clock the walk's progress and batches are timed by, which tests
// replace. Listed with the system calls.
struct FolderWalkCalls {
  DWORD(WINAPI* tickCount)();
};
extern ListedCalls<FolderWalkCalls> folderWalkCalls;

constexpr DWORD kWalkProgressEveryMs = 250;
constexpr DWORD kWalkBatchEveryMs = 100;
constexpr std::size_t kWalkBatchSongs = 256;

}  // namespace kestrune
