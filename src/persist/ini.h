// A Windows INI file held as its lines, read the way the platform's profile
// functions read it and changed a section at a time, so that a save can write
// the whole file at once and keep every line it does not change.
//
// Reading follows the profile functions: section and key names compare
// without case (letters A to Z), blanks around names and values are dropped,
// a value in a matching pair of quotes loses them, and the first of two equal
// keys wins. Writing puts a value that a read would change (one that starts
// or ends with a blank or a quote) in a pair of quotes of its own, so that
// every read, ours or the profile functions', gives back exactly what was
// written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/numbers.h"

namespace kestrune {

// The keys of one section with their values as a profile read returns them.
class IniSection {
 public:
  // The value, or `fallback` when the key is missing; cut to `room`
  // characters as a read into a buffer of room + 1 characters would be.
  std::u16string text(std::u16string_view key, std::u16string_view fallback, std::size_t room) const;
  // An integer as the profile functions read it; `fallback` when the key is
  // missing or empty.
  std::int32_t integer(std::u16string_view key, std::int32_t fallback) const;
  bool has(std::u16string_view key) const;
  std::size_t size() const { return values_.size(); }

 private:
  friend class IniFile;
  const std::u16string* find(std::u16string_view key) const;
  std::unordered_map<std::u16string, std::u16string> values_;  // key folded
};

class IniFile {
 public:
  static IniFile parse(std::u16string_view text);
  std::u16string serialize() const;  // lines joined with CR LF

  IniSection section(std::u16string_view name) const;

  // Calls f(key, value) for every key of the first section of that name, in
  // file order, with blanks dropped and quotes removed as a read would;
  // repeated keys are all passed (the first is the one a read returns).
  template <typename F>
  void forEachKey(std::u16string_view name, F&& f) const;

  // Writes each key as the profile write of key and value would: the first
  // line of an existing key is replaced, a new key goes to the end of the
  // section, and a missing section is added at the end of the file. A value
  // is written as storedValue gives it. Keys are the callers' own fixed
  // names: a key must not start or end with a blank, nor hold "=", "[", ";"
  // or a line break.
  void write(std::u16string_view section, const std::vector<std::pair<std::u16string, std::u16string>>& values);

  const std::vector<std::u16string>& lines() const { return lines_; }
  // A file read a line at a time: the line after the last.
  void appendLine(std::u16string_view line) { lines_.emplace_back(line); }

 private:
  std::vector<std::u16string> lines_;
};

namespace ini_detail {
bool sectionName(std::u16string_view line, std::u16string_view& name);
bool keyValue(std::u16string_view line, std::u16string_view& key, std::u16string_view& value);
std::u16string_view unquoted(std::u16string_view value);
// The text to put after "=" so that a read gives back `value` exactly: the
// value itself, or the value in double quotes when it starts or ends with a
// character that some reader drops (a blank, a tab, a vertical tab, a form
// feed or the DOS end-of-file mark: the profile functions of Wine drop all
// of these) or with a quote, which a read would take for a pair of its own.
// The reader takes away exactly one pair of quotes, whatever they enclose.
// A value with a line break, which no line can hold, is written up to it.
std::u16string storedValue(std::u16string_view value);
// What storedValue writes, without a copy: the value up to its first line
// break, which goes in a pair of quotes when `quoted`.
std::u16string_view storedText(std::u16string_view value, bool& quoted);
bool equalsFolded(std::u16string_view a, std::u16string_view b);
}  // namespace ini_detail

template <typename F>
void IniFile::forEachKey(std::u16string_view name, F&& f) const {
  bool inside = false, seen = false;
  for (const auto& line : lines_) {
    std::u16string_view s, key, value;
    if (ini_detail::sectionName(line, s)) {
      if (seen) return;  // only the first section of a name counts
      inside = ini_detail::equalsFolded(s, name);
      seen = inside;
      continue;
    }
    if (inside && ini_detail::keyValue(line, key, value)) f(key, ini_detail::unquoted(value));
  }
}


}  // namespace kestrune
