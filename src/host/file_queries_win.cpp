#include "host/file_queries_win.h"

#include "base/ascii.h"
#include "base/local_time_win.h"

namespace kestrune {

namespace {

// Characters of the answer to the "type" tag: one digit, 0 audio, 1 video.
constexpr std::int32_t kTypeRoom = 2;

}  // namespace

std::u16string FileQueries::type(const std::u16string& path, std::u16string_view extension) {
  std::u16string key(extension);
  for (char16_t& c : key) c = foldAscii(c);
  const auto known = typeByExtension_.find(key);
  if (known != typeByExtension_.end()) return known->second;
  std::u16string answer = tag(path, u"type", kTypeRoom);
  typeByExtension_.emplace(std::move(key), answer);
  return answer;
}

std::unique_ptr<PlayStats> FileQueries::stats(const std::u16string& path, std::uint64_t created) const {
  if (!companion_ || !companion_->queryStats) return nullptr;
  auto stats = std::make_unique<PlayStats>();
  *stats = PlayStats{};
  if (!companion_->queryStats(path.c_str(), stats.get())) return nullptr;
  // The tracker writes local times into the statistics: the creation time
  // standing in for the first play is made local too.
  const std::uint64_t local = localFileTime(created);
  stats->firstPlayed = FileTime32{static_cast<std::uint32_t>(local), static_cast<std::uint32_t>(local >> 32)};
  return stats;
}

}  // namespace kestrune
