// The undo and the redo of a file change: a file job like any other, on a
// worker of its own, with its progress and its end in the pane's status
// line. Each item goes back (or on again) through the same landing as a move
// or a copy, and is judged by the disk the same way: the replace question
// when an item now stands in its way, its positions only once it is there.
// An item that changed since (another file under its name, or gone) is left
// alone. A deleted item comes back from the Recycle Bin; a copy goes there.
#pragma once

#include <memory>

#include "base/handles_win.h"
#include "fileops/fileops_win.h"
#include "model/undo.h"

namespace kestrune {

struct UndoJob : MoveCopyJob {
  Change taken;  // the change to undo, or to redo
  bool redo = false;
};

// Starts the worker; no handle (and the job is freed) when the thread could
// not be started. The worker posts a ChangeMade of what it undid or redid.
UniqueHandle startUndoWorker(std::unique_ptr<UndoJob> job);
// The worker's body, on the calling thread.
void runUndo(UndoJob& job);

}  // namespace kestrune
