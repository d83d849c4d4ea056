// Typed calls to the host: one small function per player or library code,
// each given the window it talks to. No other folder sends the host's
// message numbers. The worker queries (tags, length and title) are sent from
// loader and worker threads; the player's thread answers them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/pass_through.h"
#include "host/records.h"

namespace kestrune {

// The handles the host wrote into the plugin record.
struct HostWindows {
  HWND player = nullptr;
  HWND library = nullptr;
  HINSTANCE instance = nullptr;
};

LRESULT sendPlayer(const HostWindows& host, int code, WPARAM wparam = 0);
LRESULT sendLibrary(const HostWindows& host, int code, WPARAM wparam = 0);

// ---- the player ----
int askHostVersion(const HostWindows& host);
int askPlayingStatus(const HostWindows& host);  // 1 playing, 0 stopped, other values paused
// The path and the title of what the player plays (codes 3031 and 3034).
std::u16string askPlayingPath(const HostWindows& host);
std::u16string askPlayingTitle(const HostWindows& host);
// Code 105: where the player is in the song, in milliseconds.
int askPlaybackPosition(const HostWindows& host);
// Code 106: false while the player cannot seek yet.
bool seekPlayer(const HostWindows& host, int milliseconds);
// The host's plugin folder (code 336), converted from the ANSI code page;
// empty when the host gives none.
std::u16string askPluginFolder(const HostWindows& host);
// Player code 124: the number that code 121 takes back to choose where the
// next play starts.
int askPlaylistLength(const HostWindows& host);
void setPlaylistPosition(const HostWindows& host, int position);  // player code 121
void playerCommand(const HostWindows& host, int id);              // WM_COMMAND to the player, lparam 0
// Player code 1293: the player shows the file's information dialog.
void showFileInfo(const HostWindows& host, const std::u16string& path);
void playPlayer(const HostWindows& host);                         // command 40045
void stopPlayer(const HostWindows& host);                         // command 40047
// Code 1245: the song being played now lives at `path` (moved or renamed).
void tellPlayingPathMoved(const HostWindows& host, const std::u16string& path);

// Code 3026 from a worker: one tag of a file as text, at most size - 1
// characters (the player may fill the buffer without a terminator).
std::u16string queryMetadata(HWND player, const std::u16string& path, const char16_t* key, std::int32_t size);
struct LengthTitle {
  std::int32_t length = 0;
  std::u16string title;
};
// Code 1291 from a worker: play length and formatted title, the title at
// most size - 1 characters (size at most kMaxTitleQuery). The player may ask
// for the file's title while it answers; a pass of `passes` lets that
// request through the tracker's hook.
constexpr std::int32_t kMaxTitleQuery = 150;
LengthTitle queryLengthTitle(HWND player, const std::u16string& path, std::int32_t size, PassThroughCount& passes);

// ---- the library ----
int addTreeImage(const HostWindows& host, int bitmapId);  // the image index, or -1
std::intptr_t addNode(const HostWindows& host, AddNodeRecordA& record);  // the new node id (also in the record)
std::intptr_t addNode(const HostWindows& host, AddNodeRecordW& record);
void removeNode(const HostWindows& host, std::intptr_t nodeId);
bool selectNode(const HostWindows& host, std::intptr_t nodeId);
void sendItemCache(const HostWindows& host, std::intptr_t param, decltype(ItemCacheRecord::callback) callback);

// What code 0x600 asks the library for, by its selector.
enum class SkinItem : int {
  Colour = 1,        // the colour function: 1 gives the list text colour, 0 the background
  DialogHook = 2,    // every message of a view goes to it first
  ViewQuery = 3,     // asked by the browser view at start-up; the answer is not used
  LayoutInit = 0x20, // the resize set-up, called once with the layout table
  Layout = 0x21,     // the resize, called on each size change
  PageQuery = 0x23,  // asked by the options page; the answer is not used
  ListFont = 0x42,   // the font for the lists
};

// Code 0x600: a skin function or the list font the library offers, or 0.
std::intptr_t askSkinItem(const HostWindows& host, SkinItem item);
// Codes 0x500 and 0x504: hand a list to the library's skin.
void skinList(const HostWindows& host, HWND list);
// Code 0x505: the sort mark on a column of a list's header.
void showSortMark(const HostWindows& host, HWND list, int column, bool ascending);

// Library codes 0x300 and 0x301: where dragged rows are, and that they were
// dropped; the library may raise the record's flag to take the drop.
void sendDragOver(const HostWindows& host, DragRecord& record);
void sendDragDropped(const HostWindows& host, DragRecord& record);

// Library code 0x302: hands the player a path list or an item list.
void sendPlayRequest(const HostWindows& host, PlayRequestRecord& record);

}  // namespace kestrune
