// Deleting to the Recycle Bin, on the UI thread: the items that the bin
// cannot take are found first, and when there are any the person is asked
// before anything is deleted; what went is read from the disk afterwards,
// not from the shell's answer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/system_calls_win.h"
#include "model/entry.h"
#include "model/undo.h"
#include "positions/positions.h"

namespace kestrune {

// What the Recycle Bin of a volume takes.
struct BinRoom {
  bool takes = false;
  std::uint64_t maxBytes = 0;  // the largest item it takes; 0: no limit known
};

// The question before a delete of `count` items that the bin cannot take,
// owned by `owner`, from the module `instance`.
struct ForGoodQuestion {
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  std::int32_t count = 0;
  bool chosen = false;  // the person asked for a delete for good (Shift+Delete)
};

// The delete's entries of the calls that tests replace: the bin of a volume
// (its root, "X:\" or "\\server\share\"), and a person who answers the
// question (true: delete them for good).
struct DeleteCalls {
  BinRoom (*recycleBin)(const std::u16string& root);
  bool (*askForGood)(const ForGoodQuestion& question);
};
extern ListedCalls<DeleteCalls> deleteCalls;

// The bin as Windows keeps it: a fixed drive's only (not a network share,
// removable media or a CD), unless the volume's bin settings delete at once;
// it takes no item larger than the size they give it.
BinRoom recycleBinAsWindows(const std::u16string& root);
// The bin as Wine's shell keeps it: one trash folder for every drive, there
// when it can be made.
BinRoom recycleBinAsWine(const std::u16string& root);

// The question as a dialog of the plugin's own; quit ends it as No.
bool askForGoodByDialog(const ForGoodQuestion& question);

struct DeleteItem {
  std::u16string path;
  EntryKind kind = EntryKind::Other;
  std::uint64_t bytes = 0;  // a file's size; a folder's is counted when the bin has a limit
};
struct DeleteSetup {
  PositionStore* positions = nullptr;
  // Told before each item (counted from 1) when a progress text is due.
  std::function<void(std::int32_t at, std::int32_t total)> progress;
  // The present drives ("X:\") and how long, in all, the UI thread waits for
  // them to say whether they hold another copy of a deleted song.
  std::vector<std::u16string> roots;
  DWORD answerWait = 0;
  // The question's owner (the browser view) and the module of its template.
  HWND owner = nullptr;
  HINSTANCE instance = nullptr;
  // Deletes for good, not to the bin, once the person has said yes to it.
  bool forGood = false;
  // Each item that went to the bin is added here (with when it went, and the
  // edit of its positions), for an undo.
  Change* record = nullptr;
};
struct DeleteResult {
  std::int32_t done = 0;     // items gone from the disk
  std::int32_t forGood = 0;  // of them, items the bin could not take
  bool declined = false;     // the person answered No: nothing was touched
};
// Sends each item to the Recycle Bin, one shell call each, in order; when
// the bin cannot take some of them, asks first, and deletes nothing on No
// (on Yes those go for good and the others to the bin all the same). An
// item counts as deleted when the disk no longer shows it, whatever the
// shell answered. A song that went loses its positions unless a file of the
// same key is on another present drive (that copy still uses them), or a
// drive did not answer in time. A folder takes only its own key: its songs'
// positions stay for a restore from the bin.
DeleteResult deleteItems(const std::vector<DeleteItem>& items, const DeleteSetup& setup);

// For each item, whether the bin cannot take it: the items are the rows of
// one folder, whose volume's bin is asked once; a folder's size is counted
// only against a bin with a limit.
std::vector<char> binRefuses(const std::vector<DeleteItem>& items);

}  // namespace kestrune
