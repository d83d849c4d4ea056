#include "fileops/disk_win.h"

#include <windows.h>

#include <vector>

#include "base/ascii.h"
#include "base/handles_win.h"
#include "base/text_win.h"

namespace kestrune {

namespace {

std::uint64_t joined(DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; }
std::uint64_t timeOf(const FILETIME& t) { return joined(t.dwHighDateTime, t.dwLowDateTime); }

// The index of an open file, without GetFileInformationByHandle: that one
// also asks for the volume's serial number, which costs Wine a call to its
// mount manager (some 0.7 ms a file).
using QueryFile = LONG(WINAPI*)(HANDLE, void*, void*, ULONG, ULONG);
constexpr ULONG kFileInternalInformation = 6;
struct IoStatus {
  void* status;
  ULONG_PTR information;
};

std::uint64_t indexOf(const std::u16string& path) {
  static const auto query = reinterpret_cast<QueryFile>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationFile")));
  // No access asked: a file that another program holds without sharing
  // still answers.
  UniqueHandle file(CreateFileW(asW(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  LARGE_INTEGER index{};
  IoStatus io{};
  if (!file || !query || query(file.get(), &io, &index, sizeof index, kFileInternalInformation) != 0) return 0;
  return static_cast<std::uint64_t>(index.QuadPart);
}

// The drive or share a path is on: files of one have comparable indexes.
std::uint32_t rootOf(const std::u16string& path) {
  std::uint32_t h = 2166136261u;
  const std::size_t end = path.size() >= 2 && path[1] == u':' ? 2 : path.find(u'\\', path.find(u'\\', 2) + 1);
  for (std::size_t i = 0; i < path.size() && i < end; ++i) h = (h ^ foldAscii(path[i])) * 16777619u;
  return h;
}

}  // namespace

DiskFacts systemDiskFacts(const std::u16string& path, bool identity) {
  DiskFacts f;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(asW(path), GetFileExInfoStandard, &data)) return f;
  f.present = true;
  f.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  f.size = joined(data.nFileSizeHigh, data.nFileSizeLow);
  f.writeTime = timeOf(data.ftLastWriteTime);
  f.volume = rootOf(path);
  if (identity) f.index = indexOf(path);
  return f;
}

bool systemListFolder(const std::u16string& folder, Listing& out, bool tree) {
  std::vector<std::u16string> pending{u""};  // folders to list, relative to `folder`
  std::vector<Listed> found;
  while (!pending.empty()) {
    const std::u16string below = std::move(pending.back());
    pending.pop_back();
    const std::u16string prefix = below.empty() ? below : below + u'\\';
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(asW(folder + u'\\' + prefix + u'*'), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
      const std::u16string_view name = asU16(data.cFileName);
      if (name == u"." || name == u"..") continue;
      Listed item{prefix + std::u16string(name), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                  joined(data.nFileSizeHigh, data.nFileSizeLow), timeOf(data.ftLastWriteTime)};
      if (tree && item.folder) pending.push_back(item.name);
      found.push_back(std::move(item));
    } while (FindNextFileW(find, &data));
    const DWORD error = GetLastError();
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES) return false;
  }
  out.take(std::move(found));
  return true;
}

std::u16string diskSpelling(const std::u16string& path) {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetLongPathNameW(asW(path), buffer, MAX_PATH + 1);
  // The same path in other letters only: never a short name turned long,
  // which would be another key.
  if (n == 0 || n != path.size()) return path;
  const std::u16string spelled(asU16(buffer), n);
  return equalsFolded(spelled, path) ? spelled : path;
}

}  // namespace kestrune
