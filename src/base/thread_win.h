// Threads of the plugin. Each holds a reference on the plugin's own DLL and
// ends by releasing it, so the host may unload the plugin while a thread
// finishes; and waiting on the UI thread keeps answering sent messages, since
// workers ask the host (and so the UI thread) for tags and titles.
#pragma once

#include <windows.h>

#include <memory>
#include <new>
#include <utility>

#include "base/handles_win.h"

namespace kestrune {

// What a pinned thread runs: its job, owned by the thread and freed when the
// body returns, before the thread lets go of the DLL.
class ThreadStart {
 public:
  virtual ~ThreadStart() = default;
  virtual void run() = 0;
};

// Starts the thread that runs `start`; no handle (and `start` freed) when
// it could not be started.
UniqueHandle startPinnedThread(std::unique_ptr<ThreadStart> start);

template <typename Job>
class JobStart final : public ThreadStart {
 public:
  JobStart(void (*body)(Job&), std::unique_ptr<Job> job) : body_(body), job_(std::move(job)) {}
  void run() override { body_(*job_); }

 private:
  void (*body_)(Job&);
  std::unique_ptr<Job> job_;
};

// Starts `body(*job)` on a new thread that pins this DLL while it runs; the
// thread owns the job. Returns no handle when the thread could not be
// started (memory or threads ran out); the job is then freed.
template <typename Job>
UniqueHandle startPinnedThread(void (*body)(Job&), std::unique_ptr<Job> job) {
  if (!job) return {};
  std::unique_ptr<ThreadStart> start;
  try {
    start = std::make_unique<JobStart<Job>>(body, std::move(job));
  } catch (const std::bad_alloc&) {
    return {};
  }
  return startPinnedThread(std::move(start));
}

// Waits for `handle` up to `milliseconds`, answering messages sent to this
// thread meanwhile. True when the handle was signalled.
bool waitPumpingSent(HANDLE handle, DWORD milliseconds);

// The module that holds this code.
HMODULE thisModule();

}  // namespace kestrune
