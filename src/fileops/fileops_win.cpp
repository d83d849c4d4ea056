#include "fileops/fileops_win.h"

#include <objbase.h>

#include <atomic>
#include <new>

#include "base/limits.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "fileops/fileops.h"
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

// ---- the worker ----

void transferPositions(MoveCopyJob& job, const FileEntry& entry) {
  if (!job.positions) return;
  const PositionTransfer t = positionTransfer(entry.kind, entry.path, job.destination, job.copy);
  if (t.oldKey.empty() || t.newKey.empty()) return;
  PositionStore& store = *job.positions;
  if (t.tree) {
    if (t.copy)
      store.copyTree(t.oldKey, t.newKey);
    else
      store.moveTree(t.oldKey, t.newKey);
  } else if (t.copy) {
    store.copy(t.oldKey, t.newKey);
  } else {
    store.move(t.oldKey, t.newKey);
  }
}

// What became of one item.
enum class ItemOutcome { Done, Exists, Refused, TooLong, AlreadyThere, CancelRest, DestinationGone };

ItemOutcome moveOrCopyEntry(MoveCopyJob& job, const FileEntry& entry) {
  const std::u16string& source = entry.path;
  // A move into the folder the item is already in is no move.
  if (!job.copy && alreadyInFolder(source, job.destination)) return ItemOutcome::AlreadyThere;
  // The shell moves an item into a folder that is not there under the
  // folder's name, as a file: the destination is looked at before each item.
  const std::u16string to = shellDestination(job.destination);
  if (!folderExists(job.destination + u'\\')) return ItemOutcome::DestinationGone;
  const std::u16string newPath = landingPath(job.destination, source);
  // Windows cannot reach an item past its path limit (Wine's shell would
  // make it all the same): it is left where it is.
  if (newPath.size() > kMaxPath) return ItemOutcome::TooLong;
  // Wine's shell replaces an item of the same name without asking, and the
  // replaced file is not in the bin: the person is asked first, whatever the
  // shell would do. The same file under another spelling is no other item.
  FILEOP_FLAGS flags = FOF_ALLOWUNDO;
  bool replacing = false;
  if (systemCalls.pathExists(newPath) && !sameFile(source, newPath)) {
    ReplaceQuestion question{job.owner, job.player.host.instance, newPath, job.control.get()};
    switch (fileOpsCalls.askReplace(question)) {
      case ReplaceAnswer::Replace:
        flags |= FOF_NOCONFIRMATION;  // asked once already
        replacing = true;
        break;
      case ReplaceAnswer::Skip:
        return ItemOutcome::Exists;
      case ReplaceAnswer::CancelRest:
        return ItemOutcome::CancelRest;
    }
  }
  // The song playing when the item is reached, not when the job was made.
  const PlayingNow now = job.copy ? PlayingNow{} : askPlayingNow(job.player, entry.kind, source);
  const bool playing = now.plays(source);
  const int positionMs = playing ? askPlaybackPosition(job.player.host) : 0;
  // The player holds the playing file open: it is copied, and the source
  // removed once the player has moved on to the copy.
  if (!shellCall(job.copy || playing ? FO_COPY : FO_MOVE, source, &to, flags)) return ItemOutcome::Refused;
  // The shell also reports success for an item it did not carry out (the
  // source had gone, the person kept the file that was there): what
  // happened is read from the disk. A copy is there at the destination; a
  // move is there and its source is gone.
  if (!systemCalls.pathExists(newPath)) return ItemOutcome::Refused;
  if (!job.copy && !playing && systemCalls.pathExists(source)) return ItemOutcome::Refused;
  if (!job.copy && job.companion && job.companion->fileChanged)
    job.companion->fileChanged(source.c_str(), job.destination.c_str(), static_cast<std::int32_t>(entry.kind));
  // The replaced file is gone, and its positions with it: the item that
  // took its place has its own, or none.
  if (replacing && entry.kind != EntryKind::Folder && job.positions) {
    const std::u16string replacedKey = positionKey(newPath);
    if (!replacedKey.empty()) job.positions->remove(replacedKey);
  }
  transferPositions(job, entry);
  if (!playing) return ItemOutcome::Done;
  resumePlaying(job.player, now, newPath, positionMs);
  // Removed for good, not to the bin: the copy is the song now. Never when
  // the copy is the source itself under another name.
  if (!sameFile(source, newPath)) shellCall(FO_DELETE, source, nullptr, FOF_NOCONFIRMATION);
  return ItemOutcome::Done;
}

