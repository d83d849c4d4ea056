// Loops of the system's that run with this DLL's code below them on the
// stack of the UI thread: a menu that is tracking, a common file dialog, a
// message box. The host may quit the plugin from inside one (the player is
// closed from its tray, the system shuts down) and unload the DLL at once;
// when the loop then returns, it returns into this DLL's code. Quit ends
// every such loop and, when one was running, keeps the DLL loaded for the
// rest of the process, so that the code the loops return into is there.
#pragma once

#include <windows.h>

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
  Kind kind_;
  HWND owner_;
  bool endedByQuit_ = false;
  SystemLoop* outer_;
};

// Quit, on the UI thread: ends every loop running there (EndMenu for a
// menu, Cancel to the dialogs that a loop's owner owns), marks each ended,
// and when one was running pins this DLL. True when one was running.
bool endSystemLoops();

}  // namespace kestrune
