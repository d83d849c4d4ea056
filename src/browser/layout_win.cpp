// The view's layout on a size change: the host's anchor functions for the
// one-list view, the hand layout of the two-list views.
#include "browser/view_parts_win.h"

namespace kestrune {

namespace {

void place(HWND dialog, const ControlPlace& p) {
  if (HWND control = GetDlgItem(dialog, p.id))
    SetWindowPos(control, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void layoutView(BrowserContext& context, HWND dialog, WPARAM sizeType, LPARAM size) {
  // A minimised window has no useful client size, so the last cx and cy stay stored.
  if (sizeType == SIZE_MINIMIZED) return;
  BrowserView& v = *context.view;
  v.cx = LOWORD(size);
  v.cy = HIWORD(size);
  // The panel's table goes first in every layout: stackedLayout places IDC_PANEL_LINE again while
  // the panel is open, and that later place has to win.
  if (v.layout) v.layout(dialog, v.tableB.data(), static_cast<int>(v.tableB.size()));
  switch (context.options->layout) {
    case Layout::OneList:
      if (v.layout) v.layout(dialog, v.tableA.data(), static_cast<int>(v.tableA.size()));
      // Table A has just anchored the list to the bottom edge, so the height that leaves room for
      // the panel must be set after it. SWP_NOMOVE makes the zero position ignored.
      if (v.panelOpen)
        if (HWND list = GetDlgItem(dialog, IDC_LIST0)) {
          const ControlSize s = oneListLayout(v.cx, v.cy, true);
          SetWindowPos(list, nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      break;
    case Layout::SideBySide:
      for (const ControlPlace& p : sideBySideLayout(v.cx, v.cy, v.panelOpen)) place(dialog, p);
      break;
    default:
      for (const ControlPlace& p : stackedLayout(v.cx, v.cy, v.panelOpen)) place(dialog, p);
      break;
  }
}

}  // namespace kestrune
