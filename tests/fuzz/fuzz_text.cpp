// Fuzz target: telling the encoding of a settings file's bytes and decoding
// them, as a damaged or hostile options or positions file would give them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "persist/ini.h"
#include "persist/text_encoding.h"
#include "persist/text_lines.h"
#include "../core/latin1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The UTF-8 decoder gives well-formed UTF-16 whatever it is given, and a
  // text it calls well-formed encodes back to the very same bytes.
  std::u16string utf16;
  const bool wellFormed = kestrune::decodeUtf8(bytes, utf16);
  std::string again;
  if (!kestrune::encodeUtf8(utf16, again)) __builtin_trap();
  if (wellFormed != (again == bytes)) __builtin_trap();
  if (utf16.size() > bytes.size()) __builtin_trap();

  for (const bool whole : {true, false}) {
    const kestrune::DetectedEncoding detected = kestrune::detectEncoding(bytes, whole);
    if (detected.markSize > size) __builtin_trap();
    const std::u16string text = kestrune::decodeText(bytes, &kestrune::latin1::decode, whole);
    const std::size_t body = size - detected.markSize;
    switch (detected.encoding) {
      case kestrune::TextEncoding::Utf16Le:
      case kestrune::TextEncoding::Utf16Be:
        if (text.size() > body / 2) __builtin_trap();
        break;
      case kestrune::TextEncoding::Utf8:
        // Without a mark, UTF-8 is chosen only for well-formed text.
        if (detected.markSize == 0 && whole && (!kestrune::encodeUtf8(text, again) || again != bytes)) __builtin_trap();
        break;
      case kestrune::TextEncoding::Ansi:
        if (whole && text != kestrune::latin1::decode(bytes)) __builtin_trap();
        break;
    }
    if (text.size() > body) __builtin_trap();
    // Of a file's first part only whole lines are kept.
    if (!whole && !text.empty() && text.back() != u'\r' && text.back() != u'\n') __builtin_trap();
    (void)kestrune::IniFile::parse(text).section(u"ml_ex");
  }

  // A file read in pieces gives the encoding and the lines of the whole,
  // wherever the pieces are cut (the first byte picks their size).
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 17;
  kestrune::EncodingScan scan;
  for (std::size_t at = 0; at < size; at += piece) scan.feed(bytes.substr(at, piece));
  const kestrune::DetectedEncoding whole = kestrune::detectEncoding(bytes);
  if (scan.result().encoding != whole.encoding || scan.result().markSize != whole.markSize) __builtin_trap();
  std::vector<std::u16string> lines;
  kestrune::LineDecoder decoder(whole, &kestrune::latin1::decode,
                                [&](std::u16string_view line) { lines.emplace_back(line); });
  for (std::size_t at = 0; at < size; at += piece) decoder.feed(bytes.substr(at, piece));
  decoder.finish();
  if (lines != kestrune::IniFile::parse(kestrune::decodeText(bytes, &kestrune::latin1::decode)).lines())
    __builtin_trap();
  return 0;
}
