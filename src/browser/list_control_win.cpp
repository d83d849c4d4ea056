/*
 * Wraps the list-view window of one pane. attach takes the window and the host, sets the styles
 * and fetches the font; before that and after detach the window handle is null, and operations
 * then do nothing or answer 0, false or -1. Rows are handed over as a bare count by showRows,
 * which calls rowsShown last, so that its listener finds the new rows in place.
 */
#include "browser/list_control_win.h"

#include "base/text_win.h"

namespace kestrune {

void ListControl::attach(HWND list, const HostWindows& host) {
  window_ = list;
  host_ = host;
  if (!window_) return;
  ListView_SetExtendedListViewStyle(window_, LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT);
  refreshFont();
}

// Only forgets the handles: the closing window gets no message, and the font is not deleted.
void ListControl::detach() {
  window_ = nullptr;
  font_ = nullptr;
}

void ListControl::refreshFont() {
  // The list goes back to the system font before the library is asked, so it does not keep the old
  // handle when no font is given this time.
  if (font_) {
    font_ = nullptr;
    if (window_) SendMessageW(window_, WM_SETFONT, 0, FALSE);
  }
  if (host_.library && libraryFont) {
    const auto given = reinterpret_cast<HFONT>(askSkinItem(host_, SkinItem::ListFont));
    if (given) {
      font_ = given;
      if (window_) SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(given), FALSE);
    }
  }
  if (window_) InvalidateRect(window_, nullptr, TRUE);
}

int ListControl::itemCount() const { return window_ ? ListView_GetItemCount(window_) : 0; }

bool ListControl::isSelected(int row) const {
  return window_ && (ListView_GetItemState(window_, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

int ListControl::nextSelected(int row) const {
  return window_ ? ListView_GetNextItem(window_, row, LVNI_SELECTED) : -1;
}

void ListControl::select(int row, bool selected) {
  if (window_) ListView_SetItemState(window_, row, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
}

int ListControl::hitTest(int x, int y) const {
  if (!window_) return -1;
  const int count = itemCount();
  for (int row = ListView_GetTopIndex(window_); row >= 0 && row < count; ++row) {
    RECT rc{};
    if (!ListView_GetItemRect(window_, row, &rc, LVIR_BOUNDS)) break;
    // Rows run downwards from the top visible one, so the first row that begins below the point
    // ends the search.
    if (rc.top > y) break;
    if (x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom) return row;
  }
  return -1;
}

void ListControl::insertColumn(const std::u16string& text, int width, bool right) {
  if (!window_) return;
  HWND header = ListView_GetHeader(window_);
  const int count = header ? Header_GetItemCount(header) : 0;
  std::wstring caption = toW(text);
  LVCOLUMNW column{};
  // A width of 0 leaves LVCF_WIDTH out of the mask, so the control ignores cx.
  column.mask = LVCF_TEXT | LVCF_FMT | (width != 0 ? LVCF_WIDTH : 0);
  column.fmt = right && count > 0 ? LVCFMT_RIGHT : LVCFMT_LEFT;  // the first column always stands left
  column.pszText = caption.data();
  column.cx = width;
  ListView_InsertColumn(window_, count, &column);
}

void ListControl::showRows(int count) {
  if (!window_) return;
  // Going through 0 drops the old rows' selection, which would otherwise stay on the same indexes.
  ListView_SetItemCountEx(window_, 0, 0);
  ListView_SetItemCountEx(window_, count, 0);
  // Every row is drawn anew. One invalidation of the list does it: asking
  // for each row's redraw costs a rectangle per row, and a folder may hold
  // a hundred thousand.
  InvalidateRect(window_, nullptr, FALSE);
  if (rowsShown) rowsShown();
}

void ListControl::redrawRow(int row) {
  if (window_) ListView_RedrawItems(window_, row, row);
}

}  // namespace kestrune
