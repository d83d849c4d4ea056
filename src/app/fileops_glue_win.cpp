#include "app/fileops_glue_win.h"

#include <memory>
#include <vector>

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "base/system_loops_win.h"
#include "base/thread_win.h"
#include "fileops/clipboard_win.h"
#include "fileops/delete_win.h"
#include "fileops/fileops.h"
#include "fileops/fileops_win.h"
#include "fileops/recycle_bin.h"
#include "fileops/rename_win.h"
#include "model/sorting.h"
#include "positions/positions_file_win.h"
#include "resources/resource_ids.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

bool validPane(int pane) { return pane == 0 || pane == 1; }

// The options page is a view too, but it has no lists to act on.
bool browserOpen(const Plugin& p) { return p.view && GetDlgItem(p.view, IDC_LIST0); }

RowChoice chooseRows(BrowserContext& context, int pane) {
  const Pane& source = (*context.panes)[static_cast<std::size_t>(pane)];
  return qualifyingRows(source.visible, source.dropTargetRow,
                        [&](std::int32_t row) { return paneRowSelected(context, pane, row); });
}

bool twoLists(const Plugin& p) { return p.options.layout != Layout::OneList; }

// Handles of workers that have ended are closed, so that a long session
// does not gather them.
void forgetEndedWorkers(std::vector<UniqueHandle>& workers) {
  std::erase_if(workers, [](const UniqueHandle& h) { return WaitForSingleObject(h.get(), 0) == WAIT_OBJECT_0; });
}

// What every file job starts with: the player, the store and the companion
// as they are now.
void fillBase(Plugin& p, FileJobBase& job) {
  job.dispatcher = p.dispatcher;
  job.owner = p.view;
  job.control = p.fileJobControl;
  job.player = PlayerSide{hostWindows(), &p.titlePasses, p.moveSeek, &p.trackStarts};
  job.positions = &p.positions;
  job.tags = &p.tags;
  job.report = JobMessages{kFileJobProgress, kFileJobReported};
  holdCompanion(job, p.companion.api);
}

void fillPanelJob(Plugin& p, PanelJob& job) {
  fillBase(p, job);
  job.messages = RenameMessages{kFileJobDone, kAutoNamed, kAutoNameEnded, kFileJobRefused};
  // The panel's jobs tell their refusals on the pane whose panel asked.
  job.pane = p.browserContext.view ? p.browserContext.view->panelPane & 1 : 0;
}

// The rows an operation takes: the pane's qualifying rows, less those whose
// names a plain path cannot reach (the call would act on a sibling), which
// the pane's status line counts. The selected rows that do not qualify are
// deselected.
std::vector<const FileEntry*> takenRows(BrowserContext& context, int pane, std::int32_t& refused) {
  const Pane& source = (*context.panes)[static_cast<std::size_t>(pane)];
  const RowChoice choice = chooseRows(context, pane);
  for (std::int32_t row : choice.deselect) context.view->lists[static_cast<std::size_t>(pane)].select(row, false);
  std::vector<const FileEntry*> taken;
  refused = 0;
  for (std::int32_t row : choice.rows) {
    const FileEntry* e = source.visible.at(row);
    if (unreachableByPlainPath(e->path))
      ++refused;
    else
      taken.push_back(e);
  }
  return taken;
}

// Copies of the rows a job takes (the job outlives the pane's entries). The
// refused rows are told in the pane's status line; `reloadFollows`: the
// job's end reloads the pane when it took anything.
std::vector<std::unique_ptr<FileEntry>> copyTakenRows(BrowserContext& context, int pane, bool reloadFollows,
                                                      std::int32_t& refused) {
  std::vector<std::unique_ptr<FileEntry>> copies;
  for (const FileEntry* e : takenRows(context, pane, refused)) copies.push_back(copyEntry(*e));
  if (refused > 0) showPaneNotice(context, pane, unreachableNotice(refused), reloadFollows && !copies.empty());
  return copies;
}

