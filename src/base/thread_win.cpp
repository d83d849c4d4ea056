/*
 * Runs a job on a new thread that holds its own reference to this module, and waits on a handle
 * while still letting sent messages through. startPinnedThread takes the reference and hands a
 * Pinned record to pinnedThreadMain, which runs the job, destroys it and gives the reference back
 * as it exits.
 */
#include "base/thread_win.h"

#include <memory>
#include <new>

namespace kestrune {

namespace {

struct Pinned {
  std::unique_ptr<ThreadStart> start;
  HMODULE module = nullptr;
};

DWORD WINAPI pinnedThreadMain(void* param) {
  HMODULE module = nullptr;
  {
    std::unique_ptr<Pinned> pinned(static_cast<Pinned*>(param));
    module = pinned->module;
    try {
      pinned->start->run();
    } catch (...) {
      // Nothing may leave a thread's entry function.
    }
  }  // the job ends here, while its code is still loaded
  // Releases the reference and ends the thread in one system call; after a plain FreeLibrary, the
  // code to return to might already be unloaded.
  FreeLibraryAndExitThread(module, 0);
}

}  // namespace

HMODULE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

UniqueHandle startPinnedThread(std::unique_ptr<ThreadStart> start) {
  if (!start) return {};
  std::unique_ptr<Pinned> pinned;
  try {
    pinned = std::make_unique<Pinned>();
  } catch (const std::bad_alloc&) {
    return {};
  }
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&pinnedThreadMain), &pinned->module))
    return {};
  pinned->start = std::move(start);
  HANDLE thread = CreateThread(nullptr, 0, pinnedThreadMain, pinned.get(), 0, nullptr);
  if (!thread) {
    // No thread will give the reference back, so it is dropped here; pinned still owns the job and
    // frees it on return.
    FreeLibrary(pinned->module);
    return {};
  }
  (void)pinned.release();  // the thread's own now
  return UniqueHandle(thread);
}

bool waitPumpingSent(HANDLE handle, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= milliseconds) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    const DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, milliseconds - elapsed, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) return true;
    if (r != WAIT_OBJECT_0 + 1) return false;
    // Sent messages are delivered by a peek that removes nothing posted.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace kestrune
