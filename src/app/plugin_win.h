// Plugin-wide state: one instance for the life of the DLL, owned by the host's
// UI thread. Other threads never write it; they post to the dispatcher.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "model/pane.h"
#include "persist/options.h"
#include "persist/string_map.h"
#include "app/dispatch.h"
#include "host/records.h"
#include "positions/positions.h"
#include "tree/nodes.h"

namespace kestrune {

struct PluginState {
  int hostVersion = 0;
  CompanionApi* companion = nullptr;
  UniqueModule companionModule;

  std::array<int, kTreeImageCount> treeImages{-1, -1, -1, -1, -1, -1, -1};
  AddNodeRecordA rootRecord{0, "Browser", 1, 0};
  NodeTable nodes;
  int currentNode = -1;
  int previousNode = -1;
  std::intptr_t dropTargetNode = -1;
  std::u16string selectedKey;  // at most 41 characters
  bool keepFolder = false;
  StringMap<std::u16string> lastFolders;  // node root folder -> folder pane 0 last showed

  Options options;
  std::u16string optionsPath;    // empty: not saved (no plugin folder, or the file was unreadable at init)
  std::u16string positionsPath;
  PositionStore positions;
  std::array<Pane, 2> panes;

  UniqueMenu menu;
  HCURSOR dropCursor = nullptr;  // shared resource cursor: never destroyed
  HIMAGELIST listImages = nullptr;
  UniqueImageList builtInImages;  // owned only when the system list was missing
  bool builtInIcons = false;
  int positionIconIndex = 0;
  bool comInitialised = false;

  HWND view = nullptr;   // the browser view or options page created last
  // Every browser view and options page that exists: the library creates a
  // node's view before it destroys the one it replaces, so two may overlap.
  std::vector<HWND> views;
  HWND about = nullptr;  // the About dialog, at most one
  HWND dispatcher = nullptr;
};

PluginState& state();
PluginRecord& pluginRecord();

}  // namespace kestrune
