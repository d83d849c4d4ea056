#include "browser/typed_path.h"

#include "base/ascii.h"

namespace kestrune {

namespace {

// Longer than any path the system takes, even in its "\\?\" form.
constexpr std::size_t kTypedRoom = 32767;

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool isLetter(char16_t c) { return foldAscii(c) >= u'a' && foldAscii(c) <= u'z'; }

// What no name may hold: what the system would read as a wildcard, a
// stream or a device, and the control characters.
bool forbidden(char16_t c) {
  switch (c) {
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
    case u':':
      return true;
    default:
      return c < 0x20;
  }
}

std::u16string_view trimmed(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') s = s.substr(1, s.size() - 2);
  return s;
}

bool startsWithFolded(std::u16string_view s, std::u16string_view prefix) {
  return s.size() >= prefix.size() && equalsFolded(s.substr(0, prefix.size()), prefix);
}

// The next name of `rest` up to a separator, `rest` moved past it.
std::u16string_view nextName(std::u16string_view& rest) {
  std::size_t end = 0;
  while (end < rest.size() && !isSeparator(rest[end])) ++end;
  const std::u16string_view name = rest.substr(0, end);
  rest.remove_prefix(end < rest.size() ? end + 1 : end);
  return name;
}

}  // namespace

std::optional<std::u16string> readTypedPath(std::u16string_view typed) {
  std::u16string_view rest = trimmed(typed);
  if (rest.size() > kTypedRoom) return std::nullopt;
  // The long and device forms name the same path as the plain one.
  bool share = false;
  if (startsWithFolded(rest, u"\\\\?\\UNC\\")) {
    rest.remove_prefix(8);
    share = true;
  } else if (startsWithFolded(rest, u"\\\\?\\") || startsWithFolded(rest, u"\\\\.\\")) {
    rest.remove_prefix(4);
  } else if (rest.size() >= 2 && isSeparator(rest[0]) && isSeparator(rest[1])) {
    rest.remove_prefix(2);
    share = true;
  }
  std::u16string folder;
  int rootNames = 0;  // the names that are part of the root: a share's server and share
  if (share) {
    folder = u"\\\\";
    rootNames = 2;
  } else if (rest.size() >= 2 && isLetter(rest[0]) && rest[1] == u':') {
    if (rest.size() > 2 && !isSeparator(rest[2])) return std::nullopt;  // C:Music: relative to the drive's own folder
    folder = {static_cast<char16_t>(rest[0] >= u'a' ? rest[0] - (u'a' - u'A') : rest[0]), u':', u'\\'};
    rest.remove_prefix(2);
  } else {
    return std::nullopt;  // relative to a current folder
  }
  std::size_t root = folder.size();
  while (!rest.empty() || rootNames > 0) {
    std::u16string_view name = nextName(rest);
    if (rootNames == 0 && (name.empty() || name == u".")) continue;
    if (rootNames == 0 && name == u"..") {
      // Above the root is the root.
      if (folder.size() > root) folder.resize(folder.rfind(u'\\', folder.size() - 2) + 1);
      continue;
    }
    // The system drops the blanks and dots that end a name.
    while (!name.empty() && (name.back() == u' ' || name.back() == u'.')) name.remove_suffix(1);
    if (name.empty()) return std::nullopt;
    for (char16_t c : name)
      if (forbidden(c)) return std::nullopt;
    folder.append(name);
    folder.push_back(u'\\');
    if (rootNames > 0 && --rootNames == 0) root = folder.size();
  }
  return folder;
}

std::size_t folderRootLength(std::u16string_view folder) {
  if (folder.size() < 2 || folder[0] != u'\\' || folder[1] != u'\\') return folder.size() < 3 ? folder.size() : 3;
  const std::size_t server = folder.find(u'\\', 2);
  const std::size_t share = server == std::u16string_view::npos ? server : folder.find(u'\\', server + 1);
  return share == std::u16string_view::npos ? folder.size() : share + 1;
}

bool endsWithSeparator(std::u16string_view typed) { return !typed.empty() && isSeparator(typed.back()); }

}  // namespace kestrune
