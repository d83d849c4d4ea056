// The system calls that tests replace, in one table. The plugin makes these
// calls through `systemCalls`, which holds the system's own functions (or a
// thin wrapper of one) unless a test has put a stand-in in an entry: a disk
// that is full, a shell that aborts, a drive that never answers, a person
// who answers a file dialog.
//
// A higher layer's entries whose types this layer cannot name (the file
// jobs' replace question, the positions file's section save, the loader's
// simulated failures) stay in a small table of that layer, declared as a
// ListedCalls: it lists itself here, so that SavedSystemCalls, the one thing
// a test holds while it replaces calls, saves and puts back the whole set.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kestrune {

// The longest the UI thread waits for the drives' answers in all.
constexpr DWORD kDriveAnswerWait = 2000;

struct SystemCalls {
  // Files: the settings and positions files, the positions export and import.
  decltype(&CreateFileW) createFile;
  decltype(&ReadFile) readFile;
  decltype(&WriteFile) writeFile;
  decltype(&MoveFileExW) moveFile;
  decltype(&Sleep) sleep;  // the pause between two tries while another program holds a file

  // The shell.
  int (*shellOperation)(SHFILEOPSTRUCTW& operation);  // delete, move, copy, rename
  bool (*pathExists)(const std::u16string& path);
  std::int32_t (*shellIconIndex)(std::u16string_view path);  // the small-icon index of a path, 0 when none
  void (*shellOpen)(const std::u16string& path);  // opens a file with its associated program
  HIMAGELIST (*smallImageList)();                 // the system's list of small icons
  decltype(&ShellExecuteW) shellExecute;          // web pages

  // The system's dialogs.
  decltype(&GetOpenFileNameW) openFileName;
  decltype(&GetSaveFileNameW) saveFileName;
  decltype(&MessageBoxW) messageBox;  // the positions editor's messages

  // Drives, for the drive catalogue and the watcher.
  std::vector<std::u16string> (*logicalDrives)();
  std::int32_t (*driveType)(const std::u16string& root);
  bool (*hasMedium)(const std::u16string& root);  // the free-space query succeeds
  bool (*volumeName)(const std::u16string& root, std::u16string& name);  // room for kVolumeNameRoom characters
  bool (*isFolder)(const std::u16string& path);  // a mapped folder, a typed one: a dead share answers late
  DWORD driveAnswerWait;  // not a call: the bound that tests shorten
};

extern SystemCalls systemCalls;
// The table as the system gives it.
SystemCalls realSystemCalls();

// Lists a higher layer's table (trivially copyable, living as long as the
// process) with the system calls. ListedCalls does it for its own table.
void listLayerCalls(void* table, std::size_t size);

// A layer's table of calls that tests replace, listed with the system calls.
template <typename Table>
struct ListedCalls : Table {
  static_assert(std::is_trivially_copyable_v<Table>);
  explicit ListedCalls(const Table& defaults) : Table(defaults) {
    listLayerCalls(static_cast<Table*>(this), sizeof(Table));
  }
  ListedCalls(const ListedCalls&) = delete;
  using Table::operator=;
};

// Saves the whole table, and every layer's table listed with it, and puts
// them back when it goes: a test or a fixture holds one for as long as it
// replaces calls, and puts nothing back by hand.
class SavedSystemCalls {
 public:
  SavedSystemCalls();
  ~SavedSystemCalls();
  SavedSystemCalls(const SavedSystemCalls&) = delete;
  SavedSystemCalls& operator=(const SavedSystemCalls&) = delete;

 private:
  SystemCalls calls_;
  std::vector<std::string> layers_;  // each listed table's bytes, in listing order
};

}  // namespace kestrune
