/*
 * Rebuilds the typed name by adding the last letter of the list's blankless search text to a text
 * that keeps the blanks too.
 */
#include "browser/type_ahead.h"

namespace kestrune {

namespace {

// The typed text without its blanks: what the list's own search holds.
bool listHolds(std::u16string_view typed, std::u16string_view listText) {
  std::size_t at = 0;
  for (char16_t c : typed) {
    if (c == u' ') continue;
    if (at >= listText.size() || listText[at] != c) return false;
    ++at;
  }
  return at == listText.size();
}

}  // namespace

const std::u16string& typeAheadText(TypeAhead& t, std::u16string_view listText, std::uint32_t now) {
  // With "the b" kept, the list's "thebe" matches up to its last letter, giving "the be".
  const bool listGoesOn = listText.size() > 1 && listHolds(t.text, listText.substr(0, listText.size() - 1));
  // After "the ", even a list text of "b" alone extends the name. The unsigned difference stays
  // right when the clock wraps.
  const bool afterBlank = t.lastWasBlank && !t.text.empty() && now - t.lastKey < kTypeAheadPause;
  if (!listText.empty() && (listGoesOn || afterBlank))
    t.text.push_back(listText.back());
  else
    t.text.assign(listText);
  t.lastKey = now;
  t.lastWasBlank = false;
  return t.text;
}

bool typeAheadTakesBlank(const TypeAhead& t, std::uint32_t now) {
  return !t.text.empty() && now - t.lastKey < kTypeAheadPause;
}

// Checks neither the pause nor an empty text: typeAheadTakesBlank must have said yes first.
void typeAheadBlank(TypeAhead& t, std::uint32_t now) {
  t.text.push_back(u' ');
  t.lastKey = now;
  t.lastWasBlank = true;
}

}  // namespace kestrune
