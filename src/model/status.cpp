#include "model/status.h"

#include <bit>
#include <charconv>
#include <system_error>

namespace kestrune {

namespace {

// std::to_chars never consults the locale, unlike printf, which would write
// "0,9" under a German C locale.
void appendInt(std::string& out, std::int64_t value, int minDigits = 1) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc{}) return;
  const auto digits = static_cast<int>(end - buf);
  if (digits < minDigits) out.append(static_cast<std::size_t>(minDigits - digits), '0');
  out.append(buf, end);
}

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
  appendInt(out, static_cast<std::int64_t>(tenths / 10));
  out.push_back('.');
  out.push_back(static_cast<char>('0' + tenths % 10));
}

std::string statusLine(const StatusInputs& in) {
  std::string line;
  line.reserve(80);
  if (in.visibleCount != in.fullCount) line.append("Found: ");
  if (in.folderCount > 0) {
    appendInt(line, in.folderCount);
    line.append(in.folderCount == 1 ? " folder, " : " folders, ");
  }
  appendInt(line, in.fileCount);
  if (in.audioOnly && in.videoOnly)
    line.append(" audio/video");
  else if (in.audioOnly)
    line.append(" audio");
  else if (in.videoOnly)
    line.append(" video");
  line.append(in.fileCount == 1 ? " file " : " files ");
  if (in.fileCount > 0) {
    // One "MB" here is 1000 KiB.
    line.append("(");
    appendMegabytes(line, in.totalSizeKiB);
    line.append(" MB)");
  }
  if (in.showLength && in.fileCount > 0 && in.totalLengthSeconds > 0) {
    const std::int64_t total = in.totalLengthSeconds;
    line.append(" [");
    appendInt(line, total / 3600);  // hours are not limited to two digits
    line.append(":");
    appendInt(line, (total / 60) % 60, 2);
    line.append(":");
    appendInt(line, total % 60, 2);
    line.append("]");
  }
  return line;
}

StatusInputs statusInputs(const Pane& pane, const Options& options) {
  StatusInputs in;
  in.fullCount = pane.full.count();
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

}  // namespace kestrune
