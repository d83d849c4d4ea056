// devhost.exe: the stand-in host with windows a person can use. Loads the
// plugin, initialises it and runs until the library window is closed, or
// for a fixed time, or just long enough to take a screenshot. Its player
// plays (the simulated player, with a clock): what the plugin sends it
// starts, and a bar along the library window's bottom shows what plays.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "devhost/devhost.h"
#include "devhost/scenes.h"
#include "devhost/text.h"
#include "resources/resource_ids.h"

namespace {

using devhost::exeFolder;
using devhost::fromAnsi;
using devhost::toAnsi;

struct Options {
  std::wstring plugin;
  std::wstring libraryFolder;
  std::wstring screenshot;
  std::wstring controls;  // a file for the view's controls' places (writeControls)
  std::wstring select;  // title of the node to open; none: the root
  std::wstring open;    // a dialog to open: about, mapped or editor
  std::string pluginFolder;
  int version = devhost::Settings{}.version;
  int seconds = -1;
  int layout = -1;        // the `multiple` setting to write before the start; -1 leave it
  std::wstring play;      // a file (or folder) the player plays from the start
  std::wstring activate;  // the name of a row of the first list to double-click
  std::wstring moveTo;    // a tree node to drag every row of the first list onto
  std::wstring hover;     // a row of the first list (or "longest") to rest the mouse on before the screenshot
  int waitMs = 3000;      // how long to run before the screenshot
};

int layoutOf(const std::wstring& name) {
  if (name == L"one-list") return 0;
  if (name == L"side-by-side") return 1;
  if (name == L"stacked") return 2;
  return -1;
}

void usage() {
  std::fputws(L"usage: devhost [--plugin <dll>] [--version <n>] [--plugin-folder <path>]\n"
              L"               [--library <folder>] [--layout one-list|side-by-side|stacked]\n"
              L"               [--select <node title>] [--play <file>] [--activate <row name>]\n"
              L"               [--move-all-to <node title>] [--open about|mapped|editor]\n"
              L"               [--hover <row name>|longest]\n"
              L"               [--screenshot <file.png>] [--controls <file>] [--wait <ms>] [--seconds <n>]\n",
              stderr);
}

// A whole decimal or 0x-prefixed hexadecimal number.
bool parseNumber(const std::wstring& text, int& value) {
  const bool isHex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
  const wchar_t* start = text.c_str() + (isHex ? 2 : 0);
  wchar_t* end = nullptr;
  const long v = std::wcstol(start, &end, isHex ? 16 : 10);
  if (end == start || *end != L'\0') return false;
  value = static_cast<int>(v);
  return true;
}

bool parse(int argc, wchar_t** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (i + 1 >= argc) {
      std::fwprintf(stderr, L"devhost: %ls needs a value\n", name.c_str());
      return false;
    }
    const std::wstring value = argv[++i];
    if (name == L"--plugin") {
      options.plugin = value;
    } else if (name == L"--version") {
      if (!parseNumber(value, options.version)) return false;
    } else if (name == L"--plugin-folder") {
      options.pluginFolder = toAnsi(value);
    } else if (name == L"--library") {
      options.libraryFolder = value;
    } else if (name == L"--select") {
      options.select = value;
    } else if (name == L"--open") {
      if (value != L"about" && value != L"mapped" && value != L"editor") return false;
      options.open = value;
    } else if (name == L"--screenshot") {
      options.screenshot = value;
    } else if (name == L"--controls") {
      options.controls = value;
    } else if (name == L"--seconds") {
      if (!parseNumber(value, options.seconds) || options.seconds < 0) return false;
    } else if (name == L"--layout") {
      options.layout = layoutOf(value);
      if (options.layout < 0) return false;
    } else if (name == L"--play") {
      options.play = value;
    } else if (name == L"--activate") {
      options.activate = value;
    } else if (name == L"--move-all-to") {
      options.moveTo = value;
    } else if (name == L"--hover") {
      options.hover = value;
    } else if (name == L"--wait") {
      if (!parseNumber(value, options.waitMs) || options.waitMs < 0) return false;
    } else {
      std::fwprintf(stderr, L"devhost: unknown option %ls\n", name.c_str());
      return false;
    }
  }
  return true;
}

