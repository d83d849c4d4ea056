// The sample library generator: what it writes matches its summary and its
// two tables, the same seed gives the same library, and it never wipes a
// folder it did not make.
#include "sample/sample.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sample {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own under the temp folder, gone afterwards. Tests
// run as parallel processes, so the name holds the process id.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("kestrune-sample-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

const std::set<std::string> kMediaExtensions = {".mp3", ".flac", ".ogg", ".m4a",
                                                ".wma", ".mp4",  ".avi"};

bool isMedia(const fs::path& p) { return kMediaExtensions.count(p.extension().string()) != 0; }

struct Entry {
  bool folder;
  std::uintmax_t size;
  std::int64_t mtime;  // Unix seconds
  bool operator==(const Entry&) const = default;
};

// Everything below `root`, by '/'-separated relative path.
std::map<std::string, Entry> listing(const fs::path& root) {
  std::map<std::string, Entry> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const auto since = std::chrono::file_clock::to_sys(e.last_write_time()).time_since_epoch();
    out[e.path().lexically_relative(root).generic_string()] = {
        e.is_directory(), e.is_directory() ? 0 : e.file_size(),
        std::chrono::duration_cast<std::chrono::seconds>(since).count()};
  }
  return out;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (const char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

template <typename T>
bool number(const std::string& s, T& value) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string fromBackslashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

Summary make(const fs::path& root, std::size_t songs, std::uint64_t seed = 1) {
  return generate({root, songs, seed, std::nullopt});
}

TEST(Sample, SummaryMatchesWhatIsOnDisk) {
  const std::size_t sizes[] = {0, 1, 4, 10, 57, 300};
  for (const std::size_t songs : sizes) {
    SCOPED_TRACE(songs);
    TempDir dir;
    const fs::path root = dir / "lib";
    const Summary s = make(root, songs);
    std::size_t media = 0, folders = 0, others = 0, inBig = 0;
    for (const auto& [path, e] : listing(root)) {
      if (e.folder) {
        ++folders;
      } else if (isMedia(path)) {
        ++media;
        if (path.rfind("Big Folder/", 0) == 0) ++inBig;
      } else {
        ++others;
      }
    }
    EXPECT_EQ(media, songs);
    EXPECT_EQ(s.songs, songs);
    EXPECT_EQ(s.folders, folders);
    EXPECT_EQ(s.otherFiles, others);
    EXPECT_EQ(inBig, songs / 4);
    EXPECT_TRUE(fs::is_regular_file(root / kMarkerName));
  }
}

TEST(Sample, BigFolderOfAGivenSize) {
  const std::pair<std::size_t, std::size_t> cases[] = {{10, 0}, {10, 10}, {50, 2000 / 100}};
  for (const auto& [songs, big] : cases) {
    TempDir dir;
    Options o{dir / "lib", songs, 1, big};
    const Summary s = generate(o);
    EXPECT_EQ(s.songs, songs);
    std::size_t inBig = 0;
    for (const auto& [path, e] : listing(dir / "lib"))
      if (!e.folder && isMedia(path) && path.rfind("Big Folder/", 0) == 0) ++inBig;
    EXPECT_EQ(inBig, big) << songs << " " << big;
  }
}

TEST(Sample, TagTableHasOneRowOfNineFieldsPerMediaFile) {
  TempDir dir;
  const fs::path root = dir / "lib";
  make(root, 120);
  std::set<std::string> onDisk;
  for (const auto& [path, e] : listing(root))
    if (!e.folder && isMedia(path)) onDisk.insert(path);

  const std::string text = readAll(root / "tags.txt");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(text.find('\r'), std::string::npos);
  std::set<std::string> listed;
  for (const std::string& line : lines(text)) {
    SCOPED_TRACE(line);
    const auto f = fields(line);
    ASSERT_EQ(f.size(), 9U);
    EXPECT_EQ(f[0].find('/'), std::string::npos);  // Windows separators
    EXPECT_TRUE(listed.insert(fromBackslashes(f[0])).second);
    for (const int i : {1, 2, 3, 5}) EXPECT_FALSE(f[static_cast<std::size_t>(i)].empty());
    int year = 0, track = -1, seconds = 0, bitrate = 0;
    EXPECT_TRUE(number(f[4], year) && year >= 1960 && year <= 2025);
    EXPECT_TRUE(number(f[6], track) && track >= 0);
    EXPECT_TRUE(number(f[7], seconds) && seconds > 0);
    EXPECT_TRUE(number(f[8], bitrate) && bitrate > 0);
  }
  EXPECT_EQ(listed, onDisk);
}

TEST(Sample, StatisticsTableNamesFilesUnderTheRootToken) {
  TempDir dir;
  const fs::path root = dir / "lib";
  make(root, 120);
  std::size_t rows = 0;
  for (const std::string& line : lines(readAll(root / "ml_pollix.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    ++rows;
    const auto f = fields(line);
    ASSERT_EQ(f.size(), 6U);
    std::int32_t count = 0, rating = 0, length = 0;
    std::uint64_t last = 0, first = 0;
    ASSERT_TRUE(number(f[0], count) && number(f[1], rating) && number(f[2], length) &&
                number(f[3], last) && number(f[4], first));
    EXPECT_LE(rating, 5);
    EXPECT_GE(last, first);
    EXPECT_EQ(count == 0, first == 0);  // a song never played has no play times
    ASSERT_EQ(f[5].rfind("{root}\\", 0), 0U);
    const fs::path song = root / fromBackslashes(f[5].substr(7));
    EXPECT_TRUE(fs::is_regular_file(song));
    EXPECT_TRUE(isMedia(song));
  }
  EXPECT_GT(rows, 0U);
  EXPECT_LT(rows, 120U);  // some songs have no statistics
}

TEST(Sample, SameSeedGivesTheSameLibrary) {
  TempDir dir;
  make(dir / "a", 200, 5);
  make(dir / "b", 200, 5);
  make(dir / "c", 200, 6);
  const auto a = listing(dir / "a");
  ASSERT_EQ(a, listing(dir / "b"));  // names, sizes and times
  // Times are fixed, not the time of the run: none later than 2025-06-01.
  for (const auto& [path, e] : a) EXPECT_LE(e.mtime, 1748736000) << path;
  for (const auto& [path, e] : a)
    if (!e.folder) {
      EXPECT_EQ(readAll(dir / "a" / path), readAll(dir / "b" / path)) << path;
    }
  EXPECT_NE(readAll(dir / "a" / "tags.txt"), readAll(dir / "c" / "tags.txt"));
}

TEST(Sample, RerunReplacesItsOwnLibrary) {
  TempDir dir;
  const fs::path root = dir / "lib";
  make(root, 60);
  std::ofstream(root / "stray.txt") << "left by a user";
  fs::create_directories(root / "Björk" / "Extra" / "Deep");
  make(root, 20);
  make(dir / "fresh", 20);
  EXPECT_EQ(listing(root), listing(dir / "fresh"));
}

TEST(Sample, AcceptsAnEmptyFolder) {
  TempDir dir;
  fs::create_directories(dir / "lib");
  EXPECT_EQ(make(dir / "lib", 8).songs, 8U);
}

TEST(Sample, RefusesToWipeAFolderItDidNotMake) {
  struct Case {
    const char* what;
    void (*setUp)(const fs::path& root);
  };
  const Case cases[] = {
      {"a folder with a file",
       [](const fs::path& root) {
         fs::create_directories(root);
         std::ofstream(root / "thesis.doc") << "precious";
       }},
      {"a folder with only a subfolder",
       [](const fs::path& root) { fs::create_directories(root / "Photos"); }},
      {"a marker that is a folder",
       [](const fs::path& root) {
         fs::create_directories(root / kMarkerName);
         std::ofstream(root / "thesis.doc") << "precious";
       }},
      {"a file in the way", [](const fs::path& root) { std::ofstream(root) << "precious"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path root = dir / "lib";
    c.setUp(root);
    const auto before = listing(dir.path());
    EXPECT_THROW(make(root, 10), ForeignFolder);
    std::ostringstream out, err;
    EXPECT_EQ(run({root.string(), "10"}, out, err), 2);
    EXPECT_TRUE(out.str().empty());
    EXPECT_FALSE(err.str().empty());
    EXPECT_EQ(listing(dir.path()), before);
  }
}

TEST(Sample, HasTheOddNamesAndFilesALibraryNeeds) {
  TempDir dir;
  const fs::path root = dir / "lib";
  make(root, 300);  // the demo's size
  const auto all = listing(root);
  std::set<std::string> extensions;
  std::size_t longest = 0, emptyFolders = 0, deepest = 0;
  bool nonAscii = false, fourByteUtf8 = false, cyrillic = false, cjk = false, digitFirst = false,
       spaces = false;
  std::set<std::string> others;
  std::map<std::string, std::set<std::string>> foldedPerFolder;
  for (const auto& [path, e] : all) {
    SCOPED_TRACE(path);
    const fs::path p(path);
    const std::string name = p.filename().string();
    for (const unsigned char c : name) {
      nonAscii |= c >= 0x80;
      fourByteUtf8 |= c >= 0xF0;
      EXPECT_EQ(std::string_view("<>:\"\\|?*").find(static_cast<char>(c)), std::string_view::npos);
      EXPECT_GE(c, 0x20);
    }
    EXPECT_NE(name.back(), '.');
    EXPECT_NE(name.back(), ' ');
    cyrillic |= name.find("Кино") != std::string::npos;
    cjk |= name.find("坂本龍一") != std::string::npos;
    digitFirst |= name[0] >= '0' && name[0] <= '9';
    spaces |= name.find(' ') != std::string::npos;
    longest = std::max(longest, name.size());
    deepest =
        std::max<std::size_t>(deepest, static_cast<std::size_t>(std::distance(p.begin(), p.end())));
    // Windows folds case: no two names in a folder may differ only in it.
    std::string folded = name;
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    EXPECT_TRUE(foldedPerFolder[p.parent_path().string()].insert(folded).second);
    if (e.folder) {
      emptyFolders += fs::is_empty(root / path);
    } else if (isMedia(p)) {
      extensions.insert(p.extension().string());
      EXPECT_GE(e.size, 100U);
      EXPECT_LE(e.size, 2048U);
    } else {
      others.insert(name);
    }
  }
  EXPECT_EQ(extensions, kMediaExtensions);
  EXPECT_TRUE(nonAscii && fourByteUtf8 && cyrillic && cjk && digitFirst && spaces);
  EXPECT_GE(longest, 190U);
  EXPECT_LE(longest, 255U);  // a Linux name limit, in bytes
  EXPECT_GE(emptyFolders, 2U);
  EXPECT_GE(deepest, 4U);  // artist / album / disc / song
  for (const char* name : {"cover.jpg", "notes.txt", "playlist.m3u", "tags.txt", "ml_pollix.txt"})
    EXPECT_TRUE(others.count(name)) << name;

  // The formats are recognisable by their first bytes.
  const std::map<std::string, std::string> magic = {
      {".mp3", "ID3"},  {".flac", "fLaC"},        {".ogg", "OggS"},   {".wma", "\x30\x26\xB2\x75"},
      {".avi", "RIFF"}, {".jpg", "\xFF\xD8\xFF"}, {".m3u", "#EXTM3U"}};
  std::set<std::string> checked;
  for (const auto& [path, e] : all) {
    const std::string ext = fs::path(path).extension().string();
    const auto m = magic.find(ext);
    if (e.folder || m == magic.end() || !checked.insert(ext).second) continue;
    EXPECT_EQ(readAll(root / path).rfind(m->second, 0), 0U) << path;
  }
  EXPECT_EQ(checked.size(), magic.size());
}

TEST(Sample, ParsesItsCommandLine) {
  struct Good {
    std::vector<std::string> args;
    std::size_t songs;
    std::uint64_t seed;
  };
  const Good good[] = {
      {{"out", "10"}, 10, 1},
      {{"out", "10", "--big", "10"}, 10, 1},
      {{"out", "0"}, 0, 1},
      {{"out", "100000", "--seed", "7"}, 100000, 7},
      {{"--seed=18446744073709551615", "out", "3"}, 3, 18446744073709551615ULL},
  };
  for (const Good& g : good) {
    std::string error;
    const auto o = parseArguments(g.args, error);
    ASSERT_TRUE(o) << g.args[0] << " " << error;
    EXPECT_EQ(o->root, fs::path("out"));
    EXPECT_EQ(o->songs, g.songs);
    EXPECT_EQ(o->seed, g.seed);
  }
  const std::vector<std::string> bad[] = {
      {},
      {"out"},
      {"out", "ten"},
      {"out", "-1"},
      {"out", "+5"},
      {"out", "10", "extra"},
      {"out", "1000001"},
      {"out", "99999999999999999999999"},
      {"out", "10", "--seed"},
      {"out", "10", "--seed", "x"},
      {"out", "10", "--seed=18446744073709551616"},
      {"out", "10", "--seed", "1", "--seed", "2"},
      {"out", "10", "--bogus"},
      {"", "10"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parseArguments(args, error)) << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(error.empty());
    std::ostringstream out, err;
    EXPECT_EQ(run(args, out, err), 1);
    EXPECT_FALSE(err.str().empty());
  }
}

TEST(Sample, RunPrintsTheSummaryLine) {
  TempDir dir;
  std::ostringstream out, err;
  ASSERT_EQ(run({(dir / "lib").string(), "12", "--seed", "3"}, out, err), 0) << err.str();
  const Summary s = make(dir / "again", 12, 3);
  EXPECT_EQ(out.str(), std::to_string(s.songs) + " songs, " + std::to_string(s.folders) +
                           " folders, " + std::to_string(s.otherFiles) + " other files\n");
  EXPECT_TRUE(err.str().empty());
}

}  // namespace
}  // namespace kestrune::sample
