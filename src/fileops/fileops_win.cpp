#include "fileops/fileops_win.h"

#include <objbase.h>

#include <atomic>
#include <new>

#include "base/ascii.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "fileops/disk_win.h"
#include "fileops/fileops.h"
#include "fileops/land_win.h"
#include "fileops/shell_win.h"
#include "fileops/undo_win.h"
#include "positions/positions_file_win.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

// ---- the worker ----

// A folder that meets a folder of its name: both trees, below `source`
// and below the folder of its name at the destination.
bool listTrees(const MoveCopyJob& job, const std::u16string& source, const Listed& there, Listing& from,
               Listing& into) {
  return listFolder(source, from, true) && listFolder(job.onDisk + u'\\' + there.name, into, true);
}

// Reads the destination once: its spelling on disk (the positions' keys),
// its items, and how many of the job's names will meet an item there (the
// question counts them, those inside folders that will merge too). False
// when it cannot be read: nothing lands where the job cannot see what is
// there.
bool readDestination(MoveCopyJob& job) {
  // "D:" alone names the drive's current folder, not its root.
  job.onDisk = job.destination.size() == 2 ? job.destination : diskSpelling(job.destination);
  job.watch.start(job.onDisk);
  if (!listFolder(job.onDisk, job.there, false)) return false;
  for (const std::unique_ptr<FileEntry>& entry : job.entries) {
    if (!entry || equalsFolded(folderOf(entry->path), job.destination)) continue;
    const Listed* there = job.there.find(lastPart(entry->path));
    if (!there || there->folder != (entry->kind == EntryKind::Folder)) continue;
    if (!there->folder) {
      ++job.conflicts;
      continue;
    }
    Listing from, into;
    if (!listTrees(job, entry->path, *there, from, into)) continue;
    for (const Listed& item : from.items()) {
      const Listed* inside = into.find(item.name);
      if (!item.folder && inside && !inside->folder) ++job.conflicts;
    }
  }
  return true;
}

ItemOutcome moveOrCopyEntry(MoveCopyJob& job, const FileEntry& entry, bool readable) {
  const std::u16string& source = entry.path;
  // The shell moves an item into a folder that is not there under the
  // folder's name, as a file: the destination is looked at before each item.
  const bool inPlace = alreadyInFolder(source, job.destination);
  // A move into the folder the item is already in is no move; a copy there
  // would be one onto itself, unless pasted: then it is a copy of another name.
  if (inPlace && !(job.pasted && job.copy)) return ItemOutcome::AlreadyThere;
  if (!folderExists(job.destination + u'\\')) return ItemOutcome::DestinationGone;
  if (!readable) return ItemOutcome::Unreadable;
  const LandingSite site{job.onDisk, job.there, &job.watch};
  const bool folder = entry.kind == EntryKind::Folder;
  const std::u16string name = inPlace ? copyName(lastPart(source), folder, job.there) : lastPart(source);
  return landItem(job, source, entry.kind, site, name);
}

void post(const MoveCopyJob& job, UINT message, WPARAM wparam, LPARAM lparam) {
  if (job.dispatcher && message) PostMessageW(job.dispatcher, message, wparam, lparam);
}

}  // namespace

ListedCalls<FileOpsCalls> fileOpsCalls{FileOpsCalls{askReplaceByDialog, GetTickCount, systemDiskFacts, systemListFolder,
                                                                     systemWatchFolder}};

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

void changeKeys(FileJobBase& job, const KeyChange& change) {
  if (!job.positions || job.undoing) return;
  applyKeyChange(*job.positions, change, &job.change.positions);
  job.positionsChanged = true;
}

void recordItem(FileJobBase& job, ChangedItem item, const DiskFacts& now) {
  if (job.undoing) return;
  item.size = now.size;
  item.writeTime = now.writeTime;
  item.edits = static_cast<std::uint32_t>(job.change.positions.size() - job.editsTaken);
  job.editsTaken = job.change.positions.size();
  try {
    job.change.items.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    forgetEdits(job);  // the item stands; it cannot be undone
  }
}

void forgetEdits(FileJobBase& job) {
  std::vector<PositionEdit>& edits = job.change.positions;
  edits.erase(edits.begin() + static_cast<std::ptrdiff_t>(job.editsTaken), edits.end());
}

std::uint64_t fileTimeNow() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  return (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

void finishJob(FileJobBase& job) {
  if (job.tags && !job.touched.empty()) job.tags->forget(foldedOrder(std::move(job.touched)));
  if (job.dispatcher && job.report.changed && !job.change.items.empty()) {
    try {
      auto made = std::make_unique<ChangeMade>(std::move(job.change));
      (void)postOwned(job.dispatcher, job.report.changed, 0, std::move(made));
    } catch (const std::bad_alloc&) {
      // The change stands; it cannot be undone.
    }
  }
  if (!job.positionsChanged || !job.control || !job.positions) return;
  // After quit's save, the job's own changes would be lost with the process.
  MutexHold hold(job.control->saveLock);
  if (job.control->saved) (void)savePositionsFile(job.control->positionsPath, *job.positions);
}

void runMoveCopy(MoveCopyJob& job) {
  if (job.undo) return runUndo(job);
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
  for (const std::unique_ptr<FileEntry>& entry : job.entries) {
    if (entry && job.pasted) entry->kind = diskFacts(entry->path).folder ? EntryKind::Folder : EntryKind::Other;
    if (entry && entry->kind == EntryKind::Folder) report.folders = true;
  }
  const bool readable = !folderExists(job.destination + u'\\') || readDestination(job);
  std::int32_t at = 0;
  for (std::size_t i = 0; i < job.entries.size(); ++i) {
    // Quit waits for the item under way, no more.
    if (stopAsked(job)) break;
    ++at;
    const FileEntry* entry = job.entries[i].get();
    if (!entry) {
      ++report.refused;
      continue;
    }
    postJobProgress(job, report.verb, job.pane, at, report.total, report.folders);
    const ItemOutcome outcome = moveOrCopyEntry(job, *entry, readable);
    if (outcome == ItemOutcome::Done) ++end.done;
    if (outcome == ItemOutcome::CancelRest) {
      --at;  // the item asked about is one of those cancelled
      break;
    }
    if (outcome == ItemOutcome::DestinationGone) {
      end.destinationGone = true;
      break;
    }
    countOutcome(report, outcome);
  }
  report.done = end.done;
  report.destinationGone = end.destinationGone;
  if (!end.destinationGone) report.cancelled = report.total - at;
  finishJob(job);
  postJobReport(job, report, job.generation);
  post(job, job.messages.ended, static_cast<WPARAM>(packMoveCopyEnd(end)), static_cast<LPARAM>(job.generation));
}

UniqueHandle startMoveCopyWorker(std::unique_ptr<MoveCopyJob> job) {
  return startPinnedThread(&runMoveCopy, std::move(job));
}

}  // namespace kestrune
