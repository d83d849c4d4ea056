#include "model/status.h"

#include "base/numbers.h"
#include "base/texts.h"
#include "resources/resource_ids.h"

#include "base/limits.h"

#include <bit>

namespace kestrune {

namespace {

constexpr StatusText kLoadingText{IDS_LOADING};
constexpr StatusText kDotNameText{IDS_DOT_NAME};
constexpr StatusText kNameEndText{IDS_NAME_END};
constexpr StatusText kNameControlText{IDS_NAME_CONTROL};
constexpr StatusText kNameTooLongText{IDS_NAME_TOO_LONG};
constexpr StatusText kPositionSeparatorText{IDS_POSITION_SEPARATOR};
constexpr StatusText kPositionNoRoomText{IDS_POSITION_NO_ROOM};
constexpr StatusText kPathNotWholeText{IDS_PATH_NOT_WHOLE};
constexpr StatusText kPathTooLongText{IDS_PATH_TOO_LONG};
constexpr StatusText kPathCheckingText{IDS_PATH_CHECKING};
constexpr StatusText kPathUnreachableText{IDS_PATH_UNREACHABLE};
constexpr char16_t kForbiddenInNames[] = u"\\/:*?\"<>|";

}  // namespace

// Integer arithmetic on the quotient's binary value rather than to_chars of
// the double, whose digit tables (about 180 KiB) would be a fifth of the
// DLL. The quotient is exactly m * 2^e with a 53-bit whole m; ten times it,
// rounded to a whole number with ties to even, holds the digits that "%.1f"
// prints, the last one after the point.
void appendMegabytes(std::string& out, std::int64_t kib) {
  const double mb = static_cast<double>(kib) / 1000.0;
  const auto bits = std::bit_cast<std::uint64_t>(mb);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
  int e = -1074;  // zero, whose m is 0 too; no other quotient is subnormal
  if (biased != 0) {
    m |= std::uint64_t{1} << 52;
    e = biased - 1075;
  }
  // |mb| <= 2^63 / 1000 < 2^54, so e <= 1 and 10 * m * 2^e < 2^58.
  const std::uint64_t tenM = m * 10;
  std::uint64_t tenths = 0;
  if (e >= 0) {
    tenths = tenM << e;
  } else if (e > -64) {
    const int shift = -e;
    tenths = tenM >> shift;
    const std::uint64_t rest = tenM & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (tenths & 1) != 0)) ++tenths;
  }  // else ten times the quotient is below 2^57 * 2^-64, far under a half: 0
  if (negative) out.push_back('-');  // as printf: "-0.0" for a small negative
  appendDecimal(out, static_cast<std::int64_t>(tenths / 10));
  out.push_back('.');
  out.push_back(static_cast<char>('0' + tenths % 10));
}

std::string statusLine(const StatusInputs& in) {
  std::string line;
  line.reserve(80);
  if (in.listingCut) {
    line = formatUtf8(IDS_LISTING_CUT, {groupedText(in.fullCount)});
  }
  if (in.visibleCount != in.fullCount) line.append(StatusText{IDS_TOTALS_FOUND});
  if (in.folderCount > 0) {
    appendDecimal(line, in.folderCount);
    line.append(in.folderCount == 1 ? StatusText{IDS_TOTALS_FOLDER} : StatusText{IDS_TOTALS_FOLDERS});
  }
  appendDecimal(line, in.fileCount);
  if (in.audioOnly && in.videoOnly)
    line.append(StatusText{IDS_TOTALS_AUDIO_VIDEO});
  else if (in.audioOnly)
    line.append(StatusText{IDS_TOTALS_AUDIO});
  else if (in.videoOnly)
    line.append(StatusText{IDS_TOTALS_VIDEO});
  line.append(in.fileCount == 1 ? StatusText{IDS_TOTALS_FILE} : StatusText{IDS_TOTALS_FILES});
  if (in.fileCount > 0) {
    // One "MB" here is 1000 KiB.
    line.append("(");
    appendMegabytes(line, in.totalSizeKiB);
    line.append(StatusText{IDS_TOTALS_MB});
  }
  if (in.showLength && in.fileCount > 0 && in.totalLengthSeconds > 0) {
    const std::int64_t total = in.totalLengthSeconds;
    line.append(" [");
    appendDecimal(line, total / 3600);  // hours are not limited to two digits
    line.append(":");
    appendDecimal(line, (total / 60) % 60, 2);
    line.append(":");
    appendDecimal(line, total % 60, 2);
    line.append("]");
  }
  return line;
}

StatusInputs statusInputs(const Pane& pane, const Options& options) {
  StatusInputs in;
  in.fullCount = pane.full.count();
  in.listingCut = pane.listingCut;
  in.visibleCount = pane.visible.count();
  in.folderCount = pane.folderCount;
  in.fileCount = pane.fileCount;
  in.totalSizeKiB = pane.totalSizeKiB;
  in.totalLengthSeconds = pane.totalLengthSeconds;
  in.audioOnly = options.audioOnly != 0;
  in.videoOnly = options.videoOnly != 0;
  in.showLength = options.showLength != 0;
  return in;
}

std::string loadingText(std::int64_t listed) {
  if (listed <= 0) return kLoadingText;
  return formatUtf8(listed == 1 ? IDS_LOADED_ITEM : IDS_LOADED_ITEMS, {groupedText(listed)});
}

std::string refusedNameText(std::u16string_view name) {
  if (name == u"." || name == u"..") return kDotNameText;
  std::string bad;
  bool control = false;
  for (char16_t c : name) {
    if (c < 0x20) control = true;
    for (const char16_t* f = kForbiddenInNames; *f; ++f)
      if (c == *f && bad.find(static_cast<char>(c)) == std::string::npos) bad.push_back(static_cast<char>(c));
  }
  if (!bad.empty()) {
    // "A name cannot contain : * or ?": each character told once, in the order typed.
    std::u16string list(1, static_cast<char16_t>(bad[0]));
    for (std::size_t i = 1; i < bad.size(); ++i)
      list = formatText(i + 1 == bad.size() ? IDS_LIST_OR : IDS_LIST_AND, {list, std::u16string(1, static_cast<char16_t>(bad[i]))});
    return formatUtf8(IDS_NAME_CHARACTERS, {list});
  }
  if (control) return kNameControlText;
  if (!name.empty() && (name.back() == u'.' || name.back() == u' ')) return kNameEndText;
  return kNameTooLongText;
}

std::string mappedPathRefusal(std::u16string_view path) {
  auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  bool whole = path.size() >= 3 && letter(path[0]) && path[1] == u':' && path[2] == u'\\';
  if (!whole && path.size() > 2 && path[0] == u'\\' && path[1] == u'\\') {
    // \\server\share\ : a server and a share, each a name of its own.
    const std::size_t server = path.find(u'\\', 2);
    const std::size_t share = server == std::u16string_view::npos ? server : path.find(u'\\', server + 1);
    whole = server != std::u16string_view::npos && server > 2 && share != std::u16string_view::npos &&
            share > server + 1;
  }
  if (!whole) return kPathNotWholeText;
  if (path.size() > kMaxPath) return kPathTooLongText;
  return {};
}

std::string mappedPathCheckingText() { return kPathCheckingText; }
std::string mappedPathUnreachableText() { return kPathUnreachableText; }

std::string refusedPositionText(std::u16string_view name) {
  return name.find(u'|') != std::u16string_view::npos ? kPositionSeparatorText : kPositionNoRoomText;
}

}  // namespace kestrune
