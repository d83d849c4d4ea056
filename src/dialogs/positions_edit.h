// The positions editor's Save of a parts string that changed in the store
// while the user edited it: the user's edit goes over the store's current
// text, so that a position added or deleted elsewhere in the meantime (by
// the browser, say) is kept as it was done.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

// `shown` is the parts string the editor showed, `typed` what the user made
// of it, `current` what the store holds now. The result is `typed` when the
// store still holds `shown`, `current` when the user changed nothing, and
// otherwise the user's positions with, position by position (time and
// name), those deleted elsewhere taken out and those added elsewhere put at
// the end, written by the store's one writer of parts strings (an empty
// name stays a name of its own).
std::u16string mergeParts(std::u16string_view shown, std::u16string_view typed, std::u16string_view current);

// The question Delete all asks before it empties a store of `songs` songs:
// "Delete the positions of all 1,234 songs?", the count grouped as the
// plugin's other texts group it.
std::u16string deleteAllQuestion(std::int32_t songs);

}  // namespace kestrune
