/*
 * Splits INI text into lines and joins them again, looks up the keys of a section, and rewrites
 * keys in place. Reading and writing share the helpers that classify a line, so both agree on what
 * a header or a key is. Those helpers return views into the text they were given, valid only while
 * that text lives. A section lookup is a copy with folded keys, so a later write does not show in
 * it.
 */
#include "persist/ini.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/numbers.h"

namespace kestrune {

namespace {
bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }
}  // namespace

namespace ini_detail {

std::u16string_view trim(std::u16string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The qualifier is needed: a bare name would find this function itself and recurse without end.
bool equalsFolded(std::u16string_view a, std::u16string_view b) { return kestrune::equalsFolded(a, b); }

// The section name of a "[name]" line, or false.
bool sectionName(std::u16string_view line, std::u16string_view& name) {
  line = trim(line);
  if (line.empty() || line.front() != u'[') return false;
  const std::size_t close = line.find(u']');
  // Text after the bracket is ignored: in "[ab] x" the bracket is at 3, so two characters from 1
  // give "ab". Without a closing bracket the rest of the line is the name.
  name = trim(close == std::u16string_view::npos ? line.substr(1) : line.substr(1, close - 1));
  return true;
}

// The key and value of a "key=value" line, or false for blank lines,
// comments and lines without "=".
bool keyValue(std::u16string_view line, std::u16string_view& key, std::u16string_view& value) {
  const std::u16string_view t = trim(line);
  if (t.empty() || t.front() == u';') return false;
  // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c".
  const std::size_t eq = t.find(u'=');
  if (eq == std::u16string_view::npos) return false;
  key = trim(t.substr(0, eq));
  value = trim(t.substr(eq + 1));
  return !key.empty();
}

std::u16string_view unquoted(std::u16string_view v) {
  // The size check keeps a value that is one lone quote: it is both front and back, and would
  // otherwise pass for a pair.
  if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
    return v.substr(1, v.size() - 2);
  return v;
}

namespace {
// Wider than isBlank: trim keeps a vertical tab, a form feed and \x1a, yet a value with one at
// either end is still quoted for other readers.
bool trimmedBySomeReader(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\x1a';
}
bool quote(char16_t c) { return c == u'"' || c == u'\''; }
}  // namespace

std::u16string_view storedText(std::u16string_view value, bool& quoted) {
  // A line break would end the line early and make what follows it a line
  // of its own, another key or even another section's header: the value is
  // written up to its first one, as a read would have ended it there.
  value = value.substr(0, std::min(value.find_first_of(u"\r\n"), value.size()));
  // Judged after the cut, since the cut can expose a new last character: "a \nb" becomes "a ",
  // which needs quotes. The empty check comes first because front() and back() need a character.
  quoted = !value.empty() && (trimmedBySomeReader(value.front()) || trimmedBySomeReader(value.back()) ||
                              quote(value.front()) || quote(value.back()));
  return value;
}

std::u16string storedValue(std::u16string_view value) {
  bool protect = false;
  value = storedText(value, protect);
  if (!protect) return std::u16string(value);
  std::u16string out;
  out.reserve(value.size() + 2);
  out.push_back(u'"');
  out.append(value);
  out.push_back(u'"');
  return out;
}

}  // namespace ini_detail

namespace {

using ini_detail::keyValue;
using ini_detail::sectionName;
using ini_detail::trim;

std::u16string folded(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = foldAscii(c);
  return out;
}

}  // namespace

const std::u16string* IniSection::find(std::u16string_view key) const {
  // The key is folded just as section() folded the stored ones. The pointer returned belongs to
  // this section's map.
  const auto it = values_.find(folded(key));
  return it == values_.end() ? nullptr : &it->second;
}

bool IniSection::has(std::u16string_view key) const { return find(key) != nullptr; }

std::u16string IniSection::text(std::u16string_view key, std::u16string_view fallback, std::size_t room) const {
  const std::u16string* v = find(key);
  std::u16string out(v ? std::u16string_view(*v) : fallback);
  // The cut applies to the fallback as well as to a stored value.
  if (out.size() > room) out.resize(room);
  return out;
}

std::int32_t IniSection::integer(std::u16string_view key, std::int32_t fallback) const {
  const std::u16string* v = find(key);
  if (!v || v->empty()) return fallback;
  return parseInteger(*v);
}

IniFile IniFile::parse(std::u16string_view text) {
  IniFile file;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    file.lines_.emplace_back(text.substr(start, end - start));
    // CR LF counts as one break: in "a\r\nb" end moves from 1 to 2 and the next line starts at 3.
    // A lone CR or LF also ends a line.
    if (end < text.size() && text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return file;
}

std::u16string IniFile::serialize() const {
  std::size_t size = 0;
  for (const auto& line : lines_) size += line.size() + 2;
  std::u16string out;
  out.reserve(size);
  for (const auto& line : lines_) {
    out += line;
    out += u"\r\n";
  }
  return out;
}

IniSection IniFile::section(std::u16string_view name) const {
  IniSection result;
  forEachKey(name, [&](std::u16string_view key, std::u16string_view value) {
    result.values_.emplace(folded(key), std::u16string(value));  // the first one wins
  });
  return result;
}

void IniFile::write(std::u16string_view section,
                    const std::vector<std::pair<std::u16string, std::u16string>>& values) {
  // Where each key goes: the index of its first line in the section, if any.
  std::unordered_map<std::u16string, std::size_t> wanted;
  // Maps each folded key to its position in `values`. When a key is given twice, the later
  // position overwrites the earlier, so the last value is the one written.
  for (std::size_t i = 0; i < values.size(); ++i) wanted[folded(values[i].first)] = i;
  std::vector<bool> placed(values.size(), false);
  auto lineOf = [](const std::pair<std::u16string, std::u16string>& kv) {
    const std::u16string value = ini_detail::storedValue(kv.second);
    std::u16string line;
    line.reserve(kv.first.size() + 1 + value.size());
    line.append(kv.first).append(1, u'=').append(value);
    return line;
  };

  std::size_t firstSection = lines_.size(), endOfSection = lines_.size();
  bool inside = false, found = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::u16string_view s, key, value;
    if (sectionName(lines_[i], s)) {
      if (inside) endOfSection = i;
      // `found` limits the match to the first section of that name, the one forEachKey reads.
      inside = !found && equalsFolded(s, section);
      if (inside) {
        found = true;
        firstSection = i;
      }
      continue;
    }
    if (!inside || !keyValue(lines_[i], key, value)) continue;
    const auto it = wanted.find(folded(key));
    // Once a key is placed, later lines with the same key stay as they are; a read does not reach
    // them.
    if (it == wanted.end() || placed[it->second]) continue;
    placed[it->second] = true;
    lines_[i] = lineOf(values[it->second]);
  }
  if (inside) endOfSection = lines_.size();

  std::vector<std::u16string> added;
  // Comparing with i drops the earlier copies of a key given twice.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!placed[i] && wanted[folded(values[i].first)] == i) added.push_back(lineOf(values[i]));
  if (added.empty()) return;
  if (!found) {
    std::u16string header(1, u'[');
    header.append(section).append(1, u']');
    lines_.push_back(std::move(header));
    lines_.insert(lines_.end(), added.begin(), added.end());
    return;
  }
  (void)firstSection;
  // New keys go after the section's last key, before any blank lines that
  // separate it from the next section.
  std::size_t at = endOfSection;
  while (at > firstSection + 1 && trim(lines_[at - 1]).empty()) --at;
  // With "[a]", "x=1", "" and "[b]", the end is 3 and `at` steps back to 2, so the new key lands
  // under "x=1". The loop's bound keeps it below the header.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
}

}  // namespace kestrune
