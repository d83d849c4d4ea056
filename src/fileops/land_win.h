// One item of a move or a copy onto the disk, and what the disk shows of
// it afterwards. An item lands under its name in a folder whose listing the
// job keeps (the destination, or the tree of a folder being merged into):
// an item there of its name is asked about, and when it is to be replaced
// it waits under another name until the new one is there whole, so that a
// copy that fails never costs the old file. Only what arrived whole moves
// positions, the player or the tag cache's answers.
#pragma once

#include <string>

#include "fileops/fileops_win.h"

namespace kestrune {

// What became of one item.
enum class ItemOutcome {
  Done,
  Exists,           // skipped at the question
  Refused,          // the shell failed it
  TooLong,          // it, or something inside it, would pass the path limit
  AlreadyThere,     // a move into the folder it is in, or onto itself
  CancelRest,       // cancelled at the question, or quit: the job stops
  DestinationGone,  // the destination folder is not there: the job stops
  NotDone,          // the shell reported success, the disk shows no change
  NotWhole,         // what arrived was not whole: removed again
  InUse,            // the item to be replaced could not be set aside
  KindClash,        // a file and a folder of one name
  SourceKept,       // copied, but the original of a move is still there
  Partly,           // a folder merged, some of its names skipped
  Unreadable,       // a folder that could not be listed whole
};
// Counts the outcome in the report (Done and CancelRest are counted apart).
void countOutcome(JobReport& report, ItemOutcome outcome);

// Where an item lands: `root` (no final separator, spelled as the disk
// spells it) and `name` below it ("x.mp3", or "Sub\x.mp3" inside a folder
// being merged), with `there` listing what is below `root` and `watch`
// keeping it up to date with what other programs do there, when it is
// watched.
struct LandingSite {
  const std::u16string& root;
  Listing& there;
  FolderWatch* watch = nullptr;
};

// The item of that name at the site, as the destination's listing has it,
// brought up to date from the folder's own reports where it is watched.
const Listed* findThere(const LandingSite& site, const std::u16string& name);

// An item of another name that was at site.root\name, set aside to make
// room: it waits under another name until the item taking its place is
// there whole.
struct SetAside {
  std::u16string parked;      // its path meanwhile; empty: nothing was set aside
  std::u16string parkedName;  // the same below the site's root
  Listed was;                 // it, as the listing had it
};
// Room at site.root\name for an item of `coming`'s facts: an item there is
// asked about (or the answer given for all holds), and set aside on Replace.
// Done when there is room.
ItemOutcome makeRoom(MoveCopyJob& job, const LandingSite& site, const std::u16string& name, const DiskFacts& coming,
                     SetAside& aside);
// Once the new item has arrived, the one set aside goes to the Recycle Bin
// (recorded as replaced); otherwise it takes its name back.
void settleAside(MoveCopyJob& job, const LandingSite& site, SetAside& aside, bool arrived);

// An item (a folder when `kind` says so) lands as site.root\name: a file,
// a folder onto a free name, or a folder merging into one of its name.
ItemOutcome landItem(MoveCopyJob& job, const std::u16string& source, EntryKind kind, const LandingSite& site,
                     const std::u16string& name);
// A file: `source` lands as site.root\name (under the source's name, or
// another one). `kind` tells whether the player may be playing it.
ItemOutcome landFile(MoveCopyJob& job, const std::u16string& source, EntryKind kind, const LandingSite& site,
                     const std::u16string& name);
// A folder onto a free name, with the tree below it.
ItemOutcome landFolder(MoveCopyJob& job, const std::u16string& source, const LandingSite& site,
                       const std::u16string& name);
// A folder onto a folder of its name: each item inside lands on its own,
// `into` being the folder there (as the disk spells it), `sourceTree` and
// `intoTree` their trees, listed when the job started.
ItemOutcome mergeFolder(MoveCopyJob& job, const std::u16string& source, const std::u16string& into,
                        const Listing& sourceTree, Listing& intoTree);

// The folder a path lies in (no final separator) and its last part.
std::u16string folderOf(const std::u16string& path);
std::u16string lastPart(const std::u16string& path);

}  // namespace kestrune
