/*
 * Wraps a single shell file operation, reads back the spelling an item got on disk, and carries
 * playback across a move or rename. The player's current path is cached in the caller's
 * PlayingWatch, so a run over many items seldom has to ask for it. The PlayingNow taken before an
 * item is touched later tells resumePlaying whether to start the song again.
 */
#include "fileops/shell_win.h"

#include <objbase.h>

#include <memory>

#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "fileops/fileops.h"

namespace kestrune {

bool shellCall(UINT function, const std::u16string& source, const std::u16string* destination, FILEOP_FLAGS flags,
               HWND owner) {
  // The operation holds bare pointers into both lists, so they must outlive the call.
  const std::u16string from = onePathList(source);
  const std::u16string to = destination ? onePathList(*destination) : std::u16string();
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = owner;
  operation.wFunc = function;
  operation.pFrom = asW(from.c_str());
  operation.pTo = destination ? asW(to.c_str()) : nullptr;
  operation.fFlags = flags;
  const int result = systemCalls.shellOperation(operation);
  // A cancelled operation can still return 0, so the abort flag is checked too.
  return result == 0 && !operation.fAnyOperationsAborted;
}

ComApartment::ComApartment()
    : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

ComApartment::~ComApartment() {
  // Only a successful initialisation, S_FALSE included, may be balanced here.
  if (ok_) CoUninitialize();
}

std::u16string nameOnDisk(const std::u16string& path) {
  const std::size_t cut = path.find_last_of(u"\\/");
  if (cut == std::u16string::npos || cut + 1 >= path.size()) return path;
  // A name with wildcards would match another item.
  if (path.find_first_of(u"*?", cut) != std::u16string::npos) return path;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileExW(asW(path), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return path;
  FindClose(find);
  // An 8.3 alias also matches but yields the long name, which the length check turns away.
  const std::u16string found = asU16(data.cFileName);
  // The look-up matches without case only; anything else is not this item.
  if (found.size() != path.size() - cut - 1) return path;
  return path.substr(0, cut + 1) + found;
}

PlayingNow askPlayingNow(const PlayerSide& player, PlayingWatch& watch, EntryKind kind, const std::u16string& item) {
  PlayingNow now;
  if (kind == EntryKind::Folder) return now;
  // Read before the path is asked: a song starting in between leaves an older count in the watch,
  // and the next call asks again.
  const std::uint32_t starts = player.trackStarts ? player.trackStarts->load() : 0;
  // Unsigned subtraction survives the counter's wrap: 0x100 - 0xFFFFFF00 is 512 ms.
  const DWORD tick = GetTickCount();
  // The song the player had is asked about afresh: it may have moved on.
  if (!watch.known || !player.trackStarts || starts != watch.starts || tick - watch.askedAt >= 1000 ||
      watch.path == item) {
    watch.path = askPlayingPath(player.host);
    watch.starts = starts;
    watch.askedAt = tick;
    watch.known = true;
  }
  now.path = watch.path;
  if (now.plays(item)) now.status = askPlayingStatus(player.host);
  return now;
}

void resumePlaying(const PlayerSide& player, const PlayingNow& was, const std::u16string& newPath, int positionMs) {
  {
    // The player may ask for the new file's title meanwhile: that request
    // goes to it unanswered.
    std::unique_ptr<PassThroughScope> pass;
    if (player.passes) pass = std::make_unique<PassThroughScope>(*player.passes);
    tellPlayingPathMoved(player.host, newPath);
    // Status 0 still gets the new path, but no start or seek.
    if (was.status == 0) return;
    playPlayer(player.host);
  }
  const int target = resumeMilliseconds(positionMs);
  const DWORD start = GetTickCount();
  while (!seekPlayer(player.host, target)) {
    if (GetTickCount() - start >= player.seek.giveUpMs) break;
    Sleep(player.seek.retryMs);
  }
}

}  // namespace kestrune
