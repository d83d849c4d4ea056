// The plugin linked into this test program, shown in a stand-in host, with
// an owner of the test's own catching what the plugin asks of it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/plugin_win.h"
#include "devhost/devhost.h"

namespace kestrune::test {

// The plugin's owner with the file operations a test gives a handler for
// caught there; the others go to the plugin's own.
struct RecordingOwner : PluginOwner {
  RecordingOwner() : PluginOwner(plugin()) {}
  std::function<void(int pane, bool forGood)> onDelete;
  std::function<void(const std::u16string& destination, bool copy, int pane)> onMoveCopy;
  std::function<void(const std::u16string& path)> onCreateFolder;
  std::function<void(const std::u16string& from, const std::u16string& to, bool isFolder)> onRename;

  void deleteSelected(int pane, bool forGood) override {
    if (onDelete) return onDelete(pane, forGood);
    PluginOwner::deleteSelected(pane, forGood);
  }
  void startMoveCopy(const std::u16string& destination, bool copy, int pane) override {
    if (onMoveCopy) return onMoveCopy(destination, copy, pane);
    PluginOwner::startMoveCopy(destination, copy, pane);
  }
  void createFolder(const std::u16string& path) override {
    if (onCreateFolder) return onCreateFolder(path);
    PluginOwner::createFolder(path);
  }
  void rename(const std::u16string& from, const std::u16string& to, bool isFolder) override {
    if (onRename) return onRename(from, to, isFolder);
    PluginOwner::rename(from, to, isFolder);
  }
};

// Puts the plugin's own owner back when it goes, whatever a test set.
struct OwnerReset {
  OwnerReset() = default;
  OwnerReset(const OwnerReset&) = delete;
  OwnerReset& operator=(const OwnerReset&) = delete;
  ~OwnerReset() { plugin().browserContext.owner = &plugin().owner; }
};

// A host with this program's plugin adopted, inited and given `owner`.
// end() (or the end of this object) takes the host away and then gives the
// plugin its own owner back, so the next test starts from the plugin as
// it was.
class ShownPlugin {
 public:
  ShownPlugin() = default;
  ShownPlugin(const ShownPlugin&) = delete;
  ShownPlugin& operator=(const ShownPlugin&) = delete;
  ~ShownPlugin() { end(); }

  void show(devhost::Settings settings, PluginOwner& owner) {
    end();
    host_ = std::make_unique<devhost::Host>(std::move(settings));
    host_->adopt(&pluginRecord());
    host_->init();
    plugin().browserContext.owner = &owner;
  }
  void end() {
    if (!host_) return;
    OwnerReset reset;
    host_.reset();
  }

  explicit operator bool() const { return host_ != nullptr; }
  devhost::Host* operator->() const { return host_.get(); }
  devhost::Host& operator*() const { return *host_; }

 private:
  std::unique_ptr<devhost::Host> host_;
};

}  // namespace kestrune::test
