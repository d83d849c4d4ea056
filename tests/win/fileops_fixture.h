// The fixture of the file operation tests: real files in a temporary
// folder, a real browser view of the plugin's code linked into the program,
// and the Recycle Bin at $XDG_DATA_HOME/Trash. Rows are selected in the
// view's list control and the view's owner asked as its commands and
// drops call them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "base/system_calls_win.h"
#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "base/text_win.h"
#include "fileops/fileops_win.h"
#include "positions/positions_file_win.h"
#include "resources/resource_ids.h"
#include "support.h"
#include "tree/drives_win.h"

namespace kestrune::test {


using devhost::LogEntry;
using Files = std::map<std::wstring, std::string>;  // relative path -> content; folders end in "\" with ""

// Every name of the fixture carries this process's id, so that what lands in
// the shared Recycle Bin is told apart from other test programs'.
inline const std::wstring tag = L"-" + std::to_wstring(GetCurrentProcessId());

// A path that reaches exactly the item it names: a plain path drops a last
// dot or blank from a name and reaches the sibling without it.
inline std::wstring exactPath(const std::wstring& path) {
  std::wstring bare = path;
  if (!bare.empty() && bare.back() == L'\\') bare.pop_back();
  if (bare.empty() || (bare.back() != L'.' && bare.back() != L' ')) return path;
  return L"\\\\?\\" + path;
}

// Whether a name in the shared bin is this process's: it carries the tag,
// and no further digit (process 32's tag is in process 320's names too).
inline bool carriesTag(const std::wstring& name) {
  for (std::size_t at = name.find(tag); at != std::wstring::npos; at = name.find(tag, at + 1)) {
    const std::size_t after = at + tag.size();
    if (after == name.size() || name[after] < L'0' || name[after] > L'9') return true;
  }
  return false;
}

inline std::string readFile(const std::wstring& path) {
  std::string out;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<unreadable>";
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got) out.append(buffer, got);
  CloseHandle(h);
  return out;
}

inline void writeFile(const std::wstring& path, const std::string& content) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << toAnsi(toU16(path));
  DWORD written = 0;
  WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  CloseHandle(h);
}

// Makes every folder on the way to `folder` (ending in "\").
inline void makeFolders(const std::wstring& folder) {
  for (std::size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
}

// The files and folders under `folder`, by path relative to it.
inline void listTree(const std::wstring& folder, const std::wstring& prefix, Files& out) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out[prefix + name + L"\\"] = "";
      listTree(folder + name + L"\\", prefix + name + L"\\", out);
    } else {
      out[prefix + name] = readFile(exactPath(folder + name));
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}
inline Files treeOf(const std::wstring& folder) {
  Files out;
  listTree(folder, L"", out);
  return out;
}

inline void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removeTree(folder + name + L"\\");
      else
        DeleteFileW(exactPath(folder + name).c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(exactPath(folder).c_str());
}

// The Recycle Bin's files folder as this process sees it (the Unix tree is
// drive Z:).
inline std::wstring trashFiles() {
  wchar_t unix[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"XDG_DATA_HOME", unix, MAX_PATH)) return {};
  std::wstring path = std::wstring(L"Z:") + unix + L"/Trash/files/";
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

// What the bin holds of this process's fixture (names carrying the tag).
inline Files trashOfMine() {
  Files out;
  for (auto& [name, content] : treeOf(trashFiles()))
    if (carriesTag(name)) out[name] = content;
  return out;
}

inline void emptyTrashOfMine() {
  const std::wstring files = trashFiles();
  std::wstring info = files.substr(0, files.size() - 6) + L"info\\";
  WIN32_FIND_DATAW data;
  for (const std::wstring& folder : {files, info}) {
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) continue;
    std::vector<std::wstring> mine;
    do {
      const std::wstring name = data.cFileName;
      if (name != L"." && name != L".." && carriesTag(name)) mine.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    for (const std::wstring& name : mine) {
      if (GetFileAttributesW(exactPath(folder + name).c_str()) & FILE_ATTRIBUTE_DIRECTORY)
        removeTree(folder + name + L"\\");
      else
        DeleteFileW(exactPath(folder + name).c_str());
    }
  }
}

// The player starts the song at `path`, as the host tells the plugin.
inline LRESULT trackStart(devhost::Host& host, const std::wstring& path) {
  host.model().playingPath = path;
  host.model().playingTitle = L"Artist - Song";
  host.model().playingStatus = 1;
  return SendMessageW(host.player(), WM_USER, 0, player::kTrackStarted);
}

// A shell call that the person aborted.
inline int abortedShell(SHFILEOPSTRUCTW& operation) {
  operation.fAnyOperationsAborted = TRUE;
  return 0;
}

inline std::u16string u16(const std::wstring& s) { return toU16(s); }

