/*
 * Turns each request to the host into a window message: the request code travels in lparam and its
 * argument, or a pointer to a record, in wparam. Most calls go through sendPlayer or sendLibrary,
 * which differ in window and message number; the two worker queries take a bare player handle and
 * send directly. SendMessageW returns only once the receiver has answered, so records and buffers
 * can live on the caller's stack and be read as soon as the call is back.
 */
#include "host/host_win.h"

#include "base/limits.h"
#include "base/text_win.h"

namespace kestrune {

// Without a player window nothing is sent and the result is 0, which the callers that expect a
// pointer see as null.
LRESULT sendPlayer(const HostWindows& host, int code, WPARAM wparam) {
  return host.player ? SendMessageW(host.player, kPlayerMessage, wparam, code) : 0;
}

LRESULT sendLibrary(const HostWindows& host, int code, WPARAM wparam) {
  return host.library ? SendMessageW(host.library, kLibraryMessage, wparam, code) : 0;
}

int askHostVersion(const HostWindows& host) { return static_cast<int>(sendPlayer(host, player::kVersion)); }

int askPlayingStatus(const HostWindows& host) {
  return static_cast<int>(sendPlayer(host, player::kPlayingStatus));
}

namespace {
// The player's own string: read up to a long path, never past it.
std::u16string playerText(const HostWindows& host, int code) {
  // The result is an address in the player's memory, so the text is copied into a string of our
  // own before returning.
  const auto* text = reinterpret_cast<const wchar_t*>(sendPlayer(host, code));
  if (!text) return {};
  return std::u16string(boundedWide(text, 32767));
}
}  // namespace

std::u16string askPlayingPath(const HostWindows& host) { return playerText(host, player::kPlayingPath); }
std::u16string askPlayingTitle(const HostWindows& host) { return playerText(host, player::kPlayingTitle); }

int askPlaybackPosition(const HostWindows& host) { return static_cast<int>(sendPlayer(host, player::kPosition)); }

bool seekPlayer(const HostWindows& host, int milliseconds) {
  // Only -1 counts as a refusal; 0 and any other answer mean the seek was accepted.
  return sendPlayer(host, player::kSeek, static_cast<WPARAM>(milliseconds)) != -1;
}

std::u16string askPluginFolder(const HostWindows& host) {
  // The host's buffer is read up to a full path; a longer answer is absurd and
  // is dropped rather than cut into another folder's path.
  const auto* text = reinterpret_cast<const char*>(sendPlayer(host, player::kPluginFolder));
  // Reading one character past the limit tells a path that just fits from one that is too long:
  // the latter comes back with kMaxPath + 1 characters and is dropped below.
  const std::string_view folder = boundedAnsi(text, kMaxPath + 1);
  if (folder.size() > kMaxPath) return {};
  return fromAnsi(folder);
}

int askPlaylistLength(const HostWindows& host) { return static_cast<int>(sendPlayer(host, player::kPlaylistLength)); }

void setPlaylistPosition(const HostWindows& host, int position) {
  sendPlayer(host, player::kSetPlaylistPos, static_cast<WPARAM>(position));
}

void playerCommand(const HostWindows& host, int id) {
  // This is a plain WM_COMMAND, not a coded request, so it bypasses sendPlayer and needs its own
  // check for a missing window.
  if (host.player) SendMessageW(host.player, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void showFileInfo(const HostWindows& host, const std::u16string& path) {
  // The record lives until the player has answered.
  FileInfoRecord record{host.player, path.c_str()};
  sendPlayer(host, player::kFileInfo, reinterpret_cast<WPARAM>(&record));
}

void playPlayer(const HostWindows& host) { playerCommand(host, player_command::kPlay); }
void stopPlayer(const HostWindows& host) { playerCommand(host, player_command::kStop); }

void tellPlayingPathMoved(const HostWindows& host, const std::u16string& path) {
  // The player gets a pointer into the caller's string, which stays valid only for the length of
  // this call.
  sendPlayer(host, player::kNewPlayingPath, reinterpret_cast<WPARAM>(path.c_str()));
}

std::u16string queryMetadata(HWND player, const std::u16string& path, const char16_t* key, std::int32_t size) {
  char16_t answer[64] = {};
  // The size told to the player must not exceed the local buffer: a request for 200 is cut to 64,
  // while the 2 used for the type tag stays 2.
  if (size > static_cast<std::int32_t>(std::size(answer))) size = static_cast<std::int32_t>(std::size(answer));
  MetadataRecord record{path.c_str(), key, answer, size};
  // A worker thread waits here until the player's thread has answered, so it must not hold
  // anything that thread needs in order to answer.
  SendMessageW(player, kPlayerMessage, reinterpret_cast<WPARAM>(&record), player::kMetadata);
  // The player may fill the buffer to its last character without a terminator.
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(size) && answer[length]) ++length;
  return std::u16string(answer, length);
}

LengthTitle queryLengthTitle(HWND player, const std::u16string& path, std::int32_t size, PassThroughCount& passes) {
  char16_t title[kMaxTitleQuery] = {};
  if (size > kMaxTitleQuery) size = kMaxTitleQuery;
  // Length and title start at zero and empty, so a query the player leaves unanswered yields
  // length 0 and no title.
  LengthTitleRecord record{path.c_str(), 0, 0, title, size};
  {
    // The player may ask for the file's title while it answers: that request
    // must reach it, not the tracker's answer for a playing position.
    PassThroughScope pass(passes);
    // The inner block ends right after this send, so the pass is withdrawn before the answer is
    // read and cannot outlast the request.
    SendMessageW(player, kPlayerMessage, reinterpret_cast<WPARAM>(&record), player::kLengthTitle);
  }
  // The scan stops at the first null or at the size given to the player, whichever comes first, so
  // an unterminated title is not read past its buffer.
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(size) && title[length]) ++length;
  return {record.length, std::u16string(title, length)};
}

int addTreeImage(const HostWindows& host, int bitmapId) {
  TreeImageRecord record{host.instance, bitmapId, -1, 1, 0, 0};
  return static_cast<int>(sendLibrary(host, library::kAddTreeImage, reinterpret_cast<WPARAM>(&record)));
}

std::intptr_t addNode(const HostWindows& host, AddNodeRecordA& record) {
  sendLibrary(host, library::kAddNodeA, reinterpret_cast<WPARAM>(&record));
  // The id is taken from the record the library filled in, not from the message's result.
  return record.nodeId;
}

std::intptr_t addNode(const HostWindows& host, AddNodeRecordW& record) {
  sendLibrary(host, library::kAddNodeW, reinterpret_cast<WPARAM>(&record));
  return record.nodeId;
}

void removeNode(const HostWindows& host, std::intptr_t nodeId) {
  sendLibrary(host, library::kRemoveNode, static_cast<WPARAM>(nodeId));
}

bool selectNode(const HostWindows& host, std::intptr_t nodeId) {
  return sendLibrary(host, library::kSelectNode, static_cast<WPARAM>(nodeId)) != 0;
}

void sendItemCache(const HostWindows& host, std::intptr_t param, decltype(ItemCacheRecord::callback) callback) {
  ItemCacheRecord record{"ItemCacheEx", param, callback};
  sendLibrary(host, library::kItemCache, reinterpret_cast<WPARAM>(&record));
}

std::intptr_t askSkinItem(const HostWindows& host, SkinItem item) {
  return sendLibrary(host, library::kService, static_cast<WPARAM>(item));
}

void skinList(const HostWindows& host, HWND list) {
  // The skin takes two messages in this order: the first carries the bare list handle, the second
  // a record holding it.
  sendLibrary(host, library::kSkinList, reinterpret_cast<WPARAM>(list));
  SkinListRecord record{list, 1};
  sendLibrary(host, library::kSkinListColumns, reinterpret_cast<WPARAM>(&record));
}

void showSortMark(const HostWindows& host, HWND list, int column, bool ascending) {
  SortMarkRecord record{list, column, ascending ? 1 : 0};
  sendLibrary(host, library::kSortMark, reinterpret_cast<WPARAM>(&record));
}

void sendDragOver(const HostWindows& host, DragRecord& record) {
  // The caller's own record is passed, not a copy, so whatever the library writes into it is there
  // for the caller afterwards.
  sendLibrary(host, library::kDragOver, reinterpret_cast<WPARAM>(&record));
}

void sendDragDropped(const HostWindows& host, DragRecord& record) {
  sendLibrary(host, library::kDragDropped, reinterpret_cast<WPARAM>(&record));
}

void sendPlayRequest(const HostWindows& host, PlayRequestRecord& record) {
  sendLibrary(host, library::kPlayRequest, reinterpret_cast<WPARAM>(&record));
}

}  // namespace kestrune
