// Delete, move and copy through the shell's file operation. Delete runs on
// the UI thread and holds it while the shell works; a move or a copy runs on
// a worker thread of its own, on a job that holds copies of everything it
// needs, and talks to the UI thread only by posting to the dispatcher.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "base/mutex.h"
#include "base/posted_win.h"
#include "base/system_calls_win.h"
#include "host/host_win.h"
#include "host/pass_through.h"
#include "host/records.h"
#include "fileops/fileops.h"
#include "fileops/folder_watch_win.h"
#include "fileops/landing.h"
#include "model/entry.h"
#include "model/tag_cache.h"
#include "model/undo.h"
#include "positions/positions.h"

namespace kestrune {

// What the running file jobs share with the plugin: quit asks them to stop
// after the item each is on (an open replace question answers Cancel), and
// waits for them only so long. Quit's save of the positions file and a job
// that outlived that wait take turns under `saveLock`: once quit has
// `saved`, a job that changed the store writes the file itself as it ends.
struct FileJobControl {
  std::atomic<bool> stop{false};
  Mutex saveLock;
  bool saved = false;
  std::u16string positionsPath;
};

// The question before an item would replace `existing`, another item of its
// name at the destination; owned by `owner`, from the module `instance`.
struct ReplaceQuestion {
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  std::u16string existing;
  DiskFacts there;          // the item there
  DiskFacts coming;         // the item that would take its place
  std::int32_t others = 0;  // the job's conflicts after this one
  const FileJobControl* control = nullptr;  // its stop answers Cancel
  bool forAll = false;      // set by the answer: it holds for the others too
};

// The file jobs' entries of the calls that tests replace (the shell's calls
// are the system table's): a person who answers the replace question.
struct FileOpsCalls {
  ReplaceAnswer (*askReplace)(ReplaceQuestion& question);
  // The clock that spaces a job's progress posts (milliseconds).
  decltype(&GetTickCount) tickCount;
  // What the disk holds (fileops/disk_win.h): an item's facts and a listing.
  DiskFacts (*facts)(const std::u16string& path, bool identity);
  bool (*list)(const std::u16string& folder, Listing& out, bool tree);
  // A folder opened for the reports of its changes (fileops/folder_watch_win.h).
  HANDLE (*watchFolder)(const std::u16string& folder);
};
extern ListedCalls<FileOpsCalls> fileOpsCalls;

// ---- move and copy (worker thread) ----
// What the worker posts to the dispatcher, no payload: `started` (wparam 1
// for a copy) before its first shell call, `ended` (wparam: the job's
// MoveCopyEnd packed; lparam: the source pane's load generation at the
// start) after its last.
struct MoveCopyMessages {
  UINT started = 0;
  UINT ended = 0;
};

// How long the resume of a moved playing song asks the player to seek while
// it answers that it cannot yet, and how long it waits between two tries.
struct SeekRetry {
  DWORD giveUpMs = 5000;
  DWORD retryMs = 50;
};

// The player as a worker reaches it.
struct PlayerSide {
  HostWindows host;
  PassThroughCount* passes = nullptr;
  SeekRetry seek;
  // How many songs the player has started (the tracker counts them): while
  // it stays, the player's song is the one a job asked for last.
  const std::atomic<std::uint32_t>* trackStarts = nullptr;
};

// What the player was doing when a worker reached an item: asked then, not
// when the job was made, since the player moves on (or is stopped) while a
// long job runs.
struct PlayingNow {
  int status = 0;       // 1 playing, 0 stopped, other values paused; asked only when it plays the item
  std::u16string path;  // the player's current song, stopped or not
  bool plays(const std::u16string& item) const { return !path.empty() && item == path; }
};
// The player's song as a job last asked for it. Each question is a message
// across threads (about a millisecond under Wine): the job asks again only
// once the player has started another song since, or a second has passed.
struct PlayingWatch {
  bool known = false;
  std::u16string path;
  std::uint32_t starts = 0;
  DWORD askedAt = 0;
};
// What the player does as the worker reaches `item`, of `kind`: its current
// song, and only when that is the item, asked afresh with whether it plays.
// A folder is never the player's song, and asks nothing.
PlayingNow askPlayingNow(const PlayerSide& player, PlayingWatch& watch, EntryKind kind, const std::u16string& item);

// What a file job posts about its progress and its end, no payload and a
// JobReported payload (base/posted_win.h): 0 where it posts nothing.
struct JobMessages {
  UINT progress = 0;  // wparam packJobProgress, lparam the job's items
  UINT reported = 0;
  UINT changed = 0;   // a ChangeMade payload
};

// A job's end, posted owned to the dispatcher.
struct JobReported : PostedOf<JobReported> {
  JobReport report;
  std::uint32_t generation = 0;  // of the job's pane when the job was made
};

// What a job changed, for the undo list, posted owned to the dispatcher as
// it ends; or what an undo (redo) of a change could undo (redo), with why
// the rest could not be.
struct ChangeMade : PostedOf<ChangeMade> {
  explicit ChangeMade(Change&& made) : change(std::move(made)) {}
  Change change;
  int pane = 0;
  bool undo = false;  // an undo or a redo...
  bool redo = false;  // ... and which
  JobReport report;
  std::uint32_t leftAlone = 0;  // songs and items that changed since
};

// What every file job shares: where it reports, the player, the store, the
// view that owns its questions, the control that quit stops it by, and the
// companion with a module reference of the job's own.
struct FileJobBase {
  HWND dispatcher = nullptr;
  HWND owner = nullptr;  // the browser view: the shell's dialogs and questions belong to it
  std::shared_ptr<FileJobControl> control;
  PlayerSide player;
  PositionStore* positions = nullptr;
  CompanionApi* companion = nullptr;
  UniqueModule companionModule;  // held while the job holds `companion`
  JobMessages report;
  std::int32_t leftAlone = 0;    // rows not taken: a plain path cannot reach their names
  DWORD lastProgress = 0;        // when the job last posted its progress
  TagCache* tags = nullptr;      // forgets what the job wrote, renamed or removed
  std::vector<std::u16string> touched;  // those paths, each with what is below it
  PlayingWatch playing;
  bool positionsChanged = false;
  // What the job did, item by item, for the undo list (its maker sets the
  // kind): posted as the job ends.
  Change change;
  std::size_t editsTaken = 0;  // the change's edits that belong to its items
  // An undo: the items' positions go back by the change's own edits, not
  // with the items, and nothing is recorded.
  bool undoing = false;
};
// The end of every job: the tag cache forgets what the job touched, a job
// that outlived quit's wait writes the positions file itself, and what the
// job changed is posted for the undo list.
void finishJob(FileJobBase& job);
// The job's key change, its edits kept for the item it is part of.
void changeKeys(FileJobBase& job, const KeyChange& change);
// An item the job did, with the edits made since the last one, and the
// facts of the file where it is now.
void recordItem(FileJobBase& job, ChangedItem item, const DiskFacts& now);
// The edits made since the last item belong to none: that item was not done.
void forgetEdits(FileJobBase& job);
// The system's time now, as a file time.
std::uint64_t fileTimeNow();
// Posts the job's progress on item `at` of `total` when one is due (the
// first item, then a few times a second).
void postJobProgress(FileJobBase& job, JobVerb verb, int pane, std::int32_t at, std::int32_t total, bool folders);
// Posts what the job did.
void postJobReport(const FileJobBase& job, const JobReport& report, std::uint32_t generation);
// Gives the job its own reference on the module that holds the companion's
// functions, so that the companion stays loaded while the worker may call it;
// without one the job does without the companion.
void holdCompanion(FileJobBase& job, CompanionApi* companion);

struct MoveCopyJob : FileJobBase {
  bool copy = false;
  int pane = 0;
  std::uint32_t generation = 0;   // of the source pane when the job was made
  std::u16string destination;     // as jobDestination() leaves it
  std::vector<std::unique_ptr<FileEntry>> entries;  // copies, owned by the job
  MoveCopyMessages messages;
  // What the worker reads of the destination as it starts:
  std::u16string onDisk;          // the destination as the disk spells it
  Listing there;                  // its items, kept up to date as items land
  FolderWatch watch;              // and as other programs change them
  std::int32_t conflicts = 0;     // the job's names that meet an item there, still to come
  int answerForAll = -1;          // a ReplaceAnswer the person gave for the rest; -1 none
  // A paste: each item's kind is read from the disk on the worker (the UI
  // thread never waits for it), and an item pasted into its own folder is
  // copied under the name Explorer gives a copy.
  bool pasted = false;
  // An undo (or a redo) of a file change: the worker runs runUndo instead
  // (fileops/undo_win.h), on the change taken from the undo list.
  bool undo = false;
  bool redo = false;
  Change taken;
};

// Whether a job has been asked to stop.
bool stopAsked(const FileJobBase& job);

// The replace question as a dialog of the plugin's own (a message box's
// Yes, No and Cancel), which also answers Cancel once the job is asked to
// stop or its owner has gone.
ReplaceAnswer askReplaceByDialog(ReplaceQuestion& question);

// Starts the worker on the job; no handle (and the job is freed) when the
// thread could not be started.
UniqueHandle startMoveCopyWorker(std::unique_ptr<MoveCopyJob> job);

// The worker's body, on the calling thread (tests and the benchmark run it
// directly).
void runMoveCopy(MoveCopyJob& job);

}  // namespace kestrune
