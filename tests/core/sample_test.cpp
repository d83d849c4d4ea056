// The sample library generator: what it writes matches its summary and its
// two tables, the same seed gives the same library, and it never wipes a
// folder it did not make.
#include "sample/sample.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
  // Must be built inside a running test, as current_test_info() is null outside one. Test name and
  // process id give a single path per test, so a second TempDir in the same test empties the first
  // one's folder: make it only when the first one's content is no longer needed.
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            ("kestrune-sample-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // A killed run may have left a folder behind, and process ids come round again.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // A copy would remove the folder at its own end, while the first object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Matched exactly, with the dot and in lower case. It is also the full set that a library of 300
// songs must contain, so an extension added here needs a generator that writes it.
const std::set<std::string> kMediaExtensions = {".mp3", ".flac", ".ogg", ".m4a",
                                                ".wma", ".mp4",  ".avi"};

bool isMedia(const fs::path& p) { return kMediaExtensions.count(p.extension().string()) != 0; }

// The defaulted comparison covers all three fields, so comparing two listings with == compares the
// names, kinds, sizes and times of two whole trees.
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
    // The epoch of the file clock is up to the library; to_sys moves the time to the system clock,
    // which counts from 1970.
    const auto since = std::chrono::file_clock::to_sys(e.last_write_time()).time_since_epoch();
    // Folders get size 0, as file_size has no portable meaning for them and may throw.
    out[e.path().lexically_relative(root).generic_string()] = {
        e.is_directory(), e.is_directory() ? 0 : e.file_size(),
        std::chrono::duration_cast<std::chrono::seconds>(since).count()};
  }
  return out;
}

// A file that cannot be opened gives an empty string and no error, so a caller that needs the file
// must check for content.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first `count` bytes of a file (all of it when shorter). Media files
// hold their written bytes at the start and a hole after them.
std::string readHead(const fs::path& p, std::size_t count) {
  std::ifstream in(p, std::ios::binary);
  std::string out(count, '\0');
  in.read(out.data(), static_cast<std::streamsize>(count));
  // A file shorter than `count` makes read() fail, but gcount() still tells how many bytes came;
  // without the cut the zeros of the buffer would pass for file content.
  out.resize(static_cast<std::size_t>(in.gcount()));
  return out;
}

