// Generator of a sample music library: artist and album folders of small but
// plausible media files, a flat "big" folder for load tests, a few odd names,
// a tag table (tags.txt) for the stand-in host and a statistics table
// (ml_pollix.txt) for the companion. The output depends only on the seed and
// the number of songs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sample {

struct Options {
  std::filesystem::path root;  // the library's folder
  std::size_t songs = 0;       // media files, videos included
  std::uint64_t seed = 1;
  // Songs in the flat "Big Folder"; none given: a quarter of the songs.
  std::optional<std::size_t> big;
};

// What generate() made, besides the root folder itself.
struct Summary {
  std::size_t songs = 0;       // media files
  std::size_t folders = 0;     // every folder below the root
  std::size_t otherFiles = 0;  // every other file: covers, notes, playlists, the tables, the marker
};

// The output folder exists and holds something this program did not make.
class ForeignFolder : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Written first into every library, so that a later run may wipe it.
inline constexpr const char* kMarkerName = ".kestrune-sample";
inline constexpr std::size_t kMaxSongs = 1000000;

// Arguments after the program name:
// <output folder> <number of songs> [--seed N] [--big N].
// Gives nothing and an error message for a bad command line.
std::optional<Options> parseArguments(const std::vector<std::string>& args, std::string& error);

// Makes the library. An existing folder is reused when it is empty and
// emptied first when it holds the marker; otherwise throws ForeignFolder.
// Other failures throw std::system_error or std::filesystem::filesystem_error.
Summary generate(const Options& options);

// The whole program: parses, generates, prints the summary line to `out`.
// Exit codes: 0 done, 1 bad command line or failure, 2 foreign folder.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kestrune::sample
