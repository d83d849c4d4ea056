// The file operations as the browser asks for them (through the plugin's
// owner object): jobs built from the pane and its list's selection, the
// workers' messages turned into status text and refresh requests, and
// quit's wait for the workers still running.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "browser/view_win.h"
#include "fileops/fileops_win.h"
#include "model/undo.h"

namespace kestrune {

struct Plugin;

// Delete (to the bin, or for good after a yes) and move/copy. Both do
// nothing while no browser view is open.
void deleteSelected(Plugin& p, int pane, bool forGood);
void startMoveCopy(Plugin& p, const std::u16string& destination, bool copy, int pane);
// Pastes the file list on the clipboard into `folder` (empty: the pane's
// own), as a copy or, when the list says so, a move: the job of a drop.
void pasteFiles(Plugin& p, int pane, const std::u16string& folder);
// Undoes (redoes) a file change on a worker; false when it could not start.
bool startFileUndo(Plugin& p, int pane, Change&& change, bool redo);

// The inline panel's file operations and auto-name, each on a worker of
// its own.
void createFolder(Plugin& p, const std::u16string& path);
void renameItem(Plugin& p, const std::u16string& from, const std::u16string& to, bool isFolder);
void startAutoName(Plugin& p, int pane);

// The dispatcher's handlers of a worker's messages.
void onMoveCopyStarted(Plugin& p, WPARAM wparam);
void onMoveCopyEnded(Plugin& p, WPARAM wparam, LPARAM lparam);
void onFileJobDone(Plugin& p);
void onFileJobRefused(Plugin& p, WPARAM wparam, LPARAM lparam);
void onFileJobProgress(Plugin& p, WPARAM wparam, LPARAM lparam);
void onFileJobReported(Plugin& p, LPARAM payload);
void onAutoNamed(Plugin& p, LPARAM payload);
void onAutoNameEnded(Plugin& p, WPARAM pane);
// A job's change for the undo list, or an undo's (redo's) end.
void onChangeMade(Plugin& p, LPARAM payload);

// Puts the pane's qualifying rows on the clipboard as a file list, to be
// copied or (cut) moved by whoever pastes them, and says so.
void copyToClipboard(Plugin& p, int pane, bool cut);

// ---- what the app's glue of the file jobs shares ----
bool validPane(int pane);
// A browser view, not the options page, is open.
bool browserOpen(const Plugin& p);
// The pane's qualifying rows, less those whose names a plain path cannot
// reach (the call would act on a sibling), which `refused` counts; the
// selected rows that do not qualify are deselected.
std::vector<const FileEntry*> takenRows(BrowserContext& context, int pane, std::int32_t& refused);
// Starts a move (the job's `copy` false) or a copy of the job's entries
// into `destination` on a worker, the source pane `pane`, kept for quit.
void startMoveCopyJob(Plugin& p, int pane, const std::u16string& destination, std::unique_ptr<MoveCopyJob> job);

// Quit: returns once every file worker has ended, or after kQuitWaitMs,
// answering the messages they send meanwhile.
constexpr DWORD kQuitWaitMs = 2000;
void waitForFileWorkers(Plugin& p);
// Quit's save of the positions file. A worker that outlived the wait saves
// its own changes after it, under the same atomic replace.
void savePositionsAtQuit(Plugin& p);
// Asks every running file job to stop after the item it is on (quit).
void stopFileJobs(Plugin& p);

}  // namespace kestrune
