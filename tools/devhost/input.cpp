/*
 * Plays a user's mouse and keyboard in two ways. The first half measures a control, works out a
 * point in it and posts the mouse or character messages straight to that window, whether or not it
 * has the focus. The second half fills INPUT records and hands them to SendInput, so the system
 * picks the receiver: the focused window for keys, the window under the pointer for the mouse.
 * Points are measured at the time of the call, so the control must already be laid out.
 */
#include "input.h"

#include <commctrl.h>

#include <vector>

namespace devhost::input {

namespace {

// Packs x into the low word and y into the high one: (10, 96) becomes 0x0060000A.
LPARAM at(POINT p) { return MAKELPARAM(p.x, p.y); }

// Aims 4 pixels into the label, at half its height: a label with left 20, top 40 and bottom 58
// gives (24, 49). The row must exist and be scrolled into view.
POINT rowPoint(HWND list, int row) {
  RECT rc{};
  ListView_GetItemRect(list, row, &rc, LVIR_LABEL);
  return POINT{rc.left + 4, (rc.top + rc.bottom) / 2};
}

// Both messages are posted, so a control that starts its own loop at the press finds the release
// already queued. The release drops the button bits but keeps Ctrl: 0x0009 down, 0x0008 up.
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
  // The system makes double-clicks out of real input only, so the second press is posted as
  // WM_LBUTTONDBLCLK itself.
  click(list, p, WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON);
}

void rightClickRow(HWND list, int row) { click(list, rowPoint(list, row), WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON); }

void rightClickBelowRows(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  const int count = ListView_GetItemCount(list);
  // Starts 4 pixels above the bottom edge and moves up to 4 below the last row when there is room:
  // rows ending at 90 in an area 200 high give y = 94, an empty list 196.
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

// Posted rather than sent, so it keeps its place in the queue before characters posted later by
// typeText().
void selectAllText(HWND edit) { PostMessageW(edit, EM_SETSEL, 0, -1); }

void clickControl(HWND control) {
  RECT rc{};
  GetClientRect(control, &rc);
  click(control, POINT{rc.right / 2, rc.bottom / 2}, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
}

void pressScrollThumb(HWND window) {
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  // A window that gives no scroll bar information gets no message, and the pointer stays put.
  if (!GetScrollBarInfo(window, OBJID_VSCROLL, &bar)) return;
  // The thumb's middle, on the screen.
  const POINT p{(bar.rcScrollBar.left + bar.rcScrollBar.right) / 2,
                bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
  SetCursorPos(p.x, p.y);
  PostMessageW(window, WM_NCLBUTTONDOWN, HTVSCROLL, at(p));
}

void holdRightButtonOnRow(HWND list, int row) {
  // The pointer stays where the button went down: no move starts a drag.
  const POINT p = rowPoint(list, row);
  POINT screen = p;
  ClientToScreen(list, &screen);
  SetCursorPos(screen.x, screen.y);
  PostMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, at(p));
}

void openContextMenu(HWND control) {
  RECT rc{};
  GetWindowRect(control, &rc);
  // WM_CONTEXTMENU carries screen coordinates, unlike the client-area clicks above, hence the
  // window rectangle.
  PostMessageW(control, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control),
               MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
}

}  // namespace devhost::input

namespace devhost::input {

namespace {

INPUT keyInput(WORD key, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = key;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

void send(std::vector<INPUT>& inputs) {
  if (!inputs.empty()) SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Modifiers go down before the key and come up in reverse order: S with kCtrl | kShift gives Ctrl
// down, Shift down, S down, S up, Shift up, Ctrl up.
void addStroke(std::vector<INPUT>& inputs, WORD key, unsigned modifiers) {
  const WORD held[] = {VK_CONTROL, VK_SHIFT, VK_MENU};
  const unsigned flags[] = {kCtrl, kShift, kAlt};
  for (int i = 0; i < 3; ++i)
    if (modifiers & flags[i]) inputs.push_back(keyInput(held[i], false));
  inputs.push_back(keyInput(key, false));
  inputs.push_back(keyInput(key, true));
  for (int i = 2; i >= 0; --i)
    if (modifiers & flags[i]) inputs.push_back(keyInput(held[i], true));
}

}  // namespace

void pressKey(WORD key, unsigned modifiers) {
  std::vector<INPUT> inputs;
  addStroke(inputs, key, modifiers);
  send(inputs);
}

void typeKeys(const std::wstring& text) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    const SHORT scan = VkKeyScanW(c);
    const unsigned shiftState = scan == -1 ? 0u : static_cast<unsigned>((scan >> 8) & 0xFF);
    // The low byte is the key and the high byte the shift state. On a US layout 'A' gives 0x0141,
    // key 0x41 with Shift. Characters that need Ctrl or Alt, or have no key, are sent as Unicode
    // below.
    if (scan != -1 && (shiftState & ~1u) == 0) {
      addStroke(inputs, static_cast<WORD>(scan & 0xFF), (shiftState & 1u) ? kShift : kNoModifier);
      continue;
    }
    INPUT down{};
    down.type = INPUT_KEYBOARD;
    down.ki.wScan = c;
    down.ki.dwFlags = KEYEVENTF_UNICODE;
    INPUT up = down;
    up.ki.dwFlags |= KEYEVENTF_KEYUP;
    inputs.push_back(down);
    inputs.push_back(up);
  }
  send(inputs);
}

namespace {

// An absolute move of the pointer to a point of the screen: the moves are
// in 0..65535 across the primary screen.
INPUT moveTo(POINT screen) {
  const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  // Adding half the divisor rounds to the nearest step: on a screen 1920 wide, x = 960 gives 32785
  // and x = 1919 gives 65535. A size of 1 or less divides by 1 instead.
  in.mi.dx = (screen.x * 65535 + (width - 1) / 2) / (width > 1 ? width - 1 : 1);
  in.mi.dy = (screen.y * 65535 + (height - 1) / 2) / (height > 1 ? height - 1 : 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  return in;
}

// Move, press and release go in one SendInput call, so no other input comes between them. `data`
// names the side button and is 0 for the left one.
void mouseAt(POINT screen, DWORD down, DWORD up, DWORD data) {
  INPUT in[3] = {moveTo(screen), {}, {}};
  for (int i = 1; i < 3; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.mouseData = data;
    in[i].mi.dwFlags = i == 1 ? down : up;
  }
  SendInput(3, in, sizeof(INPUT));
}

}  // namespace

void pressSideButton(HWND window, int button) {
  RECT rc{};
  GetWindowRect(window, &rc);
  // The click goes to whatever lies under the pointer, so the window's middle must not be covered.
  mouseAt(POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}, MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP,
          button == 1 ? XBUTTON1 : XBUTTON2);
}

void leftClickAt(HWND window, POINT point) {
  ClientToScreen(window, &point);
  mouseAt(point, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0);
}

}  // namespace devhost::input
