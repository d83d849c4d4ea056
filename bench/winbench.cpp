// Timed driver under Wine. Every figure is printed as one line,
// "bench <name> <value> <unit>"; ratios compare against a baseline measured
// in the same run.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text_win.h"
#include "devhost/devhost.h"
#include "model/loader_win.h"
#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "app/fileops_glue_win.h"
#include "fileops/fileops_win.h"
#include "base/thread_win.h"
#include "tree/drives_win.h"
#include "tree/tree_win.h"
#include "app/node_actions_win.h"
#include "resources/resource_ids.h"
#include "persist/options_file.h"
#include "persist/profile_win.h"
#include "positions/positions_file.h"
#include "big_positions_bench_win.h"
#include "editor_bench_win.h"
#include "load_bench_win.h"
#include "sort_bench_win.h"
#include "bench_support_win.h"
#include "plugin_stage_win.h"

namespace {

using kestrune::bench_support::nowMs;
using kestrune::bench_support::pumpUntil;
using kestrune::bench_support::bareListing;

using namespace kestrune;


template <typename F>
double medianMs(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double start = nowMs();
    f();
    times.push_back(nowMs() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void print(const char* name, double value, const char* unit) { std::printf("bench %s %.3f %s\n", name, value, unit); }


std::wstring tempFile(const wchar_t* name) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + name;
}

// A positions file of `songs` songs with three positions each.
void writePositionsFile(const std::wstring& path, int songs) {
  PositionStore store;
  for (int i = 0; i < songs; ++i) {
    const std::u16string key = u"Music\\Artist " + decimalText(i % 97) + u"\\Album " + decimalText(i % 13) +
                               u"\\Song number " + decimalText(i) + u".mp3";
    store.set(key, u"60|Intro|" + decimalText(120 + i % 60) + u"|Verse|" + decimalText(300 + i % 90) + u"|Outro");
  }
  DeleteFileW(path.c_str());
  (void)saveIniSection(toU16(path), kIniSection, positionValues(store));
}

double loadBySection(const std::wstring& path, int expected) {
  return medianMs(5, [&] {
    PositionStore store;
    readPositions(readIniFile(toU16(path)), store);
    if (store.count() != expected) std::printf("warning: loaded %d of %d\n", store.count(), expected);
  });
}

void benchPositions() {
  const std::wstring file10k = tempFile(L"kestrune-bench-10k.ini"), file40k = tempFile(L"kestrune-bench-40k.ini");
  writePositionsFile(file10k, 10000);
  writePositionsFile(file40k, 40000);
  const double section10k = loadBySection(file10k, 10000);
  const double section40k = loadBySection(file40k, 40000);
  // The baseline: the same songs read key by key with the profile function.
  const double keys10k = medianMs(1, [&] {
    PositionStore store;
    wchar_t path[261], parts[1000];
    const int total = static_cast<int>(GetPrivateProfileIntW(L"ml_ex", L"total", 0, file10k.c_str()));
    for (int i = 0; i < total; ++i) {
      const std::wstring n = std::to_wstring(i);
      GetPrivateProfileStringW(L"ml_ex", (L"song" + n + L"path").c_str(), L"", path, 261, file10k.c_str());
      GetPrivateProfileStringW(L"ml_ex", (L"song" + n + L"parts").c_str(), L"", parts, 1000, file10k.c_str());
      store.loadEntry(asU16(path), asU16(parts));
    }
  });
  print("positions-load-section-ms", section10k, "ms");
  print("positions-load-keys-ms", keys10k, "ms");
  print("positions-load-section-vs-keys", section10k / keys10k, "ratio");
  print("positions-load-40k-vs-10k", section40k / section10k, "ratio");
  PositionStore store;
  readPositions(readIniFile(toU16(file10k)), store);
  const std::wstring out = tempFile(L"kestrune-bench-save.ini");
  DeleteFileW(out.c_str());
  print("positions-save-10k-ms",
        medianMs(5, [&] { (void)saveIniSection(toU16(out), kIniSection, positionValues(store)); }), "ms");
  DeleteFileW(file10k.c_str());
  DeleteFileW(file40k.c_str());
  DeleteFileW(out.c_str());
}

void benchLifecycle() {
  const std::wstring dll = bench_support::programFolder() + L"\\ml_kestrune.dll";
  std::vector<double> init, quit;
  for (int i = 0; i < 20; ++i) {
    devhost::Host host;
    if (!host.load(dll)) return;
    double start = nowMs();
    host.init();
    init.push_back(nowMs() - start);
    start = nowMs();
    host.quit();
    quit.push_back(nowMs() - start);
    host.unload();
  }
  std::sort(init.begin(), init.end());
  std::sort(quit.begin(), quit.end());
  print("init-ms", init[init.size() / 2], "ms");
  print("quit-ms", quit[quit.size() / 2], "ms");
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExW(dll.c_str(), GetFileExInfoStandard, &data))
    print("dll-size-kib", data.nFileSizeLow / 1024.0, "KiB");
}

// What the player hook costs each player message: messages sent to the
// player window with the hook in front of its procedure, against the same
// messages to the bare window before init, in the same process.
void benchHook() {
  const std::wstring dll = bench_support::programFolder() + L"\\ml_kestrune.dll";
  constexpr int kMessages = 100000;
  devhost::Host host;
  if (!host.load(dll)) return;
  auto sendAll = [&] {
    for (int i = 0; i < kMessages; ++i) SendMessageW(host.player(), WM_APP + 0x7F, 0, 0);
  };
  const double bare = medianMs(5, sendAll);
  host.init();
  const double hooked = medianMs(5, sendAll);
  host.quit();
  host.unload();
  print("hook-vs-bare", hooked / bare, "ratio");
  print("hook-ns-per-message", (hooked - bare) * 1e6 / kMessages, "ns");
}

// ---- Folder loads ----------------------------------------------------------

bool rowsShown = false;
void onRowsShown(int pane) {
  if (plugin().panes[pane].visible.count() > 0) rowsShown = true;
}



// Milliseconds from Start load to the rows being shown (median of `runs`).
double firstRowsMs(devhost::Host& host, const std::wstring& folder, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    plugin().panes[0].folder = toU16(folder);
    rowsShown = false;
    const double start = nowMs();
    startPaneLoad(plugin().browserContext, 0);
    if (!pumpUntil([] { return rowsShown; }, 120000)) return -1;
    times.push_back(nowMs() - start);
    pumpUntil([] { return !plugin().panes[0].loading; }, 120000);
  }
  (void)host;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The library holds a flat "Big Folder" made by the sample generator.
void benchLoads(const std::wstring& library) {
  const std::wstring folder = library + L"\\Big Folder\\";
  const std::size_t files = bareListing(folder);
  if (files < 1000) {
    std::printf("warning: %ls holds %u names; no load figures\n", folder.c_str(), static_cast<unsigned>(files));
    return;
  }
  devhost::Host host;
  HWND view = bench_support::stagePlugin(host, library, onRowsShown);
  Plugin& s = plugin();

  bareListing(folder);  // warm the file system's caches for both
  const double bare = medianMs(7, [&] { bareListing(folder); });
  const double enumeration = firstRowsMs(host, folder, 7);
  s.options.showAlbum = s.options.showGenre = s.options.showLength = 1;
  const double withTags = firstRowsMs(host, folder, 5);
  std::printf("bench bare-listing-%u-ms %.3f ms\n", static_cast<unsigned>(files), bare);
  print("enumeration-ms", enumeration, "ms");
  print("enumeration-vs-bare", enumeration / bare, "x");

  print("first-rows-ms", withTags, "ms");
  print("first-rows-vs-bare", withTags / bare, "x");
  const double full = medianMs(3, [&] {
    startPaneLoad(plugin().browserContext, 0);
    pumpUntil([] { return !plugin().panes[0].loading; }, 300000);
  });
  print("full-load-with-tags-ms", full, "ms");

  for (Pane& pane : s.panes) {
    abandonLoad(pane);
    clearEntries(pane);
  }
  s.browserContext.rowsShown = nullptr;
  s.view = nullptr;
  DestroyWindow(view);
  stopDispatcher(plugin());
}

// ---- Tree ------------------------------------------------------------------

HANDLE deadDriveRelease = nullptr;
bool deadVolumeName(const std::u16string& root, std::u16string& name) {
  if (root == u"M:\\") WaitForSingleObject(deadDriveRelease, 60000);  // a drive that never answers
  return realSystemCalls().volumeName(root, name);
}

// Build nodes with the test prefix's drives, and with one of them dead.
void benchTree() {
  // A plugin folder of its own: the options saved at quit must not reach the tests.
  const std::wstring folder = tempFile(L"kestrune-bench-plugins");
  CreateDirectoryW(folder.c_str(), nullptr);
  devhost::Settings settings;
  settings.pluginFolder = toAnsi(toU16(folder));
  devhost::Host host(settings);
  host.adopt(&pluginRecord());
  host.init();
  print("build-nodes-ms", medianMs(9, [] { rebuildNodes(plugin(), false); }), "ms");
  print("build-nodes-count", static_cast<double>(plugin().nodes.size()), "nodes");
  deadDriveRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  {
    const SavedSystemCalls saved;
    systemCalls.volumeName = deadVolumeName;
    const double start = nowMs();
    rebuildNodes(plugin(), false);
    print("dead-drive-ui-hold-ms", nowMs() - start, "ms");
    SetEvent(deadDriveRelease);
  }
  host.quit();
  Sleep(100);
  CloseHandle(deadDriveRelease);
  DeleteFileW((folder + L"\\ml_kestrune_options.ini").c_str());
  RemoveDirectoryW(folder.c_str());
}

// ---- Searching a big list ---------------------------------------------------

// Counts each time the list is given its rows anew (a refresh sets the row
// count to 0 and then to the rows' count).
WNDPROC searchedListProc = nullptr;
int listRowResets = 0;
LRESULT CALLBACK countingList(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == LVM_SETITEMCOUNT && wparam == 0) ++listRowResets;
  return CallWindowProcW(searchedListProc, hwnd, message, wparam, lparam);
}

