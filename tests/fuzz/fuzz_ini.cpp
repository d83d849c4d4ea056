// Fuzz target: the INI reader and writer over arbitrary text, as a damaged
// or hostile options or positions file would give it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "persist/ini.h"
#include "persist/options_file.h"
#include "positions/positions_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::u16string text(size / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  kestrune::IniFile file = kestrune::IniFile::parse(text);
  const kestrune::IniSection section = file.section(u"ml_ex");
  const kestrune::Options options = kestrune::readOptions(section);
  kestrune::PositionStore store;
  kestrune::readPositions(file, store);
  // The quit save's one pass gives the bytes of the section write, over
  // any old text.
  {
    kestrune::IniFile written = file;
    written.write(u"ml_ex", kestrune::positionValues(store));
    const std::u16string expected = written.serialize();
    std::string bytes;
    store.withSongs([&](const kestrune::PositionStore::SongViews& songs) { bytes = kestrune::positionsFileBytes(text, songs); });
    if (bytes.size() != 2 + 2 * expected.size()) __builtin_trap();
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (static_cast<unsigned char>(bytes[2 + 2 * i]) != (expected[i] & 0xFF) ||
          static_cast<unsigned char>(bytes[3 + 2 * i]) != (expected[i] >> 8))
        __builtin_trap();
  }
  file.write(u"ml_ex", kestrune::optionValues(options));
  file.write(u"ml_ex", kestrune::positionValues(store));
  // What was written reads back as written.
  const kestrune::IniSection again = kestrune::IniFile::parse(file.serialize()).section(u"ml_ex");
  if (again.integer(u"multiple", -12345) != static_cast<std::int32_t>(options.layout)) __builtin_trap();

  // Any text written as a value reads back exactly, up to its first line
  // break (a line cannot hold one): the input's first lines and its start,
  // each under a key of its own, written over a file made of its first lines.
  const std::u16string_view start = std::u16string_view(text).substr(0, 1024);
  kestrune::IniFile copies = kestrune::IniFile::parse(start);
  std::vector<std::pair<std::u16string, std::u16string>> values;
  auto keep = [&](std::u16string_view value) {
    if (values.size() < 16) values.emplace_back(u"v" + kestrune::decimalText(static_cast<std::int64_t>(values.size())), value);
  };
  keep(start);
  for (const std::u16string& line : copies.lines()) keep(line);
  copies.write(u"ml_ex", values);
  const kestrune::IniSection copied = kestrune::IniFile::parse(copies.serialize()).section(u"ml_ex");
  for (const auto& [key, value] : values) {
    const std::u16string_view expected = std::u16string_view(value).substr(0, value.find_first_of(u"\r\n"));
    if (copied.text(key, u"\xFFFF<missing>", value.size() + 2) != expected) __builtin_trap();
  }
  return 0;
}
