#include "host/companion_win.h"

#include <windows.h>

namespace kestrune {

namespace {

std::wstring executablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::wstring companionPath() {
  std::wstring path = executablePath();
  const std::size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  path.resize(slash);
  path += L"\\Plugins\\ml_pollix.dll";
  return path;
}

Companion findCompanion() {
  Companion found;
  const std::wstring path = companionPath();
  if (path.empty()) return found;
  // Loaded by its full path, never by a bare name that the search order
  // could resolve to another folder; the host's current directory is left
  // alone.
  UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) return found;
  auto get = reinterpret_cast<ReturnPollixFn>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), "return_pollix")));
  if (!get) return found;
  CompanionApi* api = get();
  if (!api) return found;
  found.api = api;
  found.module = std::move(module);
  return found;
}

}  // namespace kestrune
