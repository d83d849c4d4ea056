// The plugin's lock for data that several threads share (the positions
// store, the tag cache, the loads' shared state): an SRW lock on Windows,
// where the DLL is built without the POSIX thread layer that std::mutex
// needs there (about 30 KiB of a DLL that uses nothing else of it), and
// std::mutex natively, where the tests run under ThreadSanitizer.
#pragma once

#ifndef _WIN32
#include <mutex>
#endif

namespace kestrune {

#ifdef _WIN32
class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void lock();
  void unlock();

 private:
  void* lock_ = nullptr;  // an SRWLOCK, whose initial state is all zero
};
#else
using Mutex = std::mutex;
#endif

// Holds a mutex for its scope.
class MutexHold {
 public:
  explicit MutexHold(Mutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~MutexHold() { mutex_.unlock(); }
  MutexHold(const MutexHold&) = delete;
  MutexHold& operator=(const MutexHold&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace kestrune
