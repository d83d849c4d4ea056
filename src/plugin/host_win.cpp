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

std::u16string askPluginFolder() {
  // The host's buffer is read up to a full path; a longer answer is absurd and
  // is dropped rather than cut into another folder's path.
  const auto* text = reinterpret_cast<const char*>(sendPlayer(player::kPluginFolder));
  const std::string_view folder = boundedAnsi(text, kMaxPath + 1);
  if (folder.size() > kMaxPath) return {};
  return fromAnsi(folder);
}

int addTreeImage(int bitmapId) {
  TreeImageRecord record{hostWindows().instance, bitmapId, -1, 1, 0, 0};
  return static_cast<int>(sendLibrary(library::kAddTreeImage, reinterpret_cast<WPARAM>(&record)));
}

std::intptr_t addNode(AddNodeRecordA& record) {
  sendLibrary(library::kAddNodeA, reinterpret_cast<WPARAM>(&record));
  return record.nodeId;
}

std::intptr_t addNode(AddNodeRecordW& record) {
  sendLibrary(library::kAddNodeW, reinterpret_cast<WPARAM>(&record));
  return record.nodeId;
}

void removeNode(std::intptr_t nodeId) { sendLibrary(library::kRemoveNode, static_cast<WPARAM>(nodeId)); }

bool selectNode(std::intptr_t nodeId) {
  return sendLibrary(library::kSelectNode, static_cast<WPARAM>(nodeId)) != 0;
}

void sendItemCache(std::intptr_t param) {
  ItemCacheRecord record{"ItemCacheEx", param, &pluginMessageProc};
  sendLibrary(library::kItemCache, reinterpret_cast<WPARAM>(&record));
}

}  // namespace kestrune
