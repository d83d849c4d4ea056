// What devhost.exe does in the plugin's view on a person's behalf before it
// runs or takes its screenshot: the clicks and drags a user would make, and
// waiting for what they show. Everything goes through the view's own
// controls, as the user's mouse would.
#pragma once

#include <windows.h>

#include <string>

#include "devhost/devhost.h"

namespace devhost::scenes {

// Sets the layout (the `multiple` key: 0 one list, 1 side by side, 2
// stacked) in the plugin's options file in `pluginFolder`, before the
// plugin loads. False when the file cannot be written.
bool setLayout(const std::wstring& pluginFolder, int multiple);

// Double-clicks the first row of the view's first list whose name column
// reads `name`, as a user would: a song or a position row plays, a folder
// opens. False when no such row shows.
bool activateRow(Host& host, const std::wstring& name);

// Selects every row of the view's first list and drags them with the left
// button onto the tree node titled `node`: a move into that node's folder.
// False when the view, the rows or the node are missing, or the view never
// took the drag.
bool dragAllOntoNode(Host& host, const std::wstring& node);

// Rests the mouse (real input) on the name of the first row of the view's
// first list that reads `name`, or on the longest name there for
// "longest", and runs the loop until a tip shows, for two seconds at most.
// True when a tip of this process showed.
bool restOnName(Host& host, const std::wstring& name);

// Runs the loop until the view's first list shows the playing song's row
// with the blinking playing mark just come on (its icon, the same as that of
// another row of its kind a moment before, now differs from it), or for
// `milliseconds` at most. True when the mark was seen coming on.
bool waitForPlayingMark(Host& host, int milliseconds);

// Writes what the shown view is made of at this DPI into `file`, a line
// each: "dpi <n>", "units <x> <y>" (its dialog base units), "view <width>
// <height>" (its client area), then "<id> <left> <top> <right> <bottom>"
// for each of its visible controls, in its client coordinates. False when
// no view shows or the file cannot be written.
bool writeControls(Host& host, const std::wstring& file);

}  // namespace devhost::scenes
