/*
 * Keeps a dialog page usable when its window is smaller than the size it started with. The
 * starting client size becomes a canvas, and one offset into it drives the scroll bars, the child
 * windows and the anchored controls. Start must run first, since it records the canvas and the
 * anchored places; each size change then goes through resize and keepAnchored. Scroll messages
 * become a clamped target offset that scrollTo applies.
 */
#include "dialogs/page_scroll_win.h"

#include <algorithm>

namespace kestrune {

namespace {

constexpr int kLinePixels = 16;  // a scroll bar's arrow, a third of a wheel's notch

// The inner max keeps the upper bound from going below 0, which std::clamp requires. Canvas 600,
// visible 400: 250 becomes 200; visible 700: 0.
int clampTo(int value, int canvas, int visible) { return std::clamp(value, 0, std::max(0, canvas - visible)); }

SIZE clientSize(HWND page) {
  RECT rc{};
  GetClientRect(page, &rc);
  return SIZE{rc.right, rc.bottom};
}

// Edges count 0 to 3 from the highest hex digit: 0x101 anchors edges 1 and 3, top and bottom.
bool anchoredEdge(std::int32_t anchors, int edge) { return ((anchors >> (12 - 4 * edge)) & 0xF) != 0; }

}  // namespace

void PageScroll::start(HWND page, const LayoutRow* anchored, int count) {
  canvas_ = clientSize(page);
  at_ = POINT{0, 0};
  anchoredCount_ = 0;
  for (int i = 0; anchored && i < count && anchoredCount_ < kMaxAnchored; ++i) {
    HWND control = GetDlgItem(page, anchored[i].id);
    if (!control) continue;
    Anchored& a = anchored_[anchoredCount_++];
    a.id = anchored[i].id;
    a.anchors = anchored[i].anchors;
    GetWindowRect(control, &a.place);
    // The offset is still 0 here, so page coordinates are canvas coordinates.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&a.place), 2);
  }
}

bool PageScroll::resize(HWND page) {
  if (resizing_) return false;
  if (canvas_.cx <= 0 || canvas_.cy <= 0) return true;
  resizing_ = true;
  // Twice: a bar shown for one direction takes room from the other.
  for (int pass = 0; pass < 2; ++pass) {
    const SIZE visible = clientSize(page);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes both ends, hence the 1 less; once nPage covers the whole range, Windows
    // hides the bar.
    info.nMax = canvas_.cx - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(visible.cx, 0));
    info.nPos = clampTo(at_.x, canvas_.cx, visible.cx);
    SetScrollInfo(page, SB_HORZ, &info, TRUE);
    info.nMax = canvas_.cy - 1;
    info.nPage = static_cast<UINT>(std::max<LONG>(visible.cy, 0));
    info.nPos = clampTo(at_.y, canvas_.cy, visible.cy);
    SetScrollInfo(page, SB_VERT, &info, TRUE);
  }
  const SIZE visible = clientSize(page);
  // Where the page grew past the canvas's end, the clamp lowers the offset and the controls move
  // back with it.
  scrollTo(page, clampTo(at_.x, canvas_.cx, visible.cx), clampTo(at_.y, canvas_.cy, visible.cy));
  resizing_ = false;
  return true;
}

// Where the library's layout puts the anchored controls, for a page as large
// as the canvas or the page, whichever is larger, then moved with the canvas.
void PageScroll::keepAnchored(HWND page) {
  const SIZE visible = clientSize(page);
  if (visible.cx >= canvas_.cx && visible.cy >= canvas_.cy) return;  // it fits: the library's layout stands
  const LONG width = std::max(visible.cx, canvas_.cx), height = std::max(visible.cy, canvas_.cy);
  for (std::size_t i = 0; i < anchoredCount_; ++i) {
    const Anchored& a = anchored_[i];
    HWND control = GetDlgItem(page, a.id);
    if (!control) continue;
    const LONG edges[4] = {a.place.left, a.place.top, a.place.right, a.place.bottom};
    // An extent is 0 in a direction where the canvas does not fit. Page 700 wide, canvas 600:
    // edges anchored to the right move by 100.
    const LONG extents[4] = {width - canvas_.cx, height - canvas_.cy, width - canvas_.cx, height - canvas_.cy};
    LONG at[4];
    for (int e = 0; e < 4; ++e) at[e] = edges[e] + (anchoredEdge(a.anchors, e) ? extents[e] : 0);
    SetWindowPos(control, nullptr, at[0] - at_.x, at[1] - at_.y, at[2] - at[0], at[3] - at[1],
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void PageScroll::scrollTo(HWND page, int x, int y) {
  if (x == at_.x && y == at_.y) return;
  // Old minus new: going from 0 to 48 shifts the content up by 48.
  const int dx = at_.x - x, dy = at_.y - y;
  at_ = POINT{x, y};
  SetScrollPos(page, SB_HORZ, x, TRUE);
  SetScrollPos(page, SB_VERT, y, TRUE);
  ScrollWindowEx(page, dx, dy, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

bool PageScroll::onScroll(HWND page, UINT message, WPARAM wparam) {
  if (message != WM_VSCROLL && message != WM_HSCROLL && message != WM_MOUSEWHEEL) return false;
  const SIZE visible = clientSize(page);
  const bool vertical = message != WM_HSCROLL;
  const int pageSize = vertical ? visible.cy : visible.cx;
  int to = vertical ? at_.y : at_.x;
  if (message == WM_MOUSEWHEEL) {
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    const int notches = GET_WHEEL_DELTA_WPARAM(wparam) / WHEEL_DELTA;
    // A notch towards the user is -1, so at 3 lines the offset grows by 48.
    to -= lines == WHEEL_PAGESCROLL ? notches * pageSize : notches * static_cast<int>(lines) * kLinePixels;
  } else {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(page, vertical ? SB_VERT : SB_HORZ, &info);
    switch (LOWORD(wparam)) {
      case SB_LINEUP: to -= kLinePixels; break;
      case SB_LINEDOWN: to += kLinePixels; break;
      case SB_PAGEUP: to -= pageSize; break;
      case SB_PAGEDOWN: to += pageSize; break;
      case SB_THUMBTRACK:
      // The message itself carries only 16 bits of the position; nTrackPos has all 32.
      case SB_THUMBPOSITION: to = info.nTrackPos; break;
      case SB_TOP: to = 0; break;
      // Past the last valid offset; the clamp below brings it back.
      case SB_BOTTOM: to = vertical ? canvas_.cy : canvas_.cx; break;
      default: return true;
    }
  }
  if (vertical)
    scrollTo(page, at_.x, clampTo(to, canvas_.cy, visible.cy));
  else
    scrollTo(page, clampTo(to, canvas_.cx, visible.cx), at_.y);
  return true;
}

}  // namespace kestrune
