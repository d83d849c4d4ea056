#include "plugin/companion_win.h"

#include <windows.h>

#include "plugin/state_win.h"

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

void findCompanion() {
  PluginState& s = state();
  releaseCompanion();
  const std::wstring path = companionPath();
  if (path.empty()) return;
  // Loaded by its full path, never by a bare name that the search order
  // could resolve to another folder; the host's current directory is left
  // alone.
  UniqueModule module(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) return;
  auto get = reinterpret_cast<ReturnPollixFn>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), "return_pollix")));
  if (!get) return;
  CompanionApi* api = get();
  if (!api) return;
  s.companion = api;
  s.companionModule = std::move(module);
}

void releaseCompanion() {
  PluginState& s = state();
  s.companion = nullptr;
  s.companionModule.reset();
}

}  // namespace kestrune
