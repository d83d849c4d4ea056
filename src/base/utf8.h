// UTF-16 to UTF-8: the files the plugin writes as UTF-8, and the status
// line's texts, which are carried as UTF-8 and shown as UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// False when the text held a lone surrogate (written as U+FFFD).
bool encodeUtf8(std::u16string_view text, std::string& out);

}  // namespace kestrune
