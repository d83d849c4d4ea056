// Looks at folders off the UI thread: whether a typed path, a folder of the
// history or the playing song's folder is there, and the spelling its disk
// gives every name of it (letter case, the long form of a short name); the
// subfolders a path box offers while a folder is typed; and the shell's
// properties of an item. A path may be on a share that takes long to
// answer, and the view never waits for one: each look runs on a thread of
// its own and posts its answer to the view.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/posted_win.h"
#include "base/system_calls_win.h"

namespace kestrune {

// The browser's calls that tests replace.
struct BrowserCalls {
  // The names of the items `pattern` finds (a path, or a folder and "*"),
  // only folders when `foldersOnly`, at most `limit` of them, "." and ".."
  // left out; false when none could be read.
  bool (*findNames)(const std::u16string& pattern, bool foldersOnly, std::vector<std::u16string>& names,
                    std::size_t limit);
  // The shell's properties of an item; runs on a thread of its own, and may
  // return only when the properties close.
  void (*showProperties)(const std::u16string& path);
};
extern ListedCalls<BrowserCalls> browserCalls;

// A folder as readTypedPath spells it, under the spelling its disk gives
// each name, or as it is spelled when `asSpelled` (a folder the pane showed:
// only whether it is there is asked); nothing when it is not a folder, or
// when that spelling would be longer than a pane's folder may be.
std::optional<std::u16string> realFolder(const BrowserCalls& calls, const std::u16string& folder, bool asSpelled);

// What a look is for, which decides what the view does with its answer.
enum class LookFor : std::uint8_t { Typed, Entered, Back, Forward, Playing, Names, Properties };

// Subfolders a path box offers at most.
constexpr std::size_t kMaxFolderNames = 5000;

// One look, handed to its thread and posted back whole with the answer.
struct FolderLook final : PostedOf<FolderLook> {
  LookFor purpose = LookFor::Typed;
  int pane = 0;
  std::uint32_t number = 0;  // which of the pane's looks it is
  // The folders tried, in order (read typed paths; as the pane spelled them
  // for a step); for Properties, the item.
  std::vector<std::u16string> candidates;
  // Playing: the song's name as the player has it; in the answer its path
  // under the disk's spelling, or nothing when it is not there.
  std::u16string song;
  // The answer.
  std::size_t gone = 0;      // candidates before the one found (or all) that are not there
  bool found = false;
  std::u16string folder;     // the one found, under its disk's spelling
  std::vector<std::u16string> names;  // Names: the folder's subfolders
};

// A new look for `pane` at its first candidate.
std::unique_ptr<FolderLook> newLook(LookFor purpose, int pane, std::u16string candidate);

// Starts the look on a thread, which posts it to `view` as `message` when
// the answer is in (Properties: when the properties close, posting
// nothing). False when no thread could be started.
bool startFolderLook(HWND view, UINT message, std::unique_ptr<FolderLook> look);

}  // namespace kestrune
