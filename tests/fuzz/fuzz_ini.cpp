// Fuzz target: the INI reader and writer over arbitrary text, as a damaged
// or hostile options or positions file would give it.
#include <cstddef>
#include <cstdint>
#include <string>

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
  file.write(u"ml_ex", kestrune::optionValues(options));
  file.write(u"ml_ex", kestrune::positionValues(store));
  // What was written reads back as written.
  const kestrune::IniSection again = kestrune::IniFile::parse(file.serialize()).section(u"ml_ex");
  if (again.integer(u"multiple", -12345) != options.multiple) __builtin_trap();
  return 0;
}
