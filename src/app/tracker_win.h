// The now-playing tracker: the hook in front of the player window's own
// procedure, and the once-a-second poll of the playing status.
#pragma once

#include <string>

#include "host/records.h"
#include "host/pass_through.h"

namespace kestrune {

void installPlayerHook();
void removePlayerHook();
void startPlayingPoller();
void stopPlayingPoller();
// One pass of the poller; runs on the UI thread from the dispatcher's timer.
void pollPlayingStatus();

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
TrackerState& trackerState();

// Marks the rows of the playing path in the panes (their full lists'
// indexes), putting back the normal icon of the row marked before.
void findPlayingRows();
// Handlers of the player messages the hook answers (player's thread).
void onTrackStart();
// True when the request was answered and must not reach the player.
bool onTitleRequest(TitleRequestRecord* record);
// One retry of a seek the player refused (dispatcher timer).
void retrySeek();

// Raised by a thread just before it asks the player for a file's title, so
// that the hook lets the player's next title request through unanswered.
// Each raise lets one request through: two raises before a request let it
// and the one after it pass.
void raiseTitlePassThrough();
bool takeTitlePassThrough();
// The passes themselves, for a PassThroughScope around a request to the
// player that may or may not make it ask for a title.
PassThroughCount& titlePassThroughCount();

}  // namespace kestrune
