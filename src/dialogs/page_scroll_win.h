// A page that the library's content area shows smaller than its template
// (a 640 x 480 screen, a small library window) scrolls: its controls keep
// their places on a canvas the size of the template, and the page's scroll
// bars and the mouse wheel move the canvas under the visible part. The controls anchored to the bottom edge (the links) stay at the
// canvas's bottom edge while it does not fit; while it fits, the library's
// layout places them as before.
#pragma once

#include <windows.h>

#include <array>

#include "host/records.h"

namespace kestrune {

class PageScroll {
 public:
  // At the page's start, its client area as the template made it: the
  // canvas. `anchored`: the page's layout table (its rows' anchors say
  // which edges keep their distance from the canvas's right and bottom).
  void start(HWND page, const LayoutRow* anchored, int count);
  // A size change: the scroll bars shown where the canvas does not fit and
  // the canvas moved back where the page grew. The library's layout
  // follows, then keepAnchored. False for the size change that showing a
  // bar makes inside this one, which lays nothing out.
  bool resize(HWND page);
  // The anchored controls kept on the canvas while it does not fit.
  void keepAnchored(HWND page);
  // WM_VSCROLL, WM_HSCROLL and WM_MOUSEWHEEL; false for other messages.
  bool onScroll(HWND page, UINT message, WPARAM wparam);

 private:
  void scrollTo(HWND page, int x, int y);

  struct Anchored {
    int id;
    std::int32_t anchors;
    RECT place;  // on the canvas
  };
  static constexpr std::size_t kMaxAnchored = 8;
  SIZE canvas_{};
  POINT at_{};  // the canvas's point at the page's top left corner
  std::array<Anchored, kMaxAnchored> anchored_{};
  std::size_t anchoredCount_ = 0;
  bool resizing_ = false;  // showing a scroll bar sends the page a size change of its own
};

}  // namespace kestrune