// Starts a worker and keeps its handle for quit, which waits for it. Room
// comes first: a worker once started must be in the list that quit waits for.
template <typename Job>
void startKept(Plugin& p, UniqueHandle (*start)(std::unique_ptr<Job>), std::unique_ptr<Job> job) {
  forgetEndedWorkers(p.fileWorkers);
  p.fileWorkers.reserve(p.fileWorkers.size() + 1);
  if (UniqueHandle worker = start(std::move(job))) p.fileWorkers.push_back(std::move(worker));
}

}  // namespace

void deleteSelected(Plugin& p, int pane) {
  if (!validPane(pane) || !browserOpen(p)) return;
  BrowserContext& context = p.browserContext;
  // The shell pumps messages while it works, and a load that ends meanwhile
  // replaces the pane's entries: the job keeps its own copies of what it needs.
  std::vector<DeleteItem> items;
  std::int32_t refused = 0;
  for (const FileEntry* e : takenRows(context, pane, refused))
    items.push_back({e->path, e->kind, std::uint64_t(e->sizeKiB < 0 ? 0 : e->sizeKiB) << 10});
  // Nothing else to do: no reload to replace the notice. Otherwise the
  // delete's result tells the rows left alone too.
  if (items.empty() && refused > 0) {
    showPaneNotice(context, pane, unreachableNotice(refused), false);
    return;
  }
  JobReport report;
  report.verb = JobVerb::Delete;
  report.pane = pane;
  report.total = static_cast<std::int32_t>(items.size());
  report.leftAlone = refused;
  for (const DeleteItem& item : items)
    if (item.kind == EntryKind::Folder) report.folders = true;
  DeleteSetup setup;
  setup.positions = &p.positions;
  setup.roots = systemCalls.logicalDrives();
  setup.answerWait = systemCalls.driveAnswerWait;
  setup.owner = p.view;
  setup.instance = hostWindows().instance;
  // The shell pumps this thread's messages between its items, which paints
  // the line.
  DWORD lastProgress = 0;
  setup.progress = [&](std::int32_t at, std::int32_t total) {
    const DWORD now = fileOpsCalls.tickCount();
    if (!progressDue(at, now, lastProgress)) return;
    lastProgress = now;
    showPaneNotice(context, pane, jobProgressText(JobVerb::Delete, at, total, report.folders), true);
  };
  DeleteResult result;
  {
    // The question, and the shell's delete, run their own loops on this
    // thread (the shell's its progress).
    SystemLoop loop(SystemLoop::Kind::Dialog, p.view);
    result = deleteItems(items, setup);
    // What the delete took is not what the cache has answers for any more.
    if (!result.declined) {
      std::vector<std::u16string> paths;
      for (const DeleteItem& item : items) paths.push_back(item.path);
      p.tags.forget(foldedOrder(std::move(paths)));
    }
    if (loop.endedByQuit()) return;
  }
  report.done = result.done;
  report.refused = report.total - report.done;
  // A No at the question changed nothing: no reload follows.
  const std::string text = deleteResultText(report, result.forGood, result.declined);
  if (browserOpen(p)) showPaneNotice(context, pane, text, !result.declined);
  if (!result.declined) requestRefresh(context);
}

void startMoveCopy(Plugin& p, const std::u16string& destination, bool copy, int pane) {
  if (!validPane(pane) || !browserOpen(p)) return;
  BrowserContext& context = p.browserContext;
  // A destination folder whose name a plain path cannot reach would take
  // the items into its sibling.
  if (unreachableByPlainPath(jobDestination(destination))) {
    showPaneNotice(context, pane, unreachableNotice(1), false);
    return;
  }
  auto job = std::make_unique<MoveCopyJob>();
  std::int32_t refused = 0;
  job->entries = copyTakenRows(context, pane, refreshAfterMoveCopy(copy, twoLists(p), true), refused);
  // Nothing else to do: no reload to replace the notice.
  if (job->entries.empty() && refused > 0) return;
  job->leftAlone = refused;
  job->copy = copy;
  job->pane = pane;
  job->generation = p.panes[static_cast<std::size_t>(pane)].generation;
  job->destination = jobDestination(destination);
  job->messages = MoveCopyMessages{kMoveCopyStarted, kMoveCopyEnded};
  fillBase(p, *job);
  startKept(p, &startMoveCopyWorker, std::move(job));
}

