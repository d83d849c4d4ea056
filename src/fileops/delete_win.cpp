// Deleting to the Recycle Bin, on the UI thread.
#include <atomic>
#include <memory>
#include <new>

#include "base/thread_win.h"
#include "fileops/fileops.h"
#include "fileops/fileops_win.h"
#include "fileops/shell_win.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

// ---- whether other drives hold a copy of a deleted song ----

// One drive's existence checks, shared by the thread that makes them and the
// UI thread that waits for them (which may stop waiting first).
struct DriveProbe {
  std::vector<std::u16string> paths;
  std::vector<char> found;
  UniqueHandle done{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

// The thread's own reference: the probe outlives a wait that gave up on it.
void probeMain(std::shared_ptr<DriveProbe>& holder) {
  DriveProbe& probe = *holder;
  for (std::size_t i = 0; i < probe.paths.size(); ++i) probe.found[i] = systemCalls.pathExists(probe.paths[i]);
  SetEvent(probe.done.get());
}

// For each path, whether its positions are still wanted elsewhere: another
// present drive holds a file of the same key, or could not say so in time (a
// dead network drive never hangs the UI thread; it keeps the positions).
std::vector<bool> copiesElsewhere(const std::vector<std::u16string>& paths, const DeleteSetup& setup) {
  std::vector<bool> wanted(paths.size(), false);
  std::vector<std::shared_ptr<DriveProbe>> probes(setup.roots.size());
  std::vector<std::vector<std::size_t>> asked(setup.roots.size());  // for each drive, the paths it answers for
  try {
    for (std::size_t p = 0; p < paths.size(); ++p)
      for (const OtherCopy& c : otherDriveCopies(paths[p], setup.roots)) {
        if (!probes[c.root]) probes[c.root] = std::make_shared<DriveProbe>();
        probes[c.root]->paths.push_back(c.path);
        asked[c.root].push_back(p);
      }
  } catch (const std::bad_alloc&) {
    return std::vector<bool>(paths.size(), true);
  }
  std::vector<bool> started(probes.size(), false);
  for (std::size_t r = 0; r < probes.size(); ++r) {
    if (!probes[r]) continue;
    probes[r]->found.assign(probes[r]->paths.size(), 0);
    if (!probes[r]->done) continue;
    std::unique_ptr<std::shared_ptr<DriveProbe>> holder;
    try {
      holder = std::make_unique<std::shared_ptr<DriveProbe>>(probes[r]);
    } catch (const std::bad_alloc&) {
      continue;
    }
    if (UniqueHandle thread = startPinnedThread(&probeMain, std::move(holder))) started[r] = true;
  }
  // Every drive answers in parallel; the wait is bounded in all.
  const DWORD start = GetTickCount();
  for (std::size_t r = 0; r < probes.size(); ++r) {
    if (!started[r]) continue;
    const DWORD elapsed = GetTickCount() - start;
    waitPumpingSent(probes[r]->done.get(), elapsed >= setup.answerWait ? 0 : setup.answerWait - elapsed);
  }
  for (std::size_t r = 0; r < probes.size(); ++r) {
    if (!probes[r]) continue;
    const bool answered = started[r] && WaitForSingleObject(probes[r]->done.get(), 0) == WAIT_OBJECT_0;
    for (std::size_t i = 0; i < asked[r].size(); ++i)
      if (!answered || probes[r]->found[i]) wanted[asked[r][i]] = true;
  }
  return wanted;
}

}  // namespace

int deleteItems(const std::vector<DeleteItem>& items, const DeleteSetup& setup) {
  std::vector<std::u16string> deleted;
  const auto total = static_cast<std::int32_t>(items.size());
  std::int32_t at = 0;
  for (const DeleteItem& item : items) {
    if (setup.progress) setup.progress(++at, total);
    if (shellCall(FO_DELETE, item.path, nullptr, FOF_ALLOWUNDO | FOF_NOCONFIRMATION)) deleted.push_back(item.path);
  }
  if (!setup.positions || deleted.empty()) return static_cast<int>(deleted.size());
  const std::vector<bool> wanted = copiesElsewhere(deleted, setup);
  for (std::size_t i = 0; i < deleted.size(); ++i) {
    const std::u16string key = positionKey(deleted[i]);
    if (!key.empty() && !wanted[i]) setup.positions->remove(key);
  }
  return static_cast<int>(deleted.size());
}

}  // namespace kestrune
