#include "base/mutex.h"

#include <windows.h>

namespace kestrune {

static_assert(sizeof(void*) == sizeof(SRWLOCK));

void Mutex::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_)); }
void Mutex::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&lock_)); }

}  // namespace kestrune
