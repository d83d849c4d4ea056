#include "model/playback_win.h"

#include <commctrl.h>

#include <array>
#include <cstring>

#include "model/playback.h"
#include "host/host_win.h"
#include "app/plugin_win.h"
#include "app/tracker_win.h"

namespace kestrune {

namespace {

std::array<HWND, 2> listWindows{};

bool validPane(int paneIndex) { return paneIndex >= 0 && paneIndex < static_cast<int>(listWindows.size()); }

void sendPath(const PlayRequest& request) {
  // The player asks for the file's title as it adds it; that request must
  // reach the player rather than the tracker's position-title answer.
  PassThroughScope pass(titlePassThroughCount());
  PlayRequestRecord record{play_payload::kPathList, request.pathList.c_str(), request.enqueue};
  sendPlayRequest(record);
}

void sendItem(const PlayRequest& request) {
  PlayItemRecord item;
  std::memset(&item, 0, sizeof item);
  item.path = request.path.c_str();
  item.title = request.title.c_str();
  item.lengthSeconds = request.lengthSeconds;
  PlayItemList list{&item, 1, 1};
  PlayRequestRecord record{play_payload::kItemList, &list, request.enqueue};
  sendPlayRequest(record);
}

}  // namespace

void setPaneListWindow(int paneIndex, HWND list) {
  if (validPane(paneIndex)) listWindows[static_cast<std::size_t>(paneIndex)] = list;
}

HWND paneListWindow(int paneIndex) {
  return validPane(paneIndex) ? listWindows[static_cast<std::size_t>(paneIndex)] : nullptr;
}

bool listRowSelected(int pane, int row) {
  HWND list = paneListWindow(pane);
  if (list == nullptr || !IsWindow(list)) return false;
  return (ListView_GetItemState(list, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

IsRowSelectedFn isRowSelected = listRowSelected;

void playEntries(int mode, int paneIndex) {
  if (!validPane(paneIndex) || mode < 0 || mode > 2) return;
  const Pane& pane = state().panes[static_cast<std::size_t>(paneIndex)];
  const IsRowSelectedFn selectedFn = isRowSelected;
  const PlaybackPlan plan = planPanePlayback(
      pane, [paneIndex, selectedFn](std::int32_t row) { return selectedFn != nullptr && selectedFn(paneIndex, row); },
      static_cast<PlayMode>(mode));
  for (const PlayRequest& request : plan.requests) {
    if (request.kind == PlayRequest::Kind::Path)
      sendPath(request);
    else
      sendItem(request);
  }
  if (plan.startPlayback) {
    setPlaylistPosition(askPlaylistLength());
    playerCommand(player_command::kPlay);
  }
}

}  // namespace kestrune
