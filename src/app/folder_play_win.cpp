/*
 * Runs a folder walk from the UI side: playFolder gives the walk a fresh id and starts it, and the
 * walk's posts come back through onFolderWalkNews, which sends songs to the player and updates the
 * pane's status line. The shared token's current id decides which walk counts. Starting another
 * walk, ending or stopping changes that id, so posts still queued from an earlier walk are
 * dropped.
 */
#include "app/folder_play_win.h"

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "model/playback_win.h"

namespace kestrune {

namespace {

// Zero stands for no walk, so it never matches, even while the token itself holds 0.
bool isCurrent(const FolderPlay& f, std::uint32_t id) { return id != 0 && f.token->current.load() == id; }

}  // namespace

void playFolder(Plugin& p, const std::u16string& folder, PlayMode mode, int pane) {
  if (mode != PlayMode::Play && mode != PlayMode::Enqueue && mode != PlayMode::EnqueueAndPlay) return;
  FolderPlay& f = p.folderPlay;
  // Zero is skipped when the counter wraps: after 0xFFFFFFFF the next id is 1.
  if (++f.lastId == 0) ++f.lastId;
  f.token->current.store(f.lastId);  // the walk before stops at its next folder
  f.mode = mode;
  f.pane = pane & 1;
  f.enqueue = mode == PlayMode::Play ? 0 : 1;
  // Enqueue and play plays from the first song the walk adds, once it is in.
  f.firstEntry = mode == PlayMode::EnqueueAndPlay ? askPlaylistLength(hostWindows()) : -1;
  FolderWalkSetup setup;
  setup.folder = folder;
  if (setup.folder.empty() || setup.folder.back() != u'\\') setup.folder.push_back(u'\\');
  setup.filter = WalkFilter{p.options.audioOnly != 0, p.options.videoOnly != 0};
  setup.player = hostWindows().player;
  setup.passes = &p.titlePasses;
  setup.target = p.dispatcher;
  setup.message = kFolderWalkNews;
  setup.token = f.token;
  setup.id = f.lastId;
  // A walk that could not start posts no end, so the token is cleared here and the notice is built
  // as for a walk with one unreadable folder.
  if (startFolderWalk(std::move(setup))) return;
  f.token->current.store(0);
  WalkCounts none;
  none.unreadable = 1;
  showPaneNotice(p.browserContext, f.pane, walkEndText(mode, none), false);
}

void onFolderWalkNews(Plugin& p, LPARAM payload) {
  const std::unique_ptr<FolderWalkNews> news = takePosted<FolderWalkNews>(payload);
  FolderPlay& f = p.folderPlay;
  if (!news || !isCurrent(f, news->id)) return;
  // One post can carry both songs and the end, so the songs are sent before the token is cleared.
  if (!news->pathLists.empty()) {
    playPathLists(hostWindows(), p.titlePasses, news->pathLists, f.enqueue);
    // Only the first batch of a Play goes out with flag 0; later ones use 1 so that they join it.
    f.enqueue = 1;
    if (f.firstEntry >= 0) playFromEntry(hostWindows(), f.firstEntry);
    f.firstEntry = -1;
  }
  if (news->ended) {
    f.token->current.store(0);
    showPaneNotice(p.browserContext, f.pane, walkEndText(f.mode, news->counts), false);
  } else if (news->progress) {
    // It stands through the refreshes until the walk's end replaces it.
    showPaneNotice(p.browserContext, f.pane, walkProgressText(news->found), true);
  }
}

void stopFolderWalk(Plugin& p) { p.folderPlay.token->current.store(0); }

}  // namespace kestrune
