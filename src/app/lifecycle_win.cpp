#include "app/lifecycle_win.h"

#include <objbase.h>

#include "app/message_window_win.h"
#include "app/fileops_glue_win.h"
#include "app/folder_play_win.h"
#include "app/image_list_win.h"
#include "app/menu_defaults.h"
#include "app/menu_setup_win.h"
#include "app/node_actions_win.h"
#include "app/options_effects_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"
#include "app/views_win.h"
#include "base/system_calls_win.h"
#include "base/system_loops_win.h"
#include "base/text_win.h"
#include "base/texts.h"
#include "base/texts_win.h"
#include "dialogs/about_win.h"
#include "host/versions.h"
#include "model/tag_cache_file.h"
#include "persist/options_file.h"
#include "persist/options_store_win.h"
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
  // The host takes the root's title in the ANSI code page.
  p.rootTitle = toAnsi(text(IDS_ROOT_NODE));
  p.rootRecord = AddNodeRecordA{0, p.rootTitle.c_str(), 1, 0};
  addNode(hostWindows(), p.rootRecord);
  p.nodes.add(NavNode{NodeKind::Root, p.rootRecord.nodeId, {}, std::u16string(text(IDS_ROOT_NODE))});
}

// Both files live in the host's plugin folder. A host older than 0x5011
// names no folder: the options keep their defaults and nothing is saved.
void loadSettings(Plugin& p) {
  p.options = Options{};
  p.optionsPath.clear();
  p.positionsPath.clear();
  p.tagsFile.path.clear();
  p.positions.loadClear();
  if (p.hostVersion < kHostWithPluginFolder) return;
  p.optionsPath = fileInFolder(askPluginFolder(hostWindows()), kOptionsFileName);
  // The tag cache's file beside it, of a shorter name.
  if (!p.optionsPath.empty())
    p.tagsFile.path = p.optionsPath.substr(0, p.optionsPath.size() - kOptionsFileName.size()).append(kTagCacheFileName);
  loadOptionsFile(p.optionsPath, p.options);
  const std::u16string positions = fileInFolder(askPluginFolder(hostWindows()), kPositionsFileName);
  p.positionsPath = positions;
  if (loadPositionsFile(p.positionsPath, p.positions)) return;
  // Said once, at start: the user would otherwise find positions missing
  // and never know that the file holding them is still whole.
  const std::u16string text = p.positionsPath.empty()
                                  ? formatText(IDS_POSITIONS_NOT_WHOLE_NOT_SAVED, {positions})
                                  : formatText(IDS_POSITIONS_NOT_WHOLE, {positions, p.positionsPath});
  (void)systemCalls.messageBox(hostWindows().library, asW(text), wideText(IDS_POSITIONS_TITLE).c_str(),
                               MB_OK | MB_ICONWARNING);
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

// In the order the host relies on: the settings and the positions before
// the tree's nodes, the nodes before the drive watcher that updates them,
// and the player's hook last, once everything it reports to exists.
void initImpl(Plugin& p) {
  // The host holds the DLL again: a reference the last quit kept for the
  // code on the stack then is given back once that code has returned.
  releaseQuitReference();
  installResourceTexts();
  attachHost(p);
  p.companion = findCompanion();
  for (Pane& pane : p.panes) pane.reset();
  p.nav.reset();
  p.hostVersion = askHostVersion(hostWindows());
  registerTreeImages(p);
  loadSettings(p);
  startDispatcher(p);
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  p.comInitialised = SUCCEEDED(com);
  buildListImageList(p);
  addRootNode(p);
  rebuildNodes(p, false);
  loadPopupMenu(p);
  startDriveWatcher(p.watcher, p.dispatcher, kDrivesChanged, p.options.excludedDrives, p.watcherPeriod);
  startPlayingPoller(p);
  installPlayerHook(p);
  applyMenuDefaults(p.menu.get(), p.options.doubleClickAction);
  p.dropCursor = LoadCursorW(hostWindows().instance, MAKEINTRESOURCEW(IDC_DROP));
  p.browserContext.dropCursor = p.dropCursor;
  // Last, so that nothing of init waits for it.
  startTagCacheRead(p.tagsFile, p.tags);
}

void quitImpl(Plugin& p) {
  // Quit may come from inside a loop that runs with the plugin's code on
  // the stack (a menu, a file dialog, the player's own window procedure
  // behind the hook, a control's behind its filter): the plugin's loops are
  // ended, and the DLL stays loaded for the code they return into. A drag
  // lets go of the mouse.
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
  // The threads that post to the plugin stop first, then the panes let
  // go of their entries, then the files are saved.
  quitStep([&] { stopDriveWatcher(p.watcher); });
  quitStep([&] { stopPlayingPoller(p); });
  quitStep([&] { stopFolderWalk(p); });
  // Both panes are emptied, whatever `layout` says now: pane 1 may hold
  // entries from a two-list view opened before the setting changed.
  for (Pane& pane : p.panes) {
    quitStep([&] { abandonLoad(pane); });
    quitStep([&] { clearEntries(pane); });
  }
  // A move or copy still running stops after the item it is on; what it
  // did changes positions that must be saved.
  quitStep([&] { stopFileJobs(p); });
  quitStep([&] { waitForFileWorkers(p); });
  // After the file jobs, which make it forget what they wrote.
  quitStep([&] { saveTagCacheAtQuit(p.tagsFile, p.tags); });
  quitStep([&] { saveOptionsFile(p.optionsPath, p.options); });
  quitStep([&] { savePositionsAtQuit(p); });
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
