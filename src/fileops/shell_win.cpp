/*
 * Runs one shell operation at a time and carries the player's song across it. A worker takes a
 * snapshot with askPlayingNow before it touches the item, runs shellCall, and passes the snapshot
 * to resumePlaying with the item's new path. sameFile and nameOnDisk let it check the disk itself
 * rather than rely on the shell's result. Nothing is kept between calls.
 */
#include "fileops/shell_win.h"

#include <objbase.h>

#include <memory>

#include "base/handles_win.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "fileops/fileops.h"

namespace kestrune {

bool shellCall(UINT function, const std::u16string& source, const std::u16string* destination, FILEOP_FLAGS flags,
               HWND owner) {
  // The operation holds bare pointers into both lists, so these strings must outlive the shell
  // call.
  const std::u16string from = onePathList(source);
  const std::u16string to = destination ? onePathList(*destination) : std::u16string();
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = owner;
  operation.wFunc = function;
  operation.pFrom = asW(from.c_str());
  operation.pTo = destination ? asW(to.c_str()) : nullptr;
  operation.fFlags = flags;
  const int result = systemCalls.shellOperation(operation);
  return result == 0 && !operation.fAnyOperationsAborted;
}

ComApartment::ComApartment()
    : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}

ComApartment::~ComApartment() {
  // Only a successful initialisation is balanced, and S_FALSE (COM already initialised on this
  // thread) counts as one.
  if (ok_) CoUninitialize();
}

bool sameFile(const std::u16string& a, const std::u16string& b) {
  auto identity = [](const std::u16string& path, BY_HANDLE_FILE_INFORMATION& info) {
    // Access 0 reads attributes only, so a file that another program holds open can still be
    // identified. Opening a folder needs backup semantics.
    UniqueHandle file(CreateFileW(asW(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && GetFileInformationByHandle(file.get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION x{}, y{};
  // A path that cannot be opened counts as a different file.
  if (!identity(a, x) || !identity(b, y)) return false;
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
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
  const std::u16string found = asU16(data.cFileName);
  // The look-up matches without case only; anything else is not this item.
  if (found.size() != path.size() - cut - 1) return path;
  // For X:\a\song.mp3 stored as Song.mp3, cut is 4, both names have 8 characters, and the result
  // is X:\a\Song.mp3.
  return path.substr(0, cut + 1) + found;
}

PlayingNow askPlayingNow(const PlayerSide& player, EntryKind kind, const std::u16string& item) {
  PlayingNow now;
  if (kind == EntryKind::Folder) return now;
  now.path = askPlayingPath(player.host);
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
    // A stopped song gets its new path but is not started.
    if (was.status == 0) return;
    playPlayer(player.host);
  }
  const int target = resumeMilliseconds(positionMs);
  const DWORD start = GetTickCount();
  while (!seekPlayer(player.host, target)) {
    // The unsigned difference stays right when the tick count wraps to 0. On timeout the song is
    // left without the seek.
    if (GetTickCount() - start >= player.seek.giveUpMs) break;
    Sleep(player.seek.retryMs);
  }
}

}  // namespace kestrune
