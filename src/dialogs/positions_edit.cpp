#include "dialogs/positions_edit.h"

#include <algorithm>
#include <vector>

#include "base/texts.h"
#include "model/status.h"
#include "positions/positions.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

using Positions = std::vector<SongPosition>;

// Takes one position equal to `p` out of `from`; false when none is there.
bool takeOne(Positions& from, const SongPosition& p) {
  const auto at = std::find(from.begin(), from.end(), p);
  if (at == from.end()) return false;
  from.erase(at);
  return true;
}

// The positions of `a` that `b` does not hold, counting repeats.
Positions without(const Positions& a, Positions b) {
  Positions out;
  for (const SongPosition& p : a)
    if (!takeOne(b, p)) out.push_back(p);
  return out;
}

}  // namespace

std::u16string mergeParts(std::u16string_view shown, std::u16string_view typed, std::u16string_view current) {
  if (current == shown) return std::u16string(typed);
  if (typed == shown) return std::u16string(current);
  const Positions before = readParts(shown);
  const Positions now = readParts(current);
  Positions result = readParts(typed);
  Positions typedAdded = without(result, before);
  for (const SongPosition& p : without(before, now)) (void)takeOne(result, p);
  for (const SongPosition& p : without(now, before))
    if (!takeOne(typedAdded, p)) result.push_back(p);  // the user added it too: once is enough
  return writeParts(result);
}

std::u16string deleteAllQuestion(std::int32_t songs) {
  if (songs == 1) return std::u16string(text(IDS_EDITOR_DELETE_ALL_ONE));
  std::string count;
  appendGrouped(count, songs);
  return formatText(IDS_EDITOR_DELETE_ALL, {std::u16string(count.begin(), count.end())});
}

}  // namespace kestrune
