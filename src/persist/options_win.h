// Loading the options and positions files at init and saving them at quit.
#pragma once

namespace kestrune {

// Reads both files from the host's plugin folder. A host older than 0x5011
// names no folder: the options keep their defaults and nothing is saved. A
// file that exists but could not be read at the load is not saved either.
void loadSettings();
void saveSettings();

}  // namespace kestrune
