// The small wrapper around a pane's list control: its window, the font the
// library gives it, and the few list operations the browser uses.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "base/handles_win.h"

namespace kestrune {

struct ListControl {
  HWND window = nullptr;
  // The library's font while the list uses it. It stays the library's: a
  // host may share one font between its windows, so the list only stops
  // using it and never deletes it.
  HFONT font = nullptr;
  bool libraryFont = true;  // ask the library for the list font
  HWND library = nullptr;

  // Takes the list window (none detaches) and gives it its styles and font.
  void attach(HWND list);
  void refreshFont();
  int itemCount() const;
  bool isSelected(int row) const;
  // The first row whose rectangle holds the point (client coordinates), -1 none.
  int hitTest(int x, int y) const;
  void insertColumn(const std::u16string& text, int width);
};

}  // namespace kestrune
