// What the disk holds, as a file job reads it before and after each shell
// call: an item's facts (size, time, identity), a folder's listing (one
// level or its whole tree) in one pass of the folder, and a path as the
// disk spells it.
#pragma once

#include <string>

#include "fileops/fileops_win.h"
#include "fileops/landing.h"

namespace kestrune {

// The facts of the item at `path`; `present` false when there is none. Its
// identity (the file's index; 0 unknown) only with `identity`, as that
// opens the file. `volume` is the drive or share the path names.
DiskFacts systemDiskFacts(const std::u16string& path, bool identity);
inline DiskFacts diskFacts(const std::u16string& path) { return fileOpsCalls.facts(path, false); }
inline DiskFacts identifiedFacts(const std::u16string& path) { return fileOpsCalls.facts(path, true); }

// Lists `folder` (without its final separator), or with `tree` everything
// below it, with names relative to it. False when it, or a folder below it,
// could not be read.
bool systemListFolder(const std::u16string& folder, Listing& out, bool tree);
inline bool listFolder(const std::u16string& folder, Listing& out, bool tree) {
  return fileOpsCalls.list(folder, out, tree);
}

// The path with every part spelled as the disk spells it, or the path as it
// is when the disk cannot say.
std::u16string diskSpelling(const std::u16string& path);

}  // namespace kestrune
