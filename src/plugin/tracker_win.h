// The now-playing tracker: the hook in front of the player window's own
// procedure, and the once-a-second poll of the playing status.
#pragma once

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
};
TrackerState& trackerState();

// Raised by a thread just before it asks the player for a file's title, so
// that the hook lets the player's next title request through unanswered.
void raiseTitlePassThrough();
bool takeTitlePassThrough();

}  // namespace kestrune
