// The small wrapper around a pane's list control: the list window it owns
// while a view shows it, the font the library gives it, and the few list
// operations the browser uses.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

#include "host/host_win.h"

namespace kestrune {

class ListControl {
 public:
  // Takes the list window and gives it its styles and the library's font.
  void attach(HWND list, const HostWindows& host);
  // Lets go of the list window (its view is closing).
  void detach();
  HWND window() const { return window_; }
  // Drops the font and asks the library for it again.
  void refreshFont();
  int itemCount() const;
  bool isSelected(int row) const;
  // The first selected row after `row` (-1: from the top), -1 when none:
  // a walk over the selection that does not ask every row.
  int nextSelected(int row) const;
  void select(int row, bool selected);
  // The first row whose rectangle holds the point (client coordinates), -1 none.
  int hitTest(int x, int y) const;
  // Appends a column; `right`: its texts stand at its right edge (sizes).
  void insertColumn(const std::u16string& text, int width, bool right = false);
  // The list now has `count` rows, every one to be drawn anew.
  void showRows(int count);
  void redrawRow(int row);

  bool libraryFont = true;  // ask the library for the list font
  // Called once showRows has given the list its rows (the view puts back
  // what a reload keeps of the selection); empty: nobody asks.
  std::function<void()> rowsShown;

 private:
  HWND window_ = nullptr;
  // The library's font while the list uses it. It stays the library's: a
  // host may share one font between its windows, so the list only stops
  // using it and never deletes it.
  HFONT font_ = nullptr;
  HostWindows host_;
};

}  // namespace kestrune
