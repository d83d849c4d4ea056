// GDI and file handle owners of the stand-in host (internal to devhost),
// for the skin's drawing and the screenshots.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace devhost {

struct ScreenDcRelease { void operator()(HDC dc) const { ReleaseDC(nullptr, dc); } };
struct DcDelete { void operator()(HDC dc) const { DeleteDC(dc); } };
struct GdiDelete { void operator()(HGDIOBJ obj) const { DeleteObject(obj); } };
struct FileClose { void operator()(HANDLE h) const { CloseHandle(h); } };
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiDelete>;
using File = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileClose>;

// Puts back the object a DC held before, when the scope ends.
class SelectIn {
 public:
  SelectIn(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
  ~SelectIn() { SelectObject(dc_, old_); }
  SelectIn(const SelectIn&) = delete;
  SelectIn& operator=(const SelectIn&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace devhost
