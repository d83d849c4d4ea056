// The status line under each list: folder and file counts, whether a search
// hides entries, the file filter in force, the total size and, with the
// length column shown, the total play length. 8-bit ASCII text, formatted
// the same whatever the C locale says.
#pragma once

#include <cstdint>
#include <string>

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
};

// For example "Found: 2 folders, 10 audio files (0.9 MB) [0:06:07]".
std::string statusLine(const StatusInputs& in);

// The total size in MB, one MB being 1000 KiB, as "%.1f" prints the double
// kib / 1000.0 (its exact binary value rounded to one decimal, ties to
// even): "0.9" for 874. Appended to out; locale-free.
void appendMegabytes(std::string& out, std::int64_t kib);

// The inputs of a pane's line: its list counts and totals, and the settings.
StatusInputs statusInputs(const Pane& pane, const Options& options);

}  // namespace kestrune
