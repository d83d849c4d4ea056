// The plugin object: all of the plugin's state, one instance for the life of
// the DLL, owned by the host's UI thread. Other threads never write it; they
// post to the dispatcher. Only app/ includes this header: every other layer
// gets what it works on as parameters (the browser and the options page
// through their contexts, which point into this object, and their owner,
// which changes it for them). The app's functions take the object as a
// parameter; the process-wide one is reached only where the system enters
// the plugin (the record's callbacks, the window and hook procedures).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/folder_play_win.h"
#include "app/owner_win.h"
#include "app/tracker_win.h"
#include "base/handles_win.h"
#include "browser/view_win.h"
#include "dialogs/mapped_folders_win.h"
#include "dialogs/options_page_win.h"
#include "dialogs/positions_editor_win.h"
#include "fileops/fileops_win.h"
#include "host/companion_win.h"
#include "host/host_win.h"
#include "host/pass_through.h"
#include "host/records.h"
#include "model/loader.h"
#include "model/pane.h"
#include "model/tag_cache.h"
#include "model/tag_cache_file_win.h"
#include "model/undo.h"
#include "persist/options.h"
#include "positions/positions.h"
#include "tree/drives.h"
#include "tree/nodes.h"
#include "tree/watcher_win.h"

namespace kestrune {

// Where the position and playing icons went into the system image list. That
// list belongs to the shell and lives as long as the process, so icons
// appended to it stay; a rebuild puts the new ones in their place instead of
// adding two more each time.
struct AddedIcons {
  HIMAGELIST list = nullptr;
  int index = -1;  // of the position icon; the playing icon follows it
};

struct Plugin {
  int hostVersion = 0;
  Companion companion;

  TreeImages treeImages{-1, -1, -1, -1, -1, -1, -1};
  std::string rootTitle;  // the root node's title as the host was given it
  AddNodeRecordA rootRecord{0, "", 1, 0};
  NodeTable nodes;
  NavState nav;

  Options options;
  std::u16string optionsPath;  // empty: not saved (no plugin folder, or the file was unreadable at init)
  std::u16string positionsPath;
  PositionStore positions;
  UndoList undo;  // the plugin's changes while the player runs
  std::array<Pane, 2> panes;
  IconCache icons;
  TagCache tags;  // the player's answers for files listed before; saved and emptied at quit
  TagCacheFile tagsFile;  // where they are kept from one run to the next
  PassThroughCount titlePasses;
  TrackerState tracker;
  std::atomic<std::uint32_t> trackStarts{0};  // songs the player started: file jobs read it
  PlayerHook playerHook;
  DriveWatcher watcher;
  DWORD watcherPeriod = kWatcherPeriod;  // between two passes (tests shorten it)
  // Move and copy workers that may still run: quit waits for them before it
  // saves the positions they change.
  std::vector<UniqueHandle> fileWorkers;
  // Shared with every file job: quit asks them through it to stop.
  std::shared_ptr<FileJobControl> fileJobControl = std::make_shared<FileJobControl>();
  SeekRetry moveSeek;  // the resume of a moved playing song (tests shorten it)
  FolderPlay folderPlay;  // Play folder and Enqueue folder

  UniqueMenu menu;
  HCURSOR dropCursor = nullptr;  // shared resource cursor: never destroyed
  ListImages images;
  UniqueImageList builtInImages;  // owned only when the system list was missing
  AddedIcons addedIcons;
  bool comInitialised = false;

  BrowserView browser;
  HWND view = nullptr;  // the browser view or options page created last
  // Every browser view and options page that exists: the library creates a
  // node's view before it destroys the one it replaces, so two may overlap.
  std::vector<HWND> views;
  HWND about = nullptr;  // the About dialog, at most one
  MappedFoldersContext mappedFolders;  // the mapped-folders dialog, at most one
  PositionsEditorContext editor;       // the positions editor, at most one
  HWND dispatcher = nullptr;

  // What the views and dialogs ask and report, carried out on this object.
  PluginOwner owner{*this};
  // What the views work on: pointers into this object, set up once; the
  // host's handles, the dispatcher, the menu and the cursor as each is made.
  BrowserContext browserContext;
  OptionsPageContext optionsContext;
};

Plugin& plugin();
PluginRecord& pluginRecord();
// The handles the host wrote into the plugin record.
HostWindows hostWindows();
// Hands the record's host handles to the views' contexts (init, and a test
// that runs the views without it).
void attachHost(Plugin& p);

}  // namespace kestrune
