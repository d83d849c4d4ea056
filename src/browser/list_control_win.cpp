#include "browser/list_control_win.h"

#include "base/text_win.h"
#include "host/host_win.h"

namespace kestrune {

namespace {
constexpr int kListFontService = 0x42;
}

void ListControl::attach(HWND list) {
  window = list;
  if (!window) return;
  ListView_SetExtendedListViewStyle(window, LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT);
  refreshFont();
}

void ListControl::refreshFont() {
  if (font) {
    font = nullptr;
    if (window) SendMessageW(window, WM_SETFONT, 0, FALSE);
  }
  if (library && libraryFont) {
    const auto given = reinterpret_cast<HFONT>(askSkinItem(kListFontService));
    if (given) {
      font = given;
      if (window) SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(given), FALSE);
    }
  }
  if (window) InvalidateRect(window, nullptr, TRUE);
}

int ListControl::itemCount() const { return window ? ListView_GetItemCount(window) : 0; }

bool ListControl::isSelected(int row) const {
  return window && (ListView_GetItemState(window, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

int ListControl::hitTest(int x, int y) const {
  if (!window) return -1;
  const int count = itemCount();
  for (int row = ListView_GetTopIndex(window); row >= 0 && row < count; ++row) {
    RECT rc{};
    if (!ListView_GetItemRect(window, row, &rc, LVIR_BOUNDS)) break;
    if (rc.top > y) break;
    if (x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom) return row;
  }
  return -1;
}

void ListControl::insertColumn(const std::u16string& text, int width) {
  if (!window) return;
  HWND header = ListView_GetHeader(window);
  const int count = header ? Header_GetItemCount(header) : 0;
  std::wstring caption = toW(text);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | (width != 0 ? LVCF_WIDTH : 0);
  column.pszText = caption.data();
  column.cx = width;
  ListView_InsertColumn(window, count, &column);
}

}  // namespace kestrune