void createFolder(Plugin& p, const std::u16string& path) {
  if (!browserOpen(p)) return;
  auto job = std::make_unique<NewFolderJob>();
  fillPanelJob(p, *job);
  job->path = path;
  startKept(p, &startNewFolderWorker, std::move(job));
}

void renameItem(Plugin& p, const std::u16string& from, const std::u16string& to, bool isFolder) {
  if (!browserOpen(p)) return;
  if (unreachableByPlainPath(from)) {
    BrowserContext& context = p.browserContext;
    showPaneNotice(context, context.view->panelPane, unreachableNotice(1), false);
    return;
  }
  auto job = std::make_unique<RenameJob>();
  fillPanelJob(p, *job);
  job->from = from;
  job->to = to;
  job->isFolder = isFolder;
  startKept(p, &startRenameWorker, std::move(job));
}

void startAutoName(Plugin& p, int pane) {
  if (!validPane(pane) || !browserOpen(p)) return;
  auto job = std::make_unique<AutoNameJob>();
  std::int32_t refused = 0;
  job->entries = copyTakenRows(p.browserContext, pane, twoLists(p), refused);
  fillPanelJob(p, *job);
  job->pane = pane;
  job->leftAlone = refused;
  job->generation = p.panes[static_cast<std::size_t>(pane)].generation;
  startKept(p, &startAutoNameWorker, std::move(job));
}

void onFileJobDone(Plugin& p) { requestRefresh(p.browserContext); }

void onFileJobRefused(Plugin& p, WPARAM wparam, LPARAM lparam) {
  if (!browserOpen(p)) return;
  int pane = 0;
  PanelRefusal why = PanelRefusal::RenameRefused;
  unpackPanelRefusal(static_cast<std::uintptr_t>(wparam), pane, why);
  // The reload that the job's end asks for keeps the text.
  showPaneNotice(p.browserContext, pane, panelRefusalText(why, static_cast<std::uint32_t>(lparam)), true);
}

void onFileJobProgress(Plugin& p, WPARAM wparam, LPARAM lparam) {
  if (!browserOpen(p)) return;
  const JobProgress progress =
      unpackJobProgress(static_cast<std::uintptr_t>(wparam), static_cast<std::intptr_t>(lparam));
  // A notice, not a passing text: a refresh of the pane meanwhile (a search,
  // a load of another folder in it) shows it again instead of its totals.
  showPaneNotice(p.browserContext, progress.pane,
                 jobProgressText(progress.verb, progress.at, progress.total, progress.folders), true);
}

void onFileJobReported(Plugin& p, LPARAM payload) {
  std::unique_ptr<JobReported> reported = takePosted<JobReported>(payload);
  if (!reported || !browserOpen(p)) return;
  const JobReport& r = reported->report;
  if (!validPane(r.pane)) return;
  bool reloadFollows = twoLists(p);
  if (r.verb == JobVerb::Move || r.verb == JobVerb::Copy) {
    const bool unchanged = p.panes[static_cast<std::size_t>(r.pane)].generation == reported->generation;
    reloadFollows = refreshAfterMoveCopy(r.verb == JobVerb::Copy, twoLists(p), unchanged);
  }
  showPaneNotice(p.browserContext, r.pane, jobResultText(r), reloadFollows);
}

