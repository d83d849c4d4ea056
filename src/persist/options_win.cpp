#include "persist/options_win.h"

#include "persist/options_file.h"
#include "persist/profile_win.h"
#include "plugin/host_win.h"
#include "plugin/state_win.h"
#include "positions/positions_file.h"

namespace kestrune {

void loadSettings() {
  PluginState& s = state();
  s.options = Options{};
  s.optionsPath.clear();
  s.positionsPath.clear();
  s.positions.loadClear();
  if (s.hostVersion < kHostWithOptionsPath) return;
  // A file that is there but cannot be read leaves its record at the
  // defaults (or the store empty), which must never replace the user's
  // settings at quit, even if the file has become readable by then: its
  // path is dropped, and nothing is saved to it.
  IniFile file;
  s.optionsPath = fileInFolder(askPluginFolder(), kOptionsFileName);
  if (readIniFile(s.optionsPath, file) == ReadResult::Unreadable) s.optionsPath.clear();
  s.options = readOptions(file.section(kIniSection));
  s.positionsPath = fileInFolder(askPluginFolder(), kPositionsFileName);
  if (readIniFile(s.positionsPath, file) == ReadResult::Unreadable) s.positionsPath.clear();
  readPositions(file, s.positions);
}

void saveSettings() {
  PluginState& s = state();
  if (!s.optionsPath.empty()) (void)saveIniSection(s.optionsPath, kIniSection, optionValues(s.options));
  if (!s.positionsPath.empty() && s.positions.changed())
    (void)saveIniSection(s.positionsPath, kIniSection, positionValues(s.positions));
}

}  // namespace kestrune
