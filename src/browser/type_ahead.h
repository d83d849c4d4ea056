// Typing a name into a list to find its row, blanks and all. The list's own
// search keeps no blanks (a blank is its Space, which selects the focused
// row); a blank typed while a search goes on belongs to the name, as "the b"
// finds "The Beatles". The list tells which letters it has; the blanks
// typed between them are kept here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

// What has been typed into one list.
struct TypeAhead {
  std::u16string text;       // the name typed so far, blanks included
  std::uint32_t lastKey = 0; // when its last key came, in milliseconds
  bool lastWasBlank = false;
};
// A search goes on while keys come at most this far apart.
constexpr std::uint32_t kTypeAheadPause = 1000;
// The list asks for the row its search text `listText` names, at `now`:
// the text to look for. It goes on from the text typed so far when the
// list's text does (a letter added), or when a blank came last.
const std::u16string& typeAheadText(TypeAhead& typed, std::u16string_view listText, std::uint32_t now);
// Whether a blank at `now` belongs to a search going on (changes nothing).
bool typeAheadTakesBlank(const TypeAhead& typed, std::uint32_t now);
// A blank at `now` that belongs to the search.
void typeAheadBlank(TypeAhead& typed, std::uint32_t now);

}  // namespace kestrune
