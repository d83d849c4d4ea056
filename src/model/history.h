// The folders a pane showed, in the order it showed them, and where in them
// it is now: back and forward walk them as a browser's buttons do. Opening
// a folder drops the folders ahead; a folder found gone on the way is taken
// out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrune {

struct FolderHistory {
  // The oldest folders go once there are more.
  static constexpr std::size_t kMaxFolders = 100;
  std::vector<std::u16string> folders;
  std::size_t at = 0;  // the folder shown, while there are any
  // The folder at `at` was opened by typing its path: a path box opens each
  // folder its text names on the way, and only the last of them counts.
  bool typed = false;
  // Changes with every change of the folders or of `at`, so that an answer
  // about them that comes late can tell whether it still fits.
  std::uint32_t revision = 0;
};

// The pane now shows `folder`. Unless it is the folder the history is at
// already, it comes after that one, and the folders that were ahead go; a
// folder opened by typing (`typed`) takes the place of one opened by
// typing before it.
void visitFolder(FolderHistory& history, const std::u16string& folder, bool typed = false);

// How many folders a step back (or forward) from `from` may land on: the
// k-th nearest is at from - k (from + k); none at an end.
std::size_t stepCount(const FolderHistory& history, std::size_t from, bool back);

// A step from `from` looked at its candidates in order: the first `gone` of
// them are not there any more and leave the history; when `found`, the one
// after them is where the history is now, else it stays at its folder.
void settleStep(FolderHistory& history, std::size_t from, bool back, std::size_t gone, bool found);

}  // namespace kestrune
