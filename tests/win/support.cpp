/*
 * Gives the tests throwaway files and folders, a plugin loaded into a host, and ways to drive
 * menus, focus and threads. LoadedPlugin ties most of it together: it finds the built library,
 * hands the host a temporary folder unless the settings name one, and undoes this in reverse
 * order. The menu driver works through a thread timer whose callback reads and writes one state
 * shared by the whole file, so one driver can be in use at a time, created before the menu opens.
 * Paths come with or without a final backslash depending on the helper.
 */
#include "support.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <fstream>
#include <iterator>

namespace kestrune::test {

std::wstring exeFolder() {
  wchar_t path[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring s(path);
  // Cuts at the last backslash, so the folder comes back without one and callers add their own.
  return s.substr(0, s.rfind(L'\\'));
}

std::wstring binFolder() {
  // Test programs live in bin/ or in a folder of their own below it.
  std::wstring folder = exeFolder();
  // The library's presence decides which folder this is: a program in bin\x finds none beside it
  // and goes up one level. The parent isn't checked in turn.
  if (GetFileAttributesW((folder + L"\\ml_kestrune.dll").c_str()) == INVALID_FILE_ATTRIBUTES)
    folder = folder.substr(0, folder.rfind(L'\\'));
  return folder;
}

std::wstring pluginDll() { return binFolder() + L"\\ml_kestrune.dll"; }

std::wstring makeTempRoot(const std::wstring& stem) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW already ends its result in a backslash. Stem "save" in process 42 gives
  // "<temp>\save-42\", so programs running side by side don't share a root.
  const std::wstring root = std::wstring(temp) + stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
  CreateDirectoryW(root.c_str(), nullptr);
  return root;
}

devhost::Settings shownHostSettings(const std::wstring& folder) {
  devhost::Settings s;
  s.visible = true;
  // Drops the final backslash and narrows character by character, so `folder` must not be empty
  // and should be plain ASCII.
  s.pluginFolder = std::string(folder.begin(), folder.end() - 1);
  return s;
}

const OptionsFile& OptionsFile::set(const std::wstring& key, const std::wstring& value) const {
  WritePrivateProfileStringW(L"ml_ex", key.c_str(), value.c_str(), path.c_str());
  return *this;
}

const OptionsFile& OptionsFile::mapped(const MappedFolders& folders) const {
  set(L"exclude", kDrivesLeftOut);
  set(L"numofm", std::to_wstring(folders.size()));
  // Keys count from 0: two folders give numofm=2 with mapname0, mappath0, mapname1 and mappath1.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    set(L"mapname" + std::to_wstring(i), folders[i].first);
    set(L"mappath" + std::to_wstring(i), folders[i].second);
  }
  return *this;
}

void OptionsFile::remove() const { DeleteFileW(path.c_str()); }

INT_PTR nodeIdOf(const LoadedPlugin& p, const wchar_t* title) {
  const devhost::Node* n = p.host.findNode(title);
  return n ? n->id : 0;
}

std::wstring MadeTree::dir(const std::wstring& relative) {
  const std::wstring path = root + relative;
  CreateDirectoryW(path.c_str(), nullptr);
  // Recorded in the order made, which puts a parent before its contents; removeAll() relies on
  // that.
  made_.push_back(path);
  return path;
}

std::wstring MadeTree::file(const std::wstring& relative) {
  const std::wstring path = root + relative;
  CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  made_.push_back(path);
  return path;
}

void MadeTree::removeAll() {
  // Backwards, because a folder can be removed only once it is empty. The list doesn't say which
  // paths are files, so both calls are tried and the one that doesn't fit simply fails.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    DeleteFileW(it->c_str());
    RemoveDirectoryW(it->c_str());
  }
  made_.clear();
  if (!root.empty()) RemoveDirectoryW(root.c_str());
}