void post(const MoveCopyJob& job, UINT message, WPARAM wparam, LPARAM lparam) {
  if (job.dispatcher && message) PostMessageW(job.dispatcher, message, wparam, lparam);
}

}  // namespace

ListedCalls<FileOpsCalls> fileOpsCalls{FileOpsCalls{askReplaceByDialog, GetTickCount}};

void postJobProgress(FileJobBase& job, JobVerb verb, int pane, std::int32_t at, std::int32_t total, bool folders) {
  if (!job.dispatcher || !job.report.progress) return;
  const DWORD now = fileOpsCalls.tickCount();
  if (!progressDue(at, now, job.lastProgress)) return;
  job.lastProgress = now;
  const JobProgress progress{verb, pane, folders, at, total};
  PostMessageW(job.dispatcher, job.report.progress, static_cast<WPARAM>(packJobProgress(progress)),
               static_cast<LPARAM>(total));
}

void postJobReport(const FileJobBase& job, const JobReport& report, std::uint32_t generation) {
  if (!job.dispatcher || !job.report.reported) return;
  try {
    auto payload = std::make_unique<JobReported>();
    payload->report = report;
    payload->generation = generation;
    (void)postOwned(job.dispatcher, job.report.reported, 0, std::move(payload));
  } catch (const std::bad_alloc&) {
    // The end message that follows still reloads the panes.
  }
}

bool stopAsked(const FileJobBase& job) { return job.control && job.control->stop.load(); }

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

void holdCompanion(FileJobBase& job, CompanionApi* companion) {
  job.companion = nullptr;
  job.companionModule.reset();
  if (!companion || !companion->fileChanged) return;
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(companion->fileChanged),
                          &module))
    return;
  job.companionModule.reset(module);
  job.companion = companion;
}

void runMoveCopy(MoveCopyJob& job) {
  // The shell's file operation wants COM on its thread.
  ComApartment com;
  post(job, job.messages.started, job.copy ? 1 : 0, 0);
  MoveCopyEnd end;
  end.pane = job.pane;
  end.copy = job.copy;
  JobReport report;
  report.verb = job.copy ? JobVerb::Copy : JobVerb::Move;
  report.pane = job.pane;
  report.total = static_cast<std::int32_t>(job.entries.size());
  report.leftAlone = job.leftAlone;
  for (const std::unique_ptr<FileEntry>& entry : job.entries)
    if (entry && entry->kind == EntryKind::Folder) report.folders = true;
  std::int32_t at = 0;
  for (const std::unique_ptr<FileEntry>& entry : job.entries) {
    // Quit waits for the item under way, no more.
    if (stopAsked(job)) break;
    ++at;
    if (!entry) {
      ++report.refused;
      continue;
    }
    postJobProgress(job, report.verb, job.pane, at, report.total, report.folders);
    const ItemOutcome outcome = moveOrCopyEntry(job, *entry);
    if (outcome == ItemOutcome::Done) ++end.done;
    if (outcome == ItemOutcome::Exists) ++report.exists;
    if (outcome == ItemOutcome::Refused) ++report.refused;
    if (outcome == ItemOutcome::TooLong) ++report.tooLong;
    if (outcome == ItemOutcome::AlreadyThere) ++report.alreadyThere;
    if (outcome == ItemOutcome::CancelRest) {
      --at;  // the item asked about is one of those cancelled
      break;
    }
    if (outcome == ItemOutcome::DestinationGone) {
      end.destinationGone = true;
      break;
    }
  }
  report.done = end.done;
  report.destinationGone = end.destinationGone;
  if (!end.destinationGone) report.cancelled = report.total - at;
  postJobReport(job, report, job.generation);
  post(job, job.messages.ended, static_cast<WPARAM>(packMoveCopyEnd(end)), static_cast<LPARAM>(job.generation));
}

UniqueHandle startMoveCopyWorker(std::unique_ptr<MoveCopyJob> job) {
  return startPinnedThread(&runMoveCopy, std::move(job));
}

}  // namespace kestrune
