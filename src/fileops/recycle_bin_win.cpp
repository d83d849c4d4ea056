// Whether the Recycle Bin will take an item, found without deleting
// anything, and the question asked when it will not.
#include <windows.h>

#include <string>
#include <vector>

#include "base/system_loops_win.h"
#include "base/text_win.h"
#include "fileops/delete_win.h"
#include "fileops/recycle_bin.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

bool runsOnWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

BinRoom systemRecycleBin(const std::u16string& root) {
  return runsOnWine() ? recycleBinAsWine(root) : recycleBinAsWindows(root);
}

// A variable of the environment; empty when unset (or past any path's length).
std::u16string environmentValue(const wchar_t* name) {
  wchar_t value[1024];
  const DWORD n = GetEnvironmentVariableW(name, value, 1024);
  return n == 0 || n >= 1024 ? std::u16string() : std::u16string(asU16(value), n);
}

// The folder where Wine's shell keeps its trash: $XDG_DATA_HOME/Trash (a
// Unix path, reached through Wine's "\\?\unix" form), or .local/share/Trash
// in the home folder Wine names; empty when neither is known.
std::u16string wineTrash() {
  const std::u16string data = environmentValue(L"XDG_DATA_HOME");
  if (!data.empty() && data[0] == u'/') return u"\\\\?\\unix" + data + u"/Trash";
  const std::u16string home = environmentValue(L"WINEHOMEDIR");  // "\\??\\Z:\\home\\user"
  if (home.size() < 5 || home.compare(0, 4, u"\\??\\") != 0) return {};
  return u"\\\\?\\" + home.substr(4) + u"\\.local\\share\\Trash";
}

// The folder is there, made now if it was not.
bool folderMade(const std::u16string& path) {
  if (CreateDirectoryW(asW(path), nullptr)) return true;
  const DWORD attributes = GetFileAttributesW(asW(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A DWORD value of the bin's settings key of a volume; false when it has none.
bool binSetting(HKEY key, const wchar_t* name, DWORD& value) {
  DWORD type = 0, size = sizeof value;
  return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
         type == REG_DWORD && size == sizeof value;
}

// The volume's own settings of its bin ("Do not move files to the Recycle
// Bin", its size in MB), under the volume's GUID.
void readBinSettings(const std::u16string& root, BinRoom& room) {
  wchar_t volume[64] = {};
  if (!GetVolumeNameForVolumeMountPointW(asW(root), volume, 64)) return;
  const std::u16string_view name = asU16(volume);
  const std::size_t open = name.find(u'{'), close = name.find(u'}');
  if (open == std::u16string_view::npos || close == std::u16string_view::npos || close < open) return;
  const std::u16string path = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\BitBucket\\Volume\\" +
                              std::u16string(name.substr(open, close - open + 1));
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, asW(path), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  DWORD nuke = 0, megabytes = 0;
  if (binSetting(key, L"NukeOnDelete", nuke) && nuke) room = BinRoom{};
  if (room.takes && binSetting(key, L"MaxCapacity", megabytes)) room.maxBytes = std::uint64_t{megabytes} << 20;
  RegCloseKey(key);
}

// Whether what lies under `folder` comes to more than `limit` bytes, or
// cannot all be read, a path too long for Windows among it (the safe side:
// the bin might not take it). Links to other folders are not followed; the
// shell deletes the link alone.
bool folderExceeds(const std::u16string& folder, std::uint64_t limit) {
  std::vector<std::u16string> open{folder};
  std::uint64_t total = 0;
  while (!open.empty()) {
    const std::u16string at = std::move(open.back());
    open.pop_back();
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(asW(at + u"\\*"), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) return true;
    do {
      const std::u16string_view name = asU16(data.cFileName);
      if (name == u"." || name == u"..") continue;
      const DWORD attributes = data.dwFileAttributes;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        open.push_back(at + u"\\" + std::u16string(name));
      total += (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    } while (total <= limit && FindNextFileW(find, &data));
    FindClose(find);
    if (total > limit) return true;
  }
  return false;
}

bool refuses(const DeleteItem& item, const BinRoom& room) {
  if (!room.takes) return true;
  if (room.maxBytes == 0) return false;
  if (item.kind == EntryKind::Folder) return folderExceeds(item.path, room.maxBytes);
  return item.bytes > room.maxBytes;
}

// ---- the question ----

INT_PTR CALLBACK questionProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Quit ends the question by its window; its owner is the view's
      // top-level window to the system.
      loopWindowMade(dialog);
      const auto& question = *reinterpret_cast<const ForGoodQuestion*>(lparam);
      SetDlgItemTextW(dialog, IDC_FOR_GOOD_TEXT, asW(forGoodQuestionText(question.count, question.chosen)));
      SetFocus(GetDlgItem(dialog, IDNO));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDYES:
        case IDNO:
        case IDCANCEL:
          EndDialog(dialog, LOWORD(wparam));
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

ListedCalls<DeleteCalls> deleteCalls{DeleteCalls{&systemRecycleBin, &askForGoodByDialog}};

BinRoom recycleBinAsWindows(const std::u16string& root) {
  if (root.empty() || systemCalls.driveType(root) != DRIVE_FIXED) return {};
  BinRoom room{true, 0};
  readBinSettings(root, room);
  return room;
}

BinRoom recycleBinAsWine(const std::u16string&) {
  // As Wine's shell sets its trash up: the folder and its two below it are
  // made if they can be. (The bin's own query would tell too, but it counts
  // every item in the bin first: 3.5 s for 20,000.)
  const std::u16string trash = wineTrash();
  if (trash.empty()) return {};
  for (const char16_t* below : {u"", u"\\files", u"\\info"})
    if (!folderMade(trash + below)) return {};
  return BinRoom{true, 0};
}

bool askForGoodByDialog(const ForGoodQuestion& question) {
  // Cancel, Esc, the close box, a quit, or a dialog that could not be made:
  // the safe side is to delete nothing.
  return DialogBoxParamW(question.instance, MAKEINTRESOURCEW(IDD_FOR_GOOD_QUESTION), question.owner, &questionProc,
                         reinterpret_cast<LPARAM>(&question)) == IDYES;
}

std::vector<char> binRefuses(const std::vector<DeleteItem>& items) {
  // The items of one delete are the rows of one folder: its volume's bin is
  // asked once.
  const BinRoom room = items.empty() ? BinRoom{} : deleteCalls.recycleBin(pathRoot(items.front().path));
  std::vector<char> out;
  out.reserve(items.size());
  for (const DeleteItem& item : items) out.push_back(refuses(item, room));
  return out;
}

}  // namespace kestrune
