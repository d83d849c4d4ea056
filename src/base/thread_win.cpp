#include "base/thread_win.h"

#include <new>

namespace kestrune {

namespace {

struct Start {
  ThreadBody body;
  void* context;
  HMODULE module;
};

DWORD WINAPI pinnedThreadMain(void* param) {
  Start start = *static_cast<Start*>(param);
  delete static_cast<Start*>(param);
  try {
    start.body(start.context);
  } catch (...) {
    // Nothing may leave a thread's entry function.
  }
  FreeLibraryAndExitThread(start.module, 0);
}

}  // namespace

HMODULE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

UniqueHandle startPinnedThread(ThreadBody body, void* context) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&pinnedThreadMain), &module))
    return {};
  auto* start = new (std::nothrow) Start{body, context, module};
  if (!start) {
    FreeLibrary(module);
    return {};
  }
  HANDLE thread = CreateThread(nullptr, 0, pinnedThreadMain, start, 0, nullptr);
  if (!thread) {
    delete start;
    FreeLibrary(module);
  }
  return UniqueHandle(thread);
}

bool waitPumpingSent(HANDLE handle, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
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
