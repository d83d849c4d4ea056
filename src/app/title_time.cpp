#include "app/title_time.h"

#include <limits>

#include "positions/positions.h"

namespace kestrune {
namespace {

// The blanks of the C locale: space, tab, line feed, vertical tab, form feed
// and carriage return.
bool isBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

std::optional<std::int32_t> titleSeconds(std::u16string_view title) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  std::size_t i = 0;
  const std::size_t n = title.size();
  while (i < n && isBlank(title[i])) ++i;

  // Minutes: every digit is read, however many; past the 32-bit range the
  // value stops growing and the title is refused below.
  if (i == n || !isDigit(title[i])) return std::nullopt;
  std::int64_t minutes = 0;
  for (; i < n && isDigit(title[i]); ++i) {
    if (minutes <= kMax) minutes = minutes * 10 + (title[i] - u'0');
  }

  if (i == n || title[i] != u':') return std::nullopt;
  ++i;

  // Seconds: one or two digits straight after the colon.
  if (i == n || !isDigit(title[i])) return std::nullopt;
  std::int64_t seconds = title[i++] - u'0';
  if (i < n && isDigit(title[i])) seconds = seconds * 10 + (title[i++] - u'0');

  while (i < n && isBlank(title[i])) ++i;
  if (i == n || title[i] != u'-') return std::nullopt;
  ++i;
  while (i < n && isBlank(title[i])) ++i;
  if (i == n) return std::nullopt;  // the name's first character is missing

  if (minutes > kMax) return std::nullopt;
  const std::int64_t total = minutes * 60 + seconds;
  if (total > kMax) return std::nullopt;
  return static_cast<std::int32_t>(total);
}

std::optional<std::int32_t> positionSeekSeconds(std::u16string_view title, std::u16string_view parts) {
  const std::optional<std::int32_t> seconds = titleSeconds(title);
  if (!seconds) return std::nullopt;
  for (const SongPosition& p : readParts(parts))
    if (p.seconds == *seconds) return seconds;
  return std::nullopt;
}

}  // namespace kestrune
