#include "input.h"

#include <commctrl.h>

namespace devhost::input {

namespace {

LPARAM at(POINT p) { return MAKELPARAM(p.x, p.y); }

POINT rowPoint(HWND list, int row) {
  RECT rc{};
  ListView_GetItemRect(list, row, &rc, LVIR_LABEL);
  return POINT{rc.left + 4, (rc.top + rc.bottom) / 2};
}

void click(HWND window, POINT p, UINT down, UINT up, WPARAM keys) {
  PostMessageW(window, down, keys, at(p));
  PostMessageW(window, up, keys & ~static_cast<WPARAM>(MK_LBUTTON | MK_RBUTTON), at(p));
}

}  // namespace

void clickRow(HWND list, int row, bool addToSelection) {
  const WPARAM keys = MK_LBUTTON | (addToSelection ? MK_CONTROL : 0);
  click(list, rowPoint(list, row), WM_LBUTTONDOWN, WM_LBUTTONUP, keys);
}

void doubleClickRow(HWND list, int row) {
  const POINT p = rowPoint(list, row);
  click(list, p, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
  click(list, p, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON);
}

void rightClickRow(HWND list, int row) { click(list, rowPoint(list, row), WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON); }

void rightClickBelowRows(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  const int count = ListView_GetItemCount(list);
  POINT p{10, client.bottom - 4};
  if (count > 0) {
    RECT last{};
    ListView_GetItemRect(list, count - 1, &last, LVIR_BOUNDS);
    if (last.bottom + 4 < client.bottom) p.y = last.bottom + 4;
  }
  click(list, p, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
}

void clickHeader(HWND list, int column) {
  HWND header = ListView_GetHeader(list);
  RECT rc{};
  Header_GetItemRect(header, column, &rc);
  click(header, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void typeText(HWND edit, const std::wstring& text) {
  for (wchar_t c : text) PostMessageW(edit, WM_CHAR, c, 1);
}

void selectAllText(HWND edit) { PostMessageW(edit, EM_SETSEL, 0, -1); }

void clickControl(HWND control) {
  RECT rc{};
  GetClientRect(control, &rc);
  click(control, POINT{rc.right / 2, rc.bottom / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

}  // namespace devhost::input
