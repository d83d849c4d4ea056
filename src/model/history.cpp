/*
 * Keeps a list of folders and the index of the shown one in step. visitFolder cuts the list at the
 * current place and adds to its end. For a step, stepCount bounds the candidates to look at, and
 * settleStep takes in what the look found.
 */
#include "model/history.h"

#include <algorithm>
#include <cstddef>

namespace kestrune {

void visitFolder(FolderHistory& h, const std::u16string& folder, bool typed) {
  if (folder.empty()) return;
  if (!h.folders.empty() && h.folders[h.at] == folder) return;
  const bool replaces = typed && h.typed && !h.folders.empty();
  h.typed = typed;
  // From A, B, C at B, visiting D leaves A, B, D, or A, D when B and D were both typed.
  if (!h.folders.empty())
    h.folders.erase(h.folders.begin() + static_cast<std::ptrdiff_t>(h.at) + (replaces ? 0 : 1), h.folders.end());
  h.folders.push_back(folder);
  if (h.folders.size() > FolderHistory::kMaxFolders)
    h.folders.erase(h.folders.begin(),
                    h.folders.begin() + static_cast<std::ptrdiff_t>(h.folders.size() - FolderHistory::kMaxFolders));
  h.at = h.folders.size() - 1;
  ++h.revision;
}

std::size_t stepCount(const FolderHistory& h, std::size_t from, bool back) {
  if (from >= h.folders.size()) return 0;
  return back ? from : h.folders.size() - 1 - from;
}

void settleStep(FolderHistory& h, std::size_t from, bool back, std::size_t gone, bool found) {
  const std::size_t count = stepCount(h, from, back);
  if (count == 0) return;
  gone = std::min(gone, count);
  // With all candidates gone there is none to land on, and going back, `first - 1` would wrap
  // below 0.
  found = found && gone < count;
  // The gone folders sit side by side next to `from`: before it going back,
  // after it going forward.
  const std::size_t first = back ? from - gone : from + 1;
  h.folders.erase(h.folders.begin() + static_cast<std::ptrdiff_t>(first),
                  h.folders.begin() + static_cast<std::ptrdiff_t>(first + gone));
  // Back from D in A, B, C, D with 2 gone: `first` is 1, A and D stay, `at` goes from 3 to 1, then
  // to 0 if found.
  if (h.at >= first + gone) h.at -= gone;
  if (found) h.at = back ? first - 1 : first;
  if (found) h.typed = false;
  ++h.revision;
}

}  // namespace kestrune
