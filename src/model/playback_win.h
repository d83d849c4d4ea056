// Play, Enqueue and Enqueue-and-play of a pane's selected rows: the plan of
// model/playback.h sent to the player through the media library.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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

// Songs found by a walk of a folder, each a path in the one-path list form,
// sent in their order by the same play request as a row's path: the first
// with `enqueue` (0 replaces the playlist and plays), the others added.
// UI thread.
void playPathLists(const HostWindows& host, PassThroughCount& passes, const std::vector<std::u16string>& pathLists,
                   std::int32_t enqueue);
// Enqueue and play's start: the player plays its playlist from entry `index`.
void playFromEntry(const HostWindows& host, std::int32_t index);

}  // namespace kestrune
