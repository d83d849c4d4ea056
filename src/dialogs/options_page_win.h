// The options page (dialog 222): the view the library shows for the root
// node. Every control reports its setting the moment it is clicked or typed
// into; the plugin writes it and carries out what it changes beyond itself
// (the tree, the columns, the menus, the position icon). The page also opens the mapped-folders dialog and the positions
// editor, shows whether the companion plugin was found, and offers two web
// links. The library skins it and lays out its links.
#pragma once

#include <windows.h>

#include <vector>

#include "kit/dialog_win.h"
#include "host/host_win.h"
#include "dialogs/options_controls.h"
#include "host/records.h"
#include "persist/options.h"

namespace kestrune {

// What the page (and the mapped-folders dialog) asks of the plugin that
// owns it: what a change of a setting sets off beyond the setting itself,
// the dialogs the page opens, and the page's coming and going, which the
// owner notes in its list of views. The owner is the app's, handed down in
// the context.
class OptionsOwner {
 public:
  // A setting the person changed on the page: the owner writes it into the
  // settings and carries out its effect. The page only reads the settings.
  virtual void setFlag(std::uint8_t Options::*setting, bool on, OptionEffect effect) = 0;
  virtual void setRadio(RadioSetting setting, std::int32_t value, OptionEffect effect) = 0;
  virtual void setExcludedDrives(std::u16string text) = 0;
  // As a page starts: without the companion, a sort by its rating becomes
  // a sort by name.
  virtual void settleSortKey(bool companionPresent) = 0;
  virtual void rebuildTree() = 0;
  virtual void recomputeColumns() = 0;  // the column map and the default widths
  virtual void recomputeWidths() = 0;   // the default widths alone
  virtual void updateMenus() = 0;       // the popup menus' defaults for the double-click action
  virtual void rebuildPositionIcon() = 0;
  // The mapped-folders dialog and the positions editor, owned by `owner`:
  // each opens, or the open one is brought forward.
  virtual void openMappedFolders(HWND owner) = 0;
  virtual void openEditor(HWND owner) = 0;
  // A page is starting (its initialisation): it is the view created last.
  virtual void viewStarted(HWND view) = 0;
  // A page is being destroyed.
  virtual void pageEnded(HWND page) = 0;

 protected:
  ~OptionsOwner() = default;
};

using PageLayoutFn = void(__cdecl*)(HWND, LayoutRow*, int);
using PageColourFn = COLORREF(__cdecl*)(int which);

// The library's skinning answers, asked by every page as it starts. A page
// created later sees the hook from its first message. The page paints
// nothing in the library's colours: the colour function is kept as the
// library handed it (the browser view asks for its own).
struct PageSkin {
  DialogHookFn hook = nullptr;
  PageLayoutFn layoutInit = nullptr;
  PageLayoutFn layout = nullptr;
  PageColourFn colour = nullptr;
};

// What the page works on, owned by the plugin object; the owner carries out
// the rest.
struct OptionsPageContext {
  HINSTANCE instance = nullptr;
  HostWindows host;
  const Options* options = nullptr;
  CompanionApi** companion = nullptr;  // none: the companion plugin is missing
  OptionsOwner* owner = nullptr;
  PageSkin skin;
};

// The page's resize table as the library's layout functions take it: the
// links stay at the bottom corners of the page. The other rows name
// controls that the page does not have; the library passes them by.
constexpr int kOptionsLayoutRows = 5;

// Creates the page as a child of `parent`; null when it could not be made.
// The context must outlive the page; the owner notes the new page in its
// list of views.
HWND createOptionsPage(OptionsPageContext& context, HWND parent);

}  // namespace kestrune
