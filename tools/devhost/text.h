// Text helpers of the stand-in host (internal to devhost): numbers for the
// message log, the plugin's strings read within bounds, the code pages.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace devhost {

std::wstring hex(std::uintptr_t v);
std::wstring hex(const void* p);
std::wstring dec(INT_PTR v);

// A plugin's wide string, read no further than `limit` units (a long path).
std::wstring boundedWide(const char16_t* s, std::size_t limit = 32767);
std::wstring fromAnsi(const char* text);
std::string toAnsi(const std::wstring& text);
std::wstring fromUtf8(std::string_view text);
// A path with the letters A-Z folded to lower case, as the player keys its files.
std::wstring foldedPath(std::wstring_view path);
// The folder of the running program, without a final backslash.
std::wstring exeFolder();

}  // namespace devhost
