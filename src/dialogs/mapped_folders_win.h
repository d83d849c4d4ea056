// The mapped-folders dialog (162): adds, removes and reorders the mapped
// folders of the options, each change at once, with the tree rebuilt after
// it. One modeless instance; the browser's "Map folder" hands a folder's
// path over into its path field, also into the open dialog.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "dialogs/options_page_win.h"
#include "persist/options.h"

namespace kestrune {

// What the dialog works on, owned by the plugin object.
struct MappedFoldersContext {
  HINSTANCE instance = nullptr;
  Options* options = nullptr;
  OptionsOwner* owner = nullptr;  // rebuilds the tree after each change
  HWND window = nullptr;  // the open dialog, at most one
  // A folder from "Map folder", until the dialog puts it into its path field.
  std::u16string handover;
  bool hasHandover = false;
  // The number of the look for the folder the last Add added, made off the
  // UI thread (a network path may take long to answer) to tell the user
  // whether it is there now: a later Add, or a new dialog, makes an older
  // answer stale.
  std::uint32_t checkNumber = 0;
};

// Opens the dialog owned by `owner`, or restores and activates the open one.
void showMappedFolders(MappedFoldersContext& context, HWND owner);
// "Map folder": hands `path` over and opens the dialog; an open dialog is
// filled in again, which puts the path into its path field.
void mapFolder(MappedFoldersContext& context, HWND owner, const std::u16string& path);
void closeMappedFolders(MappedFoldersContext& context);

}  // namespace kestrune
