/*
 * Checks typed names and converts times between text and numbers, keeping no state. pathInFolder
 * joins a name to its folder only after acceptableName has passed it, and the time functions clamp
 * out-of-range input instead of failing.
 */
#include "browser/panel.h"

#include <limits>

#include "base/limits.h"
#include "base/numbers.h"

namespace kestrune {

bool acceptableName(std::u16string_view name) {
  // The empty name must go first, since back() below needs a character.
  if (name.empty() || name == u"." || name == u"..") return false;
  if (name.back() == u' ' || name.back() == u'.') return false;
  for (char16_t c : name) {
    if (c < 0x20) return false;  // control characters name nothing either
    switch (c) {
      case u'\\': case u'/': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::optional<std::u16string> pathInFolder(std::u16string_view folder, std::u16string_view name) {
  if (!acceptableName(name) || folder.empty()) return std::nullopt;
  std::u16string path(folder);
  // Takes a folder with or without its final backslash, so the join never doubles it.
  if (path.back() != u'\\') path.push_back(u'\\');
  path.append(name);
  if (path.size() > kMaxPath) return std::nullopt;
  return path;
}

namespace {

std::int64_t leadingDigits(std::u16string_view text) {
  std::int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
    // Stopping here on each digit keeps the next multiplication by ten far inside 64 bits, however
    // long the text.
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  }
  return value;
}

}  // namespace

std::int32_t positionTime(std::u16string_view minutes, std::u16string_view seconds) {
  // 2 and 75 give 195. Even two fields at their cap fit the 64-bit sum, which is cut to 32 bits
  // only afterwards.
  const std::int64_t total = leadingDigits(minutes) * 60 + leadingDigits(seconds);
  const std::int64_t top = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(total > top ? top : total);
}

TimeFields currentTimeFields(std::int64_t milliseconds) {
  // Part seconds are dropped: 125999 gives 125, shown as 2 and 05.
  const std::int64_t seconds = milliseconds < 0 ? 0 : milliseconds / 1000;
  TimeFields f;
  appendDecimal(f.minutes, seconds / 60);
  appendDecimal(f.seconds, seconds % 60, 2);
  return f;
}

}  // namespace kestrune
