#include "app/tracker_win.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "app/message_window_win.h"
#include "app/plugin_win.h"
#include "app/title_time.h"
#include "base/system_loops_win.h"
#include "base/text_win.h"
#include "host/host_win.h"
#include "model/loader.h"
#include "model/sorting.h"

namespace kestrune {

namespace {

LRESULT CALLBACK playerHookProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // The player may quit and unload the plugin from inside its own procedure
  // (its WM_CLOSE, a message box of its own): quit then keeps the DLL loaded
  // for the return into this frame.
  const CallOut out;
  Plugin& p = plugin();
  if (p.playerHook.active.load() && message == kPlayerMessage) {
    try {
      if (lparam == player::kTrackStarted) {
        onTrackStart(p);
      } else if (lparam == player::kTitleRequest) {
        if (onTitleRequest(p, reinterpret_cast<TitleRequestRecord*>(wparam))) return 1;
      }
    } catch (...) {
      // Nothing may leave the player's window procedure.
    }
  }
  WNDPROC previous = p.playerHook.previous.load();
  if (!previous) return DefWindowProcW(window, message, wparam, lparam);
  return CallWindowProcW(previous, window, message, wparam, lparam);
}

}  // namespace

void installPlayerHook(Plugin& p) {
  PlayerHook& hook = p.playerHook;
  HWND player = hostWindows().player;
  if (!player || !IsWindow(player)) return;
  if (hook.pinned && hook.window == player) {
    // Still in the chain from an earlier start: take up the work again.
    hook.active = true;
    return;
  }
  const auto previous = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(player, GWLP_WNDPROC));
  if (!previous) return;
  hook.previous = previous;
  if (!SetWindowLongPtrW(player, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&playerHookProc))) return;
  hook.window = player;
  hook.active = true;
}

void removePlayerHook(Plugin& p) {
  PlayerHook& hook = p.playerHook;
  if (!hook.window) return;
  hook.active = false;
  if (hook.pinned) return;
  if (!IsWindow(hook.window)) {
    hook.window = nullptr;
    return;
  }
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hook.window, GWLP_WNDPROC));
  if (current == &playerHookProc) {
    SetWindowLongPtrW(hook.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.previous.load()));
    hook.window = nullptr;
    return;
  }
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&playerHookProc), &self);
  hook.pinned = true;
}

namespace {

int paneCount(const Plugin& p) { return p.options.layout != Layout::OneList ? 2 : 1; }

FileEntry* playingEntry(Plugin& p, int pane) {
  Pane& shown = p.panes[static_cast<std::size_t>(pane)];
  return shown.playingRow < 0 ? nullptr : shown.full.at(shown.playingRow);
}

void redraw(Plugin& p, int pane, const FileEntry& e) { showPaneRow(p.browserContext, pane, e.row); }

void countPlay(Plugin& p, int pane) {
  FileEntry* e = playingEntry(p, pane);
  if (!e) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME ft{};
  SystemTimeToFileTime(&now, &ft);
  const FileTime32 when{ft.dwLowDateTime, ft.dwHighDateTime};
  if (e->stats) {
    ++e->stats->playCount;
    e->stats->lastPlayed = when;
  } else {
    e->stats = std::make_unique<PlayStats>(PlayStats{1, 0, 0, when, when});
    sortFieldChanged(p.panes[static_cast<std::size_t>(pane)], ColumnId::Rating);
  }
  redraw(p, pane, *e);
}

void stopSeekRetry(Plugin& p) {
  p.tracker.pendingSeekMs = -1;
  if (p.dispatcher) KillTimer(p.dispatcher, kSeekRetryTimer);
}

// Seeks to a position's time. A player that cannot seek yet is asked again
// from a short timer, not in a loop: it may need to handle messages first.
void seekToPosition(Plugin& p, int seconds) {
  stopSeekRetry(p);
  const int ms = seconds > 0x7fffffff / 1000 ? 0x7fffffff : seconds * 1000;
  if (seekPlayer(hostWindows(), ms)) return;
  TrackerState& t = p.tracker;
  HWND dispatcher = p.dispatcher;
  if (!dispatcher) return;
  t.pendingSeekMs = ms;
  t.seekDeadline = GetTickCount() + t.seekGiveUpMs;
  SetTimer(dispatcher, kSeekRetryTimer, t.seekRetryMs, nullptr);
}

}  // namespace

void retrySeek(Plugin& p) {
  TrackerState& t = p.tracker;
  if (t.pendingSeekMs < 0) {
    stopSeekRetry(p);
    return;
  }
  if (seekPlayer(hostWindows(), t.pendingSeekMs) || static_cast<LONG>(GetTickCount() - t.seekDeadline) >= 0) stopSeekRetry(p);
}

