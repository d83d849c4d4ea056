// The plugin's own changes, kept while the player runs so that they can be
// undone and redone, newest first: positions added and deleted, what the
// positions editor did to the store, and the file jobs. A change holds what
// it takes to put things back (the positions before and after, the paths
// an item had), never the contents of a file: what an undo restores comes
// from the disk and the Recycle Bin. Nothing of it is saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "positions/positions.h"

namespace kestrune {

enum class ChangeKind : std::uint8_t {
  // The store alone.
  PositionAdded,     // from a list's panel
  PositionDeleted,   // by a position row's menu or the Delete key
  EditorSaved,       // the positions editor's Save
  EditorDeleted,     // its Delete
  EditorDeletedAll,  // its Delete all
  Imported,          // its import of a text file
  // Files, with the positions that went with them.
  Deleted,     // to the Recycle Bin
  Moved,
  Copied,
  Renamed,
  AutoNamed,
  FolderMade,
};

// What an item of a file change is to its undo.
enum class ItemRole : std::uint8_t {
  Item,      // one the job took (a moved item, a copy, a deleted one...)
  Replaced,  // one it sent to the Recycle Bin to make room: it comes back once the name is free
  Merged,    // a folder it removed once its items had merged into one of its name
};

// An item a file job changed: where it was and where it is now (a deleted
// one: where it was, and when it went to the bin, as a FILETIME; one
// replaced: the name it waited under before the bin, and its own).
struct ChangedItem {
  std::u16string from;
  std::u16string to;
  bool folder = false;
  ItemRole role = ItemRole::Item;
  std::uint64_t deletedAt = 0;
  // The file as the change left it, where it is now: another size or time
  // there is another file, or the same one changed since.
  std::uint64_t size = 0;
  std::uint64_t writeTime = 0;
  // Its song positions' edits: the next `edits` of the change's positions.
  std::uint32_t edits = 0;
};

struct Change {
  ChangeKind kind = ChangeKind::PositionAdded;
  // What the texts name: a position row's text ("01:35 - Verse"), a song's
  // key, or a folder's name.
  std::u16string label;
  std::vector<PositionEdit> positions;
  std::vector<ChangedItem> items;
};

// Whether a change is of the store alone, undone at once on the UI thread;
// the others are file jobs.
bool storeOnly(ChangeKind kind);

// The edit of one key around a change of the store: `before` notes what it
// holds now, `after` what it holds once the change is made. False from
// after() when the change left it as it was.
PositionEdit editBefore(const PositionStore& store, std::u16string_view key);
bool editAfter(const PositionStore& store, PositionEdit& edit);

class UndoList {
 public:
  // How many changes are kept; the oldest goes first.
  static constexpr std::size_t kDepth = 100;

  // A new change: what had been undone can no longer be redone.
  void record(Change change);
  // The change to undo (redo), taken off the list; once undone (redone),
  // it goes on the other side with undone() (redone()), holding what can
  // be redone (undone) again.
  std::optional<Change> takeUndo();
  std::optional<Change> takeRedo();
  void undone(Change change);
  void redone(Change change);

  std::size_t undoCount() const { return undo_.size(); }
  std::size_t redoCount() const { return redo_.size(); }
  void clear();

 private:
  void push(std::deque<Change>& side, Change change);
  std::deque<Change> undo_;  // newest last
  std::deque<Change> redo_;
};

// What the status line says once a change was undone (redo false) or
// redone: "Undone: position 01:35 - Verse deleted", "Redone: 12 files
// moved"; with the items or songs that had changed since and were left
// alone. "Nothing to undo" / "Nothing to redo" without a change; "Not
// undone" / "Not redone" for a file change of which nothing could be done.
// The items a job replaced are not counted. `reasons` (", 1 skipped: names
// exist") follow what was done.
std::string undoText(const Change* change, bool redo, std::size_t leftAlone, std::u16string_view reasons = {});

}  // namespace kestrune
