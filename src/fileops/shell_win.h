// What the file operations' workers share: one shell call on one path, COM
// on a worker's thread, the name an item has on disk, and the player going
// on with a song that was moved or renamed.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "fileops/fileops_win.h"

namespace kestrune {

// One shell call on one path, both paths in the shell's list form, owned by
// `owner` (its dialogs belong to it). True only when the shell reports
// success and the user aborted nothing.
bool shellCall(UINT function, const std::u16string& source, const std::u16string* destination, FILEOP_FLAGS flags,
               HWND owner = nullptr);

// COM for the thread's life, as the shell's file operation wants it.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  bool ok_;
};

// The name an item really has on disk at `path` (the folder part kept, the
// last part as the file system spells it), or `path` itself when it cannot
// be looked up. A rename that changes only the letter case may be reported
// as done while the old spelling stays (Wine's shell does so).
std::u16string nameOnDisk(const std::u16string& path);

// The player goes on with the song at its new place: it is told the new
// path, and when it was playing (`was` asked just before the job touched
// the song), started again half a second past where it was. A player that
// cannot seek yet is asked again a little later, for a bounded time, never
// in a busy loop.
void resumePlaying(const PlayerSide& player, const PlayingNow& was, const std::u16string& newPath, int positionMs);

}  // namespace kestrune
