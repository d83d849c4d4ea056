// The DLL's own definitions of the functions through which the standard
// library's headers throw (std::__throw_length_error and its kin, and
// std::__throw_system_error, which std::mutex calls when a lock fails).
//
// The library's versions throw std::length_error, std::out_of_range,
// std::system_error and the rest of the logic_error and runtime_error kinds.
// Those classes keep their message in a reference-counted string of the old
// string ABI, so the first of them brings in that whole string class, the
// current std::string, std::system_error's categories and the library's
// printf: about 92 KiB of a DLL that otherwise never needs them. Defined
// here, the archive members holding the library's versions are never linked.
// Only ml_kestrune.dll (and the test of this file) is built with it.
//
// The memory failures throw what the library throws (std::bad_alloc,
// std::bad_array_new_length), as do bad_cast, bad_typeid and
// bad_exception. The rest throw a LibraryError: a std::exception whose
// what() is the library's message, formatted the same way. So every handler
// of the plugin catches what it caught before: its handlers name
// std::bad_alloc, std::exception or `...`, never the logic_error kinds
// (the string map checks its sizes itself for that reason), and the
// terminate handler still prints the message.
#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

namespace kestrune {

// The message is held in the exception object itself: throwing one
// allocates nothing beyond the exception, not even after memory ran out.
class LibraryError final : public std::exception {
 public:
  LibraryError() noexcept { text_[0] = '\0'; }
  const char* what() const noexcept override { return text_; }

  void append(const char* s) noexcept {
    if (s == nullptr) return;
    while (*s != '\0') put(*s++);
  }
  void appendNumber(std::size_t n) noexcept {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    while (count > 0) put(digits[--count]);
  }
  void put(char c) noexcept {
    if (length_ + 1 < sizeof text_) {
      text_[length_++] = c;
      text_[length_] = '\0';
    }
  }

 private:
  char text_[256];
  std::size_t length_ = 0;
};

[[noreturn]] void throwLibraryError(const char* message) {
  LibraryError error;
  error.append(message);
  throw error;
}

}  // namespace kestrune

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }

void __throw_logic_error(const char* s) { kestrune::throwLibraryError(s); }
void __throw_domain_error(const char* s) { kestrune::throwLibraryError(s); }
void __throw_invalid_argument(const char* s) { kestrune::throwLibraryError(s); }
void __throw_length_error(const char* s) { kestrune::throwLibraryError(s); }
void __throw_out_of_range(const char* s) { kestrune::throwLibraryError(s); }
void __throw_runtime_error(const char* s) { kestrune::throwLibraryError(s); }
void __throw_range_error(const char* s) { kestrune::throwLibraryError(s); }
void __throw_overflow_error(const char* s) { kestrune::throwLibraryError(s); }
void __throw_underflow_error(const char* s) { kestrune::throwLibraryError(s); }

// The library's formats use %s, %zu and %%, which is all its own formatter
// knows; anything else is copied as it stands.
void __throw_out_of_range_fmt(const char* format, ...) {
  kestrune::LibraryError error;
  va_list args;
  va_start(args, format);
  for (const char* f = format; *f != '\0'; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      error.append(va_arg(args, const char*));
      ++f;
    } else if (f[0] == '%' && f[1] == 'z' && f[2] == 'u') {
      error.appendNumber(va_arg(args, std::size_t));
      f += 2;
    } else if (f[0] == '%' && f[1] == '%') {
      error.put('%');
      ++f;
    } else {
      error.put(*f);
    }
  }
  va_end(args);
  throw error;
}

// std::system_error's what() for an error of the generic category.
void __throw_system_error(int error) { kestrune::throwLibraryError(std::strerror(error)); }

}  // namespace std
