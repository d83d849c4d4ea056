// The now-playing tracker: the hook in front of the player window's own
// procedure, and the once-a-second poll of the playing status.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "host/records.h"
#include "host/pass_through.h"

namespace kestrune {

struct Plugin;

// The hook's place in the player window's chain. When the hook cannot be
// taken out at quit (someone hooked the player after us), it stays in the
// chain as a bare pass-through, and the DLL is pinned so that it is never
// unloaded under it; a later start takes up the work again.
struct PlayerHook {
  HWND window = nullptr;  // the player window hooked
  std::atomic<WNDPROC> previous{nullptr};  // the procedure the hook passes messages on to
  std::atomic<bool> active{false};
  bool pinned = false;
};

void installPlayerHook(Plugin& p);
void removePlayerHook(Plugin& p);
void startPlayingPoller(Plugin& p);
void stopPlayingPoller(Plugin& p);
// One pass of the poller; runs on the UI thread from the dispatcher's timer.
void pollPlayingStatus(Plugin& p);

struct TrackerState {
  int polledStatus = 0;  // last answer to the playing-status query
  bool blinkOn = false;
  std::u16string playingPath;  // as the player reported it at the last track start
  int pendingSeekMs = -1;      // a seek the player has refused so far; -1 none
  unsigned long seekDeadline = 0;  // tick count after which the seek is given up
  // A seek the player refuses is tried again this often, and given up this
  // long after the track start (tests shorten both).
  unsigned seekRetryMs = 50;
  unsigned long seekGiveUpMs = 5000;
};

// Marks the rows of the playing path in the panes (their full lists'
// indexes), putting back the normal icon of the row marked before.
void findPlayingRows(Plugin& p);
// Handlers of the player messages the hook answers (player's thread).
void onTrackStart(Plugin& p);
// True when the request was answered and must not reach the player. A
// thread that raised the plugin's title passes just before it asked the
// player for a file's title gets the player's next request let through
// unanswered, one request for each raise.
bool onTitleRequest(Plugin& p, TitleRequestRecord* record);
// One retry of a seek the player refused (dispatcher timer).
void retrySeek(Plugin& p);

}  // namespace kestrune
