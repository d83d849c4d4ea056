// Play, Enqueue and Enqueue-and-play of a pane's selected rows: the plan of
// model/playback.h sent to the player through the media library.
#pragma once

#include <windows.h>

#include "host/host_win.h"
#include "host/pass_through.h"
#include "model/pane.h"
#include "model/playback.h"

namespace kestrune {

// UI thread only. `selected`
// tells whether a row of the pane's list is selected. Each request is sent
// and answered before the next.
void playEntries(const HostWindows& host, PassThroughCount& passes, const Pane& pane, const RowSelectedFn& selected,
                 PlayMode mode);

}  // namespace kestrune
