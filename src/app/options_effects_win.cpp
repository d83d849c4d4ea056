#include "app/options_effects_win.h"

#include "app/image_list_win.h"
#include "app/menus_win.h"
#include "app/navigation_win.h"
#include "app/plugin_win.h"
#include "model/columns.h"

namespace kestrune {

namespace {

void rebuildTree() { rebuildNodes(false); }

// The column set follows the settings; the lists show it when a browser
// view next opens, which builds its own map from the settings. The widths
// are computed for the browser window's width as it was last seen.
void recomputeWidths() {
  Plugin& p = plugin();
  ColumnMap map;
  buildColumnMap(map, p.options, p.companion.api != nullptr);
  resetWidths(map, p.options, p.browser.cx);
}

void updateMenus() {
  Plugin& p = plugin();
  applyMenuDefaults(p.menu.get(), p.options.dca);
}

void rebuildPositionIcon() { buildListImageList(); }

}  // namespace

void wireDialogs(Plugin& p) {
  OptionsPageContext& o = p.optionsContext;
  o.options = &p.options;
  o.companion = &p.companion.api;
  o.effects.rebuildTree = &rebuildTree;
  o.effects.recomputeColumns = &recomputeWidths;
  o.effects.recomputeWidths = &recomputeWidths;
  o.effects.updateMenus = &updateMenus;
  o.effects.rebuildPositionIcon = &rebuildPositionIcon;
  o.effects.openMappedFolders = &openMappedFolders;
  o.effects.openEditor = &openPositionsEditor;
  p.mappedFolders.options = &p.options;
  p.mappedFolders.rebuildTree = &rebuildTree;
  p.editor.positions = &p.positions;
  p.browserContext.actions.mapFolder = &openMappedFoldersWith;
}

void openMappedFolders(HWND owner) {
  Plugin& p = plugin();
  p.mappedFolders.instance = hostWindows().instance;
  showMappedFolders(p.mappedFolders, owner);
}

void openMappedFoldersWith(HWND owner, const std::u16string& path) {
  Plugin& p = plugin();
  p.mappedFolders.instance = hostWindows().instance;
  mapFolder(p.mappedFolders, owner, path);
}

void openPositionsEditor(HWND owner) {
  Plugin& p = plugin();
  p.editor.instance = hostWindows().instance;
  showPositionsEditor(p.editor, owner);
}

void closeDialogs() {
  Plugin& p = plugin();
  closeMappedFolders(p.mappedFolders);
  closePositionsEditor(p.editor);
}

}  // namespace kestrune
