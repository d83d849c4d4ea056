#include "mouse.h"

namespace devhost::mouse {

namespace {

// A screen point in SendInput's absolute units: 65536 across the screen,
// rounded up so that the system's scaling back lands on the pixel itself.
INPUT at(POINT screen, DWORD flags) {
  const LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = width > 0 ? static_cast<LONG>((static_cast<LONGLONG>(screen.x) * 65536 + width - 1) / width) : 0;
  in.mi.dy = height > 0 ? static_cast<LONG>((static_cast<LONGLONG>(screen.y) * 65536 + height - 1) / height) : 0;
  in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | flags;
  return in;
}

void send(INPUT in) { SendInput(1, &in, sizeof in); }

}  // namespace

POINT onScreen(HWND window, POINT client) {
  ClientToScreen(window, &client);
  return client;
}

POINT middleOf(HWND window) {
  RECT rc{};
  GetClientRect(window, &rc);
  return onScreen(window, POINT{rc.right / 2, rc.bottom / 2});
}

void moveTo(POINT screen) { send(at(screen, 0)); }

void press(POINT screen, bool right) { send(at(screen, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN)); }

void release(POINT screen, bool right) { send(at(screen, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP)); }

void click(POINT screen, bool right) {
  moveTo(screen);
  press(screen, right);
  release(screen, right);
}

}  // namespace devhost::mouse