// Opens a dialog of the plugin as a user would: the About page through the
// library's configure request, the others through their buttons on the
// options page (the root node's view). Returns the dialog's window.
HWND openDialog(devhost::Host& host, const std::wstring& which) {
  const wchar_t* title = L"About/Help";
  if (which == L"about") {
    host.send(kestrune::plugin_msg::kConfigure);
  } else {
    const std::vector<devhost::Node> nodes = host.nodes();
    if (nodes.empty() || !host.selectNode(nodes.front().id) || host.view() == nullptr) return nullptr;
    const int button = which == L"mapped" ? IDC_OPTIONS_EDIT_MAPPED : IDC_OPTIONS_EDIT_POSITIONS;
    title = which == L"mapped" ? L"Mapped Folders" : L"Positions editor";
    SendMessageW(GetDlgItem(host.view(), button), BM_CLICK, 0, 0);
  }
  host.pump(200);
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", title); w; w = FindWindowExW(nullptr, w, L"#32770", title)) {
    DWORD process = 0;
    GetWindowThreadProcessId(w, &process);
    if (process == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

// Runs the loop for the given time, or less if the library window is closed.
void runFor(devhost::Host& host, int milliseconds) {
  constexpr int kSlice = 100;
  for (int elapsed = 0; elapsed < milliseconds && host.library() != nullptr; elapsed += kSlice)
    host.pump(kSlice);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    usage();
    return 2;
  }
  if (options.plugin.empty()) options.plugin = exeFolder() + L"\\ml_kestrune.dll";

  devhost::Settings settings;
  settings.version = options.version;
  settings.pluginFolder = options.pluginFolder;
  settings.visible = true;
  if (options.layout >= 0) {
    const std::wstring folder =
        options.pluginFolder.empty() ? exeFolder() + L"\\Plugins" : fromAnsi(options.pluginFolder.c_str());
    if (!devhost::scenes::setLayout(folder, options.layout))
      std::fwprintf(stderr, L"devhost: cannot write the layout into %ls\n", folder.c_str());
  }
  devhost::Host host(settings);
  if (!options.libraryFolder.empty()) host.model().loadTags(options.libraryFolder);
  host.simulatePlayer(true, true);

  if (!host.load(options.plugin)) {
    std::fwprintf(stderr, L"devhost: cannot load %ls (error %lu)\n", options.plugin.c_str(), GetLastError());
    return 1;
  }
  const int initResult = host.init();
  if (initResult != 0) std::fwprintf(stderr, L"devhost: the plugin's init returned %d\n", initResult);
  const std::vector<devhost::Node> nodes = host.nodes();
  const devhost::Node* chosen = options.select.empty() ? nullptr : host.findNode(options.select);
  if (!options.select.empty() && chosen == nullptr)
    std::fwprintf(stderr, L"devhost: no node titled %ls\n", options.select.c_str());
  if (chosen != nullptr) {
    host.selectNode(chosen->id);
  } else if (!nodes.empty()) {
    host.selectNode(nodes.front().id);
  }

  if (!options.play.empty() && !host.playFile(options.play))
    std::fwprintf(stderr, L"devhost: nothing to play in %ls\n", options.play.c_str());
  // The view loads its folder on a thread of its own: give it a moment
  // before clicking its rows.
  if (!options.activate.empty() || !options.moveTo.empty()) runFor(host, 1500);
  if (!options.activate.empty() && !devhost::scenes::activateRow(host, options.activate))
    std::fwprintf(stderr, L"devhost: no row named %ls\n", options.activate.c_str());
  if (!options.moveTo.empty() && !devhost::scenes::dragAllOntoNode(host, options.moveTo))
    std::fwprintf(stderr, L"devhost: could not drag the rows onto %ls\n", options.moveTo.c_str());

  HWND dialog = nullptr;
  if (!options.open.empty()) {
    dialog = openDialog(host, options.open);
    if (dialog == nullptr) std::fwprintf(stderr, L"devhost: the %ls dialog did not open\n", options.open.c_str());
  }

  int status = 0;
  if (!options.controls.empty()) {
    runFor(host, options.waitMs);
    if (!devhost::scenes::writeControls(host, options.controls)) {
      std::fwprintf(stderr, L"devhost: cannot write the controls to %ls\n", options.controls.c_str());
      status = 1;
    }
  } else if (!options.screenshot.empty()) {
    runFor(host, options.waitMs);
    if (!options.hover.empty() && !devhost::scenes::restOnName(host, options.hover))
      std::fwprintf(stderr, L"devhost: no tip over the row %ls\n", options.hover.c_str());
    // A playing song's mark blinks: the picture waits for its on phase.
    if (dialog == nullptr && options.moveTo.empty() && host.model().playingStatus == 1)
      devhost::scenes::waitForPlayingMark(host, 2500);
    const bool taken = dialog != nullptr ? host.screenshotWindow(dialog, options.screenshot)
                                         : host.screenshot(options.screenshot);
    if (!taken) {
      std::fwprintf(stderr, L"devhost: cannot write the screenshot %ls\n", options.screenshot.c_str());
      status = 1;
    }
  } else if (options.seconds >= 0) {
    runFor(host, options.seconds * 1000);
  } else {
    host.run();
  }
  host.quit();
  host.unload();
  return status;
}
