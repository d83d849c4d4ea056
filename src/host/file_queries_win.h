// What a worker thread asks about one file: the player's tags, length and
// title, and type (sent messages that the player's thread answers), and the
// companion's play statistics. The type is asked once per extension, since
// the player decides it by the extension and a sent message costs far more
// than listing the file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/host_win.h"
#include "host/pass_through.h"
#include "host/records.h"

namespace kestrune {

class FileQueries {
 public:
  FileQueries() = default;
  // `passes` must outlive the queries; `companion` may be null (no
  // statistics), and the caller keeps its module loaded meanwhile.
  FileQueries(HWND player, PassThroughCount* passes, CompanionApi* companion)
      : player_(player), passes_(passes), companion_(companion) {}

  // One tag as text, at most size - 1 characters (see queryMetadata).
  std::u16string tag(const std::u16string& path, const char16_t* key, std::int32_t size) const {
    return queryMetadata(player_, path, key, size);
  }
  // Play length and formatted title (see queryLengthTitle).
  LengthTitle lengthTitle(const std::u16string& path, std::int32_t size) const {
    return queryLengthTitle(player_, path, size, *passes_);
  }
  // The player's "type" answer for a file with the extension `extension`
  // (its letters A-Z folded for the lookup): asked once per extension.
  std::u16string type(const std::u16string& path, std::u16string_view extension);
  // The companion's statistics of the file, its creation time (UTC) standing
  // in for the first play; null without a companion or without an answer.
  std::unique_ptr<PlayStats> stats(const std::u16string& path, std::uint64_t created) const;
  bool hasCompanion() const { return companion_ != nullptr; }

 private:
  HWND player_ = nullptr;
  PassThroughCount* passes_ = nullptr;
  CompanionApi* companion_ = nullptr;
  std::unordered_map<std::u16string, std::u16string> typeByExtension_;
};

}  // namespace kestrune
