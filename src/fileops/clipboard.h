// File lists on the clipboard, as every Windows program exchanges them: the
// shell's block (a DROPFILES header, then each path ended by a NUL and the
// list by one more NUL), and what a program says it wants done with them
// (the "Preferred DropEffect": copy or move). The block another program put
// there is outside input: it is read within its own bounds, whatever its
// header claims.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

// The header's size, and where its fields lie: the offset of the list (a
// DWORD), a point (two LONGs), whether it is in client coordinates (a
// BOOL) and whether the paths are UTF-16 (a BOOL).
constexpr std::size_t kDropFilesHeader = 20;

// The block of `paths` in UTF-16.
std::string dropFilesBlock(const std::vector<std::u16string>& paths);

using AnsiPathDecoder = std::u16string (*)(std::string_view bytes);

// The paths of a block (UTF-16, or 8-bit in the ANSI code page, which
// `ansi` decodes): every whole path that lies in the block, in order, up to
// the empty one that ends the list or the block's end. At most `limit`
// paths, each of at most kMaxClipboardPath characters (a longer one, and
// an empty block, give none). False when the block is no file list (too
// short, or its list starts outside it).
constexpr std::size_t kMaxClipboardPath = 32767;
bool readDropFiles(std::string_view block, AnsiPathDecoder ansi, std::vector<std::u16string>& paths,
                   std::size_t limit = 1u << 20);

// The drop effects of the "Preferred DropEffect" value.
constexpr std::uint32_t kDropEffectCopy = 1;
constexpr std::uint32_t kDropEffectMove = 2;

}  // namespace kestrune
