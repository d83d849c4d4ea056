// The positions file's section `ml_ex`: "total", then "song%dpath" and
// "song%dparts" numbered from 0.
#pragma once

#include <string>
#include <string_view>

#include "persist/ini.h"
#include "persist/options_file.h"
#include "positions/positions.h"

namespace kestrune {

// Fills the store from the file's section in one pass over its lines, as
// reads of "total" and of each numbered key would: every song numbered
// below "total" that the section holds, in number order, whatever the gaps
// between the numbers. A "total" larger than the songs the section holds
// costs no more than the numbered keys that are there.
void readPositions(const IniFile& file, PositionStore& store);
// The keys a save writes: total, then every song in the store's order.
IniValues positionValues(const PositionStore& store);

// The whole positions file after a save of `songs` (in the store's order)
// over the file whose text was `old`, as UTF-16LE bytes with a byte-order
// mark: the very bytes that IniFile::parse(old), write of positionValues and
// serialize give, so every line the save does not write stays as it was.
// Built in one pass over the old text into one buffer, without a string
// per line or per key. Throws std::bad_alloc when memory runs out.
std::string positionsFileBytes(std::u16string_view old, const PositionStore::SongViews& songs);

}  // namespace kestrune
