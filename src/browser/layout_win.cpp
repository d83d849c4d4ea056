// The view's layout on a size change: the host's anchor functions for the
// one-list view, the hand layout of the two-list views.
#include "browser/view_parts_win.h"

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

}  // namespace

void layoutView(BrowserContext& context, HWND dialog, WPARAM sizeType, LPARAM size) {
  if (sizeType == SIZE_MINIMIZED) return;
  BrowserView& v = *context.view;
  v.cx = LOWORD(size);
  v.cy = HIWORD(size);
  if (v.layout) v.layout(dialog, v.tableB.data(), static_cast<int>(v.tableB.size()));
  switch (context.options->layout) {
    case Layout::OneList:
      if (v.layout) v.layout(dialog, v.tableA.data(), static_cast<int>(v.tableA.size()));
      if (v.panelOpen)
        if (HWND list = GetDlgItem(dialog, IDC_LIST0)) {
          const ControlSize s = oneListLayout(v.cx, v.cy, true);
          SetWindowPos(list, nullptr, 0, 0, s.width, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      break;
    case Layout::SideBySide:
      for (const ControlPlace& p : sideBySideLayout(v.cx, v.cy, v.panelOpen, measureTexts(dialog))) place(dialog, p);
      break;
    default:
      for (const ControlPlace& p : stackedLayout(v.cx, v.cy, v.panelOpen, measureTexts(dialog))) place(dialog, p);
      break;
  }
}

}  // namespace kestrune
