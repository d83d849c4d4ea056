/*
 * Carries out what the browser views and the options page ask for, working on the one plugin
 * object it holds by reference. File, position and playback requests pass straight on to free
 * functions that take that object. View reports change the shared view handle, the view list and
 * the navigation state, which decide the folder a node reopens in. Option setters store the new
 * value first and then run the effect the caller named, since effects such as the width
 * computation read the stored options.
 */
#include "app/owner_win.h"

#include <algorithm>

#include "app/changes_win.h"
#include "app/fileops_glue_win.h"
#include "app/image_list_win.h"
#include "app/menu_setup_win.h"
#include "app/node_actions_win.h"
#include "app/options_effects_win.h"
#include "app/plugin_win.h"
#include "browser/navigation.h"

namespace kestrune {

namespace {

// A window that is not in the list leaves it unchanged, so removing the same one twice does no
// harm.
void forgetView(Plugin& p, HWND window) {
  p.views.erase(std::remove(p.views.begin(), p.views.end(), window), p.views.end());
}

// Index 0 is refused because that node opens the options page and has no folder to remember. With
// three nodes, 1 and 2 give a node, while -1, 0 and 3 give null.
const NavNode* currentNodeOf(const Plugin& p) {
  const int index = p.nav.currentNode;
  if (index <= 0 || static_cast<std::size_t>(index) >= p.nodes.size()) return nullptr;
  return &p.nodes[static_cast<std::size_t>(index)];
}

}  // namespace

// The namespace must be spelled out: inside the class the plain name finds this member, not the
// free function.
void PluginOwner::deleteSelected(int pane, bool forGood) { kestrune::deleteSelected(plugin_, pane, forGood); }

void PluginOwner::startMoveCopy(const std::u16string& destination, bool copy, int pane) {
  kestrune::startMoveCopy(plugin_, destination, copy, pane);
}

void PluginOwner::startAutoName(int pane) { kestrune::startAutoName(plugin_, pane); }

void PluginOwner::createFolder(const std::u16string& path) { kestrune::createFolder(plugin_, path); }

void PluginOwner::rename(const std::u16string& from, const std::u16string& to, bool isFolder) {
  renameItem(plugin_, from, to, isFolder);
}

bool PluginOwner::addPosition(const std::u16string& songPath, std::int32_t seconds, std::u16string_view name) {
  return addPositionRecorded(plugin_, songPath, seconds, name);
}

void PluginOwner::deletePosition(const std::u16string& songPath, std::int32_t seconds, std::u16string_view rowText) {
  deletePositionRecorded(plugin_, songPath, seconds, rowText);
}

void PluginOwner::undo(int pane, bool redo) { undoChange(plugin_, pane, redo); }

void PluginOwner::copyToClipboard(int pane, bool cut) { kestrune::copyToClipboard(plugin_, pane, cut); }

void PluginOwner::paste(int pane, const std::u16string& folder) { pasteFiles(plugin_, pane, folder); }

void PluginOwner::mapFolder(HWND owner, const std::u16string& path) { openMappedFoldersWith(plugin_, owner, path); }

void PluginOwner::playFolder(const std::u16string& folder, PlayMode mode, int pane) {
  kestrune::playFolder(plugin_, folder, mode, pane);
}

HWND PluginOwner::currentView() const { return plugin_.view; }

// Runs while the new view is still being created, before createNodeView adds it to the list. The
// old view's later end then finds another handle here and leaves the current node alone.
void PluginOwner::viewStarted(HWND view) { plugin_.view = view; }

// The view created last takes the current node with it; a view that a newer
// one has replaced leaves both alone.
void PluginOwner::browserEnded(HWND view) {
  // Comes before the test below, so that a replaced view leaves the list too.
  forgetView(plugin_, view);
  if (plugin_.view != view) return;
  plugin_.view = nullptr;
  plugin_.nav.currentNode = -1;
}

void PluginOwner::folderShown(const std::u16string& folder) {
  if (const NavNode* node = currentNodeOf(plugin_)) plugin_.nav.lastFolders.set(node->path, folder);
}

// Pane 0 opens in the node's last folder, or keeps the folder a rebuild kept.
std::u16string PluginOwner::folderToRestore(const NavNode& node, const std::u16string& shown) {
  NavState& nav = plugin_.nav;
  // The flag serves one call only. This path leaves the selected key as it was.
  if (nav.keepFolder) {
    nav.keepFolder = false;
    return shown;
  }
  const auto* last = nav.lastFolders.find(node.path);
  // A node with no remembered folder opens at its own path.
  std::u16string folder = last ? last->value : node.path;
  nav.selectedKey = restoredKeyOf(node, folder);
  return folder;
}

void PluginOwner::forgetDropTarget() { plugin_.nav.dropTargetNode = -1; }

void PluginOwner::setSort(std::int32_t column, std::int32_t direction) {
  plugin_.options.sortColumn = column;
  plugin_.options.sortDirection = direction;
}

void PluginOwner::setColumnWidth(std::size_t slot, std::int32_t width) {
  // A slot past the end would write outside the width array.
  if (slot >= kColumnWidthCount) return;
  plugin_.options.columnWidths[slot] = width;
  plugin_.options.widthsChanged = true;
}

void PluginOwner::setFlag(std::uint8_t Options::*setting, bool on, OptionEffect effect) {
  plugin_.options.*setting = on ? 1 : 0;
  carryOut(effect);
}

void PluginOwner::setRadio(RadioSetting setting, std::int32_t value, OptionEffect effect) {
  setRadioValue(plugin_.options, setting, value);
  carryOut(effect);
}

void PluginOwner::setExcludedDrives(std::u16string text) {
  plugin_.options.excludedDrives = std::move(text);
  carryOut(OptionEffect::Tree);
}

void PluginOwner::settleSortKey(bool companionPresent) { kestrune::settleSortKey(plugin_.options, companionPresent); }

// Columns and Widths both end in the same computation of default widths.
void PluginOwner::carryOut(OptionEffect effect) {
  switch (effect) {
    case OptionEffect::None: break;
    case OptionEffect::Tree: rebuildTree(); break;
    case OptionEffect::Columns: recomputeColumns(); break;
    case OptionEffect::Widths: recomputeWidths(); break;
    case OptionEffect::Menus: updateMenus(); break;
    case OptionEffect::PositionIcon: rebuildPositionIcon(); break;
  }
}

void PluginOwner::rebuildTree() { rebuildNodes(plugin_, false); }

void PluginOwner::recomputeColumns() { recomputeDefaultWidths(plugin_); }

void PluginOwner::recomputeWidths() { recomputeDefaultWidths(plugin_); }

void PluginOwner::updateMenus() { applyMenuDefaults(plugin_.menu.get(), plugin_.options.doubleClickAction); }

void PluginOwner::rebuildPositionIcon() { buildListImageList(plugin_); }

void PluginOwner::openMappedFolders(HWND owner) { kestrune::openMappedFolders(plugin_, owner); }

void PluginOwner::openEditor(HWND owner) { openPositionsEditor(plugin_, owner); }

// Unlike browserEnded, this leaves the current node index untouched.
void PluginOwner::pageEnded(HWND page) {
  forgetView(plugin_, page);
  if (plugin_.view == page) plugin_.view = nullptr;
}

}  // namespace kestrune