// One search of the view's pane of `rows` rows, from the keystroke to the
// rows shown, against std::sort of as many plain names in this process; and
// a burst of 20 keystrokes waiting together, which costs one refresh.
void benchSearch(devhost::Host& host, HWND list, int rows) {
  std::vector<std::wstring> names;
  names.reserve(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) names.push_back(L"Song " + std::to_wstring((i * 7919) % rows) + L".mp3");
  const double sortMs = medianMs(5, [&] {
    std::vector<std::wstring> copy = names;
    std::sort(copy.begin(), copy.end());
  });
  HWND box = GetDlgItem(host.view(), IDC_SEARCH0);
  const int all = ListView_GetItemCount(list);
  // Two texts in turn, each keeping a different part of the rows.
  const wchar_t* searches[] = {L"7", L"3"};
  int turn = 0;
  const double searchMs = medianMs(5, [&] {
    const int before = ListView_GetItemCount(list);
    SetWindowTextW(box, searches[turn++ % 2]);
    pumpUntil([&] { return ListView_GetItemCount(list) != before; }, 60000);
  });
  print("search-refresh-100k-ms", searchMs, "ms");
  print("search-refresh-100k-vs-std-sort", searchMs / sortMs, "x");
  SetWindowTextW(box, L"");
  pumpUntil([&] { return ListView_GetItemCount(list) == all; }, 60000);
  searchedListProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&countingList)));
  listRowResets = 0;
  // Twenty keystrokes that keep rows at every step (a text that kept none
  // would set the count to 0 twice in one refresh).
  for (wchar_t c : std::wstring(L"Am\u00e9lie Brennan - Bri")) PostMessageW(box, WM_CHAR, c, 1);
  pumpUntil([] { return false; }, 500);
  std::printf("bench search-burst-refreshes %d refreshes (for 20 keystrokes)\n", listRowResets);
  SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(searchedListProc));
}

