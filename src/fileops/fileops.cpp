#include "fileops/fileops.h"

#include <algorithm>
#include <limits>

#include "base/ascii.h"
#include "base/numbers.h"
#include "positions/positions.h"

namespace kestrune {

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::size_t lastSeparator(std::u16string_view path) {
  for (std::size_t i = path.size(); i-- > 0;)
    if (isSeparator(path[i])) return i;
  return std::u16string_view::npos;
}

bool isLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

RowChoice qualifyingRows(const EntryList& visible, std::int32_t dropTargetRow,
                         const std::function<bool(std::int32_t row)>& selected) {
  RowChoice choice;
  for (std::int32_t row = 0; row < visible.count(); ++row) {
    if (!selected(row)) continue;
    const FileEntry* e = visible.at(row);
    const bool takes = row != dropTargetRow && e->kind != EntryKind::Parent && !e->isPosition();
    (takes ? choice.rows : choice.deselect).push_back(row);
  }
  return choice;
}

std::u16string jobDestination(std::u16string_view destination) {
  if (!destination.empty() && isSeparator(destination.back())) destination.remove_suffix(1);
  return std::u16string(destination);
}

std::u16string shellDestination(std::u16string_view jobDestination) {
  std::u16string out(jobDestination);
  if (out.size() == 2 && isLetter(out[0]) && out[1] == u':') out.push_back(u'\\');
  return out;
}

std::u16string landingPath(std::u16string_view destination, std::u16string_view source) {
  const std::size_t cut = lastSeparator(source);
  std::u16string out(destination);
  if (cut == std::u16string_view::npos) {
    out.push_back(u'\\');
    out.append(source);
  } else {
    out.append(source.substr(cut));
  }
  return out;
}

bool alreadyInFolder(std::u16string_view source, std::u16string_view destination) {
  const std::size_t cut = lastSeparator(source);
  if (cut == std::u16string_view::npos) return false;
  std::u16string_view parent = source.substr(0, cut);
  // The parent of "D:\a.mp3" is the root "D:", as the job keeps a root.
  if (!destination.empty() && isSeparator(destination.back())) destination.remove_suffix(1);
  return equalsFolded(parent, destination);
}

PositionTransfer positionTransfer(EntryKind kind, std::u16string_view source, std::u16string_view destination,
                                  bool copy) {
  PositionTransfer t;
  t.oldKey = positionKey(source);
  t.newKey = positionKey(landingPath(destination, source));
  t.tree = kind == EntryKind::Folder;
  t.copy = copy;
  return t;
}

std::vector<int> movingTextPanes(bool copy, bool twoLists) {
  if (twoLists) return {0, 1};
  if (copy) return {};
  return {0};
}

bool refreshAfterMoveCopy(bool copy, bool twoLists, bool sourcePaneUnchanged) {
  if (twoLists) return true;
  return !copy && sourcePaneUnchanged;
}

std::vector<OtherCopy> otherDriveCopies(std::u16string_view path, const std::vector<std::u16string>& roots) {
  std::vector<OtherCopy> out;
  const std::u16string key = positionKey(path);
  if (key.empty()) return out;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const std::u16string& root = roots[i];
    if (root.size() != 3 || root[1] != u':' || !isSeparator(root[2])) continue;
    if (foldAscii(root[0]) == foldAscii(path[0])) continue;
    out.push_back({i, root + key});
  }
  return out;
}

bool unreachableByPlainPath(std::u16string_view path) {
  if (path.empty()) return false;
  const std::size_t cut = lastSeparator(path);
  const std::u16string_view name = cut == std::u16string_view::npos ? path : path.substr(cut + 1);
  // "." and ".." are no names of items; a root ("D:\") has no last part.
  if (name.empty() || name == u"." || name == u"..") return false;
  return name.back() == u'.' || name.back() == u' ';
}

namespace {
constexpr std::uintptr_t kEndCopy = 2, kEndGone = 4, kEndShift = 3;
constexpr std::int32_t kMaxPackedDone = static_cast<std::int32_t>(
    std::min<std::uintptr_t>(std::numeric_limits<std::uintptr_t>::max() >> kEndShift,
                             static_cast<std::uintptr_t>(std::numeric_limits<std::int32_t>::max())));
}  // namespace

std::uintptr_t packMoveCopyEnd(const MoveCopyEnd& end) {
  const std::int32_t done = std::clamp<std::int32_t>(end.done, 0, kMaxPackedDone);
  return static_cast<std::uintptr_t>(end.pane & 1) | (end.copy ? kEndCopy : 0) | (end.destinationGone ? kEndGone : 0) |
         (static_cast<std::uintptr_t>(done) << kEndShift);
}

MoveCopyEnd unpackMoveCopyEnd(std::uintptr_t packed) {
  MoveCopyEnd end;
  end.pane = static_cast<int>(packed & 1);
  end.copy = (packed & kEndCopy) != 0;
  end.destinationGone = (packed & kEndGone) != 0;
  end.done = static_cast<std::int32_t>(packed >> kEndShift);
  return end;
}

std::string unreachableNotice(std::int32_t count) {
  std::string out;
  appendDecimal(out, count);
  out += count == 1 ? " item was left alone" : " items were left alone";
  out += count == 1 ? ": its name ends in a dot or a blank" : ": their names end in a dot or a blank";
  return out;
}

std::string destinationGoneNotice(bool copy, std::int32_t done) {
  std::string out = "The destination folder does not exist";
  if (done == 0) return out + (copy ? ": nothing was copied" : ": nothing was moved");
  return out + (copy ? " any more: the rest was not copied" : " any more: the rest was not moved");
}

int resumeMilliseconds(int position) {
  if (position < 0) return 500;
  if (position > std::numeric_limits<int>::max() - 500) return std::numeric_limits<int>::max();
  return position + 500;
}

}  // namespace kestrune
