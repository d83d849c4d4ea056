// Play folder and Enqueue folder from a folder row's menu: the walk of the
// folder's tree on a worker thread (model/folder_walk_win.h), the songs it
// hands over sent to the player as they come, and what the pane's status
// line says meanwhile and at the end. One walk at a time: a new one takes
// the place of the one before, whose remaining songs are not sent.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/folder_walk_win.h"
#include "persist/options.h"

namespace kestrune {

struct Plugin;

// The walk that runs and what it was asked for.
struct FolderPlay {
  std::shared_ptr<WalkToken> token = std::make_shared<WalkToken>();
  std::uint32_t lastId = 0;
  PlayMode mode = PlayMode::Play;
  int pane = 0;
  std::int32_t enqueue = 0;      // the enqueue flag of the next song sent
  std::int32_t firstEntry = -1;  // Enqueue and play: where its first song goes in the playlist, until it plays
};

void playFolder(Plugin& p, const std::u16string& folder, PlayMode mode, int pane);
// What the walk posted: songs to send, how far it has got, its end.
void onFolderWalkNews(Plugin& p, LPARAM payload);
// Quit: the walk stops at its next folder and nothing more is sent.
void stopFolderWalk(Plugin& p);

}  // namespace kestrune
