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
