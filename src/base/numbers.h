// Integers to text and back, as C's printf and atoi do it but without the C
// locale and without allocating where a caller gives the room: the list's
// cell answers format into the list's own buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrune {

// Room that writeDecimal needs at most: a sign and 19 digits.
constexpr std::size_t kDecimalRoom = 20;

// Writes `value` as printf's "%0*d" with width `minWidth` would (the sign
// counts towards the width) into `out`, which has room for kDecimalRoom
// characters or `minWidth`, whichever is more; returns the characters written.
template <typename Char>
std::size_t writeDecimal(std::int64_t value, Char* out, std::size_t minWidth = 1) {
  Char digits[kDecimalRoom];
  std::size_t n = 0;
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<Char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t at = 0;
  if (value < 0) out[at++] = static_cast<Char>('-');
  for (std::size_t width = n + at; width < minWidth; ++width) out[at++] = static_cast<Char>('0');
  while (n > 0) out[at++] = digits[--n];
  return at;
}

// Appends `value` as "%0*d" with width `minWidth`.
template <typename String>
void appendDecimal(String& out, std::int64_t value, std::size_t minWidth = 1) {
  typename String::value_type buffer[kDecimalRoom + 8];
  const std::size_t width = minWidth > kDecimalRoom + 8 ? kDecimalRoom + 8 : minWidth;
  out.append(buffer, writeDecimal(value, buffer, width));
}

std::u16string decimalText(std::int64_t value);

// Appends `value` with a comma between each group of three digits
// ("12,000", "-1,234"), whatever the locale: the status line's counts.
template <typename String>
void appendGrouped(String& out, std::int64_t value) {
  typename String::value_type digits[kDecimalRoom];
  const std::size_t n = writeDecimal(value, digits);
  const std::size_t sign = digits[0] == '-' ? 1 : 0;
  if (sign) out.push_back(digits[0]);
  for (std::size_t i = sign; i < n; ++i) {
    if (i > sign && (n - i) % 3 == 0) out.push_back(static_cast<typename String::value_type>(','));
    out.push_back(digits[i]);
  }
}

// A grouped count as text, for a template's argument.
std::u16string groupedText(std::int64_t value);

// C's atoi over UTF-16: blanks, a sign, digits up to the first other
// character; no digits give 0; out of range saturates.
std::int32_t parseInteger(std::u16string_view text);

}  // namespace kestrune
