// The file operations as the browser asks for them (through the plugin's
// owner object): jobs built from the pane and its list's selection, the
// workers' messages turned into status text and refresh requests, and
// quit's wait for the workers still running.
#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

struct Plugin;

// Delete and move/copy. Both do nothing while no browser view is open.
void deleteSelected(Plugin& p, int pane);
void startMoveCopy(Plugin& p, const std::u16string& destination, bool copy, int pane);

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

// Puts the pane's qualifying rows on the clipboard as a file list, to be
// copied or (cut) moved by whoever pastes them, and says so.
void copyToClipboard(Plugin& p, int pane, bool cut);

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
