/*
 * Converts between UTF-16 and 8-bit code pages by asking Windows for the length first, then
 * converting into a string of that size. The bounded readers copy nothing: they return views into
 * the caller's memory, which must outlive them. Empty text, a null pointer or a failed length
 * query gives an empty result.
 */
#include "base/text_win.h"

#include <cstring>
#include <cwchar>

namespace kestrune {

namespace {

std::u16string fromCodePage(UINT codePage, std::string_view text) {
  // The conversion calls fail on a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), asW(out.data()), n);
  return out;
}

}  // namespace

std::u16string fromAnsi(std::string_view text) { return fromCodePage(CP_ACP, text); }
std::u16string fromUtf8(std::string_view text) { return fromCodePage(CP_UTF8, text); }

std::string toAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, asW(text.data()), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, asW(text.data()), static_cast<int>(text.size()), out.data(), n, nullptr,
                      nullptr);
  return out;
}

std::string_view boundedAnsi(const char* text, std::size_t limit) {
  if (!text) return {};
  // With limit 4, "ab" and its terminator give 2 characters, "abcdef" gives 4.
  const void* end = std::memchr(text, 0, limit);
  return {text, end ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : limit};
}

std::u16string windowText(HWND window) {
  const int length = window ? GetWindowTextLengthW(window) : 0;
  if (length <= 0) return {};
  // One unit extra, because GetWindowTextW counts the terminator in its room; the resize below
  // drops it.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int read = GetWindowTextW(window, asW(text.data()), length + 1);
  text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return text;
}

std::u16string_view boundedWide(const wchar_t* text, std::size_t limit) {
  if (!text) return {};
  const wchar_t* end = std::wmemchr(text, L'\0', limit);
  return {asU16(text), end ? static_cast<std::size_t>(end - text) : limit};
}

}  // namespace kestrune