// ---- the shell's faults, as Wine shows them ----

// The shell returns success and does nothing: Wine's copy onto a file that
// another handle holds with share mode 0, or onto a folder of the file's
// name, and Windows' shell for an item the person chose to keep.
inline int shellDoesNothing(SHFILEOPSTRUCTW&) { return 0; }

// The size and time of a file, as a full disk leaves a copy cut short.
inline void cutShort(const std::wstring& path, const FILETIME& written) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  GetFileSizeEx(h, &size);
  size.QuadPart /= 2;
  SetFilePointerEx(h, size, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  SetFileTime(h, nullptr, nullptr, &written);
  CloseHandle(h);
}
inline void cutShortTree(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return;
  if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return cutShort(path, data.ftLastWriteTime);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") cutShortTree(path + L"\\" + name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// A copy or a move onto a full disk, as Wine's shell does it: it copies,
// the disk cuts every file short (the source's time kept), the source of a
// move stays, and the call returns success.
inline int shellCutsCopiesShort(SHFILEOPSTRUCTW& operation) {
  if (operation.wFunc != FO_COPY && operation.wFunc != FO_MOVE) return SHFileOperationW(&operation);
  SHFILEOPSTRUCTW copy = operation;
  copy.wFunc = FO_COPY;
  copy.fFlags |= FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  if (SHFileOperationW(&copy) != 0) return 0;
  const std::wstring from = operation.pFrom;
  std::wstring to = operation.pTo;
  if (!to.empty() && to.back() != L'\\') to += L'\\';
  cutShortTree(to + from.substr(from.rfind(L'\\') + 1));
  return 0;
}

// A file held open by another program that shares nothing with others.
struct HeldOpen {
  explicit HeldOpen(const std::wstring& path)
      : handle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  HANDLE handle;
};

// The drive S: is the test prefix's 1 MB volume (when ./dev could mount
// it): a folder there filled up to the last byte, so that any file copied
// into it is cut short. False when S: is a plain folder of the host's disk.
inline bool fillSmallDisk(const std::wstring& folder) {
  ULARGE_INTEGER available{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(L"S:\\", &available, &total, &free) || total.QuadPart > (4u << 20)) return false;
  makeFolders(folder);
  HANDLE h = CreateFileW((folder + L"filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const std::string block(4096, 'f');
  DWORD written = 0;
  while (WriteFile(h, block.data(), static_cast<DWORD>(block.size()), &written, nullptr) && written == block.size()) {
  }
  CloseHandle(h);
  return GetDiskFreeSpaceExW(L"S:\\", &available, &total, &free) && available.QuadPart == 0;
}

// The person's answers to the replace question, in order; once they run out
// every further question is answered Cancel. Each question asked is noted.
inline std::vector<ReplaceAnswer> answers;
inline std::vector<std::wstring> asked;
inline ReplaceAnswer scriptedAnswer(ReplaceQuestion& question) {
  asked.push_back(asW(question.existing));
  if (answers.empty()) return ReplaceAnswer::CancelRest;
  const ReplaceAnswer answer = answers.front();
  answers.erase(answers.begin());
  return answer;
}

class FileOps : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-fileops");
    removeTree(root);
    CreateDirectoryW(root.c_str(), nullptr);
    music = root + L"Music" + tag + L"\\";
    dest = root + L"Dest" + tag + L"\\";
    plugins = root + L"plugins\\";
    for (const std::wstring& f : {music, dest, plugins}) CreateDirectoryW(f.c_str(), nullptr);
    emptyTrashOfMine();
    ini = plugins + L"ml_kestrune_options.ini";
    set(L"exclude", L"c;d;e;m;n;o;p;q;r;s;z");
    set(L"numofm", L"2");
    set(L"mappath0", music.c_str());
    set(L"mapname0", L"Music");
    set(L"mappath1", dest.c_str());
    set(L"mapname1", L"Dest");
    set(L"showcreated", L"0");
  }
  void TearDown() override {
    if (host) {
      host->quit();
      host.reset();
    }
    emptyTrashOfMine();
    removeTree(root);
  }

  void set(const wchar_t* key, const wchar_t* value) { WritePrivateProfileStringW(L"ml_ex", key, value, ini.c_str()); }
  void song(const std::wstring& relative) { writeFile(music + relative, "content of " + toAnsi(toU16(relative))); }
  static std::string contentOf(const std::wstring& relative) { return "content of " + toAnsi(toU16(relative)); }

  // Starts the plugin in the stand-in host and opens the Music node's view.
  void open() {
    devhost::Settings s;
    s.pluginFolder = toAnsi(toU16(plugins.substr(0, plugins.size() - 1)));
    host = std::make_unique<devhost::Host>(s);
    host->adopt(&pluginRecord());
    host->init();
    plugin().moveSeek = SeekRetry{2000, 5};
  }
  void showMusic() {
    const devhost::Node* node = host->findNode(L"Music");
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(host->selectNode(node->id));
    ASSERT_TRUE(settled());
  }
  // Until no pane loads and pane 0 shows rows.
  bool settled() {
    for (int i = 0; i < 500; ++i) {
      host->pump(10);
      const Pane& p = plugin().panes[0];
      if (!p.loading && p.visibleBuilt && !plugin().panes[1].loading) return true;
    }
    return false;
  }
  HWND list(int pane = 0) { return GetDlgItem(host->view(), pane == 0 ? IDC_LIST0 : IDC_LIST1); }
  // Selects the rows of pane 0 whose path ends with one of `names` (position
  // rows by "<name>@<seconds>"), and ".." by "..".
  void select(const std::vector<std::wstring>& names) {
    HWND l = list();
    ListView_SetItemState(l, -1, 0, LVIS_SELECTED);
    const EntryList& rows = plugin().panes[0].visible;
    std::set<std::wstring> found;
    for (std::int32_t r = 0; r < rows.count(); ++r) {
      const FileEntry* e = rows.at(r);
      std::wstring name = toW(e->path);
      name = name == L".." ? name : name.substr(name.rfind(L'\\') + 1);
      if (e->isPosition()) name += L"@" + std::to_wstring(e->positionSeconds);
      for (const std::wstring& wanted : names)
        if (wanted == name) {
          ListView_SetItemState(l, r, LVIS_SELECTED, LVIS_SELECTED);
          found.insert(name);
        }
    }
    ASSERT_EQ(found.size(), names.size()) << "a row to select is missing";
  }
  std::vector<std::int32_t> selectedRows() {
    std::vector<std::int32_t> out;
    for (int r = -1; (r = ListView_GetNextItem(list(), r, LVNI_SELECTED)) >= 0;) out.push_back(r);
    return out;
  }
  // Until every move and copy worker has ended and its messages are handled.
  bool workersEnded() {
    for (int i = 0; i < 2000; ++i) {
      bool running = false;
      for (const UniqueHandle& h : plugin().fileWorkers)
        if (WaitForSingleObject(h.get(), 0) != WAIT_OBJECT_0) running = true;
      if (!running) return settled();
      host->pump(10);
    }
    return false;
  }
  void moveTo(const std::wstring& destination, bool copy = false) {
    plugin().browserContext.owner->startMoveCopy(u16(destination), copy, 0);
    ASSERT_TRUE(workersEnded());
  }
  void deleteSelected() { plugin().browserContext.owner->deleteSelected(0, false); }
  // The plugin's own replace question, shown by a worker.
  HWND findQuestion() {
    for (int i = 0; i < 1000; ++i) {
      for (HWND w : ownWindows(L"#32770", L"Replace item"))
        if (IsWindowVisible(w)) return w;
      host->pump(10);
    }
    return nullptr;
  }
  // The plugin quit, empty folders, no saved positions, no answers given and
  // an empty bin: for the next case of a table.
  void startAfresh() {
    if (host) {
      host->quit();
      host.reset();
    }
    removeTree(music);
    removeTree(dest);
    CreateDirectoryW(music.c_str(), nullptr);
    CreateDirectoryW(dest.c_str(), nullptr);
    DeleteFileW((plugins + L"ml_kestrune_parts.ini").c_str());
    answers.clear();
    asked.clear();
    emptyTrashOfMine();
  }

  std::u16string key(const std::wstring& path) { return positionKey(u16(path)); }
  std::optional<std::u16string> positionsOf(const std::wstring& path) { return plugin().positions.lookup(key(path)); }
  std::wstring status(int id) {
    wchar_t text[128] = {};
    GetDlgItemTextW(host->view(), id, text, 128);
    return text;
  }
  std::vector<LogEntry> playerCodes() {
    std::vector<LogEntry> out;
    for (const LogEntry& e : host->log())
      if ((e.target == LogEntry::Player &&
           (e.code == player::kPosition || e.code == player::kSeek || e.code == player::kNewPlayingPath)) ||
          e.target == LogEntry::PlayerCommand)
        out.push_back(e);
    return out;
  }

  // The same in order, each as {0, command} or {1, player code}.
  std::vector<std::pair<int, INT_PTR>> playerSequence() {
    std::vector<std::pair<int, INT_PTR>> out;
    for (const LogEntry& e : playerCodes()) out.emplace_back(e.target == LogEntry::PlayerCommand ? 0 : 1, e.code);
    return out;
  }

  const SavedSystemCalls savedCalls;  // what a test replaces goes back after its quit
  std::wstring root, music, dest, plugins, ini;
  std::unique_ptr<devhost::Host> host;
};

}  // namespace kestrune::test
