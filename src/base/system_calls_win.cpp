#include "base/system_calls_win.h"

#include <cstring>
#include <iterator>

#include "base/limits.h"
#include "base/text_win.h"

namespace kestrune {

namespace {

int systemShellOperation(SHFILEOPSTRUCTW& operation) { return SHFileOperationW(&operation); }

bool systemPathExists(const std::u16string& path) { return GetFileAttributesW(asW(path)) != INVALID_FILE_ATTRIBUTES; }

std::int32_t systemShellIconIndex(std::u16string_view path) {
  SHFILEINFOW info{};
  std::wstring text = toW(path);
  UINT flags = SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
  if (text.size() > kMaxPath) {
    // The shell takes no longer path; the icon of a name with the same
    // extension is the one it would show.
    const std::size_t slash = text.rfind(L'\\');
    // The name after the last backslash is kept, and SHGFI_USEFILEATTRIBUTES makes the shell
    // answer from that name and the attributes passed, without looking for the file.
    text.erase(0, slash == std::wstring::npos ? 0 : slash + 1);
    flags |= SHGFI_USEFILEATTRIBUTES;
  }
  if (!SHGetFileInfoW(text.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof info, flags)) return 0;
  return info.iIcon;
}

void systemShellOpen(const std::u16string& path) {
  ShellExecuteW(nullptr, nullptr, asW(path), nullptr, nullptr, SW_SHOWNORMAL);
}

HIMAGELIST systemSmallImageList() {
  SHFILEINFOW info{};
  // With SHGFI_SYSICONINDEX the return value is the image list itself. It belongs to the system,
  // so no caller may destroy it.
  return reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L".", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

std::vector<std::u16string> systemLogicalDrives() {
  // Room for 27 roots of four characters each, such as "C:\" with its 0, plus the 0 that ends the
  // list.
  wchar_t buffer[27 * 4 + 1] = {};
  const DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(buffer) - 1), buffer);
  std::vector<std::u16string> roots;
  // The call gives 0 on failure and the size it needs when the buffer is too small; either way the
  // list comes back empty.
  if (n == 0 || n >= std::size(buffer)) return roots;
  for (const wchar_t* p = buffer; *p; p += wcslen(p) + 1) roots.push_back(toU16(p));
  return roots;
}

std::int32_t systemDriveType(const std::u16string& root) { return static_cast<std::int32_t>(GetDriveTypeW(asW(root))); }

bool systemHasMedium(const std::u16string& root) {
  ULARGE_INTEGER available, total, free;
  return GetDiskFreeSpaceExW(asW(root), &available, &total, &free) != 0;
}

bool systemIsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(asW(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool systemVolumeName(const std::u16string& root, std::u16string& name) {
  wchar_t buffer[kVolumeNameRoom + 1] = {};
  if (!GetVolumeInformationW(asW(root), buffer, static_cast<DWORD>(std::size(buffer)), nullptr, nullptr, nullptr,
                             nullptr, 0))
    return false;
  buffer[kVolumeNameRoom] = 0;
  name = toU16(buffer);
  return true;
}

struct LayerTable {
  void* table;
  std::size_t size;
};

// A local static, built on first use: a ListedCalls in another source file may register itself
// during static initialisation, before this file's globals are built.
std::vector<LayerTable>& layerTables() {
  static std::vector<LayerTable> tables;
  return tables;
}

}  // namespace

SystemCalls realSystemCalls() {
  SystemCalls calls{};
  calls.createFile = &CreateFileW;
  calls.readFile = &ReadFile;
  calls.writeFile = &WriteFile;
  calls.moveFile = &MoveFileExW;
  calls.sleep = &Sleep;
  calls.shellOperation = &systemShellOperation;
  calls.pathExists = &systemPathExists;
  calls.shellIconIndex = &systemShellIconIndex;
  calls.shellOpen = &systemShellOpen;
  calls.smallImageList = &systemSmallImageList;
  calls.shellExecute = &ShellExecuteW;
  calls.openFileName = &GetOpenFileNameW;
  calls.saveFileName = &GetSaveFileNameW;
  calls.messageBox = &MessageBoxW;
  calls.logicalDrives = &systemLogicalDrives;
  calls.driveType = &systemDriveType;
  calls.hasMedium = &systemHasMedium;
  calls.volumeName = &systemVolumeName;
  calls.isFolder = &systemIsFolder;
  calls.driveAnswerWait = kDriveAnswerWait;
  return calls;
}

SystemCalls systemCalls = realSystemCalls();

void listLayerCalls(void* table, std::size_t size) { layerTables().push_back({table, size}); }

SavedSystemCalls::SavedSystemCalls() : calls_(systemCalls) {
  for (const LayerTable& t : layerTables()) layers_.emplace_back(static_cast<const char*>(t.table), t.size);
}

SavedSystemCalls::~SavedSystemCalls() {
  systemCalls = calls_;
  const std::vector<LayerTable>& tables = layerTables();
  // Tables are only appended, so index i still names the table saved in layers_[i]; one listed
  // after the save lies past layers_.size() and is left as it is.
  for (std::size_t i = 0; i < layers_.size() && i < tables.size(); ++i)
    std::memcpy(tables[i].table, layers_[i].data(), tables[i].size);
}

}  // namespace kestrune
