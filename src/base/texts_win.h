// The texts of base/texts.h looked up in the string table of the module that
// holds this code: the DLL, or a test program that carries the resources.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kestrune {

void installResourceTexts();

// The text of `id` ended by a 0, for the calls that take one.
std::wstring wideText(int id);

// Puts a text into a dialog's control (a string-table text is not ended by a 0).
void setItemText(HWND dialog, int id, std::u16string_view text);

}  // namespace kestrune