NoRecycleBin::NoRecycleBin() {
  wchar_t value[MAX_PATH] = {};
  // Leaving here keeps saved_ empty, which tells the destructor that nothing was changed.
  if (!GetEnvironmentVariableW(L"XDG_DATA_HOME", value, MAX_PATH) || value[0] != L'/') return;
  saved_ = value;
  const std::wstring unix = saved_ + L"/no-bin-" + std::to_wstring(GetCurrentProcessId());
  // Wine shows the Unix root as drive Z:. With "/tmp/d" saved and process 42, the file is
  // "Z:\tmp\d\no-bin-42" and the variable becomes "/tmp/d/no-bin-42/data".
  plain_ = L"Z:" + unix;
  for (wchar_t& c : plain_)
    if (c == L'/') c = L'\\';
  CreateDirectoryW((L"Z:" + saved_).c_str(), nullptr);
  HANDLE file = CreateFileW(plain_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  CloseHandle(file);
  SetEnvironmentVariableW(L"XDG_DATA_HOME", (unix + L"/data").c_str());
  SHQUERYRBINFO info{};
  info.cbSize = sizeof info;
  // The query makes the shell look for its trash now; its failure is the proof that the
  // redirection took effect.
  ready_ = FAILED(SHQueryRecycleBinW(L"C:\\", &info));
}

NoRecycleBin::~NoRecycleBin() {
  if (saved_.empty()) return;
  SetEnvironmentVariableW(L"XDG_DATA_HOME", saved_.c_str());
  DeleteFileW(plain_.c_str());
}

TempPluginFolder::TempPluginFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // Tells apart several folders made by one process, whose id alone would give them the same name.
  static int made = 0;
  path = std::wstring(temp) + L"kestrune-plugins-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(++made);
  CreateDirectoryW(path.c_str(), nullptr);
}

TempPluginFolder::~TempPluginFolder() {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((path + L"\\" + data.cFileName).c_str());
    } while (FindNextFileW(find, &data));
    // The search handle is closed first, since an open one can keep the folder from being removed.
    FindClose(find);
  }
  RemoveDirectoryW(path.c_str());
}

std::string TempPluginFolder::ansi() const {
  // The length counts the terminating null: 20 ASCII characters give n = 21 and a string of 20.
  // The second call writes its null over the string's own terminator.
  const int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? static_cast<std::size_t>(n - 1) : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

namespace {
devhost::Settings withFolder(devhost::Settings settings, const TempPluginFolder& folder) {
  if (settings.pluginFolder.empty()) settings.pluginFolder = folder.ansi();
  return settings;
}
}  // namespace

// `folder` is declared before `host`, so it already exists when its path is put into the settings.
LoadedPlugin::LoadedPlugin(devhost::Settings settings) : host(withFolder(std::move(settings), folder)) {
  ok = host.load(pluginDll());
  if (ok) host.init();
}

LoadedPlugin::~LoadedPlugin() {
  // Quit comes before unload because the plugin saves its options then, and its code and folder
  // must both still be there.
  host.quit();
  host.unload();
}

namespace {

struct MenuDriverState {
  UINT command = 0;  // 0: dismiss the menu
  bool saw = false;
  std::vector<std::wstring> captions;
  std::vector<std::wstring> grayed;
  UINT_PTR timer = 0;
  int ticks = 0;
};
// File-wide because a timer callback gets no pointer to the driver that set it.
MenuDriverState driver;

// Where the item with `command` stands among the items of the shown menu
// that are not separators; -1, and the test fails, when none has it.
int selectableIndexOf(HWND menuWindow, UINT command) {
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  int selectable = 0;
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID;
    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
    // Separators don't count, as the Down key passes over them. For Open, separator, Delete, the
    // index of Delete is 1.
    if (info.fType & MFT_SEPARATOR) continue;
    if (info.wID == command) return selectable;
    ++selectable;
  }
  ADD_FAILURE() << "the menu shown has no item " << command;
  return -1;
}

void CALLBACK menuTimer(HWND, UINT, UINT_PTR, DWORD) {
  HWND menuWindow = ownWindow(L"#32768", nullptr);
  if (!menuWindow || !IsWindowVisible(menuWindow)) {
    // At 20 ms a tick, the wait for a menu is given up after about four seconds.
    if (++driver.ticks > 200) KillTimer(nullptr, driver.timer);
    return;
  }
  // Stopped before anything else, so that a later tick can't handle the same menu twice.
  KillTimer(nullptr, driver.timer);
  driver.timer = 0;
  driver.saw = true;
  if (HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0))) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      wchar_t text[128] = {};
      GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
      driver.captions.push_back(text);
      const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
      if ((state & MF_GRAYED) && !(state & MF_SEPARATOR)) driver.grayed.push_back(text);
    }
  }
  // Dismissing and a missing item both give -1, and the menu is closed, so the test isn't left
  // stuck in the menu's own message loop.
  const int item = driver.command != 0 ? selectableIndexOf(menuWindow, driver.command) : -1;
  if (item < 0) {
    EndMenu();
    return;
  }
  // Each Down goes to the next item that is not a separator.
  for (int i = 0; i <= item; ++i) PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
  // Posted, not sent, so the menu's loop takes the keys in order after this callback returns. The
  // first Down selects index 0, hence item + 1 of them before Return.
  PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace

