#include "model/playback_win.h"

#include <cstring>

namespace kestrune {

namespace {

void sendPath(const HostWindows& host, PassThroughCount& passes, const std::u16string& pathList, std::int32_t enqueue) {
  // The player asks for the file's title as it adds it; that request must
  // reach the player rather than the tracker's position-title answer.
  PassThroughScope pass(passes);
  PlayRequestRecord record{play_payload::kPathList, pathList.c_str(), enqueue};
  sendPlayRequest(host, record);
}

void sendItem(const HostWindows& host, const PlayRequest& request) {
  PlayItemRecord item;
  std::memset(&item, 0, sizeof item);
  item.path = request.path.c_str();
  item.title = request.title.c_str();
  item.lengthSeconds = request.lengthSeconds;
  PlayItemList list{&item, 1, 1};
  PlayRequestRecord record{play_payload::kItemList, &list, request.enqueue};
  sendPlayRequest(host, record);
}

}  // namespace

void playEntries(const HostWindows& host, PassThroughCount& passes, const Pane& pane, const RowSelectedFn& selected,
                 PlayMode mode) {
  // The double-click action comes from the settings file, which may hold any number.
  if (mode != PlayMode::Play && mode != PlayMode::Enqueue && mode != PlayMode::EnqueueAndPlay) return;
  const PlaybackPlan plan = planPanePlayback(pane, selected, mode);
  for (const PlayRequest& request : plan.requests) {
    if (request.kind == PlayRequest::Kind::Path)
      sendPath(host, passes, request.pathList, request.enqueue);
    else
      sendItem(host, request);
  }
  if (plan.startPlayback) playFromEntry(host, askPlaylistLength(host));
}

void playPathLists(const HostWindows& host, PassThroughCount& passes, const std::vector<std::u16string>& pathLists,
                   std::int32_t enqueue) {
  for (const std::u16string& pathList : pathLists) {
    sendPath(host, passes, pathList, enqueue);
    enqueue = 1;
  }
}

void playFromEntry(const HostWindows& host, std::int32_t index) {
  setPlaylistPosition(host, index);
  playerCommand(host, player_command::kPlay);
}

}  // namespace kestrune
