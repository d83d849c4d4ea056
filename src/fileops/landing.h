// What a move or a copy reads from the disk to tell what became of an item:
// the facts of a file or folder before and after the shell's call, a
// folder's listing kept as a set of names, and the decisions taken from
// them. The shell's result is never taken for what happened: Wine's returns
// success for a copy onto a file held open, onto a folder of the same name,
// or onto a full disk that it cut short.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

class PositionStore;
struct PositionEdit;

// A file or folder as the disk shows it.
struct DiskFacts {
  bool present = false;
  bool folder = false;
  std::uint64_t size = 0;
  std::uint64_t writeTime = 0;  // Windows file time of the last write
  std::uint32_t volume = 0;     // the drive or share it is on
  std::uint64_t index = 0;      // the file's index there; 0 unknown
};
// One file under two names: the same drive and index. (A drive's folder
// that holds another volume may repeat an index: a move judged by identity
// alone falls back on size, time and the source's going.)
bool sameIdentity(const DiskFacts& a, const DiskFacts& b);
// A file that holds what `source` held: its size and last-write time.
bool sameStamp(const DiskFacts& source, const DiskFacts& copy);

// One item of a listing: its path below the listed folder ("\" between the
// parts), as the disk spells it.
struct Listed {
  std::u16string name;
  bool folder = false;
  std::uint64_t size = 0;
  std::uint64_t writeTime = 0;
};

// A folder's items (one level, or the whole tree below it), found by name
// with the letters A-Z folded, as the file system compares. A job lists its
// destination once and keeps the set up to date as items land, since under
// Wine a look-up of a name that is not there reads the whole folder.
class Listing {
 public:
  // Takes the items of a fresh listing, in any order.
  void take(std::vector<Listed> items);
  const Listed* find(std::u16string_view name) const;
  // Adds the item, or replaces the one of its name.
  void add(Listed item);
  void remove(std::u16string_view name);
  const std::vector<Listed>& items() const { return items_; }
  // The longest name, in characters: how far the tree reaches below the folder.
  std::size_t longest() const;

 private:
  std::vector<Listed> items_;  // sorted by folded name
};

// The paths in compareFolded order, as TagCache::forget takes them.
std::vector<std::u16string> foldedOrder(std::vector<std::u16string> paths);

// The name under which an item that is being replaced waits, in the same
// folder, until the item taking its place is there whole: the first of
// "<name>.replaced", "<name>.replaced2", ... that the listing does not hold.
std::u16string asideName(std::u16string_view name, const Listing& there);
// The name of a copy made in the folder its original is in, as Explorer
// names it: "a - Copy.mp3", then "a - Copy (2).mp3" and on ("Sub - Copy" for
// a folder), the first that the listing does not hold.
std::u16string copyName(std::u16string_view name, bool folder, const Listing& there);

// What the disk shows of a file after the shell's call, against its facts
// before.
enum class Arrival {
  Whole,       // moved, or copied with the source's size and time
  NotThere,    // nothing at the destination
  NotWhole,    // something else there: a copy cut short
  SourceKept,  // a whole copy, but the source of a move is still there
  AskSource,   // only the source can tell: call again with `sourceThere` known
};
enum class SourceNow { Unknown, There, Gone };
// A move within one volume keeps the file's identity; across volumes (and a
// copy) the copy has the source's size and time, and a move has no source
// left.
Arrival fileArrival(bool copy, const DiskFacts& before, const DiskFacts& after, SourceNow source);

// The files of `before` (a tree listed before the call) that `after` (the
// tree at the destination) holds with the same size and time.
std::vector<bool> wholeFiles(const Listing& before, const Listing& after);

// What the store does for an item that arrived: by the names the disk
// shows, the replaced item's positions go (never when they are the arriving
// song's own, the same relative path on another drive) and the arriving
// item's follow it, or are duplicated for a copy; a key onto itself changes
// nothing. A folder takes the keys below it along.
struct KeyChange {
  std::u16string oldKey;
  std::u16string newKey;
  std::u16string replacedKey;  // empty: nothing was replaced
  bool tree = false;
  bool copy = false;
};
// With `edits`, each key the change changed is added to them, with what it
// held before and after (what an undo puts back).
void applyKeyChange(PositionStore& store, const KeyChange& change);
void applyKeyChange(PositionStore& store, const KeyChange& change, std::vector<PositionEdit>* edits);

// "4,404,019 bytes, changed 2024-01-05 14:03", and " (newer)" when `newer`:
// a line of the replace question.
struct Calendar {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
std::u16string factsLine(std::uint64_t size, const Calendar& changed, bool newer);

}  // namespace kestrune
