// The dispatcher: a message-only window on the UI thread. Other threads post
// to it; it also carries the UI thread's periodic timers.
#pragma once

#include <windows.h>

#include "model/loader_win.h"

namespace kestrune {

// Messages posted to the dispatcher. A payload in lparam, when there is one,
// is posted owned (base/posted_win.h): its handler takes it, and the
// dispatcher's end frees what no handler took.
enum DispatcherMessage : UINT {
  kDrivesChanged = WM_APP + 1,
  kLoadEnumerated = WM_APP + 2,  // a folder load's entries
  kLoadUpdates = WM_APP + 3,     // a batch of its completed fields
  kLoadEnded = WM_APP + 4,       // the load has nothing more to give (its id, no payload)
  // A move or copy worker started or ended; no payload (MoveCopyMessages).
  kMoveCopyStarted = WM_APP + 5,
  kMoveCopyEnded = WM_APP + 6,
  // A new folder or a rename ended: reload the panes (no payload).
  kFileJobDone = WM_APP + 7,
  // Auto-name renamed a song (an AutoNamed payload), and ended (wparam the pane).
  kAutoNamed = WM_APP + 8,
  kAutoNameEnded = WM_APP + 9,
  // How far a folder load's listing has got (wparam the names, lparam its id).
  kLoadProgress = WM_APP + 10,
  // How far a file job has got (wparam packed by packJobProgress, lparam
  // the job's items), and what it did (a JobReported payload).
  kFileJobProgress = WM_APP + 11,
  kFileJobReported = WM_APP + 12,
  // A new folder or a rename ended with a refusal (wparam the pane, lparam
  // the reason); the reload follows with kFileJobDone.
  kFileJobRefused = WM_APP + 13,
  // What a file job changed, or what an undo or a redo did (a ChangeMade).
  kFileJobChanged = WM_APP + 14,
  // Play folder and Enqueue folder: what the walk found (a FolderWalkNews).
  kFolderWalkNews = WM_APP + 60,
};
constexpr LoadMessages kLoadMessages{kLoadEnumerated, kLoadUpdates, kLoadEnded, kLoadProgress};

enum DispatcherTimer : UINT_PTR {
  kPlayingPollTimer = 1,
  kSeekRetryTimer = 2,
};

struct Plugin;

// The dispatcher is the plugin's `dispatcher`, handed to the browser's
// context too.
void startDispatcher(Plugin& p);
void stopDispatcher(Plugin& p);

}  // namespace kestrune
