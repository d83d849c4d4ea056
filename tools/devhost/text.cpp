// Text helpers of the stand-in host: see text.h.
#include "devhost/text.h"

namespace devhost {

// Turns numbers into log text, folds paths and converts strings between wide, ANSI and UTF-8
// forms. The converters first ask Windows for the length, then fill a buffer of that size, and
// give an empty string when that length call fails. Nothing here keeps state between calls.
std::wstring hex(std::uintptr_t v) {
  std::wstring digits;
  do {
    // The lowest digit comes out first, so each goes in front: 0x1f gives f, then 1f. Testing
    // after the step makes zero come out as 0x0.
    digits.insert(digits.begin(), L"0123456789abcdef"[v & 15]);
    v >>= 4;
  } while (v != 0);
  return L"0x" + digits;
}
std::wstring hex(const void* p) { return hex(reinterpret_cast<std::uintptr_t>(p)); }
std::wstring dec(INT_PTR v) { return std::to_wstring(v); }

std::wstring boundedWide(const char16_t* s, std::size_t limit) {
  std::wstring out;
  // The limit is tested before the unit is read, so an unterminated string is not read past it.
  for (std::size_t n = 0; s != nullptr && n < limit && s[n] != u'\0'; ++n)
    out.push_back(static_cast<wchar_t>(s[n]));
  return out;
}

std::wstring fromAnsi(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  // The count for length -1 includes the terminator: two ANSI letters give n = 3, cut to 2 here.
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

std::string toAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

std::wstring foldedPath(std::wstring_view path) {
  std::wstring out(path);
  for (wchar_t& c : out)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return out;
}

std::wstring fromUtf8(std::string_view text) {
  if (text.empty()) return {};
  // A string_view need not be terminated, so its length is passed and the count has no terminator
  // to drop.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::wstring exeFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A result equal to the buffer size means a truncated path, so the loop doubles the buffer and
    // asks again.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace devhost
