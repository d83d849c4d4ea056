// The plugin linked into a timed driver: attached to the stand-in host,
// which answers tag queries from a library's tag table, with a stand-in
// view (a window with a list where the view's first list goes).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "devhost/devhost.h"
#include "host/host_win.h"
#include "resources/resource_ids.h"

namespace kestrune::bench_support {

// Attaches the plugin to `host` with default options and its dispatcher
// started; returns the stand-in view, which the plugin takes as its view,
// telling `rowsShown` when a pane's rows show.
inline HWND stagePlugin(devhost::Host& host, const std::wstring& library, void (*rowsShown)(int pane)) {
  host.model().logQueries = false;
  host.model().loadTags(library);
  pluginRecord().playerWindow = host.player();
  pluginRecord().libraryWindow = host.library();
  pluginRecord().instance = GetModuleHandleW(nullptr);
  attachHost(plugin());
  plugin().options = Options{};
  startDispatcher(plugin());
  HWND view = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_OWNERDATA, 0, 0, 10, 10, view,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LIST0)), nullptr, nullptr);
  plugin().view = view;
  plugin().browserContext.rowsShown = rowsShown;
  return view;
}

}  // namespace kestrune::bench_support
