#include "app/lifecycle_win.h"

#include <objbase.h>

#include "app/dispatcher_win.h"
#include "app/fileops_glue_win.h"
#include "app/image_list_win.h"
#include "app/menu_defaults.h"
#include "app/menus_win.h"
#include "app/navigation_win.h"
#include "app/options_effects_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "app/views_win.h"
#include "base/system_loops_win.h"
#include "dialogs/about_win.h"
#include "host/versions.h"
#include "persist/options_file.h"
#include "persist/options_win.h"
#include "positions/positions_file_win.h"

namespace kestrune {

namespace {

void registerTreeImages(Plugin& p) {
  p.treeImages.fill(-1);
  if (!registersTreeImages(p.hostVersion)) return;
  for (int i = 0; i < kTreeImageCount; ++i)
    p.treeImages[static_cast<std::size_t>(i)] = addTreeImage(hostWindows(), kTreeImageBitmaps[static_cast<std::size_t>(i)]);
}

void addRootNode(Plugin& p) {
  p.nodes.clear();
  p.rootRecord = AddNodeRecordA{0, "Browser", 1, 0};
  addNode(hostWindows(), p.rootRecord);
  p.nodes.add(NavNode{NodeKind::Root, p.rootRecord.nodeId, {}, u"Browser"});
}

// Both files live in the host's plugin folder. A host older than 0x5011
// names no folder: the options keep their defaults and nothing is saved.
void loadSettings(Plugin& p) {
  p.options = Options{};
  p.optionsPath.clear();
  p.positionsPath.clear();
  p.positions.loadClear();
  if (p.hostVersion < kHostWithPluginFolder) return;
  p.optionsPath = fileInFolder(askPluginFolder(hostWindows()), kOptionsFileName);
  loadOptionsFile(p.optionsPath, p.options);
  p.positionsPath = fileInFolder(askPluginFolder(hostWindows()), kPositionsFileName);
  loadPositionsFile(p.positionsPath, p.positions);
}

// One step of quit. Whatever it throws (the standard library can run out
// of memory anywhere) is dropped here, so that every step after it still
// runs: above all the player's window must get its procedure back before
// the host unloads the DLL.
template <typename Step>
void quitStep(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

void initImpl(Plugin& p) {
  attachHost(p);
  p.companion = findCompanion();                            // 1
  for (Pane& pane : p.panes) pane.reset();                  // 2
  p.nav.reset();
  p.hostVersion = askHostVersion(hostWindows());            // 3
  registerTreeImages(p);                                    // 4
  loadSettings(p);                                          // 5
  startDispatcher(p);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // 6
  p.comInitialised = SUCCEEDED(com);
  buildListImageList(p);
  addRootNode(p);                                           // 7
  rebuildNodes(p, false);                                   // 8
  loadPopupMenu(p);                                         // 9
  startDriveWatcher(p.watcher, p.dispatcher, kDrivesChanged, p.options.excludedDrives, p.watcherPeriod);  // 10
  startPlayingPoller(p);
  installPlayerHook(p);                                     // 11
  applyMenuDefaults(p.menu.get(), p.options.doubleClickAction);           // 12
  p.dropCursor = LoadCursorW(hostWindows().instance, MAKEINTRESOURCEW(IDC_DROP));  // 13
  p.browserContext.dropCursor = p.dropCursor;
}

void quitImpl(Plugin& p) {
  // Quit may come from inside a loop that runs with the plugin's code on
  // the stack (a menu, a file dialog): each is ended, and the DLL stays
  // loaded for the code they return into. A drag lets go of the mouse.
  quitStep([] { (void)endSystemLoops(); });
  quitStep([&] {
    if (p.browser.dragging && GetCapture()) ReleaseCapture();
    p.browser.dragging = false;
  });
  // No window of the plugin may outlive quit: the host unloads the DLL
  // after it, and a window left behind would run code that is gone.
  quitStep([&] { closeViews(p); });
  quitStep([&] { closeAbout(p.about); });
  quitStep([&] { closeDialogs(p); });
  quitStep([&] { stopDriveWatcher(p.watcher); });          // 1
  quitStep([&] { stopPlayingPoller(p); });
  // Both panes are emptied, whatever `layout` says now: pane 1 may hold
  // entries from a two-list view opened before the setting changed.
  for (Pane& pane : p.panes) {
    quitStep([&] { abandonLoad(pane); });
    quitStep([&] { clearEntries(pane); });  // 2
  }
  // A move or copy still running stops after the item it is on; what it
  // did changes positions that must be saved.
  quitStep([&] { stopFileJobs(p); });
  quitStep([&] { waitForFileWorkers(p); });
  quitStep([&] { saveOptionsFile(p.optionsPath, p.options); });  // 3
  quitStep([&] { (void)savePositionsFile(p.positionsPath, p.positions); });
  quitStep([&] { removePlayerHook(p); });
  quitStep([&] { releasePopupMenu(p); });
  quitStep([&] { releaseListImageList(p); });
  quitStep([&] {
    if (p.comInitialised) CoUninitialize();
    p.comInitialised = false;
  });
  quitStep([&] { stopDispatcher(p); });
  quitStep([&] { p.companion = Companion{}; });
}

}  // namespace

int __cdecl pluginInit() {
  try {
    initImpl(plugin());
  } catch (...) {
    // Nothing may leave a callback of the plugin record.
  }
  return 0;
}

void __cdecl pluginQuit() {
  try {
    quitImpl(plugin());
  } catch (...) {
  }
}

}  // namespace kestrune
