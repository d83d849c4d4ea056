#include "base/texts_win.h"

#include <string>

#include "base/texts.h"

namespace kestrune {

namespace {

HMODULE ownModule() {
  HMODULE module = nullptr;
  (void)GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&installResourceTexts), &module);
  return module;
}

HMODULE textModule = nullptr;

// With no room given, LoadStringW answers a pointer to the text in the
// loaded resources and its length: nothing is copied or allocated, and the
// text lives as long as the module.
std::u16string_view resourceText(int id) {
  const wchar_t* start = nullptr;
  const int length = LoadStringW(textModule, static_cast<UINT>(id), reinterpret_cast<LPWSTR>(&start), 0);
  if (length <= 0 || !start) return {};
  return {reinterpret_cast<const char16_t*>(start), static_cast<std::size_t>(length)};
}

}  // namespace

std::wstring wideText(int id) {
  const std::u16string_view t = text(id);
  return std::wstring(t.begin(), t.end());
}

void setItemText(HWND dialog, int id, std::u16string_view text) {
  const std::wstring ended(text.begin(), text.end());
  SetDlgItemTextW(dialog, id, ended.c_str());
}

void installResourceTexts() {
  textModule = ownModule();
  installTexts(&resourceText);
}

}  // namespace kestrune
