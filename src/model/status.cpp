#include "model/status.h"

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

// One decimal, rounded as "%.1f" rounds: exactly, on the binary value of the
// double, ties to even.
void appendOneDecimal(std::string& out, double value) {
  char buf[400];  // enough for any finite double in fixed notation
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
  if (ec != std::errc{}) return;
  out.append(buf, end);
}

}  // namespace

std::string statusLine(const StatusInputs& in) {
  std::string line;
  line.reserve(80);
  if (in.visibleCount != in.fullCount) line.append("Found: ");
  if (in.folderCount > 0) {
    appendInt(line, in.folderCount);
    line.append(in.folderCount == 1 ? " folder, " : " folders, ");
  }
  appendInt(line, in.fileCount);
  if (in.onlysongs && in.onlyvids)
    line.append(" audio/video");
  else if (in.onlysongs)
    line.append(" audio");
  else if (in.onlyvids)
    line.append(" video");
  line.append(in.fileCount == 1 ? " file " : " files ");
  if (in.fileCount > 0) {
    // One "MB" here is 1000 KiB.
    line.append("(");
    appendOneDecimal(line, static_cast<double>(in.totalSizeKiB) / 1000.0);
    line.append(" MB)");
  }
  if (in.showlength && in.fileCount > 0 && in.totalLengthSeconds > 0) {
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
  in.onlysongs = options.onlysongs != 0;
  in.onlyvids = options.onlyvids != 0;
  in.showlength = options.showlength != 0;
  return in;
}

}  // namespace kestrune
