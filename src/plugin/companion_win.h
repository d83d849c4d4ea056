// Finding the companion statistics plugin, ml_pollix.dll, beside the host.
#pragma once

#include <string>

namespace kestrune {

// "<folder of the host's executable>\Plugins\ml_pollix.dll".
std::wstring companionPath();
// Loads the companion and keeps its interface, or leaves none.
void findCompanion();
void releaseCompanion();

}  // namespace kestrune
