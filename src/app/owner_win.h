// The plugin's side of what its views and dialogs ask and report: one object
// that implements both the browser's and the options page's owner interface
// on the plugin object it is made for. The views get it in their contexts;
// only it changes the plugin's list of views and its navigation for them.
#pragma once

#include <windows.h>

#include <string>

#include "browser/view_win.h"
#include "dialogs/options_page_win.h"
#include "tree/nodes.h"

namespace kestrune {

struct Plugin;

class PluginOwner : public BrowserOwner, public OptionsOwner {
 public:
  explicit PluginOwner(Plugin& plugin) : plugin_(plugin) {}
  PluginOwner(const PluginOwner&) = delete;
  PluginOwner& operator=(const PluginOwner&) = delete;
  virtual ~PluginOwner() = default;

  // BrowserOwner
  void deleteSelected(int pane, bool forGood) override;
  void startMoveCopy(const std::u16string& destination, bool copy, int pane) override;
  void startAutoName(int pane) override;
  void createFolder(const std::u16string& path) override;
  void rename(const std::u16string& from, const std::u16string& to, bool isFolder) override;
  bool addPosition(const std::u16string& songPath, std::int32_t seconds, std::u16string_view name) override;
  void deletePosition(const std::u16string& songPath, std::int32_t seconds, std::u16string_view rowText) override;
  void undo(int pane, bool redo) override;
  void copyToClipboard(int pane, bool cut) override;
  void paste(int pane, const std::u16string& folder) override;
  void mapFolder(HWND owner, const std::u16string& path) override;
  void playFolder(const std::u16string& folder, PlayMode mode, int pane) override;
  HWND currentView() const override;
  void viewStarted(HWND view) override;  // also OptionsOwner's
  void browserEnded(HWND view) override;
  void folderShown(const std::u16string& folder) override;
  std::u16string folderToRestore(const NavNode& node, const std::u16string& shown) override;
  void forgetDropTarget() override;
  void setSort(std::int32_t column, std::int32_t direction) override;
  void setColumnWidth(std::size_t slot, std::int32_t width) override;

  // OptionsOwner
  void setFlag(std::uint8_t Options::*setting, bool on, OptionEffect effect) override;
  void setRadio(RadioSetting setting, std::int32_t value, OptionEffect effect) override;
  void setExcludedDrives(std::u16string text) override;
  void settleSortKey(bool companionPresent) override;
  void rebuildTree() override;
  void recomputeColumns() override;
  void recomputeWidths() override;
  void updateMenus() override;
  void rebuildPositionIcon() override;
  void openMappedFolders(HWND owner) override;
  void openEditor(HWND owner) override;
  void pageEnded(HWND page) override;

 protected:
  Plugin& plugin_;

 private:
  void carryOut(OptionEffect effect);
};

}  // namespace kestrune
