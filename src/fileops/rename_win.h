// The file operations of the inline panel and of auto-name, each on a worker
// thread of its own so that the UI thread never waits for the disk: a new
// folder, a rename that keeps the item's song positions and its playback,
// and auto-name, which renames songs after the player's formatted titles.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "base/posted_win.h"
#include "fileops/fileops.h"
#include "fileops/shell_win.h"
#include "model/entry.h"
#include "positions/positions.h"

namespace kestrune {

// What the workers tell the dispatcher. `done` carries no payload: the job
// ended and the panes want a reload. `renamed` carries an AutoNamed, posted
// owned (base/posted_win.h); `autoNameEnded` carries the job's pane in wparam.
struct RenameMessages {
  UINT done = 0;
  UINT renamed = 0;
  UINT autoNameEnded = 0;
  // A new folder or a rename did nothing: wparam packPanelRefusal, lparam
  // the system's error of a folder not made. Posted before `done`.
  UINT refused = 0;
};
std::uintptr_t packPanelRefusal(int pane, PanelRefusal why);
void unpackPanelRefusal(std::uintptr_t packed, int& pane, PanelRefusal& why);

// A job of the panel or of auto-name: a file job that reports with these
// messages.
struct PanelJob : FileJobBase {
  RenameMessages messages;
  int pane = 0;  // the pane whose panel or menu asked
};

struct NewFolderJob : PanelJob {
  std::u16string path;
};

struct RenameJob : PanelJob {
  std::u16string from;
  std::u16string to;
  bool isFolder = false;
};

struct AutoNameJob : PanelJob {
  std::uint32_t generation = 0;  // of the pane when the job was made
  std::vector<std::unique_ptr<FileEntry>> entries;  // copies, owned by the job
};

// A song that auto-name renamed: the UI thread updates its row in place
// while the pane has not reloaded since the job was made.
struct AutoNamed : PostedOf<AutoNamed> {
  int pane = 0;
  std::uint32_t generation = 0;
  std::int32_t row = 0;
  std::u16string oldPath;
  std::u16string newPath;
  std::u16string name;  // the title and the extension
};

// Why a rename did nothing.
enum class NotRenamed { Exists, Refused };
// A folder's names kept up to date while a job renames in it.
struct RenameFolder;
// Renames one item through the shell (`function` FO_RENAME or FO_MOVE),
// keeping its positions and its playback, and never onto another item. The
// item's new path as the disk spells it, or nothing when another item has
// the name, the shell failed, was aborted or left the item where it was.
// With `names`, whether the new name is free is told by those names.
std::optional<std::u16string> renameOnDisk(FileJobBase& job, const std::u16string& from, const std::u16string& to,
                                           bool folder, UINT function, HWND owner, NotRenamed& why,
                                           RenameFolder* names = nullptr);

// Each starts its worker on the job; no handle (and the job is freed) when
// the thread could not be started.
UniqueHandle startNewFolderWorker(std::unique_ptr<NewFolderJob> job);
UniqueHandle startRenameWorker(std::unique_ptr<RenameJob> job);
UniqueHandle startAutoNameWorker(std::unique_ptr<AutoNameJob> job);

// The workers' bodies, on the calling thread (tests and the benchmark run
// them directly).
void runNewFolder(NewFolderJob& job);
void runRename(RenameJob& job);
void runAutoName(AutoNameJob& job);

}  // namespace kestrune
