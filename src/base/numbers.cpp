#include "base/numbers.h"

#include <climits>

namespace kestrune {

std::u16string decimalText(std::int64_t value) {
  std::u16string text;
  appendDecimal(text, value);
  return text;
}

std::u16string groupedText(std::int64_t value) {
  std::u16string text;
  appendGrouped(text, value);
  return text;
}

std::int32_t parseInteger(std::u16string_view text) {
  std::size_t i = 0;
  auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Clamped after each digit to 2147483648, one past INT_MAX, so a long run of digits cannot
    // overflow the 64-bit value while "-2147483648" still comes out exact.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) value = static_cast<std::int64_t>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace kestrune
