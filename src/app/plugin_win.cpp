/*
 * Builds the one plugin object on first use, points its browser context at its own members, and
 * holds the record shared with the host. attachHost copies the window and instance handles out of
 * that record, so it must run after the host has filled them in.
 */
#include "app/plugin_win.h"

#include "app/message_window_win.h"
#include "app/fileops_glue_win.h"
#include "app/lifecycle_win.h"
#include "app/library_events_win.h"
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
  b.tags = &p.tags;
  b.passes = &p.titlePasses;
  b.companion = &p.companion.api;
  b.images = &p.images;
  b.nodes = &p.nodes;
  b.nav = &p.nav;
  b.owner = &p.owner;
  wireDialogs(p);
}

}  // namespace

Plugin& plugin() {
  // Runs once, at the first call, so no caller gets the object before wire has finished. wire
  // takes the object as a parameter because calling plugin() from inside this initialiser would be
  // undefined behaviour.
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

void attachHost(Plugin& p) {
  const HostWindows host = hostWindows();
  p.browserContext.host = host;
  p.optionsContext.host = host;
  p.optionsContext.instance = host.instance;
}

}  // namespace kestrune
