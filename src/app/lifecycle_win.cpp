#include "app/lifecycle_win.h"

#include <objbase.h>

#include "browser/view_win.h"
#include "dialogs/about_win.h"
#include "model/loader_win.h"
#include "persist/options_win.h"
#include "host/companion_win.h"
#include "app/dispatcher_win.h"
#include "host/host_win.h"
#include "app/image_list_win.h"
#include "app/menu_defaults.h"
#include "app/menus_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "tree/tree_win.h"
#include "tree/watcher_win.h"

namespace kestrune {

namespace {

void registerTreeImages(PluginState& s) {
  for (int i = 0; i < kTreeImageCount; ++i) s.treeImages[i] = -1;
  if (!registersTreeImages(s.hostVersion)) return;
  for (int i = 0; i < kTreeImageCount; ++i) s.treeImages[i] = addTreeImage(kTreeImageBitmaps[i]);
}

void addRootNode(PluginState& s) {
  s.nodes.clear();
  s.rootRecord = AddNodeRecordA{0, "Browser", 1, 0};
  addNode(s.rootRecord);
  s.nodes.add(NavNode{NodeKind::Root, s.rootRecord.nodeId, {}, u"Browser"});
}

void initImpl() {
  PluginState& s = state();
  findCompanion();                                          // 1
  for (Pane& pane : s.panes) pane.reset();                  // 2
  s.currentNode = s.previousNode = -1;
  s.dropTargetNode = -1;
  s.hostVersion = askHostVersion();                         // 3
  registerTreeImages(s);                                    // 4
  loadSettings();                                           // 5
  startDispatcher();
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // 6
  s.comInitialised = SUCCEEDED(com);
  buildListImageList();
  addRootNode(s);                                           // 7
  buildNodes(false);                                        // 8
  loadPopupMenu();                                          // 9
  startDriveWatcher();                                      // 10
  startPlayingPoller();
  installPlayerHook();                                      // 11
  applyMenuDefaults(s.menu.get(), s.options.dca);           // 12
  s.dropCursor = LoadCursorW(hostWindows().instance, MAKEINTRESOURCEW(kDropCursor));  // 13
}

void quitImpl() {
  PluginState& s = state();
  // No window of the plugin may outlive quit: the host unloads the DLL
  // after it, and a window left behind would run code that is gone.
  closeViews();
  closeAbout();
  stopDriveWatcher();                                       // 1
  stopPlayingPoller();
  abandonLoads();
  // Both panes are emptied, whatever `multiple` says now: pane 1 may hold
  // entries from a two-list view opened before the setting changed.
  for (Pane& pane : s.panes) clearEntries(pane.full, pane.visible);  // 2
  saveSettings();                                           // 3
  removePlayerHook();
  s.menu.reset();
  releaseListImageList();
  if (s.comInitialised) CoUninitialize();
  s.comInitialised = false;
  stopDispatcher();
  releaseCompanion();
}

}  // namespace

int __cdecl pluginInit() {
  try {
    initImpl();
  } catch (...) {
    // Nothing may leave a callback of the plugin record.
  }
  return 0;
}

void __cdecl pluginQuit() {
  try {
    quitImpl();
  } catch (...) {
  }
}

}  // namespace kestrune