void findPlayingRows(Plugin& s) {
  const std::u16string& playing = s.tracker.playingPath;
  for (int i = 0; i < paneCount(s); ++i) {
    Pane& pane = s.panes[static_cast<std::size_t>(i)];
    std::int32_t found = -1;
    if (!playing.empty())
      for (std::int32_t r = 0; r < pane.full.count(); ++r) {
        const FileEntry* e = pane.full.at(r);
        if (!e->isPosition() && e->path == playing) {
          found = r;
          break;
        }
      }
    if (FileEntry* old = playingEntry(s, i)) {
      old->icon = old->normalIcon;
      redraw(s, i, *old);
    }
    pane.playingRow = found;
  }
}

namespace {

// The seconds a track start seeks to. A title alone cannot tell a position
// sent from a row ("01:30 - Intro - Song") from a song whose own tag title
// reads alike ("3:10 - To Yuma"): only a time that the song's stored
// positions hold is one to seek to.
std::optional<std::int32_t> startSeconds(const PositionStore& positions, const std::u16string& title,
                                         const std::u16string& path) {
  const std::u16string key = positionKey(path);
  // A path of three characters or fewer is no song's, though a damaged
  // positions file may hold a song under the empty key.
  if (key.empty()) return std::nullopt;
  const std::optional<std::u16string> parts = positions.lookup(key);
  if (!parts) return std::nullopt;
  return positionSeekSeconds(title, *parts);
}

}  // namespace

void onTrackStart(Plugin& p) {
  TrackerState& t = p.tracker;
  p.trackStarts.fetch_add(1);
  stopSeekRetry(p);  // a new track cancels the seek of the last one
  const HostWindows host = hostWindows();
  const std::u16string title = askPlayingTitle(host);
  std::u16string path = askPlayingPath(host);
  if (const std::optional<std::int32_t> seconds = startSeconds(p.positions, title, path)) seekToPosition(p, *seconds);
  t.polledStatus = 1;
  t.playingPath = std::move(path);
  findPlayingRows(p);
  if (p.companion.api && statisticsColumnsShown(p.options))
    for (int i = 0; i < paneCount(p); ++i) countPlay(p, i);
}

bool onTitleRequest(Plugin& p, TitleRequestRecord* record) {
  if (p.titlePasses.take()) return false;
  if (!record) return false;
  const HostWindows host = hostWindows();
  const int status = askPlayingStatus(host);
  if (status == 0) {
    if (!record->file || !record->title) return false;
    const std::u16string path = std::u16string(boundedWide(asW(record->file), 32767));
    if (askPlayingPath(host) != path) return false;
    const std::u16string title = askPlayingTitle(host);
    if (!titleSeconds(title)) return false;
    const std::size_t n = std::min<std::size_t>(title.size(), kTitleRequestRoom - 1);
    std::copy(title.begin(), title.begin() + static_cast<std::ptrdiff_t>(n), record->title);
    record->title[n] = 0;
    return true;
  }
  // Playing or paused: a position's title already in the buffer stays.
  if (!record->title) return false;
  const std::u16string held = std::u16string(boundedWide(asW(record->title), kTitleRequestRoom));
  return titleSeconds(held).has_value();
}

void startPlayingPoller(Plugin& p) {
  p.tracker = TrackerState{};
  if (p.dispatcher) SetTimer(p.dispatcher, kPlayingPollTimer, 1000, nullptr);
}

void stopPlayingPoller(Plugin& p) {
  if (p.dispatcher) KillTimer(p.dispatcher, kPlayingPollTimer);
  stopSeekRetry(p);
}

// Runs on the UI thread (the dispatcher's timer), so its writes to rows never
// race a pane's reload; a pane being loaded has no playing row.
void pollPlayingStatus(Plugin& s) {
  TrackerState& t = s.tracker;
  const int previous = t.polledStatus;
  t.polledStatus = askPlayingStatus(hostWindows());
  const int playingIcon = s.images.positionIndex + 1;
  for (int i = 0; i < paneCount(s); ++i) {
    FileEntry* e = playingEntry(s, i);
    if (!e) continue;
    if (t.polledStatus == 1) {
      e->icon = (s.options.showPlaying && t.blinkOn) ? playingIcon : e->normalIcon;
      if (s.companion.api && e->stats) {
        ++e->stats->playLength;
        ++e->stats->rating;
        sortFieldChanged(s.panes[static_cast<std::size_t>(i)], ColumnId::Rating);
      }
      redraw(s, i, *e);
    } else if (previous == 1 && s.options.showPlaying) {
      e->icon = e->normalIcon;
      redraw(s, i, *e);
    }
  }
  t.blinkOn = !t.blinkOn;
}

}  // namespace kestrune
