// The options file's keys: reading the Options record from the section
// `ml_ex` and the keys a save writes, in their order.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "persist/ini.h"
#include "persist/options.h"

namespace kestrune {

constexpr std::u16string_view kIniSection = u"ml_ex";
constexpr std::u16string_view kOptionsFileName = u"ml_kestrune_options.ini";
constexpr std::u16string_view kPositionsFileName = u"ml_kestrune_parts.ini";

using IniValues = std::vector<std::pair<std::u16string, std::u16string>>;

// How much of a mapped path is read: a long path's worth, so that a path too
// long for a pane is seen whole (and refused) rather than cut into another.
constexpr std::size_t kMaxMappedPathRead = 32767;

// Every key with its default when missing; flags are on when not 0. A
// `numofm` above 32 takes the first 32 folders, a negative one none. An
// absolute mapped path without its final "\" gets it (mappedFolderRoot); any
// other path is kept as it stands, so that a save writes it back unchanged.
Options readOptions(const IniSection& section);

// The folder a mapped path names, ending in "\" (added when a hand-edited
// file left it out), when it is absolute (a drive letter, ":" and "\", or
// "\\server\share\") and fits a pane's folder of 259 characters; nothing
// otherwise. A relative path would resolve against the player's current
// folder, which is no folder the user chose.
std::optional<std::u16string> mappedFolderRoot(std::u16string_view path);

// The keys a save writes, in order: the widths only when they changed, the
// mapped folders only when they changed.
IniValues optionValues(const Options& options);

// "<folder>\<name>", or empty when the folder is empty or the result would
// not fit a full path of 259 characters.
std::u16string fileInFolder(std::u16string_view folder, std::u16string_view name);

}  // namespace kestrune
