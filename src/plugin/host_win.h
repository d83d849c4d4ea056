// Typed calls to the host: one small function per player or library code.
// No other file sends the host's message numbers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "plugin/host_records.h"

namespace kestrune {

struct HostWindows {
  HWND player = nullptr;
  HWND library = nullptr;
  HINSTANCE instance = nullptr;
};
// The handles the host wrote into the plugin record.
HostWindows hostWindows();

LRESULT sendPlayer(int code, WPARAM wparam = 0);
LRESULT sendLibrary(int code, WPARAM wparam = 0);

int askHostVersion();
int askPlayingStatus();
// The host's plugin folder (code 336), converted from the ANSI code page;
// empty when the host gives none.
std::u16string askPluginFolder();

int addTreeImage(int bitmapId);          // the image index, or -1
std::intptr_t addNode(AddNodeRecordA& record);  // the new node id (also in the record)
std::intptr_t addNode(AddNodeRecordW& record);
void removeNode(std::intptr_t nodeId);
bool selectNode(std::intptr_t nodeId);
void sendItemCache(std::intptr_t param);

}  // namespace kestrune
