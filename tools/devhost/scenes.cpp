/*
 * Plays a user's part in the plugin's view: it finds rows by the text the list displays, turns
 * them into screen points, and moves the pointer or delivers mouse messages there. Nothing is kept
 * between calls, so each function looks the list up afresh. Window messages are handled only while
 * host.pump runs or a message is sent, which is why most steps end in a short pump. A false result
 * means that a window, row or node was missing or the expected effect did not show.
 */
#include "devhost/scenes.h"

#include <commctrl.h>

#include <cwctype>
#include <string>
#include <vector>

#include "devhost/input.h"
#include "devhost/mouse.h"
#include "resources/resource_ids.h"

namespace devhost::scenes {
namespace {

// Null when there is no view or it has no such control, so callers check the list before using it.
HWND firstList(Host& host) { return host.view() != nullptr ? GetDlgItem(host.view(), IDC_LIST0) : nullptr; }

// Reads column 0 only, cut to 259 characters and the terminator.
std::wstring rowText(HWND list, int row) {
  wchar_t text[260] = {};
  ListView_GetItemText(list, row, 0, text, 260);
  return text;
}

// The icon the list shows on a row right now (the view answers it).
int rowImage(HWND list, int row) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  return ListView_GetItem(list, &item) ? item.iImage : -1;
}

// Takes the part after the last slash of either kind: "C:\Music\a.mp3" gives "a.mp3", and a bare
// name comes back whole.
std::wstring nameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring extensionOf(const std::wstring& name) {
  const std::size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

// A position row reads "mm:ss - name".
bool isPositionText(const std::wstring& text) {
  std::size_t i = 0;
  while (i < text.size() && std::iswdigit(text[i])) ++i;
  // A text of digits alone, such as "1999", leaves i at its end, where compare sees an empty piece
  // and reports a difference instead of throwing. "03:15 - Intro" stops at i = 2, on the colon,
  // and passes.
  return i > 0 && text.compare(i, 1, L":") == 0 && text.find(L" - ", i) != std::wstring::npos;
}

POINT screenPoint(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

// The pointer at a screen point during a drag: the view holds the mouse,
// so the message is the view's, in its client coordinates.
void dragTo(Host& host, POINT screen, UINT message) {
  POINT client = screen;
  ScreenToClient(host.view(), &client);
  // The pointer moves before the message goes out, so a handler that asks for the cursor position
  // finds the same point as in the message. Only moves carry MK_LBUTTON, since the button is
  // already up in a WM_LBUTTONUP.
  SetCursorPos(screen.x, screen.y);
  SendMessageW(host.view(), message, message == WM_MOUSEMOVE ? MK_LBUTTON : 0, MAKELPARAM(client.x, client.y));
  host.pump(50);
}

// Gives the middle of the node's text, not of the whole tree line. Fails without touching `out`
// when the node is missing or hidden under a collapsed parent.
bool nodePoint(Host& host, const std::wstring& title, POINT& out) {
  const HTREEITEM item = host.treeItem(title);
  RECT rc{};
  if (item == nullptr || !TreeView_GetItemRect(host.tree(), item, &rc, TRUE)) return false;
  out = screenPoint(host.tree(), POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  return true;
}

}  // namespace

bool setLayout(const std::wstring& pluginFolder, int multiple) {
  std::wstring file = pluginFolder;
  // Lets the folder come with or without its closing backslash.
  if (!file.empty() && file.back() != L'\\') file += L'\\';
  file += L"ml_kestrune_options.ini";
  return WritePrivateProfileStringW(L"ml_ex", L"multiple", std::to_wstring(multiple).c_str(), file.c_str()) != FALSE;
}

// Stops at the first match: the double click may open a folder and refill the list, after which
// the old row numbers mean nothing.
bool activateRow(Host& host, const std::wstring& name) {
  HWND list = firstList(host);
  for (int row = 0; list != nullptr && row < ListView_GetItemCount(list); ++row) {
    if (rowText(list, row) != name) continue;
    ListView_EnsureVisible(list, row, FALSE);
    input::doubleClickRow(list, row);
    host.pump(200);
    return true;
  }
  return false;
}

bool dragAllOntoNode(Host& host, const std::wstring& node) {
  HWND list = firstList(host);
  POINT target{};
  if (list == nullptr || !nodePoint(host, node, target)) return false;
  const int count = ListView_GetItemCount(list);
  int first = -1;  // the first row that can be dragged: not the parent ".."
  for (int row = 0; row < count && first < 0; ++row)
    if (rowText(list, row) != L"..") first = row;
  if (first < 0) return false;
  // The drop target is found under the pointer: nothing may stand over
  // the library window (the player window starts out over its tree).
  SetWindowPos(host.library(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(host.library());
  if (host.player() != nullptr)
    SetWindowPos(host.player(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Index -1 applies the state to every row, ".." included; only the row that the drag starts on
  // must be another one.
  ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
  ListView_EnsureVisible(list, first, FALSE);
  host.pump(50);
  RECT rc{};
  ListView_GetItemRect(list, first, &rc, LVIR_LABEL);
  const POINT at{rc.left + 4, (rc.top + rc.bottom) / 2};
  // The button goes down on a selected row, which keeps the selection, and
  // the mouse moves away with it held: the list begins the drag.
  const POINT screen = screenPoint(list, at);
  SetCursorPos(screen.x, screen.y);
  // Both messages are posted so that the move is already queued when the list handles the button
  // press: a list view waits there for mouse input to tell a click from a drag. The 40 pixels down
  // are well beyond the usual drag threshold.
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y + 40));
  host.pump(100);
  // The view capturing the mouse is the sign that the drag began; without it the moves below would
  // have no drag to act on.
  if (GetCapture() != host.view()) return false;
  // A stop halfway gives the view a move on the way, then one on the target before the button is
  // released there. From x = 400 to x = 100 the stop is at 250.
  dragTo(host, POINT{(screen.x + target.x) / 2, (screen.y + target.y) / 2}, WM_MOUSEMOVE);
  dragTo(host, target, WM_MOUSEMOVE);
  dragTo(host, target, WM_LBUTTONUP);
  return true;
}

namespace {

// Stops the enumeration at the first visible tooltip. It only ever sets the flag, so the caller
// must start it at false.
BOOL CALLBACK findShownTip(HWND window, LPARAM found) {
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

bool restOnName(Host& host, const std::wstring& name) {
  HWND list = firstList(host);
  const int count = list != nullptr ? ListView_GetItemCount(list) : 0;
  int row = -1, widest = -1;
  // For a given name the loop ends at the first match; for "longest" it visits every row. Length
  // is measured in pixels in the list's font, not in characters, and the first of equally wide
  // names wins.
  for (int r = 0; r < count && (row < 0 || name == L"longest"); ++r) {
    const std::wstring text = rowText(list, r);
    if (name != L"longest") {
      if (text == name) row = r;
      continue;
    }
    const int width = ListView_GetStringWidth(list, text.c_str());
    if (text != L".." && width > widest) {
      widest = width;
      row = r;
    }
  }
  if (row < 0) return false;
  ListView_EnsureVisible(list, row, FALSE);
  host.pump(50);
  RECT rc{};
  ListView_GetItemRect(list, row, &rc, LVIR_LABEL);
  // Nothing may stand over the list, and the mouse comes to rest as a
  // hand brings it: a few steps, then still.
  SetWindowPos(host.library(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // Windows may refuse or delay a change of foreground window, so this asks up to 20 times, about
  // 400 ms in all, and then goes on regardless.
  for (int i = 0; i < 20 && GetForegroundWindow() != host.library(); ++i) {
    SetForegroundWindow(host.library());
    host.pump(20);
  }
  const POINT at = mouse::onScreen(list, POINT{rc.left + 8, (rc.top + rc.bottom) / 2});
  // Approaches from the lower right: offsets of (18, 12), (12, 8), (6, 4) and finally (0, 0).
  for (int step = 3; step >= 0; --step) {
    mouse::moveTo(POINT{at.x + step * 6, at.y + step * 4});
    host.pump(40);
  }
  bool shown = false;
  for (int waited = 0; waited < 2000 && !shown; waited += 50) {
    host.pump(50);
    EnumThreadWindows(GetCurrentThreadId(), findShownTip, reinterpret_cast<LPARAM>(&shown));
  }
  return shown;
}

// Needs no knowledge of which icon the mark is: it compares the playing row's icon with that of
// another row of the same extension. The song's name is read once, so a change of song during the
// wait is not followed.
bool waitForPlayingMark(Host& host, int milliseconds) {
  constexpr int kSlice = 40;
  const std::wstring playing = nameOf(host.model().playingPath);
  const std::wstring stem = playing.substr(0, playing.rfind(L'.'));
  bool sawOff = false;
  // The first look comes before any waiting, so 0 milliseconds still gives one look, and 100 gives
  // three, at 0, 40 and 80.
  for (int waited = 0; waited <= milliseconds && host.library() != nullptr; waited += kSlice) {
    HWND list = firstList(host);
    const int count = list != nullptr ? ListView_GetItemCount(list) : 0;
    int row = -1, other = -1;
    // The rows are found again on each look, as the list may have been refilled during the pump.
    for (int r = 0; r < count; ++r) {
      const std::wstring text = rowText(list, r);
      if (row < 0 && (text == playing || text == stem)) {
        row = r;
      } else if (other < 0 && !isPositionText(text) && text != L".." &&
                 extensionOf(text) == extensionOf(playing)) {
        other = r;
      }
    }
    if (row >= 0 && other >= 0) {
      // Shot right after the mark comes on, it stays on for the picture.
      const bool on = rowImage(list, row) != rowImage(list, other);
      // A mark that is on at the first look does not count, since it may be about to go off: looks
      // of on, off, on succeed at the third.
      if (on && sawOff) {
        ListView_EnsureVisible(list, row, FALSE);
        return true;
      }
      sawOff = sawOff || !on;
    }
    host.pump(kSlice);
  }
  return false;
}

// Collects the whole text in memory before it opens the file, so a missing view leaves an earlier
// file as it was.
bool writeControls(Host& host, const std::wstring& file) {
  HWND view = host.view();
  if (view == nullptr) return false;
  std::string out;
  auto line = [&out](const char* what, std::initializer_list<long> values) {
    out += what;
    for (long v : values) out += " " + std::to_string(v);
    out += "\n";
  };
  HDC dc = GetDC(view);
  line("dpi", {dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0});
  if (dc) ReleaseDC(view, dc);
  // Four horizontal and eight vertical dialog units make up one base unit each way, so the mapped
  // right and bottom are the base units in pixels.
  RECT units{0, 0, 4, 8};
  MapDialogRect(view, &units);
  line("units", {units.right, units.bottom});
  RECT client{};
  GetClientRect(view, &client);
  line("view", {client.right, client.bottom});
  for (HWND c = GetWindow(view, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    RECT r{};
    GetWindowRect(c, &r);
    // Treats the rectangle as two points, which maps both corners from screen to view coordinates
    // in one call.
    MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&r), 2);
    line(std::to_string(GetDlgCtrlID(c)).c_str(), {r.left, r.top, r.right, r.bottom});
  }
  HANDLE f = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A write that stored fewer bytes than asked counts as a failure too.
  const bool whole = WriteFile(f, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) && written == out.size();
  CloseHandle(f);
  return whole;
}

}  // namespace devhost::scenes
