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
// The path and the title of what the player plays (codes 3031 and 3034).
std::u16string askPlayingPath();
std::u16string askPlayingTitle();
// Code 106: false while the player cannot seek yet.
bool seekPlayer(int milliseconds);
// The host's plugin folder (code 336), converted from the ANSI code page;
// empty when the host gives none.
std::u16string askPluginFolder();

int addTreeImage(int bitmapId);          // the image index, or -1
std::intptr_t addNode(AddNodeRecordA& record);  // the new node id (also in the record)
std::intptr_t addNode(AddNodeRecordW& record);
void removeNode(std::intptr_t nodeId);
bool selectNode(std::intptr_t nodeId);
void sendItemCache(std::intptr_t param);

// Code 0x600: a skin function or the list font the library offers, or 0.
std::intptr_t askSkinItem(int service);
// Codes 0x500 and 0x504: hand a list to the library's skin.
void skinList(HWND list);
// Code 0x505: the sort mark on a column of a list's header.
void showSortMark(HWND list, int column, bool ascending);

// Library code 0x302: hands the player a path list or an item list.
void sendPlayRequest(PlayRequestRecord& record);
// Player code 124: the number that code 121 takes back to choose where the
// next play starts.
int askPlaylistLength();
void setPlaylistPosition(int position);  // player code 121
void playerCommand(int id);              // WM_COMMAND to the player, lparam 0

}  // namespace kestrune
