/*
 * Builds the path a song is renamed to, and separately the reason when there is none. Both
 * functions join the same three pieces, the folder up to its last backslash, the safe title and
 * the lowered extension, and keep no state. Their tests must stay in step, or a song could be
 * passed over without a reason.
 */
#include "fileops/autoname.h"

#include "base/ascii.h"
#include "base/limits.h"

namespace kestrune {

std::u16string safeTitle(std::u16string_view title) {
  std::u16string out(title);
  for (char16_t& c : out) {
    switch (c) {
      case u'?': case u'"': case u':': case u'/': case u'\\': case u'*': case u'<': case u'|': case u'>':
        c = u' ';
        break;
      default:
        break;
    }
  }
  return out;
}

std::u16string lowerExtension(std::u16string_view path) {
  const std::size_t slash = path.rfind(u'\\');
  const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  std::u16string ext(name.substr(dot));
  for (char16_t& c : ext) c = foldAscii(c);
  return ext;
}

std::optional<std::u16string> autoNamePath(std::u16string_view path, std::u16string_view title) {
  const std::u16string safe = safeTitle(title);
  if (safe.find_first_not_of(u" \t") == std::u16string::npos) return std::nullopt;
  const std::size_t slash = path.rfind(u'\\');
  if (slash == std::u16string_view::npos) return std::nullopt;
  std::u16string renamed(path.substr(0, slash + 1));
  renamed += safe;
  renamed += lowerExtension(path);
  // The comparison is exact, so "D:\A.MP3" with the title "A" gives "D:\A.mp3" and counts as a
  // rename.
  if (renamed.size() > kMaxPath || renamed == path) return std::nullopt;
  return renamed;
}

AutoNameSkip autoNameSkip(std::u16string_view path, std::u16string_view title) {
  const std::u16string safe = safeTitle(title);
  if (safe.find_first_not_of(u" \t") == std::u16string::npos) return AutoNameSkip::NoTitle;
  const std::size_t slash = path.rfind(u'\\');
  // A path without a backslash has no folder to build on and is reported as NoTitle too.
  if (slash == std::u16string_view::npos) return AutoNameSkip::NoTitle;
  std::u16string renamed(path.substr(0, slash + 1));
  renamed += safe;
  renamed += lowerExtension(path);
  // Tested before the length, so an unchanged path reports SameName even when it is over the
  // limit.
  if (renamed == path) return AutoNameSkip::SameName;
  if (renamed.size() > kMaxPath) return AutoNameSkip::TooLong;
  return AutoNameSkip::None;
}

}  // namespace kestrune
