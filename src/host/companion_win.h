// Finding the companion statistics plugin, ml_pollix.dll, beside the host.
#pragma once

#include <windows.h>

#include <string>

#include "base/handles_win.h"
#include "host/records.h"

namespace kestrune {

// The companion's interface and the module that holds it; no interface when
// the companion is missing or unusable.
struct Companion {
  CompanionApi* api = nullptr;
  UniqueModule module;
};

// "<folder of the host's executable>\Plugins\ml_pollix.dll".
std::wstring companionPath();
// Loads the companion by its full path and asks for its interface.
Companion findCompanion();

}  // namespace kestrune
