// The positions text file that the positions editor exports and imports for
// backup or transfer: no header, one pair of lines per song, first its key
// and then its parts string, each line ended by CR LF.
//
// The file is written in the ANSI code page whenever every key and parts
// string fits it, as the file has always been, so that older copies of the
// plugin and other readers keep working; a song that the code page cannot
// hold makes the whole file UTF-8 with a byte-order mark instead. A reader
// takes the encoding as the settings files do (persist/text_encoding.h).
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

// The largest file an import reads; a larger one is refused whole. Its text
// and its songs fit a 32-bit process several times over.
constexpr std::size_t kMaxPositionsTextBytes = std::size_t{64} << 20;

// What a song takes in the positions file, which is saved as UTF-16: its
// key and parts string and their numbered names ("song123path="), line
// ends and a little to spare.
std::size_t savedSongBytes(std::u16string_view key, std::u16string_view parts);
std::size_t savedSongsBytes(const PositionSongs& songs);
// No bound on what the songs of an import may take in the positions file:
// the file is read back whole at any size.
constexpr std::size_t kAnyPositionsBytes = static_cast<std::size_t>(-1);

enum class PositionsTextRead {
  Read,
  NotPositions,  // a NUL character, or no pair with a parts string
  TooMany,       // more songs than `room` holds
};

// The songs of a whole file's bytes, in file order, into `songs` (left
// empty unless Read). The encoding is found as the settings files' is: a
// byte-order mark, UTF-16LE by its zero bytes, valid UTF-8, else ANSI.
// Lines end at LF, a CR just before it being part of the line end; a line is
// whole however long it is, so a long line never shifts the pairing of the
// lines after it. A key line without a line after it is dropped. Every pair
// whose first line can be a key (isKeyText) is taken with its second line as
// it stands, whatever that holds: an empty line, or text typed by hand that
// is no parts string, is what the store held when it was exported. A pair
// is skipped whole when its key or parts string is longer than the store
// holds (kMaxPositionKeyLength, kMaxPartsLength) or holds a CR, which the
// positions file could not keep on its line. A file in which no pair's
// second line is a parts string (isPartsString), and text that holds a NUL
// character, is no positions file. `room`: the most that the songs taken
// may take in the positions file (savedSongBytes).
PositionsTextRead readPositionsText(std::string_view bytes, AnsiDecoder ansi, PositionSongs& songs,
                                    std::size_t room = kAnyPositionsBytes);

// True when `line` reads as a parts string: its first field is a number.
bool isPartsString(std::u16string_view line);

// True when `text` can be a song's key, a path without its first three
// characters: it holds no character that no Windows path holds (one below
// 32, a control character, or one of " * < > ? |). The empty key, of a drive's root, is
// one. A parts string whose pairing a stray line shifted onto a key line is
// mostly not ("60|Intro").
bool isKeyText(std::u16string_view text);

// Converts text to the ANSI code page; false when some character of it has
// no exact form there.
using AnsiEncoder = bool (*)(std::u16string_view text, std::string& out);

enum class PositionsTextEncoding { Ansi, Utf8, Utf16Le };

// How `songs` are written: ANSI when every text fits it and the file reads
// back as ANSI (ANSI bytes that start like a byte-order mark, or that form
// valid UTF-8, would not); otherwise UTF-8 with a mark, or UTF-16LE with a
// mark when some text holds a lone surrogate (a file name may), which
// UTF-8 cannot carry.
PositionsTextEncoding positionsTextEncoding(const PositionSongs& songs, AnsiEncoder ansi);

// The file's bytes for `songs` given in the store's order. They are written
// from the last to the first, as the file has always been. A song whose key
// or parts string holds a line break or a NUL could not be read back as its
// two lines and is left out (neither the positions file nor the editor's
// fields can give one). A song whose parts string is none (empty, or text
// typed in the editor that starts with no time) is written as it stands,
// and an import takes it back.
std::string writePositionsText(const PositionSongs& songs, AnsiEncoder ansi);

}  // namespace kestrune
