// Code of this DLL that is on the stack of the UI thread while other code
// runs below it: the system's loops that the plugin starts (a menu that is
// tracking, a common file dialog, a message box, a question of its own), and
// the calls out of the plugin's procedures that sit in front of another
// window's own (the player hook around the player window's procedure, a
// control's filter around the control's), below which the player or the
// control may run a loop of its own: a message box, a move of the window, a
// scroll-bar thumb drag, a right button's drag detection, an edit control's
// menu. The host may quit the plugin from inside any of them (the player is
// closed from its tray or its own window, the system shuts down) and unload
// the DLL at once; when the call then returns, it returns into this DLL's
// code. Quit ends the plugin's own loops and, when anything of this kind was
// running, keeps the DLL loaded by a reference of its own, so that the code
// the calls return into is still there.
#pragma once

#include <windows.h>

#include <atomic>

namespace kestrune {

bool endSystemLoops();

class SystemLoop {
 public:
  enum class Kind { Menu, Dialog };
  // Around the call that runs the loop; `owner` owns the loop's window.
  SystemLoop(Kind kind, HWND owner);
  ~SystemLoop();
  SystemLoop(const SystemLoop&) = delete;
  SystemLoop& operator=(const SystemLoop&) = delete;

  // Quit came while the loop ran: the plugin's state is gone, and the
  // caller returns at once, touching nothing of it.
  bool endedByQuit() const { return endedByQuit_; }

 private:
  friend bool endSystemLoops();
  friend void loopWindowMade(HWND window);
  Kind kind_;
  HWND owner_;
  HWND window_ = nullptr;
  bool endedByQuit_ = false;
  SystemLoop* outer_;
};

// The dialog that the innermost loop runs has been made (a question of the
// plugin's own, whose owner the system may take to be another window): quit
// ends it by its window.
void loopWindowMade(HWND window);

// Calls out of the plugin's procedures now under way on any thread.
extern std::atomic<int> callsOut;

// Around a procedure of the plugin that passes messages on to another
// window's own. It runs for every message the player window gets, so an
// entry costs one increment and one decrement, nothing more.
class CallOut {
 public:
  CallOut() noexcept { callsOut.fetch_add(1, std::memory_order_relaxed); }
  ~CallOut() { callsOut.fetch_sub(1, std::memory_order_relaxed); }
  CallOut(const CallOut&) = delete;
  CallOut& operator=(const CallOut&) = delete;
};

// Quit, on the UI thread: ends every loop running there (EndMenu for a
// menu, Cancel to the loop's own dialog and to the dialogs that a loop's
// owner owns), marks each ended, and when a loop or a call out was running
// takes the reference that keeps this DLL loaded. True when one was.
bool endSystemLoops();

// Init: gives back the reference quit took, once nothing of the last start
// is on the stack any more (the host that loads the plugin again holds the
// DLL by its own reference meanwhile).
void releaseQuitReference();

}  // namespace kestrune
