// Latin-1, which holds U+0000 to U+00FF, standing in for the ANSI code page
// in tests and fuzz targets that run without Windows: a UTF-8 file read as
// ANSI shows as the mojibake it would be ("Ã¼" for "ü").
#pragma once

#include <string>
#include <string_view>

namespace kestrune::latin1 {

inline std::u16string decode(std::string_view bytes) {
  std::u16string text;
  for (char c : bytes) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return text;
}

// False when a character is beyond U+00FF.
inline bool encode(std::u16string_view text, std::string& out) {
  out.clear();
  for (char16_t c : text) {
    if (c > 0xFF) return false;
    out.push_back(static_cast<char>(c));
  }
  return true;
}

}  // namespace kestrune::latin1
