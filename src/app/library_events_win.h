// The plugin record's message callback: library events dispatched to the
// subsystems.
#pragma once

#include <cstdint>

namespace kestrune {

std::intptr_t __cdecl pluginMessageProc(std::intptr_t type, std::intptr_t param1, std::intptr_t param2,
                                         std::intptr_t param3);

}  // namespace kestrune
