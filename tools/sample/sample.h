// Generator of a sample music library: artist and album folders of plausible
// media files, a flat "big" folder for load tests, a few odd names, a tag
// table (tags.txt) for the stand-in host and a statistics table
// (ml_pollix.txt) for the companion. The output depends only on the seed and
// the number of songs.
//
// Each media file starts with a real header of its format and has the size
// its bit rate and length give (a few MB), written as a sparse file: the
// header is written and the file then extended, so a library of thousands
// of songs takes almost no disk and no time. On request it also writes song
// positions for some of the album songs into a positions file of the plugin.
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
  // When set: the plugin's positions file to write (replaced whole), and
  // the library's folder as the player sees it (e.g. "Z:\\lib"), whose
  // paths, less their first three characters, are the songs' keys there.
  std::filesystem::path positionsFile;
  std::string windowsRoot;
};

// The size of a media file of this bit rate (kbit/s) and length (seconds):
// what the stream itself takes, and never less than the file's header.
std::int64_t mediaSize(int bitrate, int seconds, std::size_t header);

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
// <output folder> <number of songs> [--seed N] [--big N]
// [--positions FILE --windows-root PATH] (the last two go together).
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
