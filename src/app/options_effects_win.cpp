#include "app/options_effects_win.h"

#include "app/changes_win.h"
#include "app/plugin_win.h"
#include "model/columns.h"

namespace kestrune {

void wireDialogs(Plugin& p) {
  OptionsPageContext& o = p.optionsContext;
  o.options = &p.options;
  o.companion = &p.companion.api;
  o.owner = &p.owner;
  p.mappedFolders.options = &p.options;
  p.mappedFolders.owner = &p.owner;
  p.editor.positions = &p.positions;
  p.editor.recorded = [&p](Change change) { recordChange(p, std::move(change)); };
}

// The lists show the new column set when a browser view next opens, which
// builds its own map from the settings.
void recomputeDefaultWidths(Plugin& p) {
  ColumnMap map;
  buildColumnMap(map, p.options, p.companion.api != nullptr);
  resetWidths(map, p.options, p.browser.cx);
}

void openMappedFolders(Plugin& p, HWND owner) {
  p.mappedFolders.instance = hostWindows().instance;
  showMappedFolders(p.mappedFolders, owner);
}

void openMappedFoldersWith(Plugin& p, HWND owner, const std::u16string& path) {
  p.mappedFolders.instance = hostWindows().instance;
  mapFolder(p.mappedFolders, owner, path);
}

void openPositionsEditor(Plugin& p, HWND owner) {
  p.editor.instance = hostWindows().instance;
  showPositionsEditor(p.editor, owner);
}

void closeDialogs(Plugin& p) {
  closeMappedFolders(p.mappedFolders);
  closePositionsEditor(p.editor);
}

}  // namespace kestrune
