// The file operations as the browser's actions: jobs built from the pane and
// its list's selection, the workers' messages turned into status text and
// refresh requests, and quit's wait for the workers still running.
#pragma once

#include <windows.h>

#include <string>

namespace kestrune {

// BrowserActions::deleteSelected and ::startMoveCopy. Both do nothing while
// no browser view is open.
void deleteSelected(int pane);
void startMoveCopy(const std::u16string& destination, bool copy, int pane);

// BrowserActions::createFolder, ::rename and ::startAutoName: the inline
// panel's file operations and auto-name, each on a worker of its own.
void createFolder(const std::u16string& path);
void renameItem(const std::u16string& from, const std::u16string& to, bool isFolder);
void startAutoName(int pane);

// The dispatcher's handlers of a worker's messages.
void onMoveCopyStarted(WPARAM wparam);
void onMoveCopyEnded(WPARAM wparam, LPARAM lparam);
void onFileJobDone();
void onAutoNamed(LPARAM payload);
void onAutoNameEnded(WPARAM pane);
// Frees an auto-name payload that never reached its handler.
void discardAutoNamed(LPARAM payload);

// Quit: returns once every move or copy worker has ended, answering the
// messages they send meanwhile, so that their position changes reach the
// positions file.
void waitForFileWorkers();
// Asks every running file job to stop after the item it is on (quit).
void stopFileJobs();

}  // namespace kestrune
