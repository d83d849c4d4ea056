// Play, Enqueue and Enqueue-and-play of a pane's selected rows: the plan of
// model/playback.h sent to the player through the media library.
#pragma once

#include <windows.h>

namespace kestrune {

// mode 0 play, 1 enqueue, 2 enqueue and play; UI thread only. Each request
// is sent and answered before the next.
void playEntries(int mode, int paneIndex);

// The list control whose selection playEntries reads for a pane; the browser
// view sets it when it makes the pane's list and clears it (null) with it.
void setPaneListWindow(int paneIndex, HWND list);
HWND paneListWindow(int paneIndex);

// Whether a row of a pane's list control is selected. Tests replace it; the
// default asks the pane's list window and answers false without one.
using IsRowSelectedFn = bool (*)(int pane, int row);
extern IsRowSelectedFn isRowSelected;
bool listRowSelected(int pane, int row);

}  // namespace kestrune