// ---- Scrolling a big list ----------------------------------------------------

// Opens the flat folder of `library` in a real view and pages down from the
// first row to the last, painting after every page as a person's scroll does.
void benchScroll(const std::wstring& library) {
  const std::wstring folder = tempFile(L"kestrune-bench-scroll");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring ini = folder + L"\\ml_kestrune_options.ini";
  const std::wstring big = library + L"\\Big Folder\\";
  WritePrivateProfileStringW(L"ml_ex", L"exclude", L"c;m;n;o;p;q;r;s;z", ini.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"numofm", L"1", ini.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"mappath0", big.c_str(), ini.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"mapname0", L"Big", ini.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"showlength", L"1", ini.c_str());
  WritePrivateProfileStringW(L"ml_ex", L"shownumber", L"1", ini.c_str());
  {
    devhost::Settings settings;
    settings.visible = true;
    settings.pluginFolder = toAnsi(toU16(folder));
    devhost::Host host(settings);
    host.model().logQueries = false;
    host.model().loadTags(library);
    if (host.load(bench_support::programFolder() + L"\\ml_kestrune.dll") && host.init() == 0) {
      const devhost::Node* node = host.findNode(L"Big");
      if (node && host.selectNode(node->id)) {
        HWND list = GetDlgItem(host.view(), IDC_LIST0);
        const double start = nowMs();
        pumpUntil([&] { return ListView_GetItemCount(list) > 1000; }, 120000);
        const int rows = ListView_GetItemCount(list);
        print("view-first-rows-ms", nowMs() - start, "ms");
        SetFocus(list);
        ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        int pages = 0;
        const double scroll = nowMs();
        const int perPage = std::max(1, ListView_GetCountPerPage(list));
        // A few hundred pages give the time per page; the whole way down is
        // that many times over (the list draws only the rows it shows).
        constexpr int kMeasuredPages = 250;
        while (ListView_GetTopIndex(list) + perPage < rows && pages < kMeasuredPages) {
          const int top = ListView_GetTopIndex(list);
          SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0);
          SendMessageW(list, WM_KEYUP, VK_NEXT, 0);
          UpdateWindow(list);
          ++pages;
          if (ListView_GetTopIndex(list) == top && pages > 2) {
            std::printf("warning: the list stopped scrolling at row %d of %d\n", top, rows);
            break;
          }
        }
        const double total = nowMs() - scroll;
        const double perPageMs = pages ? total / pages : 0;
        print("scroll-page-ms", perPageMs, "ms");
        std::printf("bench scroll-%d-rows-pagedown-estimate-ms %.0f ms (%d pages of %d rows)\n", rows,
                    perPageMs * (rows / perPage), rows / perPage, perPage);
        // The same pages scrolled without moving the selection: what the list
        // costs to draw, apart from its keyboard handling.
        SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
        RECT item{};
        ListView_GetItemRect(list, 0, &item, LVIR_BOUNDS);
        const int pageHeight = perPage * std::max<int>(1, item.bottom - item.top);
        const double drawn = nowMs();
        for (int i = 0; i < kMeasuredPages; ++i) {
          ListView_Scroll(list, 0, pageHeight);
          UpdateWindow(list);
        }
        print("scroll-page-draw-only-ms", (nowMs() - drawn) / kMeasuredPages, "ms");
        const double end = nowMs();
        SendMessageW(list, WM_KEYDOWN, VK_END, 0);
        SendMessageW(list, WM_KEYUP, VK_END, 0);
        UpdateWindow(list);
        print("scroll-end-key-ms", nowMs() - end, "ms");
        benchSearch(host, list, rows);
      }
    }
    host.quit();
    host.unload();
  }
  DeleteFileW(ini.c_str());
  RemoveDirectoryW(folder.c_str());
}


