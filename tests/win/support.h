// Helpers shared by the Wine tests: where the built files are, a plugin
// loaded into a stand-in host, and a driver for popup menus.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devhost/devhost.h"
#include "positions/positions.h"

namespace kestrune::test {

std::wstring exeFolder();          // folder of the running test program
std::wstring binFolder();          // the build's bin folder (holds ml_kestrune.dll)
std::wstring pluginDll();          // full path of the built ml_kestrune.dll

// A new folder "<temp>\<stem>-<process id>\" (made if missing), ending in "\".
std::wstring makeTempRoot(const std::wstring& stem);

// Folders and empty files that a test makes under a temporary root of its
// own (`root`, set by the test with makeTempRoot). removeAll() takes them
// away, the last made first, and then the root, which must hold nothing
// else by then.
class MadeTree {
 public:
  std::wstring dir(const std::wstring& relative);   // makes root + relative and returns it
  std::wstring file(const std::wstring& relative);  // an empty file
  void removeAll();

  std::wstring root;

 private:
  std::vector<std::wstring> made_;
};

// A plugin folder of the test's own, empty, removed with its files at the
// end: the plugin saves its options there at quit, and tests running after
// this one must not read them.
struct TempPluginFolder {
  TempPluginFolder();
  ~TempPluginFolder();
  std::string ansi() const;  // as the host hands it over
  std::wstring path;
};

// A host with the real plugin loaded and initialised. Without a plugin
// folder in the settings it gets one of its own.
struct LoadedPlugin {
  explicit LoadedPlugin(devhost::Settings settings = {});
  ~LoadedPlugin();
  TempPluginFolder folder;  // outlives the host
  devhost::Host host;
  bool ok = false;
};

// Settings of a host whose windows are shown, with `folder` (ending in a
// backslash) as its plugin folder.
devhost::Settings shownHostSettings(const std::wstring& folder);
// The drives the test machine's tree leaves out, so that a test's tree
// holds its own mapped folders alone.
inline constexpr wchar_t kDrivesLeftOut[] = L"c;m;n;o;p;q;r;s;z";

// A mapped folder of the tree: its name, and its path ending in "\".
using MappedFolders = std::vector<std::pair<std::wstring, std::wstring>>;

// The plugin's options file (or its positions file, an INI file of the
// same kind) as a test writes it before the plugin starts.
struct OptionsFile {
  std::wstring path;  // "<folder>\ml_kestrune_options.ini"
  const OptionsFile& set(const std::wstring& key, const std::wstring& value) const;
  // The mapped folders the tree shows, and every drive left out.
  const OptionsFile& mapped(const MappedFolders& folders) const;
  void remove() const;
};
// The id of the plugin's tree node titled `title`, 0 when there is none.
INT_PTR nodeIdOf(const LoadedPlugin& p, const wchar_t* title);

// Chooses an item of the next popup menu that opens on this thread, as the
// keyboard does, and records what it showed. The item is the one with the
// command id given, found in the menu as shown: a test fails when the menu
// has no such item.
class MenuDriver {
 public:
  static MenuDriver choosing(UINT command);
  static MenuDriver dismissing();
  ~MenuDriver();
  MenuDriver(const MenuDriver&) = delete;
  MenuDriver& operator=(const MenuDriver&) = delete;
  bool sawMenu() const;
  std::vector<std::wstring> captions() const;  // items of the menu that opened
  std::vector<std::wstring> grayed() const;    // those of them that could not be chosen

 private:
  explicit MenuDriver(UINT command);
};

// Top-level windows of this process (other test processes run beside it)
// with the class (null: any) and title given.
std::vector<HWND> ownWindows(const wchar_t* cls, const wchar_t* title);
HWND ownWindow(const wchar_t* cls, const wchar_t* title);

// A path with A-Z folded, as the stand-in host keys its tag table.
inline std::wstring folded(std::wstring s) {
  for (wchar_t& c : s)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return s;
}

// The Recycle Bin made unavailable to this process while it lives: Wine's
// shell keeps its trash under $XDG_DATA_HOME (a Unix path), pointed here
// below a plain file, where no folder can be made. Wine sets its trash up
// once for a process, at its first use: `ready` is false when that came
// before (the test runs alone in its process under ctest).
class NoRecycleBin {
 public:
  NoRecycleBin();
  ~NoRecycleBin();
  NoRecycleBin(const NoRecycleBin&) = delete;
  NoRecycleBin& operator=(const NoRecycleBin&) = delete;
  bool ready() const { return ready_; }

 private:
  std::wstring saved_;  // XDG_DATA_HOME as it was
  std::wstring plain_;  // the plain file, as a Windows path
  bool ready_ = false;
};

// The keyboard's focus on `control`, as a click there gives it: its
// top-level window brought to the front (and kept on top) and the control
// focused, the host's messages pumped meanwhile. False when it could not
// be had.
bool takeKeyboardFocus(devhost::Host& host, HWND control);

// A whole file's bytes, and a file made of bytes.
std::string fileBytes(const std::wstring& file);
void writeFileBytes(const std::wstring& file, const std::string& bytes);

// Threads of this process right now.
int threadCount();
// Waits (pumping messages) until the thread count falls to at most `count`.
bool waitForThreadCount(int count, int milliseconds);

// File calls as Windows makes them, for the seams of a save: a plain path
// of MAX_PATH characters or more is not found (Wine takes it), the form
// with "\\?\" has no limit.
HANDLE WINAPI createFileAsWindows(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile);
BOOL WINAPI moveFileAsWindows(LPCWSTR from, LPCWSTR to, DWORD flags);

// Every song's positions in a store, by key, to compare whole.
using Songs = std::map<std::u16string, std::u16string>;
inline Songs songsOf(const PositionStore& store) {
  Songs out;
  for (const auto& [key, parts] : store.snapshot()) out[key] = parts;
  return out;
}

}  // namespace kestrune::test
