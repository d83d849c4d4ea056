#include "fileops/rename_win.h"

#include <optional>

#include "base/ascii.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "fileops/autoname.h"
#include "fileops/disk_win.h"
#include "fileops/fileops.h"
#include "fileops/folder_watch_win.h"
#include "fileops/land_win.h"

namespace kestrune {

namespace {

// Codes of the companion's file-change notification for a renamed item.
constexpr std::int32_t kRenamedFile = -5;
constexpr std::int32_t kRenamedFolder = -6;

void post(const PanelJob& job, UINT message, WPARAM wparam, LPARAM lparam) {
  if (job.dispatcher && message) PostMessageW(job.dispatcher, message, wparam, lparam);
}

// Where the item is after the rename: its name as the disk spells it when
// it is under the new name and no longer under the old one (or the two
// names are one file, a change of letter case only), else nothing. A
// letter-case change that the shell reported done but did not make leaves
// the item under its old spelling: nothing was renamed. `was` is the item
// before the call: the new name holding that very file tells it all, with
// no look-up of the old name (a scan of the folder under Wine).
std::optional<std::u16string> renamedOnDisk(const std::u16string& from, const std::u16string& to, const DiskFacts& was) {
  const DiskFacts now = identifiedFacts(to);
  if (!now.present) return std::nullopt;
  const bool same = sameIdentity(was, now);
  if (!same && systemCalls.pathExists(from) && !sameIdentity(identifiedFacts(from), now)) return std::nullopt;
  // The file under a new name carries the name it was given; only a change
  // of letter case may have left the old spelling.
  if (same && !equalsFolded(from, to)) return to;
  std::u16string actual = nameOnDisk(to);
  if (actual == from) return std::nullopt;
  return actual;
}

template <typename Job, void (*Run)(Job&)>
UniqueHandle startWorker(std::unique_ptr<Job> job) {
  return startPinnedThread(Run, std::move(job));
}

}  // namespace

// The folder auto-name renames in, its names listed once and kept up to
// date as the job goes (fileops/folder_watch_win.h), so that no rename
// looks up a free name on the disk.
struct RenameFolder {
  std::u16string path;
  bool listed = false;
  Listing names;
  FolderWatch watch;
};

namespace {

// Whether `to` names an item of its own: the folder's kept names tell, or
// the disk where the folder was not listed.
bool nameTaken(const std::u16string& to, RenameFolder* folder) {
  if (!folder || !folder->listed || !equalsFolded(folderOf(to), folder->path)) return systemCalls.pathExists(to);
  return folder->watch.find(folder->names, lastPart(to)) != nullptr;
}

}  // namespace

std::optional<std::u16string> renameOnDisk(FileJobBase& job, const std::u16string& from, const std::u16string& to,
                                           bool folder, UINT function, HWND owner, NotRenamed& why,
                                           RenameFolder* names) {
  why = NotRenamed::Refused;
  const DiskFacts was = identifiedFacts(from);
  // A rename never replaces another item: some shells (Wine's) move over an
  // existing file without asking, and the file under that name would be
  // lost. The same file under another letter case is no other item.
  if (nameTaken(to, names) && !sameIdentity(was, identifiedFacts(to))) {
    why = NotRenamed::Exists;
    return std::nullopt;
  }
  // The song playing when the item is reached, not when the job was made.
  const PlayingNow now = askPlayingNow(job.player, job.playing, folder ? EntryKind::Folder : EntryKind::Song, from);
  const bool playing = now.plays(from);
  int positionMs = 0;
  if (playing) {
    // The player holds the file it plays: it lets go of it for the rename.
    positionMs = askPlaybackPosition(job.player.host);
    stopPlayer(job.player.host);
  }
  // A stopped playing song whose rename failed stays stopped.
  if (!shellCall(function, from, &to, FOF_ALLOWUNDO, owner)) return std::nullopt;
  const std::optional<std::u16string> renamed = renamedOnDisk(from, to, was);
  if (!renamed) return std::nullopt;
  if (names && names->listed) {
    names->names.remove(lastPart(from));
    names->names.add(Listed{lastPart(*renamed), folder, was.size, was.writeTime});
  }
  if (job.companion && job.companion->fileChanged)
    job.companion->fileChanged(from.c_str(), renamed->c_str(), folder ? kRenamedFolder : kRenamedFile);
  if (playing) {
    resumePlaying(job.player, now, *renamed, positionMs);
    job.playing.path = *renamed;
  }
  // A folder's songs' keys go with it, as they do when the folder moves.
  changeKeys(job, KeyChange{positionKey(from), positionKey(*renamed), {}, folder, false});
  job.touched.push_back(from);
  job.touched.push_back(*renamed);
  recordItem(job, ChangedItem{from, *renamed, folder}, diskFacts(*renamed));
  return renamed;
}

void runNewFolder(NewFolderJob& job) {
  // A folder that exists already, or that cannot be made, is told in the
  // pane's status line with the system's reason.
  if (!CreateDirectoryW(asW(job.path), nullptr)) {
    const DWORD error = GetLastError();
    post(job, job.messages.refused, packPanelRefusal(job.pane, PanelRefusal::FolderNotMade),
         static_cast<LPARAM>(error));
  } else {
    recordItem(job, ChangedItem{{}, job.path, true}, {});
  }
  finishJob(job);
  post(job, job.messages.done, 0, 0);
}

void runRename(RenameJob& job) {
  ComApartment com;
  NotRenamed why = NotRenamed::Refused;
  if (!renameOnDisk(job, job.from, job.to, job.isFolder, FO_MOVE, nullptr, why))
    post(job, job.messages.refused,
         packPanelRefusal(job.pane, why == NotRenamed::Exists ? PanelRefusal::RenameExists : PanelRefusal::RenameRefused),
         0);
  finishJob(job);
  post(job, job.messages.done, 0, 0);
}

void runAutoName(AutoNameJob& job) {
  ComApartment com;
  JobReport report;
  report.verb = JobVerb::AutoName;
  report.pane = job.pane;
  report.total = static_cast<std::int32_t>(job.entries.size());
  report.leftAlone = job.leftAlone;
  std::int32_t at = 0;
  RenameFolder folder;
  for (const std::unique_ptr<FileEntry>& entry : job.entries) {
    // Quit waits for the song under way, no more.
    if (stopAsked(job)) break;
    ++at;
    // Songs only: audio and playlist files.
    if (!entry || entry->kind != EntryKind::Song) {
      ++report.notSongs;
      continue;
    }
    postJobProgress(job, report.verb, job.pane, at, report.total, false);
    const LengthTitle asked = job.player.passes
                                  ? queryLengthTitle(job.player.host.player, entry->path,
                                                     static_cast<std::int32_t>(kAutoNameTitleRoom), *job.player.passes)
                                  : LengthTitle{};
    const std::optional<std::u16string> wanted = autoNamePath(entry->path, asked.title);
    if (!wanted) {
      switch (autoNameSkip(entry->path, asked.title)) {
        case AutoNameSkip::SameName: ++report.sameName; break;
        case AutoNameSkip::TooLong: ++report.tooLong; break;
        default: ++report.noTitle; break;
      }
      continue;
    }
    if (const std::u16string in = folderOf(entry->path); !equalsFolded(in, folder.path)) {
      folder.path = in;
      folder.watch.start(in);
      folder.listed = listFolder(in, folder.names, false);
    }
    NotRenamed why = NotRenamed::Refused;
    const std::optional<std::u16string> renamed =
        renameOnDisk(job, entry->path, *wanted, false, FO_RENAME, job.owner, why, &folder);
    if (!renamed) {
      ++(why == NotRenamed::Exists ? report.exists : report.refused);
      continue;
    }
    ++report.done;
    auto done = std::make_unique<AutoNamed>();
    done->pane = job.pane;
    done->generation = job.generation;
    done->row = entry->row;
    done->oldPath = entry->path;
    done->newPath = *renamed;
    done->name = renamed->substr(renamed->rfind(u'\\') + 1);
    if (job.dispatcher && job.messages.renamed) (void)postOwned(job.dispatcher, job.messages.renamed, 0, std::move(done));
  }
  report.cancelled = report.total - at;
  finishJob(job);
  postJobReport(job, report, job.generation);
  post(job, job.messages.autoNameEnded, static_cast<WPARAM>(job.pane), 0);
}

std::uintptr_t packPanelRefusal(int pane, PanelRefusal why) {
  return static_cast<std::uintptr_t>(pane & 1) | (static_cast<std::uintptr_t>(why) << 1);
}

void unpackPanelRefusal(std::uintptr_t packed, int& pane, PanelRefusal& why) {
  pane = static_cast<int>(packed & 1);
  const auto code = static_cast<std::uint8_t>((packed >> 1) & 3);
  why = code <= static_cast<std::uint8_t>(PanelRefusal::FolderNotMade) ? static_cast<PanelRefusal>(code)
                                                                        : PanelRefusal::RenameRefused;
}

UniqueHandle startNewFolderWorker(std::unique_ptr<NewFolderJob> job) {
  return startWorker<NewFolderJob, runNewFolder>(std::move(job));
}
UniqueHandle startRenameWorker(std::unique_ptr<RenameJob> job) {
  return startWorker<RenameJob, runRename>(std::move(job));
}
UniqueHandle startAutoNameWorker(std::unique_ptr<AutoNameJob> job) {
  return startWorker<AutoNameJob, runAutoName>(std::move(job));
}

}  // namespace kestrune
