/*
 * Turns typed calls into synchronous window messages to the host's player and library windows.
 * Requests go through sendPlayer or sendLibrary, except playerCommand, which sends WM_COMMAND
 * itself. Both look the window up anew through hostWindows and give 0 when there is none. Larger
 * requests pass the address of a record, which can live on the stack because SendMessageW returns
 * only after the message is handled.
 */
#include "plugin/host_win.h"

#include "base/text_win.h"
#include "browser/pane.h"
#include "plugin/messages_win.h"
#include "plugin/state_win.h"

namespace kestrune {

HostWindows hostWindows() {
  const PluginRecord& r = pluginRecord();
  return {static_cast<HWND>(r.playerWindow), static_cast<HWND>(r.libraryWindow),
          static_cast<HINSTANCE>(r.instance)};
}

// The code travels in lparam and its argument in wparam, the reverse of what the parameter order
// suggests.
LRESULT sendPlayer(int code, WPARAM wparam) {
  HWND player = hostWindows().player;
  return player ? SendMessageW(player, kPlayerMessage, wparam, code) : 0;
}

LRESULT sendLibrary(int code, WPARAM wparam) {
  HWND library = hostWindows().library;
  return library ? SendMessageW(library, kLibraryMessage, wparam, code) : 0;
}

int askHostVersion() { return static_cast<int>(sendPlayer(player::kVersion)); }

int askPlayingStatus() { return static_cast<int>(sendPlayer(player::kPlayingStatus)); }

namespace {
// The player's own string: read up to a long path, never past it.
std::u16string playerText(int code) {
  // The answer is an address carried in an LRESULT; 0, which also stands for a missing player
  // window, gives an empty string.
  const auto* text = reinterpret_cast<const wchar_t*>(sendPlayer(code));
  if (!text) return {};
  return std::u16string(boundedWide(text, 32767));
}
}  // namespace

std::u16string askPlayingPath() { return playerText(player::kPlayingPath); }
std::u16string askPlayingTitle() { return playerText(player::kPlayingTitle); }

// Only -1 counts as a refusal, so an answer of 0 is a success.
bool seekPlayer(int milliseconds) { return sendPlayer(player::kSeek, static_cast<WPARAM>(milliseconds)) != -1; }

std::u16string askPluginFolder() {
  // The host's buffer is read up to a full path; a longer answer is absurd and
  // is dropped rather than cut into another folder's path.
  const auto* text = reinterpret_cast<const char*>(sendPlayer(player::kPluginFolder));
  // The bound is one past the limit so that an overlong answer shows: kMaxPath characters pass,
  // kMaxPath + 1 are dropped below.
  const std::string_view folder = boundedAnsi(text, kMaxPath + 1);
  if (folder.size() > kMaxPath) return {};
  return fromAnsi(folder);
}

int addTreeImage(int bitmapId) {
  TreeImageRecord record{hostWindows().instance, bitmapId, -1, 1, 0, 0};
  return static_cast<int>(sendLibrary(library::kAddTreeImage, reinterpret_cast<WPARAM>(&record)));
}

// The id is read from the record after the send, not from the message's result; without a library
// window the caller's own nodeId comes back unchanged.
std::intptr_t addNode(AddNodeRecordA& record) {
  sendLibrary(library::kAddNodeA, reinterpret_cast<WPARAM>(&record));
  return record.nodeId;
}

std::intptr_t addNode(AddNodeRecordW& record) {
  sendLibrary(library::kAddNodeW, reinterpret_cast<WPARAM>(&record));
  return record.nodeId;
}

void removeNode(std::intptr_t nodeId) { sendLibrary(library::kRemoveNode, static_cast<WPARAM>(nodeId)); }

// Kept at pointer width, since a function address or font handle would be cut by an int in a
// 64-bit build.
std::intptr_t askSkinItem(int service) { return sendLibrary(library::kService, static_cast<WPARAM>(service)); }

void skinList(HWND list) {
  sendLibrary(library::kSkinList, reinterpret_cast<WPARAM>(list));
  SkinListRecord record{list, 1};
  sendLibrary(library::kSkinListColumns, reinterpret_cast<WPARAM>(&record));
}

void showSortMark(HWND list, int column, bool ascending) {
  SortMarkRecord record{list, column, ascending ? 1 : 0};
  sendLibrary(library::kSortMark, reinterpret_cast<WPARAM>(&record));
}

bool selectNode(std::intptr_t nodeId) {
  return sendLibrary(library::kSelectNode, static_cast<WPARAM>(nodeId)) != 0;
}

void sendItemCache(std::intptr_t param) {
  ItemCacheRecord record{"ItemCacheEx", param, &pluginMessageProc};
  sendLibrary(library::kItemCache, reinterpret_cast<WPARAM>(&record));
}

void sendPlayRequest(PlayRequestRecord& record) {
  sendLibrary(library::kPlayRequest, reinterpret_cast<WPARAM>(&record));
}

int askPlaylistLength() { return static_cast<int>(sendPlayer(player::kPlaylistLength)); }

void setPlaylistPosition(int position) {
  sendPlayer(player::kSetPlaylistPos, static_cast<WPARAM>(position));
}

void playerCommand(int id) {
  if (HWND player = hostWindows().player) SendMessageW(player, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

}  // namespace kestrune
