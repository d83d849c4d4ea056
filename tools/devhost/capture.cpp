// The stand-in host's screenshots: a window copied from the screen after it
// has painted (PrintWindow gives a blank picture under Wine) and written as PNG.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "devhost/gdi.h"
#include "devhost/host_impl.h"
#include "devhost/png.h"

namespace devhost {
namespace {

bool writeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  File file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    (void)file.release();
    return false;
  }
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The screen rectangle r (clipped to the desktop) as packed RGB rows.
bool captureScreen(RECT r, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT clipped{};
  if (!IntersectRect(&clipped, &r, &screen)) return false;
  width = clipped.right - clipped.left;
  height = clipped.bottom - clipped.top;

  ScreenDc screenDc(GetDC(nullptr));
  if (!screenDc) return false;
  MemoryDc memoryDc(CreateCompatibleDC(screenDc.get()));
  GdiObject bitmap(CreateCompatibleBitmap(screenDc.get(), width, height));
  if (!memoryDc || !bitmap) return false;
  {
    SelectIn selected(memoryDc.get(), bitmap.get());
    if (!BitBlt(memoryDc.get(), 0, 0, width, height, screenDc.get(), clipped.left, clipped.top,
                SRCCOPY | CAPTUREBLT))
      return false;
  }
  // GetDIBits wants the bitmap deselected; rows come top-down, BGR, padded to 4.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> bgr(stride * static_cast<std::size_t>(height));
  if (GetDIBits(memoryDc.get(), static_cast<HBITMAP>(bitmap.get()), 0, static_cast<UINT>(height),
                bgr.data(), &info, DIB_RGB_COLORS) != height)
    return false;

  rgb.resize(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height));
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = bgr.data() + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return true;
}

// A window of the host's thread (the library window, a dialog of the
// plugin) on its own: it is brought to the top, painted, and its window
// rectangle copied.
bool captureWindow(Host::Impl& impl, HWND window, const std::wstring& path) {
  if (window == nullptr || !IsWindow(window)) return false;
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  UpdateWindow(window);
  impl.pump(300);
  RECT r{};
  GetWindowRect(window, &r);
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  if (!captureScreen(r, width, height, rgb)) return false;
  const std::vector<std::uint8_t> png = encodePng(width, height, rgb);
  return !png.empty() && writeFile(path, png);
}

}  // namespace

bool Host::Impl::screenshot(const std::wstring& path) {
  if (library == nullptr) return false;
  // Hidden (test) hosts are shown for the picture and hidden again.
  const bool wasVisible = IsWindowVisible(library) != FALSE;
  const bool written = captureWindow(*this, library, path);
  if (!wasVisible && library != nullptr) ShowWindow(library, SW_HIDE);
  return written;
}

bool Host::Impl::screenshotWindow(HWND window, const std::wstring& path) { return captureWindow(*this, window, path); }

bool Host::screenshot(const std::wstring& pngPath) { return impl_->screenshot(pngPath); }
bool Host::screenshotWindow(HWND window, const std::wstring& pngPath) { return impl_->screenshotWindow(window, pngPath); }

}  // namespace devhost
