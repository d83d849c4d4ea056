// The stand-in host's simulated player (internal to devhost): what makes the
// player window play once Host::simulatePlayer turns it on. It follows the
// requests the plugin sends (play requests, the play and stop commands,
// seeks), moves the playing time on with a clock, goes to the next playlist
// entry at a song's end, and shows what plays in a bar along the bottom of
// the library window. Every entry it starts is announced to the plugin's
// hook as Host::playItem does.
//
// Off, none of this exists and the model answers only what tests set, so
// nothing here may change an answer that a test gave the model itself.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace devhost {

class Host;

// Posted to the player window: start playlist entry wparam, if lparam is
// still the player's start generation (a later start or a stop drops it).
constexpr UINT kStartEntryMessage = WM_APP + 0x51;
// The player window's timer that drives the clock, when there is one.
constexpr UINT_PTR kClockTimer = 0x5150;

class SimulatedPlayer {
 public:
  SimulatedPlayer(Host& host, bool clock);
  ~SimulatedPlayer();
  SimulatedPlayer(const SimulatedPlayer&) = delete;
  SimulatedPlayer& operator=(const SimulatedPlayer&) = delete;

  // A play request added playlist entries from `firstAdded` on; `replaced`:
  // it replaced the playlist (enqueue flag 0), which starts its first entry.
  void onPlayRequest(bool replaced, std::size_t firstAdded);
  // A command to the player window (40045 play, 40047 stop, others ignored).
  void onCommand(int id);
  void onStartPosted(WPARAM index, LPARAM generation);
  void onClockTimer();
  // Something the bar shows changed (a seek, a new path).
  void refresh();

  void advance(int milliseconds);
  bool playFile(const std::wstring& path);
  void togglePause();
  std::wstring text() const;

  // The bar: its height, and its place along the bottom of a library window
  // whose client area is `width` wide and ends at `bottom`.
  int barHeight() const;
  void placeBar(int width, int bottom);
  HWND bar() const { return bar_; }

 private:
  void start(std::size_t index);
  void postStart(std::size_t index);
  int lengthMsOf(std::size_t index) const;

  Host& host_;
  HWND bar_ = nullptr;
  bool clock_ = false;
  ULONGLONG lastTick_ = 0;
  int lengthMs_ = 0;                // the playing entry's length
  std::size_t lastAddedAt_ = 0;     // the first entry of the last play request
  LPARAM generation_ = 0;           // bumped by every start and stop
};

}  // namespace devhost
