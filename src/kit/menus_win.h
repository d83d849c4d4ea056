// Menus by command id: a popup is found by the id of the item that opens it
// (a MENUEX template gives each POPUP one), never by its position, so that an
// item added anywhere moves nothing.
#pragma once

#include <windows.h>

namespace kestrune {

// The submenu that the item `id` of `menu` opens; null when none does.
HMENU subMenuById(HMENU menu, UINT id);

}  // namespace kestrune
