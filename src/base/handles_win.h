// Move-only owners of Windows handles. Both null and INVALID_HANDLE_VALUE
// count as no handle; closing keeps the caller's GetLastError value.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace kestrune {

// Traits supplies the empty value, the validity test and the closing call, so two owners of the
// same handle type can still close differently.
template <typename T, typename Traits>
class Unique {
 public:
  Unique() = default;
  explicit Unique(T value) : value_(value) {}
  ~Unique() { reset(); }
  Unique(Unique&& other) noexcept : value_(other.release()) {}
  Unique& operator=(Unique&& other) noexcept {
    // release empties the source before the handle held here is closed, so the moved handle never
    // has two owners.
    if (this != &other) reset(other.release());
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;

  T get() const { return value_; }
  explicit operator bool() const { return Traits::valid(value_); }
  // Gives the handle up without closing it; from here on the caller must close it.
  [[nodiscard]] T release() { return std::exchange(value_, Traits::none()); }
  // The new value must not be the handle already held: that would be closed and then stored.
  void reset(T value = Traits::none()) {
    if (Traits::valid(value_)) {
      // The closing call may overwrite the thread's last error, so an owner destroyed on a failure
      // path would otherwise hide why the earlier call failed.
      const DWORD error = GetLastError();
      Traits::close(value_);
      SetLastError(error);
    }
    value_ = value;
  }

 private:
  T value_ = Traits::none();
};

struct KernelHandleTraits {
  static HANDLE none() { return nullptr; }
  static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { CloseHandle(h); }
};
// DestroyWindow works only on the thread that created the window, so the owner must be reset or
// destroyed there.
struct WindowTraits {
  static HWND none() { return nullptr; }
  static bool valid(HWND h) { return h != nullptr; }
  static void close(HWND h) { DestroyWindow(h); }
};
struct MenuTraits {
  static HMENU none() { return nullptr; }
  static bool valid(HMENU h) { return h != nullptr; }
  static void close(HMENU h) { DestroyMenu(h); }
};
struct IconTraits {
  static HICON none() { return nullptr; }
  static bool valid(HICON h) { return h != nullptr; }
  static void close(HICON h) { DestroyIcon(h); }
};
struct ImageListTraits {
  static HIMAGELIST none() { return nullptr; }
  static bool valid(HIMAGELIST h) { return h != nullptr; }
  static void close(HIMAGELIST h) { ImageList_Destroy(h); }
};
struct ModuleTraits {
  static HMODULE none() { return nullptr; }
  static bool valid(HMODULE h) { return h != nullptr; }
  static void close(HMODULE h) { FreeLibrary(h); }
};

// A search handle is a HANDLE too but must be closed with FindClose, not CloseHandle. The empty
// value is INVALID_HANDLE_VALUE, which FindFirstFile returns on failure.
struct FindTraits {
  static HANDLE none() { return INVALID_HANDLE_VALUE; }
  static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { FindClose(h); }
};

using UniqueHandle = Unique<HANDLE, KernelHandleTraits>;
using UniqueFind = Unique<HANDLE, FindTraits>;
using UniqueWindow = Unique<HWND, WindowTraits>;
using UniqueMenu = Unique<HMENU, MenuTraits>;
using UniqueIcon = Unique<HICON, IconTraits>;
using UniqueImageList = Unique<HIMAGELIST, ImageListTraits>;
using UniqueModule = Unique<HMODULE, ModuleTraits>;

}  // namespace kestrune
