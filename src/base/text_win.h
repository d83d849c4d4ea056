// The one place where the core's char16_t text meets the wchar_t of the
// Windows API (both 16-bit here), and where 8-bit host text is converted with
// the ANSI code page.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kestrune {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// The tree is built with -fno-strict-aliasing, which makes these views safe.
inline const wchar_t* asW(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline wchar_t* asW(char16_t* s) { return reinterpret_cast<wchar_t*>(s); }
inline const wchar_t* asW(const std::u16string& s) { return asW(s.c_str()); }
inline const char16_t* asU16(const wchar_t* s) { return reinterpret_cast<const char16_t*>(s); }
inline std::u16string toU16(std::wstring_view s) { return {asU16(s.data()), s.size()}; }
inline std::wstring toW(std::u16string_view s) { return {asW(s.data()), s.size()}; }

// 8-bit text of the host, in the ANSI code page.
std::u16string fromAnsi(std::string_view text);
std::string toAnsi(std::u16string_view text);
// The status line's UTF-8 texts, to be shown.
std::u16string fromUtf8(std::string_view text);

// Reads a terminated 8-bit string that the host handed over, stopping after
// `limit` characters if it has no terminator within them.
std::string_view boundedAnsi(const char* text, std::size_t limit);
std::u16string_view boundedWide(const wchar_t* text, std::size_t limit);

// The whole text of a window (a field, a box): never cut, empty for none.
std::u16string windowText(HWND window);

}  // namespace kestrune
