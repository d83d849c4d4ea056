// How the bytes of a settings file encode its text, and their decoding. The
// user or another program may have saved the file in any common encoding:
// UTF-16 in either byte order, UTF-8 with or without a byte-order mark, or
// the ANSI code page. ANSI text is decoded by a function the caller passes
// in, so that this unit needs no Windows headers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/utf8.h"

namespace kestrune {

enum class TextEncoding { Utf16Le, Utf16Be, Utf8, Ansi };

struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::Ansi;
  std::size_t markSize = 0;  // bytes of the byte-order mark that start the file
};

// The encoding of a file that starts with `bytes`:
// - a byte-order mark names it (UTF-16LE, UTF-16BE, UTF-8);
// - without one, UTF-16LE when the bytes hold more zero bytes at odd offsets
//   than at even ones and at least one per four code units (the high bytes
//   of its ASCII characters: ANSI and UTF-8 text hold no zero bytes);
// - otherwise UTF-8 when the bytes are well-formed UTF-8 with at least one
//   non-ASCII character;
// - anything else is ANSI (ASCII reads the same either way).
// `whole` false: the bytes are only the first part of a longer file, whose
// last line may be cut inside a character; only whole lines are judged.
DetectedEncoding detectEncoding(std::string_view bytes, bool whole = true);

// UTF-16 code units from pairs of bytes in the given order; an odd last
// byte is dropped.
std::u16string decodeUtf16(std::string_view bytes, bool bigEndian);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) to
// UTF-16. Each ill-formed sequence, cut at its first wrong byte, becomes one
// U+FFFD. True when there was none.
bool decodeUtf8(std::string_view bytes, std::u16string& out);
// UTF-16 to UTF-8: encodeUtf8, in base/utf8.h.

using AnsiDecoder = std::u16string (*)(std::string_view bytes);

// The text of a file's bytes in the encoding detected, without its mark.
// `whole` false: only the text up to its last line break is kept.
std::u16string decodeText(std::string_view bytes, AnsiDecoder ansi, bool whole = true);

}  // namespace kestrune
