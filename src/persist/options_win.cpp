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
  s.optionsPath = fileInFolder(askPluginFolder(), kOptionsFileName);
  s.options = readOptions(readIniFile(s.optionsPath).section(kIniSection));
  s.positionsPath = fileInFolder(askPluginFolder(), kPositionsFileName);
  readPositions(readIniFile(s.positionsPath), s.positions);
}

void saveSettings() {
  PluginState& s = state();
  if (!s.optionsPath.empty()) (void)saveIniSection(s.optionsPath, kIniSection, optionValues(s.options));
  if (!s.positionsPath.empty() && s.positions.changed())
    (void)saveIniSection(s.positionsPath, kIniSection, positionValues(s.positions));
}

}  // namespace kestrune
