// The view's layout on a size change: the host's anchor functions for the
// one-list view, the hand layout of the two-list views, both grown with the
// view's dialog units (the system's text size and DPI).
#include "browser/view_parts_win.h"

#include <algorithm>

namespace kestrune {

namespace {

void place(HWND dialog, const ControlPlace& p) {
  if (HWND control = GetDlgItem(dialog, p.id))
    SetWindowPos(control, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width of a control's own text in the view's font; `fallback` when it
// cannot be measured.
int textWidth(HWND dialog, int id, int fallback) {
  HWND control = GetDlgItem(dialog, id);
  wchar_t text[32] = {};
  const int length = control ? GetWindowTextW(control, text, 32) : 0;
  HDC dc = length > 0 ? GetDC(dialog) : nullptr;
  if (!dc) return fallback;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  SIZE size{};
  const bool measured = GetTextExtentPoint32W(dc, text, length, &size) != FALSE;
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return measured ? static_cast<int>(size.cx) : fallback;
}

// The label and the Config caption measured, so that both show whole.
TextWidths measureTexts(HWND dialog) {
  const TextWidths defaults;
  return {textWidth(dialog, IDC_SEARCH_LABEL0, defaults.searchLabel) + 2,
          textWidth(dialog, IDC_CONFIG, defaults.configCaption)};
}

// The one-list view's refresh icon, as the two-list views have it: a square
// of kRefreshSize where its template puts it, within the row above the
// list (its template size reaches over the "Search:" label and the list).
void squeezeRefresh(HWND dialog, const LayoutScale& scale) {
  HWND refresh = GetDlgItem(dialog, IDC_REFRESH);
  if (!refresh) return;
  SetWindowPos(refresh, nullptr, 0, 0, scale.x(kRefreshSize), scale.y(kRefreshSize),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

LayoutScale viewScale(HWND dialog) {
  RECT units{0, 0, 4, 8};
  if (!MapDialogRect(dialog, &units) || units.right <= 0 || units.bottom <= 0) return {};
  return {static_cast<int>(units.right), static_cast<int>(units.bottom)};
}

int listRowHeight(HWND list) {
  RECT row{};
  if (ListView_GetItemCount(list) > 0 && ListView_GetItemRect(list, 0, &row, LVIR_BOUNDS) && row.bottom > row.top)
    return static_cast<int>(row.bottom - row.top);
  // No row to ask: the height the list gives its rows in its font.
  TEXTMETRICW metrics{};
  HDC dc = GetDC(list);
  if (!dc) return kPendingScrollRowPixels;
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  const bool measured = GetTextMetricsW(dc, &metrics) != FALSE;
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return measured ? std::max<int>(metrics.tmHeight + 4, GetSystemMetrics(SM_CYSMICON) + 2) : kPendingScrollRowPixels;
}

void layoutView(BrowserContext& context, HWND dialog, WPARAM sizeType, LPARAM size) {
  if (sizeType == SIZE_MINIMIZED) return;
  BrowserView& v = *context.view;
  v.cx = LOWORD(size);
  v.cy = HIWORD(size);
  if (v.layout) v.layout(dialog, v.tableB.data(), static_cast<int>(v.tableB.size()));
  const LayoutScale scale = viewScale(dialog);
  switch (context.options->layout) {
    case Layout::OneList:
      if (v.layout) v.layout(dialog, v.tableA.data(), static_cast<int>(v.tableA.size()));
      squeezeRefresh(dialog, scale);
      if (v.panelOpen)
        if (HWND list = GetDlgItem(dialog, IDC_LIST0)) {
          const ControlSize s = oneListLayout(v.cx, v.cy, true, scale);
          SetWindowPos(list, nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      break;
    case Layout::SideBySide:
      for (const ControlPlace& p : sideBySideLayoutAt(v.cx, v.cy, v.panelOpen, measureTexts(dialog), scale))
        place(dialog, p);
      break;
    default:
      for (const ControlPlace& p : stackedLayoutAt(v.cx, v.cy, v.panelOpen, measureTexts(dialog), scale))
        place(dialog, p);
      break;
  }
}

}  // namespace kestrune
