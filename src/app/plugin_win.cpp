#include "app/plugin_win.h"

#include "app/lifecycle_win.h"
#include "app/messages_win.h"

namespace kestrune {

PluginState& state() {
  static PluginState instance;
  return instance;
}

PluginRecord& pluginRecord() {
  // Constant-initialised: version and description are in place before the
  // host calls anything.
  static PluginRecord record{kPluginRecordVersion, kPluginDescription, &pluginInit, &pluginQuit,
                             &pluginMessageProc, nullptr, nullptr, nullptr};
  return record;
}

}  // namespace kestrune
