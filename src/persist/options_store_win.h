// Reading the options file at init and writing it at quit.
#pragma once

#include <string>

#include "persist/options.h"

namespace kestrune {

// Reads the file into `options` (defaults for what it lacks). A file that
// exists but cannot be read leaves the defaults, which must never replace
// the user's settings at quit, even if the file has become readable by then:
// its path is cleared, so that nothing is saved to it.
void loadOptionsFile(std::u16string& path, Options& options);
// Writes the options' keys into the file, keeping every other line. Nothing
// happens without a path.
void saveOptionsFile(const std::u16string& path, const Options& options);

}  // namespace kestrune
