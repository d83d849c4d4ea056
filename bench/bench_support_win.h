// What the timed drivers under Wine share: the clock, the message pump that
// waits for a condition, the bare listing loop the load figures compare
// against, and the plugin folder of a view of one big folder.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace kestrune::bench_support {

inline double nowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Runs this thread's messages until `done` or `milliseconds` have passed.
template <typename F>
bool pumpUntil(F&& done, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  return true;
}

// The names of `folder` (ending in a backslash) counted by the plainest
// fast listing loop.
inline std::size_t bareListing(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return 0;
  std::size_t n = 0;
  do ++n;
  while (FindNextFileW(find, &data));
  FindClose(find);
  return n;
}

// The folder of this program, where the plugin's DLL lands too.
inline std::wstring programFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::wstring path(self);
  return path.substr(0, path.rfind(L'\\'));
}

inline std::wstring dllBesideProgram() { return programFolder() + L"\\ml_kestrune.dll"; }

// `name` in the temporary folder.
inline std::wstring tempPath(const wchar_t* name) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + name;
}

// A plugin folder for the stand-in host, made as `name` in the temporary
// folder, whose options map `folder` as the node "Big" and leave out the
// test drives; ends with the object.
class BigFolderOptions {
 public:
  BigFolderOptions(const wchar_t* name, const std::wstring& folder)
      : folder_(tempPath(name)), ini_(folder_ + L"\\ml_kestrune_options.ini") {
    CreateDirectoryW(folder_.c_str(), nullptr);
    WritePrivateProfileStringW(L"ml_ex", L"exclude", L"c;m;n;o;p;q;r;s;z", ini_.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"numofm", L"1", ini_.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"mappath0", folder.c_str(), ini_.c_str());
    WritePrivateProfileStringW(L"ml_ex", L"mapname0", L"Big", ini_.c_str());
  }
  ~BigFolderOptions() {
    DeleteFileW(ini_.c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  BigFolderOptions(const BigFolderOptions&) = delete;
  BigFolderOptions& operator=(const BigFolderOptions&) = delete;
  const std::wstring& folder() const { return folder_; }

 private:
  std::wstring folder_, ini_;
};

}  // namespace kestrune::bench_support
