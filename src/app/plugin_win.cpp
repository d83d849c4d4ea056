#include "app/plugin_win.h"

#include "app/dispatcher_win.h"
#include "app/fileops_glue_win.h"
#include "app/lifecycle_win.h"
#include "app/messages_win.h"
#include "app/options_effects_win.h"

namespace kestrune {

namespace {

void wire(Plugin& p) {
  BrowserContext& b = p.browserContext;
  b.loadMessages = kLoadMessages;
  b.options = &p.options;
  b.panes = &p.panes;
  b.view = &p.browser;
  b.positions = &p.positions;
  b.icons = &p.icons;
  b.passes = &p.titlePasses;
  b.companion = &p.companion.api;
  b.images = &p.images;
  b.nodes = &p.nodes;
  b.nav = &p.nav;
  b.currentView = &p.view;
  b.openViews = &p.views;
  b.actions.deleteSelected = &deleteSelected;
  b.actions.startMoveCopy = &startMoveCopy;
  b.actions.createFolder = &createFolder;
  b.actions.rename = &renameItem;
  b.actions.startAutoName = &startAutoName;
  OptionsPageContext& o = p.optionsContext;
  o.currentView = &p.view;
  o.openViews = &p.views;
  wireDialogs(p);
}

}  // namespace

Plugin& plugin() {
  static Plugin* instance = [] {
    static Plugin object;
    wire(object);
    return &object;
  }();
  return *instance;
}

PluginRecord& pluginRecord() {
  // Constant-initialised: version and description are in place before the
  // host calls anything.
  static PluginRecord record{kPluginRecordVersion, kPluginDescription, &pluginInit, &pluginQuit,
                             &pluginMessageProc, nullptr, nullptr, nullptr};
  return record;
}

HostWindows hostWindows() {
  const PluginRecord& r = pluginRecord();
  return {static_cast<HWND>(r.playerWindow), static_cast<HWND>(r.libraryWindow),
          static_cast<HINSTANCE>(r.instance)};
}

BrowserContext& browserContext() {
  Plugin& p = plugin();
  p.browserContext.host = hostWindows();
  p.browserContext.dispatcher = p.dispatcher;
  p.browserContext.menu = p.menu.get();
  p.browserContext.dropCursor = p.dropCursor;
  p.optionsContext.instance = hostWindows().instance;
  p.optionsContext.host = hostWindows();
  return p.browserContext;
}

}  // namespace kestrune
