// Start-up and shut-down of the plugin: the record's init and quit.
#pragma once

namespace kestrune {

int __cdecl pluginInit();
void __cdecl pluginQuit();

}  // namespace kestrune
