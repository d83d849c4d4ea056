// Replaces the program's global operator new and delete with ones that count
// the allocations and the bytes asked for, so that a benchmark can check a
// window of code for what it allocates. Include in exactly one file of a
// benchmark program.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench_alloc {
inline std::size_t allocations = 0;
inline std::size_t allocatedBytes = 0;

inline void* countedAlloc(std::size_t n) {
  allocatedBytes += n;
  ++allocations;
  return std::malloc(n == 0 ? 1 : n);
}

// Out of line, so that the compiler does not pair an inlined free with the
// new-expressions that it sees and warn of a mismatch.
[[gnu::noinline]] inline void countedFree(void* p) noexcept { std::free(p); }
}  // namespace bench_alloc

void* operator new(std::size_t n) {
  if (void* p = bench_alloc::countedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = bench_alloc::countedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return bench_alloc::countedAlloc(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return bench_alloc::countedAlloc(n); }
void operator delete(void* p) noexcept { bench_alloc::countedFree(p); }
void operator delete[](void* p) noexcept { bench_alloc::countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { bench_alloc::countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { bench_alloc::countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { bench_alloc::countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { bench_alloc::countedFree(p); }
