/*
 * Loads the options record from its INI file and saves it back; the path doubles as the switch,
 * since an empty one turns the save off.
 */
#include "persist/options_store_win.h"

#include "persist/options_file.h"
#include "persist/profile_win.h"

namespace kestrune {

void loadOptionsFile(std::u16string& path, Options& options) {
  options = Options{};
  IniFile file;
  if (readIniFile(path, file) == ReadResult::Unreadable) path.clear();
  options = readOptions(file.section(kIniSection));
}

void saveOptionsFile(const std::u16string& path, const Options& options) {
  if (!path.empty()) (void)saveIniSection(path, kIniSection, optionValues(options));
}

}  // namespace kestrune
