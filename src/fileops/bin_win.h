// The Recycle Bin as its shell folder shows it, for an undo of a delete: an
// item is found by the path it was deleted from and the time it went, and
// restored with the bin's own command. Windows' bin and Wine's both show
// the original place and the time as columns, found by the properties they
// show, and both offer the restore on the item's menu; Wine's menu tells no
// command's verb, so the command is the one whose verb is "undelete" where
// the bin tells verbs, else the menu's first.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fileops/landing.h"

namespace kestrune {

class RecycleBin {
 public:
  // Lists the bin once; COM must be set up on the thread.
  RecycleBin();
  ~RecycleBin();
  RecycleBin(const RecycleBin&) = delete;
  RecycleBin& operator=(const RecycleBin&) = delete;

  // Restores the item deleted from `path` at `deletedAt` (a file time taken
  // just before the delete), which was `was` then. The bin tells the time
  // only to the minute (Wine's too): of the items it holds from that path,
  // those deleted then come first, and one that comes back as another item
  // (its size or last change not `was`'s) goes back to the bin. False when
  // none of them came back.
  bool restore(const std::u16string& path, std::uint64_t deletedAt, const DiskFacts& was);

 private:
  struct Item {
    std::u16string name;
    PITEMID_CHILD child = nullptr;
  };
  std::u16string column(PCUITEMID_CHILD child, int index) const;
  IShellFolder2* folder_ = nullptr;
  std::vector<Item> items_;
  int from_ = -1;  // the columns of the original place and of the time deleted
  int when_ = -1;
};

}  // namespace kestrune
