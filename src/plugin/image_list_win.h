// The image list of the list rows: the shell's system list of small icons
// with the position and playing icons appended, or a built-in list.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace kestrune {

// A seam for tests: the shell call that gives the system image list.
using SystemImageListFn = HIMAGELIST (*)();
extern SystemImageListFn systemSmallImageList;

void buildListImageList();
void releaseListImageList();

}  // namespace kestrune