// ---- Moving files ----------------------------------------------------------

constexpr int kMoveFiles = 1000;

std::wstring moveName(int i) {
  wchar_t name[32];
  std::swprintf(name, 32, L"f%04d.mp3", i);
  return name;
}

// The fixture: `kMoveFiles` small songs in <root>\a. `./dev bench` makes it
// from the Linux side (KESTRUNE_BENCH_MOVE); without it they are made here.
std::wstring moveFixture() {
  wchar_t given[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"KESTRUNE_BENCH_MOVE", given, MAX_PATH) &&
      GetFileAttributesW((std::wstring(given) + L"\\a\\" + moveName(kMoveFiles - 1)).c_str()) != INVALID_FILE_ATTRIBUTES)
    return given;
  const std::wstring root = tempFile(L"kestrune-bench-move");
  CreateDirectoryW(root.c_str(), nullptr);
  CreateDirectoryW((root + L"\\a").c_str(), nullptr);
  CreateDirectoryW((root + L"\\b").c_str(), nullptr);
  for (int i = 0; i < kMoveFiles; ++i) {
    HANDLE h = CreateFileW((root + L"\\a\\" + moveName(i)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, "song", 4, &written, nullptr);
    CloseHandle(h);
  }
  return root;
}

int songsIn(const std::wstring& folder, int count = kMoveFiles);