// The LF that ends the text adds no empty line. A CR stays at the end of its line, which the
// positions file test relies on.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> fields(const std::string& line) {
  // Starts with one field, so n tabs give n + 1 fields and empty ones keep their place, also at
  // the end: "a", tab, tab gives "a", "", "".
  std::vector<std::string> out(1);
  for (const char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

// True only if the whole string is one number that fits T: no blanks, no plus sign, and a minus
// only for signed types. Where no number starts or it is out of range, `value` keeps what it held;
// for "12x" it becomes 12 although the result is false.
template <typename T>
bool number(const std::string& s, T& value) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The tables use Windows separators and listing() uses '/', so their paths are turned before they
// are compared or opened.
std::string fromBackslashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// Leaves the other options at their defaults, which puts a quarter of the songs into "Big Folder"
// and writes no positions file. Seed 1 is also what the command line takes when none is given.
Summary make(const fs::path& root, std::size_t songs, std::uint64_t seed = 1) {
  Options o;
  o.root = root;
  o.songs = songs;
  o.seed = seed;
  return generate(o);
}

TEST(Sample, SummaryMatchesWhatIsOnDisk) {
  // The small sizes test the rounding down: 1 song puts none into the big folder, 57 put 14 there.
  // With 0 songs the marker and the tables still have to agree with the summary.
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
        // rfind from position 0 can match only at the start, so this asks whether the path begins
        // with the folder's name.
        if (path.rfind("Big Folder/", 0) == 0) ++inBig;
      } else {
        // The tables and the marker land here as well, so the summary's otherFiles has to include
        // them.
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
  // A size of 0 asks for an empty big folder and must not be taken as "not given", which would put
  // 10 / 4 = 2 songs there. In the second case every song goes into it.
  const std::pair<std::size_t, std::size_t> cases[] = {{10, 0}, {10, 10}, {50, 2000 / 100}};
  for (const auto& [songs, big] : cases) {
    TempDir dir;
    Options o;
    o.root = dir / "lib";
    o.songs = songs;
    o.big = big;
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
    // insert() reports false for a path seen before. Together with the comparison of both sets at
    // the end, this leaves exactly one row per file and no row without a file.
    EXPECT_TRUE(listed.insert(fromBackslashes(f[0])).second);
    // These four fields are text and must not be empty; the others after the path are numbers,
    // checked below.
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
    // Blank lines and lines that start with '#' carry no statistics.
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
    // The equality works both ways: a count without a first time fails just as a first time
    // without a count does.
    EXPECT_EQ(count == 0, first == 0);  // a song never played has no play times
    ASSERT_EQ(f[5].rfind("{root}\\", 0), 0U);
    // 7 is the length of "{root}\"; the rest is the path below the library's root.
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
  // Stops the test on a difference, as the loop below opens each path of the first library in the
  // second one too. Folder times are part of the comparison, and a folder's time moves whenever an
  // entry is made in it, so the generator has to set it after filling the folder.
  ASSERT_EQ(a, listing(dir / "b"));  // names, sizes and times
  // Times are fixed, not the time of the run: none later than 2025-06-01.
  for (const auto& [path, e] : a) EXPECT_LE(e.mtime, 1748736000) << path;
  for (const auto& [path, e] : a)
    if (!e.folder) {
      // Only the first 64 KiB are read: media files can be hundreds of megabytes long, and what
      // follows their header is a hole.
      EXPECT_EQ(readHead(dir / "a" / path, 1 << 16), readHead(dir / "b" / path, 1 << 16)) << path;
    }
  // The seed has to matter, or the equality above would prove little.
  EXPECT_NE(readAll(dir / "a" / "tags.txt"), readAll(dir / "c" / "tags.txt"));
}

TEST(Sample, RerunReplacesItsOwnLibrary) {
  TempDir dir;
  const fs::path root = dir / "lib";
  make(root, 60);
  // The marker gives leave to clear the whole folder, so a file or folder added by hand goes too.
  // The second library is smaller than the first, so leftovers of the 60 songs would also show in
  // the comparison.
  std::ofstream(root / "stray.txt") << "left by a user";
  fs::create_directories(root / "Björk" / "Extra" / "Deep");
  make(root, 20);
  make(dir / "fresh", 20);
  EXPECT_EQ(listing(root), listing(dir / "fresh"));
}

// Without a marker, but there is nothing in it to lose.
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
  // Only a marker that is a regular file gives leave to wipe; a folder of that name does not. A
  // plain file at the root's path must survive as well.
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
    // Lists the parent, because in the last case the root is itself a file and cannot be walked.
    const auto before = listing(dir.path());
    EXPECT_THROW(make(root, 10), ForeignFolder);
    std::ostringstream out, err;
    // The command line reports this refusal with 2, apart from the 1 for bad arguments. Nothing
    // may go to the normal output, where the summary would stand.
    EXPECT_EQ(run({root.string(), "10"}, out, err), 2);
    EXPECT_TRUE(out.str().empty());
    EXPECT_FALSE(err.str().empty());
    // Times are compared too, so even a file created and removed again in the root would show by
    // the folder's changed time.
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
    // unsigned char matters: where char is signed, bytes from 0x80 up would be negative and fail
    // each comparison here. A byte from 0xF0 up starts a four-byte character.
    for (const unsigned char c : name) {
      nonAscii |= c >= 0x80;
      fourByteUtf8 |= c >= 0xF0;
      // Windows allows none of these characters in a name, nor control characters, nor a dot or
      // blank at the end. The names must hold there although the files are written on Linux.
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
    // Counts the parts of the relative path, the file's name included: artist/album/disc/song
    // gives 4.
    deepest =
        std::max<std::size_t>(deepest, static_cast<std::size_t>(std::distance(p.begin(), p.end())));
    // Windows folds case: no two names in a folder may differ only in it.
    std::string folded = name;
    // Folds only A to Z, enough for ASCII names; two names that differ in the case of another
    // letter are not caught here.
    for (char& c : folded)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    EXPECT_TRUE(foldedPerFolder[p.parent_path().string()].insert(folded).second);
    if (e.folder) {
      emptyFolders += fs::is_empty(root / path);
    } else if (isMedia(p)) {
      extensions.insert(p.extension().string());
      // A song of a few minutes takes a few MB, as in a real collection.
      EXPECT_GE(e.size, 100'000U);
      EXPECT_LE(e.size, 400'000'000U);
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
  // One file per extension is opened, the first in path order. insert() stands last in the
  // condition, so that folders and extensions without an entry do not enter the set, and the final
  // size check proves that each format in the table was met.
  std::set<std::string> checked;
  for (const auto& [path, e] : all) {
    const std::string ext = fs::path(path).extension().string();
    const auto m = magic.find(ext);
    if (e.folder || m == magic.end() || !checked.insert(ext).second) continue;
    EXPECT_EQ(readHead(root / path, 64).rfind(m->second, 0), 0U) << path;
  }
  EXPECT_EQ(checked.size(), magic.size());
}

TEST(Sample, ParsesItsCommandLine) {
  struct Good {
    std::vector<std::string> args;
    std::size_t songs;
    std::uint64_t seed;
  };
  // Options may stand before or after the two plain arguments, with their value apart or after
  // '='. The last seed is 2^64 - 1, the largest that fits; one more is among the bad ones below.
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
  // A number must be plain digits, so a sign is refused. An option given twice is an error, not a
  // case of the last one winning.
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
    // Parsing and run() have to agree: whatever the parser refuses ends with exit code 1 and a
    // message before any library is made.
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
  // The same count and seed give the same library, so a second one supplies the expected numbers
  // and they need not be fixed here.
  const Summary s = make(dir / "again", 12, 3);
  EXPECT_EQ(out.str(), std::to_string(s.songs) + " songs, " + std::to_string(s.folders) +
                           " folders, " + std::to_string(s.otherFiles) + " other files\n");
  EXPECT_TRUE(err.str().empty());
}

// One row of tags.txt: what the stand-in host answers for a file.
struct TagRow {
  int track = -1, seconds = 0, bitrate = 0;
};
std::map<std::string, TagRow> tagRows(const fs::path& root) {
  std::map<std::string, TagRow> out;
  for (const std::string& line : lines(readAll(root / "tags.txt"))) {
    const auto f = fields(line);
    // A row of another length is skipped; callers notice when they do not find its path.
    if (f.size() != 9) continue;
    TagRow row;
    // Results are ignored on purpose of the defaults: a field that holds no number leaves -1 or 0,
    // which the checks on the row then reject.
    number(f[6], row.track);
    number(f[7], row.seconds);
    number(f[8], row.bitrate);
    out[fromBackslashes(f[0])] = row;
  }
  return out;
}

TEST(Sample, TheSizeOfAStreamIsItsBitRateTimesItsLength) {
  struct Case {
    int bitrate, seconds;
    std::size_t header;
    std::int64_t size;
  };
  // One kbit/s is 1000 / 8 = 125 bytes a second, so 320 * 125 * 300 = 12,000,000. If the product
  // is below the header's size, as with a zero or negative bit rate, the header's size is the
  // result: -5 with a header of 300 gives 300.
  const Case cases[] = {
      {320, 300, 500, 12'000'000},  // 320 kbit/s for five minutes
      {128, 1, 500, 16'000},
      {128, 0, 500, 500},           // never smaller than what was written
      {0, 200, 700, 700},
      {-5, 200, 300, 300},
      {4000, 400, 600, 200'000'000},  // a long video
  };
  for (const Case& c : cases)
    EXPECT_EQ(mediaSize(c.bitrate, c.seconds, c.header), c.size) << c.bitrate << " " << c.seconds;
}

// Each media file has the size its tags' bit rate and length give, written
// as a hole after its header: the whole library takes little disk.
TEST(Sample, MediaFilesHaveTheirStreamsSizeButTakeAlmostNoDisk) {
  TempDir dir;
  const fs::path root = dir / "lib";
  make(root, 120);
  const auto tags = tagRows(root);
  std::size_t media = 0;
  std::uintmax_t bytes = 0, allocated = 0;
  for (const auto& [path, e] : listing(root)) {
    if (e.folder || !isMedia(path)) continue;
    SCOPED_TRACE(path);
    ++media;
    const auto tag = tags.find(path);
    ASSERT_NE(tag, tags.end());
    // Exact equality also means that no header is longer than its stream; otherwise the size would
    // be the header's.
    EXPECT_EQ(static_cast<std::int64_t>(e.size), std::int64_t{tag->second.bitrate} * 125 * tag->second.seconds);
    // The word struct is needed, as a function of the same name hides the type.
    struct stat st {};
    ASSERT_EQ(::stat((root / path).c_str(), &st), 0);
    bytes += e.size;
    // st_blocks counts units of 512 bytes, whatever the block size of the file system.
    allocated += static_cast<std::uintmax_t>(st.st_blocks) * 512;
    // The stream itself reads as silence: zeros after the header.
    const std::string head = readHead(root / path, 1 << 16);
    // Searches from byte 4096 on, so a header has to end within the first 4 KiB.
    EXPECT_EQ(head.find_first_not_of('\0', 4096), std::string::npos);
  }
  EXPECT_EQ(media, 120U);
  EXPECT_GT(bytes, 120U * 1'000'000U);
  // Less than one percent may be allocated. This needs a temp folder on a file system that
  // supports holes.
  EXPECT_LT(allocated, bytes / 100) << "the files are sparse";
}

// Every song has a track number: an album's songs are numbered from 1 in
// the order of their files' names when the names start with the number,
// each disc on its own; a single keeps its place on its album.
TEST(Sample, EverySongHasATrackNumberAndAnAlbumCountsFromOne) {
  TempDir dir;
  const fs::path root = dir / "lib";
  make(root, 300);
  std::map<std::string, std::vector<int>> perFolder;
  for (const auto& [path, row] : tagRows(root)) {
    SCOPED_TRACE(path);
    EXPECT_GE(row.track, 1);
    // The folder is the key, so each disc of an album is a group of its own and counts from 1
    // again.
    const std::string folder = fs::path(path).parent_path().generic_string();
    // Singles keep the number from their own album, so here numbers may repeat or leave gaps and
    // only the range is checked. Songs right in the root are not grouped at all.
    if (folder == "Big Folder") {
      EXPECT_LE(row.track, 14);
    } else if (!folder.empty()) {
      perFolder[folder].push_back(row.track);
    }
  }
  ASSERT_GT(perFolder.size(), 5U);
  for (auto& [folder, tracks] : perFolder) {
    std::sort(tracks.begin(), tracks.end());
    // Once sorted, the numbers must read 1, 2, 3 and so on: 1, 2, 2 fails at the third place, and
    // 1, 3 at the second.
    for (std::size_t i = 0; i < tracks.size(); ++i) EXPECT_EQ(tracks[i], static_cast<int>(i) + 1) << folder;
  }
}

// UTF-16LE with a byte-order mark to UTF-8, for reading the positions file.
std::string utf8FromUtf16le(const std::string& bytes) {
  std::string out;
  // Starts at 2 to pass over the mark, which the caller checks; a single byte left at the end is
  // ignored.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    std::uint32_t cp = static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8;
    // A high surrogate is joined with the unit after it, which is taken to be its low half: D83C
    // DFB5 gives 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5. The extra step of i then skips that
    // second unit.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | static_cast<unsigned char>(bytes[i + 3]) << 8;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    // The bounds 0x80, 0x800 and 0x10000 choose one to four bytes; each byte after the first
    // carries six bits. U+0416 gives C0 | 10 = D0 and 80 | 16 = 96, in hex.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | cp >> 6);
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | cp >> 12);
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | cp >> 18);
      out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// The positions file names songs of the library by their key (the path
// the player sees, less the drive) and gives each two to four marks inside
// the song, in time order; it is written as the plugin writes it.
TEST(Sample, WritesSongPositionsInThePluginsFile) {
  TempDir dir;
  const fs::path root = dir / "lib";
  const fs::path ini = dir / "ml_kestrune_parts.ini";
  std::ostringstream out, err;
  // The Windows root ends with a backslash here; the keys must still have just one between "lib"
  // and the song's path.
  ASSERT_EQ(run({root.string(), "300", "--positions", ini.string(), "--windows-root", "Z:\\music\\lib\\"}, out, err),
            0)
      << err.str();
  const std::string bytes = readAll(ini);
  ASSERT_GE(bytes.size(), 2U);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  const std::string text = utf8FromUtf16le(bytes);
  std::vector<std::string> rows;
  for (std::string line : lines(text)) {
    ASSERT_FALSE(line.empty());
    // lines() cuts at the LF, so each row must still end with its CR.
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    rows.push_back(line);
  }
  ASSERT_GE(rows.size(), 2U);
  EXPECT_EQ(rows[0], "[ml_ex]");
  std::size_t total = 0;
  ASSERT_EQ(rows[1].rfind("total=", 0), 0U);
  ASSERT_TRUE(number(rows[1].substr(6), total));
  // Two rows at the top and two for each song: song i has its path in row 2 + 2i and its parts in
  // row 3 + 2i. Equality also rules out rows after the last song.
  ASSERT_EQ(rows.size(), 2 + 2 * total);
  EXPECT_GE(total, 10U);
  const auto tags = tagRows(root);
  std::set<std::string> folders;
  for (std::size_t i = 0; i < total; ++i) {
    const std::string n = std::to_string(i);
    const std::string& pathRow = rows[2 + 2 * i];
    const std::string& partsRow = rows[3 + 2 * i];
    ASSERT_EQ(pathRow.rfind("song" + n + "path=music\\lib\\", 0), 0U) << pathRow;
    ASSERT_EQ(partsRow.rfind("song" + n + "parts=", 0), 0U) << partsRow;
    const std::string path = fromBackslashes(pathRow.substr(("song" + n + "path=music\\lib\\").size()));
    SCOPED_TRACE(path);
    // What is left after the prefix must be a path from the tag table, which also gives the song's
    // length for the check of the marks.
    const auto tag = tags.find(path);
    ASSERT_NE(tag, tags.end()) << "a song of the library";
    EXPECT_TRUE(fs::is_regular_file(root / path));
    folders.insert(fs::path(path).parent_path().string());
    // time|name pairs, times rising inside the song, names without blanks at their ends
    std::vector<std::string> parts(1);
    for (const char c : partsRow.substr(("song" + n + "parts=").size())) {
      if (c == '|')
        parts.emplace_back();
      else
        parts.back() += c;
    }
    // Time and name alternate, so the number of fields is even, and 4 to 8 fields are two to four
    // marks.
    ASSERT_EQ(parts.size() % 2, 0U);
    EXPECT_GE(parts.size(), 4U);
    EXPECT_LE(parts.size(), 8U);
    // Starts below zero so that a first mark at 0 seconds is allowed; after it, two marks at the
    // same time fail.
    int last = -1;
    for (std::size_t k = 0; k < parts.size(); k += 2) {
      int at = -1;
      ASSERT_TRUE(number(parts[k], at)) << parts[k];
      EXPECT_GT(at, last);
      EXPECT_LT(at, tag->second.seconds);
      last = at;
      EXPECT_FALSE(parts[k + 1].empty());
      EXPECT_NE(parts[k + 1].front(), ' ');
      EXPECT_NE(parts[k + 1].back(), ' ');
    }
  }
  EXPECT_GT(folders.size(), 3U) << "spread over the albums";
  // Without the option, no positions file is written.
  TempDir other;
  // The same call without the option, in a folder of its own.
  make(other / "lib", 30);
  EXPECT_FALSE(fs::exists(other / "ml_kestrune_parts.ini"));
}

TEST(Sample, ThePositionsFileNeedsTheLibrarysWindowsPath) {
  // Either option alone is refused, as the keys cannot be formed without the library's Windows
  // path. A bare drive is not enough, since the key leaves the drive out and needs a folder after
  // it.
  const std::vector<std::string> bad[] = {
      {"out", "10", "--positions", "p.ini"},
      {"out", "10", "--windows-root", "Z:\\lib"},
      {"out", "10", "--positions", "p.ini", "--windows-root", "Z:"},
      {"out", "10", "--positions", "--windows-root", "Z:\\lib"},
      {"out", "10", "--positions", "a.ini", "--positions", "b.ini", "--windows-root", "Z:\\lib"},
      {"out", "10", "--positions", "", "--windows-root", "Z:\\lib"},
  };
  for (const auto& args : bad) {
    std::string error;
    EXPECT_FALSE(parseArguments(args, error)) << args.size();
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // The two options may come in either order, and the root is kept as typed, drive included.
  const auto o = parseArguments({"out", "10", "--windows-root", "Z:\\lib", "--positions", "p.ini"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->positionsFile, fs::path("p.ini"));
  EXPECT_EQ(o->windowsRoot, "Z:\\lib");
}

}  // namespace
}  // namespace kestrune::sample
