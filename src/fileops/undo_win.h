// The undo and the redo of a file change: a file job like any other, on a
// worker of its own, with its progress and its end in the pane's status
// line. Each item goes back (or on again) through the same landing as a move
// or a copy, and is judged by the disk the same way: the replace question
// when an item now stands in its way, its positions only once it is there.
// An item that changed since (another file under its name, or gone) is left
// alone. A deleted item comes back from the Recycle Bin; a copy goes there.
#pragma once

#include "fileops/fileops_win.h"
#include "model/undo.h"

namespace kestrune {

// The worker's body for a job that undoes (redoes) its `taken` change: it
// posts a ChangeMade of what it undid or redid.
void runUndo(MoveCopyJob& job);

}  // namespace kestrune