bool bareMove(const std::wstring& from, const std::wstring& to) {
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_MOVE;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = FOF_ALLOWUNDO;
  return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

// Bare shell calls, one per file, as the baseline.
double bareMoves(const std::wstring& from, const std::wstring& to, int count = kMoveFiles) {
  const double start = nowMs();
  for (int i = 0; i < count; ++i) bareMove(from + L"\\" + moveName(i) + L'\0', to + L'\0');
  return nowMs() - start;
}

// One shell call for all of them, one destination a file: a multi-file
// FO_MOVE into a folder returns 1223 under Wine and moves nothing. The
// time is negative when the call did not move every file.
double oneCallMove(const std::wstring& from, const std::wstring& to) {
  std::wstring list, targets;
  for (int i = 0; i < kMoveFiles; ++i) {
    list += from + L"\\" + moveName(i) + L'\0';
    targets += to + L"\\" + moveName(i) + L'\0';
  }
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_MOVE;
  op.pFrom = list.c_str();
  op.pTo = targets.c_str();
  op.fFlags = FOF_ALLOWUNDO | FOF_MULTIDESTFILES;
  const double start = nowMs();
  SHFileOperationW(&op);
  const double took = nowMs() - start;
  return songsIn(to) == kMoveFiles ? took : -1;
}

// A stand-in browser view for the file benchmarks: a window with the first
// list where the view has it, attached as the plugin's pane 0 list.
struct StandInView {
  HWND view = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 0, 10, 10, view,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LIST0)), nullptr, nullptr);
  StandInView() {
    Plugin& p = plugin();
    p.view = view;
    p.browser.lists[0].libraryFont = false;
    p.browser.lists[0].attach(list, hostWindows());
  }
  ~StandInView() {
    Plugin& p = plugin();
    p.browser.lists[0].detach();
    p.view = nullptr;
    DestroyWindow(view);
    Pane& pane = p.panes[0];
    clearEntries(pane);
  }
};

