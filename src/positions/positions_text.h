// The positions text file that the positions editor exports and imports for
// backup or transfer: no header, one pair of lines per song, first its key
// and then its parts string, each line ended by CR LF.
//
// The file is written in the ANSI code page whenever every key and parts
// string fits it, as the file has always been, so that older copies of the
// plugin and other readers keep working; a song that the code page cannot
// hold makes the whole file UTF-8 with a byte-order mark instead. A reader
// takes UTF-8 and UTF-16 by their byte-order mark and anything else as ANSI.
// The ANSI conversions are functions the caller passes in, so that this unit
// needs no Windows headers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "persist/text_encoding.h"

namespace kestrune {

// Songs as {key, parts string}, as PositionStore::snapshot gives them.
using PositionSongs = std::vector<std::pair<std::u16string, std::u16string>>;

// The songs of a file's bytes, in file order. Lines end at LF, a CR just
// before it being part of the line end; a line is whole however long it is,
// so a long line never shifts the pairing of the lines after it. Each line
// is cut at its first NUL. A key line without a line after it is dropped.
// A pair is skipped whole when its key or its parts string is longer than
// the store holds (kMaxPositionKeyLength, kMaxPartsLength) or holds a CR,
// which the positions file could not keep on its line.
// `whole` false: the bytes are only the first part of a longer file, whose
// last, unfinished line is not read.
PositionSongs readPositionsText(std::string_view bytes, AnsiDecoder ansi, bool whole = true);

// Converts text to the ANSI code page; false when some character of it has
// no exact form there.
using AnsiEncoder = bool (*)(std::u16string_view text, std::string& out);

enum class PositionsTextEncoding { Ansi, Utf8, Utf16Le };

// How `songs` are written: ANSI when every text fits it; otherwise UTF-8
// with a mark, or UTF-16LE with a mark when some text holds a lone
// surrogate (a file name may), which UTF-8 cannot carry.
PositionsTextEncoding positionsTextEncoding(const PositionSongs& songs, AnsiEncoder ansi);

// The file's bytes for `songs` given in the store's order. They are written
// from the last to the first, as the file has always been. A song whose key
// or parts string holds a line break or a NUL could not be read back as its
// two lines and is left out (neither the positions file nor the editor's
// fields can give one).
std::string writePositionsText(const PositionSongs& songs, AnsiEncoder ansi);

}  // namespace kestrune
