// The DLL's one export and the plugin record it hands the host.
#include <windows.h>

#include "app/plugin_win.h"

extern "C" kestrune::PluginRecord* __cdecl winampGetMediaLibraryPlugin() {
  return &kestrune::pluginRecord();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