// Fills pane 0 with a row for each of the `count` songs in `folder` (a
// tenth of them with positions) and selects every row.
void showSongRows(HWND list, const std::wstring& folder, int count = kMoveFiles) {
  Plugin& p = plugin();
  Pane& pane = p.panes[0];
  clearEntries(pane);
  for (int i = 0; i < count; ++i) {
    FileEntry* e = &pane.store().make();
    e->path = toU16(folder + L"\\" + moveName(i));
    e->displayName = e->sortName = toU16(moveName(i));
    e->kind = EntryKind::Song;
    e->row = i;
    pane.full.append(e);
    pane.visible.append(e);
    if (i % 10 == 0) p.positions.set(positionKey(e->path), u"30|Intro|90|Solo");
  }
  pane.visibleBuilt = true;
  p.browser.lists[0].showRows(count);
  ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// How many of the songs are in `folder` under their first names.
int songsIn(const std::wstring& folder, int count) {
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (GetFileAttributesW((folder + L"\\" + moveName(i)).c_str()) != INVALID_FILE_ATTRIBUTES) ++n;
  return n;
}

// Until every file job has ended, answering what the workers send, without
// waking for anything else (quit's own wait gives up after a while).
void waitForJobs() {
  for (const UniqueHandle& worker : plugin().fileWorkers) waitPumpingSent(worker.get(), INFINITE);
  plugin().fileWorkers.clear();
}

// The plugin's move: pane 0 holds the files (a tenth of them with
// positions), every row is selected in a list control, and the move starts
// as a drop starts it. `hold` gets how long the UI thread was held.
double pluginMove(devhost::Host& host, HWND list, const std::wstring& from, const std::wstring& to, double& hold,
                  int count = kMoveFiles) {
  showSongRows(list, from, count);
  const double start = nowMs();
  startMoveCopy(plugin(), toU16(to + L"\\"), false, 0);
  hold = nowMs() - start;
  waitForJobs();
  const double total = nowMs() - start;
  host.pump(0);
  return total;
}

// The plugin in the stand-in host, its settings in a folder of its own that
// goes at the end.
struct BenchPlugin {
  std::wstring folder;
  std::unique_ptr<devhost::Host> host;
  explicit BenchPlugin(const wchar_t* name, const std::function<void(devhost::Model&)>& prepare = {})
      : folder(tempFile(name)) {
    CreateDirectoryW(folder.c_str(), nullptr);
    devhost::Settings settings;
    settings.pluginFolder = toAnsi(toU16(folder));
    host = std::make_unique<devhost::Host>(settings);
    host->model().logQueries = false;
    if (prepare) prepare(host->model());
    host->adopt(&pluginRecord());
    host->init();
  }
  ~BenchPlugin() {
    host->quit();
    host.reset();
    DeleteFileW((folder + L"\\ml_kestrune_options.ini").c_str());
    DeleteFileW((folder + L"\\ml_kestrune_parts.ini").c_str());
    RemoveDirectoryW(folder.c_str());
  }
};

void benchMove() {
  const std::wstring root = moveFixture();
  const std::wstring a = root + L"\\a", b = root + L"\\b";
  CreateDirectoryW(b.c_str(), nullptr);
  BenchPlugin bench(L"kestrune-bench-move-plugin");
  StandInView stand;
  // Each round moves everything there and back: bare, the plugin, one call.
  std::vector<double> bare, ours, one, holds;
  for (int round = 0; round < 3; ++round) {
    bare.push_back(bareMoves(a, b));
    double hold = 0;
    ours.push_back(pluginMove(*bench.host, stand.list, b, a, hold));
    holds.push_back(hold);
    one.push_back(oneCallMove(a, b));
    if (one.back() < 0) bareMoves(a, b);  // what the call left behind
    bareMoves(b, a);
  }
  if (const int back = songsIn(a); back != kMoveFiles)
    std::printf("warning: %d of %d files back in place\n", back, kMoveFiles);
  print("move-1000-vs-shell", median(ours) / median(bare), "ratio");
  if (std::find_if(one.begin(), one.end(), [](double t) { return t < 0; }) == one.end())
    print("move-1000-vs-one-call", median(ours) / median(one), "ratio");
  else
    std::printf("warning: the one-call baseline did not move every file: no move-1000-vs-one-call\n");
  print("move-1000-ui-hold-ms", median(holds), "ms");
  print("move-1000-ms", median(ours), "ms");
}

// ---- Moving 10,000 files between two full folders ---------------------------

constexpr int kMoveFiles10k = 10000;

// <root>\a holds the 10,000 songs to move among 10,000 others, <root>\b
// 10,000 others: the destination is as full as the source all along, which
// is where a look-up of a free name (a scan of the folder under Wine) costs
// most. `./dev bench` makes it from the Linux side (KESTRUNE_BENCH_MOVE10K).
void benchMove10k() {
  wchar_t given[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KESTRUNE_BENCH_MOVE10K", given, MAX_PATH)) return;
  const std::wstring a = std::wstring(given) + L"\\a", b = std::wstring(given) + L"\\b";
  if (songsIn(a, kMoveFiles10k) != kMoveFiles10k) {
    std::printf("warning: no 10,000 songs in %ls: no move-10k figures\n", a.c_str());
    return;
  }
  BenchPlugin bench(L"kestrune-bench-move10k-plugin");
  StandInView stand;
  // The bare calls move them over, the plugin moves them back: each side
  // goes from a folder of 20,000 names into one of 10,000.
  const double bare = bareMoves(a, b, kMoveFiles10k);
  double hold = 0;
  const double ours = pluginMove(*bench.host, stand.list, b, a, hold, kMoveFiles10k);
  if (const int back = songsIn(a, kMoveFiles10k); back != kMoveFiles10k) {
    std::printf("warning: %d of %d files back in place: no move-10k figures\n", back, kMoveFiles10k);
    return;
  }
  print("move-10k-vs-bare", ours / bare, "ratio");
  print("move-10k-ms", ours, "ms");
  print("move-10k-bare-ms", bare, "ms");
}

// ---- Auto-name ------------------------------------------------------------

std::wstring autoName(int i) {
  wchar_t name[48];
  std::swprintf(name, 48, L"Artist - Song %04d.mp3", i);
  return name;
}

bool bareRename(const std::wstring& from, const std::wstring& to) {
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_RENAME;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = FOF_ALLOWUNDO;
  return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

// 1,000 bare shell renames of the auto-named files back to their first
// names, as the baseline.
double bareRenamesBack(const std::wstring& folder) {
  const double start = nowMs();
  for (int i = 0; i < kMoveFiles; ++i)
    bareRename(folder + L"\\" + autoName(i) + L'\0', folder + L"\\" + moveName(i) + L'\0');
  return nowMs() - start;
}

// The plugin's auto-name of every row of pane 0: the player's title of
// each, the rename, the positions. `hold` gets how long the UI thread was
// held.
double pluginAutoName(devhost::Host& host, HWND list, const std::wstring& folder, double& hold) {
  showSongRows(list, folder);
  const double start = nowMs();
  startAutoName(plugin(), 0);
  hold = nowMs() - start;
  waitForJobs();
  const double total = nowMs() - start;
  host.pump(0);  // the rows' in-place updates
  return total;
}

void benchAutoName() {
  const std::wstring a = moveFixture() + L"\\a";
  // The player's title of each song: "Artist - Song <number>".
  BenchPlugin bench(L"kestrune-bench-autoname-plugin", [&](devhost::Model& model) {
    for (int i = 0; i < kMoveFiles; ++i) {
      std::wstring key = a + L"\\" + moveName(i);
      for (wchar_t& c : key)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
      wchar_t title[16];
      std::swprintf(title, 16, L"Song %04d", i);
      model.tags[key].artist = L"Artist";
      model.tags[key].title = title;
    }
  });
  StandInView stand;
  // Each round names every file after its title, then renames them back.
  std::vector<double> ours, bare, holds;
  for (int round = 0; round < 3; ++round) {
    double hold = 0;
    ours.push_back(pluginAutoName(*bench.host, stand.list, a, hold));
    holds.push_back(hold);
    bare.push_back(bareRenamesBack(a));
  }
  if (const int back = songsIn(a); back != kMoveFiles)
    std::printf("warning: %d of %d files back under their names\n", back, kMoveFiles);
  print("autoname-1000-vs-shell", median(ours) / median(bare), "ratio");
  print("autoname-1000-ui-hold-ms", median(holds), "ms");
  print("autoname-1000-ms", median(ours), "ms");
}

}  // namespace

namespace kestrune {
void benchTags(const std::wstring& library);         // bench/tags_bench_win.cpp
void benchLibraryTags(const std::wstring& library);  // bench/tags_bench_win.cpp
}  // namespace kestrune

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--editor-only") return kestrune::bench::benchEditor(), 0;
  if (argc > 2 && std::string(argv[2]) == "--tags-only") return kestrune::benchTags(toW(fromAnsi(argv[1]))), 0;
  if (argc > 2 && std::string(argv[2]) == "--library-tags-only")
    return kestrune::benchLibraryTags(toW(fromAnsi(argv[1]))), 0;
  if (kestrune::bench_loads::runLoadFigures(argc, argv)) return 0;
  if (argc > 2 && std::string(argv[2]) == "--loads-only") {
    benchLoads(toW(fromAnsi(argv[1])));
    return 0;
  }
  if (argc > 3 && std::string(argv[3]) == "--scroll-only") {
    benchScroll(toW(fromAnsi(argv[2])));
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--positions-only") {
    kestrune::bench::benchBigPositions();
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--hook-only") return benchHook(), 0;
  if (argc > 1 && std::string(argv[1]) == "--sort-only") return kestrune::bench::benchSortAt1m(), 0;
  if (argc > 1 && std::string(argv[1]) == "--move-only") {
    benchMove();
    benchAutoName();
    return 0;
  }
  if (argc > 1 && std::string(argv[1]) == "--move10k-only") return benchMove10k(), 0;
  benchLifecycle();
  benchHook();
  benchPositions();
  kestrune::bench::benchBigPositions();
  kestrune::bench::benchEditor();
  benchMove();
  benchMove10k();
  benchAutoName();
  benchTree();
  if (argc > 1) benchLoads(toW(fromAnsi(argv[1])));
  if (argc > 1) kestrune::benchTags(toW(fromAnsi(argv[1])));
  if (argc > 2) benchScroll(toW(fromAnsi(argv[2])));
  kestrune::bench::benchSortAt1m();
  return 0;
}