MenuDriver::MenuDriver(UINT command) {
  driver = MenuDriverState{};
  driver.command = command;
  // With no window given, the system picks the timer's id, which is needed to stop it. The menu's
  // message loop dispatches its ticks.
  driver.timer = SetTimer(nullptr, 0, 20, &menuTimer);
}

// Returned as a temporary, which C++17 builds in place; the class can't be copied.
MenuDriver MenuDriver::choosing(UINT command) { return MenuDriver(command); }
MenuDriver MenuDriver::dismissing() { return MenuDriver(0); }

MenuDriver::~MenuDriver() {
  if (driver.timer) KillTimer(nullptr, driver.timer);
  driver.timer = 0;
}

bool MenuDriver::sawMenu() const { return driver.saw; }
std::vector<std::wstring> MenuDriver::captions() const { return driver.captions; }
std::vector<std::wstring> MenuDriver::grayed() const { return driver.grayed; }

std::vector<HWND> ownWindows(const wchar_t* cls, const wchar_t* title) {
  std::vector<HWND> found;
  for (HWND w = FindWindowExW(nullptr, nullptr, cls, title); w; w = FindWindowExW(nullptr, w, cls, title)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId()) found.push_back(w);
  }
  return found;
}

HWND ownWindow(const wchar_t* cls, const wchar_t* title) {
  const std::vector<HWND> found = ownWindows(cls, title);
  return found.empty() ? nullptr : found.front();
}

int threadCount() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  const DWORD self = GetCurrentProcessId();
  // The snapshot lists threads of all processes, so they are filtered by owner.
  for (BOOL more = Thread32First(snap, &entry); more; more = Thread32Next(snap, &entry))
    if (entry.th32OwnerProcessID == self) ++count;
  CloseHandle(snap);
  return count;
}

bool waitForThreadCount(int count, int milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (threadCount() <= count) return true;
    // Unsigned subtraction stays right when the tick count wraps round. The count is checked
    // first, so even a wait of 0 ms looks once.
    if (GetTickCount() - start > static_cast<DWORD>(milliseconds)) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(10);
  }
}

namespace {
bool beyondPlainLimit(LPCWSTR name) {
  // MAX_PATH (260) includes the terminating null, so 259 characters is the longest plain path let
  // through. A null name goes on to the real call.
  return name && wcsncmp(name, L"\\\\?\\", 4) != 0 && wcslen(name) >= MAX_PATH;
}
}  // namespace

HANDLE WINAPI createFileAsWindows(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile) {
  if (beyondPlainLimit(name)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

BOOL WINAPI moveFileAsWindows(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (beyondPlainLimit(from) || beyondPlainLimit(to)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  return MoveFileExW(from, to, flags);
}

bool takeKeyboardFocus(devhost::Host& host, HWND control) {
  HWND top = GetAncestor(control, GA_ROOT);
  SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // A child counts too, since a compound control may pass the focus to a window inside it.
  auto focused = [&] { return GetFocus() == control || IsChild(control, GetFocus()); };
  // Repeated up to 50 times, about a second, because another program's window may take the
  // foreground in between.
  for (int i = 0; i < 50 && (GetForegroundWindow() != top || !focused()); ++i) {
    SetForegroundWindow(top);
    SetFocus(control);
    host.pump(20);
  }
  return focused();
}

std::string fileBytes(const std::wstring& file) {
  // Binary mode keeps line ends as they are. A file that can't be opened reads as an empty string.
  std::ifstream in(file.c_str(), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFileBytes(const std::wstring& file, const std::string& bytes) {
  std::ofstream out(file.c_str(), std::ios::binary);
  out << bytes;
}

}  // namespace kestrune::test
