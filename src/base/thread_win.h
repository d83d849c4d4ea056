// Threads of the plugin. Each holds a reference on the plugin's own DLL and
// ends by releasing it, so the host may unload the plugin while a thread
// finishes; and waiting on the UI thread keeps answering sent messages, since
// workers ask the host (and so the UI thread) for tags and titles.
#pragma once

#include <windows.h>

#include "base/handles_win.h"

namespace kestrune {

using ThreadBody = void (*)(void* context);

// Starts `body(context)` on a new thread that pins this DLL while it runs.
// Returns no handle when the thread could not be started.
UniqueHandle startPinnedThread(ThreadBody body, void* context);

// Waits for `handle` up to `milliseconds`, answering messages sent to this
// thread meanwhile. True when the handle was signalled.
bool waitPumpingSent(HANDLE handle, DWORD milliseconds);

// The module that holds this code.
HMODULE thisModule();

}  // namespace kestrune
