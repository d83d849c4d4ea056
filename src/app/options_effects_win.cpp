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

namespace {

// The width the next view's lists share: the content area's, which the view
// shown now fills (the options page, where the columns and the number of
// lists are chosen); the last browser view's while none is shown.
std::int32_t contentWidth(const Plugin& p) {
  RECT client{};
  if (p.view && IsWindow(p.view) && GetClientRect(p.view, &client) && client.right > 0) return client.right;
  return p.browser.cx;
}

}  // namespace

// The lists show the new column set when a browser view next opens, which
// builds its own map from the settings. The widths fit the lists' width in
// the layout now chosen: switching between one and two lists side by side
// halves or doubles the name column's room.
void recomputeDefaultWidths(Plugin& p) {
  ColumnMap map;
  buildColumnMap(map, p.options, p.companion.api != nullptr);
  resetWidths(map, p.options, contentWidth(p));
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
