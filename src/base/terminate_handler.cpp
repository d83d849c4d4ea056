// The DLL's own definition of the standard library's default terminate
// handler. The library's version demangles the type name of the exception
// in flight, and its demangler (with the formatted printing it uses) is
// about 45 KiB of a DLL that otherwise never needs it. Defined here, the
// archive member holding the library's version, and so the demangler, is
// never linked. Only ml_kestrune.dll is built with this file.
//
// It says what the library's handler says, with the type's mangled name (as
// the library's handler does when demangling fails), and aborts.
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  static bool terminating = false;
  if (terminating) {
    std::fputs("terminate called recursively\n", stderr);
    std::abort();
  }
  terminating = true;
  // terminate also comes without an exception in flight, for a bare rethrow.
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) {
    std::fputs("terminate called without an active exception\n", stderr);
    std::abort();
  }
  std::fputs("terminate called after throwing an instance of '", stderr);
  std::fputs(type->name(), stderr);
  std::fputs("'\n", stderr);
  // Rethrown only to read what() of a standard exception; caught here.
  try {
    throw;
  } catch (const std::exception& error) {
    std::fputs("  what():  ", stderr);
    std::fputs(error.what(), stderr);
    std::fputs("\n", stderr);
  } catch (...) {
  }
  std::abort();
}

}  // namespace __gnu_cxx
