// The small wrapper around a pane's list control: its window, the font the
// library gives it, and the few list operations the browser uses.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "base/handles_win.h"

namespace kestrune {

struct FontTraits {
  static HFONT none() { return nullptr; }
  static bool valid(HFONT f) { return f != nullptr; }
  static void close(HFONT f) { DeleteObject(f); }
};
using UniqueFont = Unique<HFONT, FontTraits>;

struct ListControl {
  HWND window = nullptr;
  UniqueFont font;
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
