// The positions editor with 100,000 songs, driven through its real dialog
// as a user drives it (a click is BM_CLICK, typing is WM_SETTEXT, a row is
// picked with its notice), and the quit save of a store that size over a
// positions file of the same songs. Each figure is the median of several
// runs, with the fastest and the slowest beside it.
#include "editor_bench_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/numbers.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "dialogs/positions_editor_win.h"
#include "persist/options_file.h"
#include "persist/profile_win.h"
#include "positions/positions_file.h"
#include "positions/positions_file_win.h"
#include "positions/positions_text_win.h"
#include "resources/resource_ids.h"
#include "bench_support_win.h"

namespace kestrune::bench {

namespace {

using bench_support::nowMs;
using bench_support::tempPath;

constexpr int kSongs = 100000;
constexpr int kRuns = 5;


struct Times {
  std::vector<double> ms;
  // Prints the median with the fastest and the slowest; returns the median.
  double print(const char* name, const char* what) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    std::printf("bench %s %.3f ms (min %.3f, max %.3f, %u runs; %s)\n", name, ms[ms.size() / 2], ms.front(),
                ms.back(), static_cast<unsigned>(ms.size()), what);
    return ms[ms.size() / 2];
  }
};

template <typename F>
double timed(F&& f) {
  const double start = nowMs();
  f();
  return nowMs() - start;
}


std::u16string songKey(int i) {
  return u"Music\\Artist " + decimalText(i % 97) + u"\\Album " + decimalText(i % 13) + u"\\Song number " +
         decimalText(i) + u".mp3";
}
std::u16string songParts(int i) {
  return u"60|Intro|" + decimalText(120 + i % 60) + u"|Verse|" + decimalText(300 + i % 90) + u"|Outro";
}

PositionSongs songs() {
  PositionSongs out;
  out.reserve(kSongs);
  for (int i = 0; i < kSongs; ++i) out.emplace_back(songKey(i), songParts(i));
  return out;
}

// The file dialogs answer with this file; the editor's messages are kept.
std::wstring picked;
int refusals = 0;
BOOL WINAPI pickFile(LPOPENFILENAMEW request) {
  if (picked.size() >= request->nMaxFile) return FALSE;
  wcscpy(request->lpstrFile, picked.c_str());
  return TRUE;
}
int WINAPI countMessage(HWND, LPCWSTR, LPCWSTR, UINT) {
  ++refusals;
  return IDOK;
}

void pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
void type(HWND dialog, int id, const std::u16string& text) {
  SendMessageW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(asW(text)));
}
void pick(HWND dialog, int row) {
  HWND list = GetDlgItem(dialog, IDC_EDITOR_SONGS);
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_EDITOR_SONGS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
int rows(HWND dialog) { return static_cast<int>(SendDlgItemMessageW(dialog, IDC_EDITOR_SONGS, LB_GETCOUNT, 0, 0)); }

void warnUnless(bool ok, const char* what) {
  if (!ok) std::printf("warning: %s\n", what);
}

void benchTheEditor(HINSTANCE resources, double repaintMs) {
  const std::wstring text = tempPath(L"kestrune-bench-editor-100k.txt");
  DeleteFileW(text.c_str());
  if (writePositionsTextFile(toU16(text), songs()) != PositionsFileWrite::Written) {
    std::printf("warning: no positions text file\n");
    return;
  }
  const SavedSystemCalls saved;
  systemCalls.openFileName = &pickFile;
  systemCalls.saveFileName = &pickFile;
  systemCalls.messageBox = &countMessage;
  picked = text;

  Times import, fill, save, saveOnto, remove, refresh, reopen;
  for (int run = 0; run < kRuns; ++run) {
    PositionStore store;
    PositionsEditorContext context;
    context.instance = resources;
    context.positions = &store;
    showPositionsEditor(context, nullptr);
    HWND dialog = context.window;
    if (!dialog) {
      std::printf("warning: the editor did not open\n");
      return;
    }
    pump();
    refusals = 0;
    import.ms.push_back(timed([&] { click(dialog, IDC_EDITOR_IMPORT); }));
    warnUnless(refusals == 0 && store.count() == kSongs && rows(dialog) == kSongs, "the import took not every song");
    pump();

    // A song picked, its parts string edited, saved.
    pick(dialog, 500);
    type(dialog, IDC_EDITOR_PARTS, u"1|edited");
    save.ms.push_back(timed([&] { click(dialog, IDC_EDITOR_SAVE); }));
    // A song picked and its path typed over with another song's path: that
    // song's row goes.
    pick(dialog, 700);
    type(dialog, IDC_EDITOR_PATH, songKey(90000));
    saveOnto.ms.push_back(timed([&] { click(dialog, IDC_EDITOR_SAVE); }));
    warnUnless(store.count() == kSongs - 1 && rows(dialog) == kSongs - 1, "a save onto a present path");

    pick(dialog, 1000);
    remove.ms.push_back(timed([&] { click(dialog, IDC_EDITOR_DELETE); }));
    warnUnless(store.count() == kSongs - 2 && rows(dialog) == kSongs - 2, "a delete");

    // The browser adds a position to one song and a song elsewhere; the
    // editor looks when it becomes active again.
    pick(dialog, 2000);
    (void)store.addPosition(songKey(3), 999, u"Elsewhere");
    (void)store.set(u"Music\\new elsewhere.mp3", u"5|x");
    refresh.ms.push_back(timed([&] { SendMessageW(dialog, WM_ACTIVATE, WA_ACTIVE, 0); }));
    warnUnless(rows(dialog) == kSongs - 1, "a refresh");

    // Opened again on the full store: the list's fill.
    closePositionsEditor(context);
    pump();
    fill.ms.push_back(timed([&] {
      showPositionsEditor(context, nullptr);
      if (context.window) UpdateWindow(context.window);
    }));
    warnUnless(context.window && rows(context.window) == kSongs - 1, "the fill");
    pump();
    closePositionsEditor(context);
    pump();
  }
  DeleteFileW(text.c_str());
  import.print("editor-import-100k-ms", "9.4 MB text file into an empty store, list filled");
  fill.print("editor-fill-100k-ms", "the editor opened on 100,000 songs");
  const double saveMs = save.print("editor-save-100k-ms", "a parts string edited and saved");
  if (saveMs > 0 && repaintMs > 0)
    std::printf("bench editor-save-100k-vs-repaint %.3f ratio (min %.3f, max %.3f against the median repaint)\n",
                saveMs / repaintMs, save.ms.front() / repaintMs, save.ms.back() / repaintMs);
  saveOnto.print("editor-save-onto-100k-ms", "a path typed over with another song's path, saved");
  remove.print("editor-delete-100k-ms", "a selected song deleted");
  refresh.print("editor-refresh-100k-ms", "a song and a position added elsewhere, seen on activation");
}

// The quit save: a store of 100,000 songs, changed, written over the
// positions file of the same songs that the start read.
void benchQuitSave() {
  const std::wstring folder = tempPath(L"kestrune-bench-quit-save");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::u16string path = toU16(folder + L"\\ml_kestrune_parts.ini");
  DeleteFileW(asW(path));
  PositionStore store;
  for (const auto& [key, parts] : songs()) (void)store.set(key, parts);
  warnUnless(savePositionsFile(path, store), "the first save");
  {
    PositionStore back;
    readPositions(readIniFile(path), back);
    PositionSongs a = back.snapshot(), b = store.snapshot();
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    warnUnless(a == b, "the saved file reads back otherwise");
  }
  Times quit;
  for (int run = 0; run < kRuns; ++run) {
    store.markChanged();
    bool ok = false;
    quit.ms.push_back(timed([&] { ok = savePositionsFile(path, store); }));
    warnUnless(ok, "a save failed");
  }
  DeleteFileW(asW(path));
  RemoveDirectoryW(folder.c_str());
  quit.print("positions-save-100k-ms", "quit save over the file of the same songs");
}

// The baseline of a Save or a Delete: one repaint of a scroll bar, which
// any change of a list with scroll bars ends with (the list's own
// SetScrollInfo), on a bare window of the same size.
double benchScrollBarRepaint() {
  HWND top = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND bare = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 380, 280, top, nullptr,
                              nullptr, nullptr);
  pump();
  Times repaint;
  for (int run = 0; run < kRuns; ++run) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, kSongs, 20, run, 0};
    repaint.ms.push_back(timed([&] { SetScrollInfo(bare, SB_VERT, &info, TRUE); }));
  }
  DestroyWindow(top);
  return repaint.print("scroll-bar-repaint-ms", "baseline: one SetScrollInfo with redraw on a bare window");
}

}  // namespace

void benchEditor() {
  const double repaintMs = benchScrollBarRepaint();
  // The editor's dialog template comes from the built DLL.
  HMODULE dll = LoadLibraryExW((bench_support::programFolder() + L"\\ml_kestrune.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (dll) {
    benchTheEditor(dll, repaintMs);
    FreeLibrary(dll);
  } else {
    std::printf("warning: no ml_kestrune.dll for the editor's dialog\n");
  }
  benchQuitSave();
}

}  // namespace kestrune::bench