void onAutoNamed(Plugin& p, LPARAM payload) {
  std::unique_ptr<AutoNamed> done = takePosted<AutoNamed>(payload);
  if (!done || !validPane(done->pane)) return;
  Pane& pane = p.panes[static_cast<std::size_t>(done->pane)];
  // Only while the pane has not reloaded: its rows are the job's then.
  if (pane.generation != done->generation) return;
  FileEntry* e = pane.visible.at(done->row);
  if (!e || e->path != done->oldPath) return;
  e->sortName = done->name;
  sortFieldChanged(pane, ColumnId::Name);
  e->path = done->newPath;
  if (!p.options.showSongTitles) e->displayName = done->name;
  showPaneRow(p.browserContext, done->pane, done->row);
  // The song's position rows play the song's file and are searched by its
  // sort name: they take its new path, or a click on one would ask the
  // player for a file that is gone, and its sort name. They show neither, so
  // nothing is redrawn for them.
  for (FileEntry* position : pane.full)
    if (position->isPosition() && position->song == e && position->path == done->oldPath) {
      position->path = done->newPath;
      position->sortName = done->name;
    }
}

void onAutoNameEnded(Plugin& p, WPARAM) {
  // The one-list view updated its rows in place; the two-list views reload,
  // since the other list may show the same folder.
  if (twoLists(p)) requestRefresh(p.browserContext);
}

void onMoveCopyStarted(Plugin& p, WPARAM wparam) {
  BrowserContext& context = p.browserContext;
  for (int pane : movingTextPanes((wparam & 1) != 0, twoLists(p))) showPaneStatusText(context, pane, kMovingText);
}

void onMoveCopyEnded(Plugin& p, WPARAM wparam, LPARAM lparam) {
  const MoveCopyEnd end = unpackMoveCopyEnd(static_cast<std::uintptr_t>(wparam));
  const bool unchanged = p.panes[static_cast<std::size_t>(end.pane)].generation == static_cast<std::uint32_t>(lparam);
  const bool refresh = refreshAfterMoveCopy(end.copy, twoLists(p), unchanged);
  // What the job did, a destination gone among it, came in its report.
  if (refresh) requestRefresh(p.browserContext);
}

void stopFileJobs(Plugin& p) {
  // Each job stops after the item it is on (an open replace question
  // answers Cancel), so that a wait that follows lasts one item's shell
  // call at most.
  p.fileJobControl->stop = true;
}

void waitForFileWorkers(Plugin& p) {
  // Bounded: a shell call can hang on a dead network share for the shell's
  // whole timeout. A worker still running after the wait holds the DLL and
  // its own job; it finishes its item and saves what it changed itself
  // (savePositionsAtQuit). The workers' player queries are answered meanwhile.
  const DWORD start = GetTickCount();
  for (const UniqueHandle& worker : p.fileWorkers) {
    const DWORD waited = GetTickCount() - start;
    waitPumpingSent(worker.get(), waited >= kQuitWaitMs ? 0 : kQuitWaitMs - waited);
  }
  p.fileWorkers.clear();
}

void savePositionsAtQuit(Plugin& p) {
  const std::shared_ptr<FileJobControl> control = p.fileJobControl;
  {
    MutexHold hold(control->saveLock);
    (void)savePositionsFile(p.positionsPath, p.positions);
    control->positionsPath = p.positionsPath;
    control->saved = true;
  }
  // Jobs started after a new start run under a control of their own.
  p.fileJobControl = std::make_shared<FileJobControl>();
}

void copyToClipboard(Plugin& p, int pane, bool cut) {
  if (!validPane(pane) || !browserOpen(p)) return;
  BrowserContext& context = p.browserContext;
  std::int32_t refused = 0;
  std::vector<std::u16string> paths;
  for (const FileEntry* e : takenRows(context, pane, refused)) paths.push_back(e->path);
  if (paths.empty()) {
    if (refused > 0) showPaneNotice(context, pane, unreachableNotice(refused), false);
    return;
  }
  if (!putFilesOnClipboard(p.view, paths, cut)) {
    showPaneNotice(context, pane, utf8Text(IDS_CLIPBOARD_BUSY), false);
    return;
  }
  std::string notice = clipboardNotice(static_cast<std::int32_t>(paths.size()), cut);
  if (refused > 0) notice += "; " + unreachableNotice(refused);
  showPaneNotice(context, pane, notice, false);
}

}  // namespace kestrune

