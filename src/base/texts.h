// The texts the user reads, by their string-table id (IDS_* in
// resources/resource_ids.h). They live in the resource script's string table
// (resources/strings.rc), so a translation is an edit of the resources. The
// Windows layer looks them up in the module's resources; the native tests
// in a table made from the same script.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kestrune {

using TextLookup = std::u16string_view (*)(int id);

// Where text() looks. Installed once at start, before any thread that
// shows text runs; the views answer the texts it gives without copying.
// Gives back the lookup installed before.
TextLookup installTexts(TextLookup lookup);

// The text of `id`; empty when it has none or nothing is installed.
std::u16string_view text(int id);

// The text of `id` with "%1" to "%9" put in from `args` ("%%" is one "%";
// a number past the arguments is left out).
std::u16string formatText(int id, std::initializer_list<std::u16string_view> args);

// The status line's texts are carried as UTF-8 (std::string) and shown as
// UTF-16: the text of `id`, and the text of `id` with its arguments put in.
std::string utf8Text(int id);
std::string formatUtf8(int id, std::initializer_list<std::u16string_view> args);

// A text of the status line by its id, that reads as the std::string it
// stands for wherever one is wanted.
struct StatusText {
  int id;
  operator std::string() const { return utf8Text(id); }
};

}  // namespace kestrune
