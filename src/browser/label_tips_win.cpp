// The list view's label tips, made here since Wine's list view has none: a
// name that its column cuts short (drawn with "...") shows whole in a tip
// laid over it, once the mouse has rested on it for the system's hover
// time. The tip goes when the mouse moves to another row, leaves the list,
// presses a button or scrolls, and when the rows change.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "base/text_win.h"
#include "browser/view_parts_win.h"

namespace kestrune {

namespace {

// A name wider than its label less this much on either side is drawn cut
// (the list's own margins, and a little more, so that no cut name is
// missed); the list starts the name's text this far into the label.
constexpr int kLabelMargin = 6;
constexpr int kTextOffset = 2;

// The tip's one tool, the list it shows names of.
TTTOOLINFOW toolOf(HWND list) {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = list;
  tool.uId = 1;
  return tool;
}

// The view's tooltip, made the first time a tip shows: a tracking tip that
// the mouse passes through (layered and transparent, which hit testing
// passes by), so that the list under it goes on taking the mouse's moves
// and clicks.
HWND tipWindow(BrowserContext& context, HWND list) {
  BrowserView& v = *context.view;
  HWND view = GetParent(list);
  if (v.tipWindow && IsWindow(v.tipWindow) && v.tipView == view) return v.tipWindow;
  if (v.tipWindow && IsWindow(v.tipWindow)) DestroyWindow(v.tipWindow);  // an older view's
  v.tipView = view;
  v.tipWindow = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_LAYERED, TOOLTIPS_CLASSW, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, view, nullptr, context.host.instance, nullptr);
  if (v.tipWindow) SetLayeredWindowAttributes(v.tipWindow, 0, 255, LWA_ALPHA);  // wholly opaque
  return v.tipWindow;
}

void addTool(HWND tip, HWND list) {
  TTTOOLINFOW tool = toolOf(list);
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// The name row `row` of the pane shows, when its column cuts it; empty when
// the whole name fits.
std::wstring cutName(BrowserContext& context, HWND list, int pane, int row, RECT& label) {
  const FileEntry* e = paneRows(paneAt(context, pane)).at(row);
  if (!e || e->displayName.empty()) return {};
  if (!ListView_GetItemRect(list, row, &label, LVIR_LABEL)) return {};
  std::wstring name = toW(e->displayName.view());
  const int width = ListView_GetStringWidth(list, name.c_str());
  if (width + 2 * kLabelMargin <= label.right - label.left) return {};
  return name;
}

void showTip(BrowserContext& context, HWND list, int pane, int row) {
  RECT label{};
  const std::wstring name = cutName(context, list, pane, row, label);
  if (name.empty()) return;
  HWND tip = tipWindow(context, list);
  if (!tip) return;
  addTool(tip, list);
  SendMessageW(tip, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
  TTTOOLINFOW tool = toolOf(list);
  tool.lpszText = const_cast<wchar_t*>(name.c_str());
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  // Laid over the name where the list draws it, as Explorer's label tips.
  RECT text = label;
  text.left += kTextOffset;
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&text), 2);
  SendMessageW(tip, TTM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&text));
  SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(text.left, text.top));
  SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

// The row whose name is under a point of the list, -1 for any other place.
int nameRowAt(HWND list, LPARAM point) {
  LVHITTESTINFO hit{};
  hit.pt = POINT{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  if (ListView_SubItemHitTest(list, &hit) < 0 || hit.iSubItem != 0 || !(hit.flags & LVHT_ONITEM)) return -1;
  return hit.iItem;
}

}  // namespace

void hideLabelTip(BrowserContext& context) {
  BrowserView& v = *context.view;
  if (v.tipWindow && IsWindow(v.tipWindow) && v.tipPane >= 0) {
    if (HWND list = paneList(context, v.tipPane)) {
      TTTOOLINFOW tool = toolOf(list);
      SendMessageW(v.tipWindow, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    }
  }
  v.tipPane = v.tipRow = -1;
}

void destroyLabelTip(BrowserContext& context) {
  BrowserView& v = *context.view;
  hideLabelTip(context);
  if (v.tipWindow && IsWindow(v.tipWindow)) DestroyWindow(v.tipWindow);
  v.tipWindow = nullptr;
  v.tipView = nullptr;
}

void watchLabelTip(BrowserContext& context, HWND list, UINT message, LPARAM lparam) {
  const int pane = paneOfList(static_cast<UINT_PTR>(GetDlgCtrlID(list)));
  if (pane < 0 || paneList(context, pane) != list) return;
  BrowserView& v = *context.view;
  switch (message) {
    case WM_MOUSEMOVE: {
      if (v.dragging) return;
      const int row = nameRowAt(list, lparam);
      if (pane == v.tipPane && row == v.tipRow) return;
      hideLabelTip(context);
      if (row < 0) return;
      v.tipPane = pane;
      v.tipRow = row;
      // The tip waits until the mouse rests on the name.
      TRACKMOUSEEVENT track{};
      track.cbSize = sizeof track;
      track.dwFlags = TME_HOVER | TME_LEAVE;
      track.hwndTrack = list;
      track.dwHoverTime = HOVER_DEFAULT;
      TrackMouseEvent(&track);
      return;
    }
    case WM_MOUSEHOVER: {
      // The row under the resting mouse, whatever came between (a leave
      // of the list may have put the last one out).
      const int row = v.dragging ? -1 : nameRowAt(list, lparam);
      if (row < 0) return;
      v.tipPane = pane;
      v.tipRow = row;
      showTip(context, list, pane, row);
      return;
    }
    case WM_MOUSELEAVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_KEYUP:
      hideLabelTip(context);
      return;
    default:
      return;
  }
}

}  // namespace kestrune
