// The status line under each list: folder and file counts, whether a search
// hides entries, the file filter in force, the total size and, with the
// length column shown, the total play length. UTF-8 text (shown as UTF-16),
// formatted the same whatever the C locale says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "model/pane.h"
#include "persist/options.h"

namespace kestrune {

struct StatusInputs {
  std::int32_t fullCount = 0;     // entries of the pane's full list
  std::int32_t visibleCount = 0;  // entries of the pane's visible list
  std::int32_t folderCount = 0;
  std::int32_t fileCount = 0;
  std::int64_t totalSizeKiB = 0;
  std::int64_t totalLengthSeconds = 0;
  bool audioOnly = false;
  bool videoOnly = false;
  bool showLength = false;
  bool listingCut = false;  // the listing stopped for lack of memory
};

// For example "Found: 2 folders, 10 audio files (0.9 MB) [0:06:07]"; a
// listing that stopped for lack of memory says so first: "Stopped for lack
// of memory at 504,177 items: 504177 files (...)".
std::string statusLine(const StatusInputs& in);

// The total size in MB, one MB being 1000 KiB, as "%.1f" prints the double
// kib / 1000.0 (its exact binary value rounded to one decimal, ties to
// even): "0.9" for 874. Appended to out; locale-free.
void appendMegabytes(std::string& out, std::int64_t kib);

// The inputs of a pane's line: its list counts and totals, and the settings.
StatusInputs statusInputs(const Pane& pane, const Options& options);

// Counts are grouped with commas ("12,000") by appendGrouped of
// base/numbers.h, locale-free, as the rest of the line.

// The line while a load lists its folder: "Loading folder contents..." and,
// once it has listed some, their count ("... 12,000 items").
std::string loadingText(std::int64_t listed);

// Why the panel refuses a name typed for a new folder or a rename (the name
// is not empty): it is "." or "..", it ends with a dot or a blank, it holds
// characters no name may hold (each told once, in the order typed) or
// control characters; a name with none of these makes a path too long.
std::string refusedNameText(std::u16string_view name);

// Why the panel refuses a new position: its name holds the separator of
// the positions file, or the song has no room for another position.
std::string refusedPositionText(std::u16string_view name);

// Why the mapped-folders dialog refuses a typed path (with its final
// separator): empty when the path is whole,
// a drive letter, a colon and a separator, or \\server\share\, and fits
// the 259 characters of a path.
std::string mappedPathRefusal(std::u16string_view path);
// The dialog's texts while it looks for the folder it added and when that
// folder is not there now (a share that is offline is added all the same).
std::string mappedPathCheckingText();
std::string mappedPathUnreachableText();

}  // namespace kestrune
