// Case-insensitive text comparison as the plugin does it everywhere: only the
// letters A to Z fold; every other code unit compares exactly.
#pragma once

#include <string_view>

namespace kestrune {

constexpr char16_t foldAscii(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool equalsFolded(std::u16string_view a, std::u16string_view b);
// <0, 0 or >0, comparing folded code units.
int compareFolded(std::u16string_view a, std::u16string_view b);

}  // namespace kestrune
