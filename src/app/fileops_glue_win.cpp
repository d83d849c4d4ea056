#include "app/fileops_glue_win.h"

#include <memory>
#include <vector>

#include "app/dispatcher_win.h"
#include "app/plugin_win.h"
#include "base/thread_win.h"
#include "fileops/fileops.h"
#include "fileops/fileops_win.h"
#include "fileops/rename_win.h"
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

bool twoLists(const Plugin& p) { return p.options.multiple != 0; }

// Handles of workers that have ended are closed, so that a long session
// does not gather them.
void forgetEndedWorkers(std::vector<UniqueHandle>& workers) {
  std::erase_if(workers, [](const UniqueHandle& h) { return WaitForSingleObject(h.get(), 0) == WAIT_OBJECT_0; });
}

// What every file job starts with: the player, the store and the companion
// as they are now.
void fillBase(FileJobBase& job) {
  Plugin& p = plugin();
  job.dispatcher = p.dispatcher;
  job.playingPath = p.tracker.playingPath;
  job.player = PlayerSide{hostWindows(), &p.titlePasses, p.tracker.polledStatus, p.moveSeek};
  job.positions = &p.positions;
  holdCompanion(job, p.companion.api);
}

void fillPanelJob(PanelJob& job) {
  fillBase(job);
  job.messages = RenameMessages{kFileJobDone, kAutoNamed, kAutoNameEnded};
}

// Copies of the pane's qualifying rows for a job; the selected rows that do
// not qualify are deselected.
std::vector<std::unique_ptr<FileEntry>> copyQualifyingRows(BrowserContext& context, int pane) {
  const Pane& source = (*context.panes)[static_cast<std::size_t>(pane)];
  const RowChoice choice = chooseRows(context, pane);
  for (std::int32_t row : choice.deselect) context.view->lists[static_cast<std::size_t>(pane)].select(row, false);
  std::vector<std::unique_ptr<FileEntry>> copies;
  for (std::int32_t row : choice.rows) copies.push_back(copyEntry(*source.visible.at(row)));
  return copies;
}

// Starts a worker and keeps its handle for quit, which waits for it. Room
// comes first: a worker once started must be in the list that quit waits for.
template <typename Job>
void startKept(UniqueHandle (*start)(std::unique_ptr<Job>), std::unique_ptr<Job> job) {
  Plugin& p = plugin();
  forgetEndedWorkers(p.fileWorkers);
  p.fileWorkers.reserve(p.fileWorkers.size() + 1);
  if (UniqueHandle worker = start(std::move(job))) p.fileWorkers.push_back(std::move(worker));
}

}  // namespace

void deleteSelected(int pane) {
  Plugin& p = plugin();
  if (!validPane(pane) || !browserOpen(p)) return;
  BrowserContext& context = browserContext();
  // The shell pumps messages while it works, and a load that ends meanwhile
  // replaces the pane's entries: the job keeps its own copies of what it needs.
  const Pane& source = p.panes[static_cast<std::size_t>(pane)];
  std::vector<DeleteItem> items;
  for (std::int32_t row : chooseRows(context, pane).rows) {
    const FileEntry* e = source.visible.at(row);
    items.push_back({e->path, e->kind});
  }
  const DriveSystem& drives = driveSystem();
  DeleteSetup setup;
  setup.positions = &p.positions;
  setup.roots = drives.logicalDrives();
  setup.answerWait = drives.answerWait;
  deleteItems(items, setup);
  requestRefresh(browserContext());
}

void startMoveCopy(const std::u16string& destination, bool copy, int pane) {
  Plugin& p = plugin();
  if (!validPane(pane) || !browserOpen(p)) return;
  auto job = std::make_unique<MoveCopyJob>();
  job->entries = copyQualifyingRows(browserContext(), pane);
  job->copy = copy;
  job->pane = pane;
  job->generation = p.panes[static_cast<std::size_t>(pane)].generation;
  job->destination = jobDestination(destination);
  job->messages = MoveCopyMessages{kMoveCopyStarted, kMoveCopyEnded};
  fillBase(*job);
  startKept(&startMoveCopyWorker, std::move(job));
}

void createFolder(const std::u16string& path) {
  if (!browserOpen(plugin())) return;
  auto job = std::make_unique<NewFolderJob>();
  fillPanelJob(*job);
  job->path = path;
  startKept(&startNewFolderWorker, std::move(job));
}

void renameItem(const std::u16string& from, const std::u16string& to, bool isFolder) {
  if (!browserOpen(plugin())) return;
  auto job = std::make_unique<RenameJob>();
  fillPanelJob(*job);
  job->from = from;
  job->to = to;
  job->isFolder = isFolder;
  startKept(&startRenameWorker, std::move(job));
}

void startAutoName(int pane) {
  Plugin& p = plugin();
  if (!validPane(pane) || !browserOpen(p)) return;
  auto job = std::make_unique<AutoNameJob>();
  job->entries = copyQualifyingRows(browserContext(), pane);
  fillPanelJob(*job);
  job->pane = pane;
  job->generation = p.panes[static_cast<std::size_t>(pane)].generation;
  job->owner = p.view;
  startKept(&startAutoNameWorker, std::move(job));
}

void onFileJobDone() { requestRefresh(browserContext()); }

void onAutoNamed(LPARAM payload) {
  std::unique_ptr<AutoNamed> done(reinterpret_cast<AutoNamed*>(payload));
  if (!done || !validPane(done->pane)) return;
  Plugin& p = plugin();
  Pane& pane = p.panes[static_cast<std::size_t>(done->pane)];
  // Only while the pane has not reloaded: its rows are the job's then.
  if (pane.generation != done->generation) return;
  FileEntry* e = pane.visible.at(done->row);
  if (!e || e->path != done->oldPath) return;
  e->sortName = done->name;
  e->path = done->newPath;
  if (!p.options.showtitle) e->displayName = done->name;
  showPaneRow(browserContext(), done->pane, done->row);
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

void onAutoNameEnded(WPARAM) {
  // The one-list view updated its rows in place; the two-list views reload,
  // since the other list may show the same folder.
  if (twoLists(plugin())) requestRefresh(browserContext());
}

void discardAutoNamed(LPARAM payload) { delete reinterpret_cast<AutoNamed*>(payload); }

void onMoveCopyStarted(WPARAM wparam) {
  Plugin& p = plugin();
  BrowserContext& context = browserContext();
  for (int pane : movingTextPanes((wparam & 1) != 0, twoLists(p))) showPaneStatusText(context, pane, kMovingText);
}

void onMoveCopyEnded(WPARAM wparam, LPARAM lparam) {
  Plugin& p = plugin();
  const int pane = static_cast<int>(wparam & 1);
  const bool copy = (wparam & kEndedCopyFlag) != 0;
  const bool unchanged = p.panes[static_cast<std::size_t>(pane)].generation == static_cast<std::uint32_t>(lparam);
  if (refreshAfterMoveCopy(copy, twoLists(p), unchanged)) requestRefresh(browserContext());
}

void waitForFileWorkers() {
  // No bound: a worker still running holds position changes that the
  // positions file must get, and the shell's own dialogs (a question about
  // replacing a file) may wait for the user. The workers' player queries are
  // answered meanwhile.
  std::vector<UniqueHandle>& workers = plugin().fileWorkers;
  for (const UniqueHandle& worker : workers) waitPumpingSent(worker.get(), INFINITE);
  workers.clear();
}

}  // namespace kestrune
