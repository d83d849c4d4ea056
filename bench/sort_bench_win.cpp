// Sorting and searching a real view of 1,000,000 rows in the stand-in host,
// each against std::sort of the folder's names as std::u16string in this
// process (the median of several runs each, min and max beside it):
//   view-sort-1m-vs-std-sort          a click on the name header, to the list drawn
//   view-search-narrow-1m-vs-std-sort a letter typed into the empty search box
//   view-search-clear-1m-vs-std-sort  the search box emptied again
// and the same three as model-*: the pane's own calls on a pane of the
// folder's names built in this process, without the view.
// The folder is the Windows path in KESTRUNE_BENCH_1M (`./dev bench` makes it
// under build/ with the sample generator).
#include "sort_bench_win.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text_win.h"
#include "model/entry.h"
#include "model/pane.h"
#include "model/sorting.h"
#include "devhost/devhost.h"
#include "devhost/input.h"
#include "resources/resource_ids.h"
#include "bench_support_win.h"

namespace kestrune::bench {

namespace {

using bench_support::nowMs;
using bench_support::pumpUntil;

constexpr int kRuns = 5;

struct Times {
  std::vector<double> ms;
  double median() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
  }
};

void printRatio(const char* name, Times& ours, Times& baseline) {
  if (ours.ms.empty() || baseline.ms.empty()) return;
  const double b = baseline.median(), m = ours.median();
  std::printf("bench %s %.3f ratio (%.1f ms, min %.1f, max %.1f; std::sort %.1f ms)\n", name, m / b, m, ours.ms.front(),
              ours.ms.back(), b);
  std::fflush(stdout);
}

std::vector<std::u16string> folderNames(const std::wstring& folder) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW((folder + L"*").c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(toU16(data.cFileName));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

std::wstring firstRowText(HWND list) {
  wchar_t text[260] = {};
  ListView_GetItemText(list, 0, 0, text, 260);
  return text;
}

void benchView(const std::wstring& big, const std::vector<std::u16string>& names, Times& baseline) {
  const bench_support::BigFolderOptions options(L"kestrune-bench-sort-1m", big);
  const std::wstring& folder = options.folder();
  {
    devhost::Settings settings;
    settings.visible = true;
    settings.pluginFolder = toAnsi(toU16(folder));
    devhost::Host host(settings);
    host.model().logQueries = false;
    const std::wstring path = bench_support::dllBesideProgram();
    const devhost::Node* node = nullptr;
    if (host.load(path) && host.init() == 0) node = host.findNode(L"Big");
    const int expected = static_cast<int>(names.size()) + 1;  // and ".."
    HWND list = nullptr;
    if (node && host.selectNode(node->id)) {
      list = GetDlgItem(host.view(), IDC_LIST0);
      if (!pumpUntil([&] { return ListView_GetItemCount(list) >= expected; }, 600000)) list = nullptr;
      host.pump(500);
    }
    if (!list) {
      std::printf("warning: the view of %ls did not show its %d rows\n", big.c_str(), expected);
    } else {
      Times click, narrow, clear;
      for (int run = 0; run < 2 * kRuns; ++run) {
        const std::wstring first = firstRowText(list);
        const double start = nowMs();
        devhost::input::clickHeader(list, 0);
        pumpUntil([&] { return firstRowText(list) != first; }, 60000);
        UpdateWindow(list);
        click.ms.push_back(nowMs() - start);
      }
      HWND box = GetDlgItem(host.view(), IDC_SEARCH0);
      for (int run = 0; run < kRuns; ++run) {
        double start = nowMs();
        SetWindowTextW(box, L"r");
        pumpUntil([&] { return ListView_GetItemCount(list) != expected; }, 60000);
        UpdateWindow(list);
        narrow.ms.push_back(nowMs() - start);
        start = nowMs();
        SetWindowTextW(box, L"");
        pumpUntil([&] { return ListView_GetItemCount(list) == expected; }, 60000);
        UpdateWindow(list);
        clear.ms.push_back(nowMs() - start);
      }
      printRatio("view-sort-1m-vs-std-sort", click, baseline);
      printRatio("view-search-narrow-1m-vs-std-sort", narrow, baseline);
      printRatio("view-search-clear-1m-vs-std-sort", clear, baseline);
    }
    host.quit();
    host.unload();
  }
}

// The same work without the view: a pane of the folder's names built in this
// process, sorted and searched by the model's calls alone.
void benchModel(const std::wstring& big, const std::vector<std::u16string>& names, Times& baseline) {
  const std::u16string folder = toU16(big);
  Pane pane;
  EntryStore& store = pane.store();
  for (const std::u16string& name : names) {
    FileEntry* e = &store.make();
    e->kind = classifyFile(name, [](std::u16string_view) { return std::u16string(); });
    e->path = store.keep(folder, name);
    e->sortName = EntryText::viewOf(e->path.view().substr(folder.size()));
    e->displayName.share(e->sortName);
    pane.full.append(e);
  }
  refreshEntries(pane, SortSettings{ColumnId::Name, 0});
  Times click, narrow, clear;
  for (int run = 0; run < 2 * kRuns; ++run) {
    const double start = nowMs();
    sortPaneEntries(pane, SortSettings{ColumnId::Name, (run + 1) % 2});
    click.ms.push_back(nowMs() - start);
  }
  for (int run = 0; run < kRuns; ++run) {
    pane.searchText.assign(1, u'r');
    double start = nowMs();
    refreshEntries(pane, SortSettings{ColumnId::Name, 0});
    narrow.ms.push_back(nowMs() - start);
    pane.searchText.clear();
    start = nowMs();
    refreshEntries(pane, SortSettings{ColumnId::Name, 0});
    clear.ms.push_back(nowMs() - start);
  }
  printRatio("model-sort-1m-vs-std-sort", click, baseline);
  printRatio("model-search-narrow-1m-vs-std-sort", narrow, baseline);
  printRatio("model-search-clear-1m-vs-std-sort", clear, baseline);
}

}  // namespace

void benchSortAt1m() {
  wchar_t library[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"KESTRUNE_BENCH_1M", library, MAX_PATH)) return;
  const std::wstring big = std::wstring(library) + L"\\Big Folder\\";
  const std::vector<std::u16string> names = folderNames(big);
  if (names.size() < 500000) {
    std::printf("warning: %ls holds %u names; no 1M sort figures\n", big.c_str(), static_cast<unsigned>(names.size()));
    return;
  }
  Times baseline;
  for (int run = 0; run < kRuns; ++run) {
    std::vector<std::u16string> copy = names;
    const double start = nowMs();
    std::sort(copy.begin(), copy.end());
    baseline.ms.push_back(nowMs() - start);
  }
  benchModel(big, names, baseline);
  benchView(big, names, baseline);
}

}  // namespace kestrune::bench
