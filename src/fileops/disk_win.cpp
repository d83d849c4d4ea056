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

}  // namespace

DiskFacts systemDiskFacts(const std::u16string& path) {
  DiskFacts f;
  // No access asked: a file that another program holds without sharing
  // still answers.
  UniqueHandle file(CreateFileW(asW(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  if (file && GetFileInformationByHandle(file.get(), &info)) {
    f.present = true;
    f.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    f.size = joined(info.nFileSizeHigh, info.nFileSizeLow);
    f.writeTime = timeOf(info.ftLastWriteTime);
    f.volume = info.dwVolumeSerialNumber;
    f.index = joined(info.nFileIndexHigh, info.nFileIndexLow);
    return f;
  }
  // Something there that cannot be opened: its facts without its identity.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(asW(path), GetFileExInfoStandard, &data)) return f;
  f.present = true;
  f.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  f.size = joined(data.nFileSizeHigh, data.nFileSizeLow);
  f.writeTime = timeOf(data.ftLastWriteTime);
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
