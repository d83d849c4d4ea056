/*
 * Builds a made-up music library on disk from a seed and a number of songs. The work has two
 * stages: a planner first decides names, tags, sizes and times in memory, drawing random numbers
 * on one thread, and then the files are written on several threads from that finished plan.
 * Because each file's bytes depend on nothing but its plan entry, the order in which threads run
 * does not change the result. The target folder must be emptied and marked before anything else is
 * written, and folder times must be set last. Arguments are checked before all this, and failures
 * travel up as exceptions that become exit codes.
 */
#include "sample/sample.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <exception>
#include <mutex>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>
#include <thread>

namespace kestrune::sample {

namespace fs = std::filesystem;

namespace {

// --- randomness --------------------------------------------------------------

// splitmix64: small, fast and the same everywhere (the standard library's
// distributions may differ between versions, so none are used).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  // The state moves on by a fixed odd step with unsigned wrap-around, and the returned value is a
  // scrambled copy of it. The number of calls made so far therefore decides each later value:
  // adding or removing one draw anywhere shifts everything drawn after it.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. For n = 0 it returns 0 without touching the generator, which also avoids a
  // division by zero.
  std::uint64_t below(std::uint64_t n) { return n ? next() % n : 0; }
  // Needs low <= high. between(2, 4) asks for below(3), which gives 0, 1 or 2, and so returns 2, 3
  // or 4.
  int between(int low, int high) {  // inclusive
    return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low + 1)));
  }
  // percent(70) is true for draws 0 to 69 out of 0 to 99. It uses up one draw whatever p is.
  bool percent(int p) { return below(100) < static_cast<std::uint64_t>(p); }
  template <typename T, std::size_t N>
  T pick(const std::array<T, N>& items) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

// --- words -------------------------------------------------------------------

enum class Script { Latin, Cyrillic, Japanese, Greek, Arabic };

// The sizes of these tables are written out, so a missing word would compile and leave an empty
// string at the end, while an extra one is a compile error. Changing a size or the order changes
// what a given seed produces.
constexpr std::array<std::string_view, 40> kAdjectives = {
    "Blue",    "Silent",  "Golden",  "Electric", "Broken",  "Midnight", "Wild",   "Hollow",
    "Crystal", "Velvet",  "Neon",    "Frozen",   "Burning", "Distant",  "Quiet",  "Secret",
    "Lonely",  "Bright",  "Dark",    "Paper",    "Iron",    "Summer",   "Winter", "Northern",
    "Lost",    "Little",  "Endless", "Gentle",   "Strange", "Sweet",    "Faded",  "Hidden",
    "Naïve",   "Éternel", "Süße",    "Crimson",  "Silver",  "Restless", "Tender", "Savage"};
// The first 32 nouns must stay plain ASCII: addLongName() uses just those and measures them in
// bytes, so there one byte is one character. Accented words start at index 32.
constexpr std::array<std::string_view, 48> kNouns = {
    "River",  "Heart",   "Sky",    "Dream",   "Road",     "Fire",     "Rain",      "City",
    "Light",  "Shadow",  "Ocean",  "Mirror",  "Garden",   "Train",    "Window",    "Star",
    "Moon",   "Storm",   "Island", "Song",    "Echo",     "Forest",   "Desert",    "Harbour",
    "Tower",  "Signal",  "Engine", "Bridge",  "Flower",   "Ghost",    "Mountain",  "Letter",
    "Café",   "Fiancée", "Straße", "Façade",  "Jalapeño", "Señorita", "Smörgås",   "Ångström",
    "Canyon", "Lantern", "Comet",  "Horizon", "Orchid",   "Raven",    "Satellite", "Tide"};
constexpr std::array<std::string_view, 24> kFirstNames = {
    "Anna",  "José",   "Zoë",     "Łukasz", "Søren",  "Ingrid", "Mateo", "Chloé",
    "Björn", "Amélie", "Nikolai", "Yuki",   "Fatima", "Liam",   "Ngozi", "Priya",
    "Oskar", "Inès",   "Marco",   "Aoife",  "Dmitri", "Leïla",  "Tomás", "Hana"};
constexpr std::array<std::string_view, 24> kLastNames = {
    "Lindqvist", "Ortega",    "Nowak", "Müller",  "Kowalski",     "García",
    "Dubois",    "Ødegaard",  "Novák", "O'Brien", "van der Berg", "Nguyen",
    "Takahashi", "Haddad",    "Rossi", "Øster",   "Schäfer",      "Ionescu",
    "Moreau",    "Fernández", "Kaya",  "Petrov",  "Okafor",       "Brennan"};
constexpr std::array<std::string_view, 16> kGenres = {
    "Rock",  "Pop",     "Jazz",       "Electronic", "Classical", "Hip-Hop", "Folk", "Metal",
    "Blues", "Ambient", "Soundtrack", "World",      "Chanson",   "Indie",   "Soul", "Reggae"};

constexpr std::array<std::string_view, 16> kCyrillicWords = {
    "Звезда", "Солнце", "Кровь",  "Город", "Ночь",  "Дождь", "Песня", "Война",
    "Небо",   "Река",   "Дорога", "Весна", "Огонь", "Ветер", "Зима",  "Камчатка"};
constexpr std::array<std::string_view, 16> kJapaneseWords = {
    "夜", "海", "雨", "光", "夢", "空", "桜", "風", "星", "月", "街", "心", "森", "雪", "花", "道"};
constexpr std::array<std::string_view, 12> kGreekWords = {"Θάλασσα", "Ήλιος",  "Νύχτα",  "Αγάπη",
                                                          "Καρδιά",  "Φως",    "Βροχή",  "Όνειρο",
                                                          "Άνεμος",  "Αστέρι", "Δρόμος", "Φεγγάρι"};
constexpr std::array<std::string_view, 12> kArabicWords = {
    "حبيبي", "نور", "قلبي", "ليل", "بحر", "حلم", "شمس", "قمر", "عيون", "سهر", "وطن", "حياة"};

std::string join(std::string_view a, std::string_view between, std::string_view b) {
  std::string s(a);
  s += between;
  s += b;
  return s;
}

// Both words are drawn before the pattern is chosen, even where a pattern ignores the adjective.
// Patterns 0 to 6 come up one time in ten each, and the plain "adjective noun" form takes the
// other three.
std::string latinTitle(Rng& r) {
  const auto adj = r.pick(kAdjectives);
  const auto noun = r.pick(kNouns);
  switch (r.below(10)) {
    case 0:
      return join("The", " ", noun);
    case 1:
      return join(noun, " of the ", r.pick(kNouns));
    case 2:
      return join(noun, " & ", r.pick(kNouns));
    case 3:
      return join(join(adj, " ", noun), " ", "(Live)");
    case 4:
      return join("Don't Leave the", " ", noun);
    case 5:
      return join(noun, ", ", join(r.pick(kNouns), ", ", r.pick(kNouns)));
    case 6:
      return std::string(noun);
    default:
      return join(adj, " ", noun);
  }
}

// Latin leaves the switch and gets its title from latinTitle(). The other scripts have small word
// lists, for instance 16 x 16 = 256 Japanese titles, so the same title can come back; callers that
// turn titles into file names pass them through uniqueName().
std::string titleIn(Script script, Rng& r) {
  switch (script) {
    case Script::Cyrillic:
      return r.percent(50) ? std::string(r.pick(kCyrillicWords))
                           : join(r.pick(kCyrillicWords), " и ", r.pick(kCyrillicWords));
    case Script::Japanese:
      return join(r.pick(kJapaneseWords), "の", r.pick(kJapaneseWords));
    case Script::Greek:
      return r.percent(50) ? std::string(r.pick(kGreekWords))
                           : join(r.pick(kGreekWords), " και ", r.pick(kGreekWords));
    case Script::Arabic:
      return r.percent(50) ? std::string(r.pick(kArabicWords))
                           : join(r.pick(kArabicWords), " و ", r.pick(kArabicWords));
    case Script::Latin:
      break;
  }
  return latinTitle(r);
}

// Other scripts reuse their song titles as album titles. For Latin, four of the eight draws go to
// the plain form and one to each special pattern.
std::string albumTitleIn(Script script, Rng& r) {
  if (script != Script::Latin) return titleIn(script, r);
  switch (r.below(8)) {
    case 0:
      return join("Live at the", " ", r.pick(kNouns));
    case 1:
      return join(r.pick(kNouns), " Vol. ", std::to_string(r.between(2, 4)));
    case 2:
      return join("The", " ", join(r.pick(kAdjectives), " ", r.pick(kNouns)));
    case 3:
      return std::string(r.pick(kNouns)) + "s";
    default:
      return join(r.pick(kAdjectives), " ", r.pick(kNouns));
  }
}

// Windows cannot hold these in a name, nor a name ending in a dot or space.
std::string safeName(std::string name) {
  // The cast to unsigned char matters: where char is signed, the bytes of an accented letter are
  // negative and would count as control characters. Replacement comes before trimming, so "AC/DC."
  // becomes "AC_DC".
  for (char& c : name)
    if (std::string_view("<>:\"/\\|?*\t").find(c) != std::string_view::npos ||
        static_cast<unsigned char>(c) < 0x20)
      c = '_';
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  // A name made of nothing but dots and spaces is trimmed to nothing; "_" keeps the path from
  // having an empty part.
  return name.empty() ? "_" : name;
}

// Names that would collide on a Windows volume: only ASCII letters fold
// here, which covers every name this generator varies.
std::string foldedKey(std::string_view name) {
  std::string s(name);
  // Working byte by byte is fine for UTF-8, because the bytes of a multi-byte character are all
  // 0x80 or above and cannot fall between 'A' and 'Z'.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Adds " (2)", " (3)"... before the extension until the name is new in `taken`.
std::string uniqueName(std::set<std::string>& taken, const std::string& stem,
                       std::string_view ext) {
  std::string name = stem + std::string(ext);
  // The insert is both the test and the reservation, so the returned name is already taken for the
  // next caller. With "River.mp3" in the set, the stem "river" gives "river (2).mp3": the set
  // holds folded names, but the result keeps its own case. The extension is part of the key, so
  // "River.flac" is still free.
  for (int n = 2; !taken.insert(foldedKey(name)).second; ++n)
    name = stem + " (" + std::to_string(n) + ")" + std::string(ext);
  return name;
}

// --- the plan ------------------------------------------------------------------

enum class Kind { Mp3, Flac, Ogg, M4a, Wma, Mp4, Avi };
// The order matters: the first album gives its songs these kinds one after another, so a library
// of three songs has an MP3, a FLAC and an Ogg file.
constexpr std::array<Kind, 7> kAllKinds = {Kind::Mp3, Kind::Flac, Kind::Ogg, Kind::M4a,
                                           Kind::Wma, Kind::Mp4,  Kind::Avi};

std::string_view extension(Kind k) {
  switch (k) {
    case Kind::Mp3:
      return ".mp3";
    case Kind::Flac:
      return ".flac";
    case Kind::Ogg:
      return ".ogg";
    case Kind::M4a:
      return ".m4a";
    case Kind::Wma:
      return ".wma";
    case Kind::Mp4:
      return ".mp4";
    case Kind::Avi:
      return ".avi";
  }
  return ".bin";
}

bool isVideo(Kind k) { return k == Kind::Mp4 || k == Kind::Avi; }

// Kilobits a second. Besides going into the tables, the value sets the length of the file through
// mediaSize(), so a higher range here means larger files.
int bitrateFor(Kind k, Rng& r) {
  switch (k) {
    case Kind::Mp3:
      return r.pick(std::array<int, 5>{128, 160, 192, 256, 320});
    case Kind::Flac:
      return r.between(600, 1100);
    case Kind::Ogg:
      return r.pick(std::array<int, 4>{128, 160, 192, 320});
    case Kind::M4a:
      return r.pick(std::array<int, 3>{128, 192, 256});
    case Kind::Wma:
      return r.pick(std::array<int, 3>{64, 128, 192});
    case Kind::Mp4:
      return r.between(1000, 4000);
    case Kind::Avi:
      return r.between(800, 2000);
  }
  return 128;
}

// One planned file. The header, the tag table, the playlist line and the statistics are all
// derived from this record, which is how they agree with each other.
struct Song {
  std::string path;  // relative, '/'-separated
  Kind kind;
  std::string title, artist, album, genre;
  // Length in seconds and bitrate in kilobits a second; together they give the size on disk.
  int year, track, seconds, bitrate;
  std::int64_t stamp;  // modification time, Unix seconds
  int size;            // the size of the header written (the rest is sparse)
  std::string parts;   // song positions as the plugin stores them, or none
};

struct OtherFile {
  std::string path;
  std::string content;
  std::int64_t stamp;
};

// A stamp of 0 means "not decided": generate() replaces it with kRootStamp.
struct Folder {
  std::string path;
  std::int64_t stamp;
};

struct Plan {
  std::vector<Folder> folders;  // parents before children
  std::vector<Song> songs;
  std::vector<OtherFile> others;
};

struct Artist {
  std::string name;
  Script script;
  std::string genre;
  std::vector<std::string> albums;  // album titles to use first
};

// The first artists are fixed, so that even a small library has names with
// spaces, accents, punctuation, digits first, and Cyrillic, Japanese, Greek
// and Arabic script.
std::vector<Artist> fixedArtists() {
  // Taken in this order, so the first artist owns the first album, the one that gets every kind of
  // file. The listed titles are used up before albumTitleIn() invents more for the same artist.
  return {
      {"Björk", Script::Latin, "Electronic", {"Début", "Homogenic", "Vespertine"}},
      {"Кино", Script::Cyrillic, "Rock", {"Группа крови", "Звезда по имени Солнце"}},
      {"坂本龍一", Script::Japanese, "Ambient", {"音楽図鑑", "千のナイフ"}},
      {"Orchestre 𝄞 Études", Script::Latin, "Classical", {"𝄞 Nocturnes"}},
      {"311", Script::Latin, "Rock", {"Grassroots"}},
      {"Simon & Garfunkel", Script::Latin, "Folk", {"Bridge over Troubled Water"}},
      {"Μάνος Χατζιδάκις", Script::Greek, "Soundtrack", {"Ο Μεγάλος Ερωτικός"}},
      {"Guns N' Roses", Script::Latin, "Rock", {"Appetite for Destruction"}},
      {"عمرو دياب", Script::Arabic, "Pop", {"نور العين"}},
      {"Sigur Rós", Script::Latin, "Ambient", {"Ágætis byrjun"}},
      {"Mötley Crüe", Script::Latin, "Metal", {"Dr. Feelgood"}},
      {"Édith Piaf", Script::Latin, "Chanson", {"La Vie en rose"}},
  };
}

// Half of the names are a person's (draws 2 and 3) and the rest look like bands. Invented artists
// are Latin, so the other scripts come from the fixed list alone.
Artist inventedArtist(Rng& r) {
  Artist a;
  switch (r.below(4)) {
    case 0:
      a.name = join("The", " ", join(r.pick(kAdjectives), " ", r.pick(kNouns))) + "s";
      break;
    case 1:
      a.name = join(r.pick(kAdjectives), " ", r.pick(kNouns));
      break;
    default:
      a.name = join(r.pick(kFirstNames), " ", r.pick(kLastNames));
      break;
  }
  a.script = Script::Latin;
  a.genre = std::string(r.pick(kGenres));
  return a;
}

// A song's name in its folder, after one of the naming habits of real libraries.
enum class Naming { Numbered, ArtistTitle, TitleOnly };

constexpr std::int64_t kYear2015 = 1420070400;   // 2015-01-01 00:00 UTC
// Used in place of the clock, so the times do not depend on the day the tool runs.
constexpr std::int64_t kRootStamp = 1748736000;  // 2025-06-01 00:00 UTC

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

class Planner {
 public:
  // The seed is mixed with two different constants, giving two separate streams from one number.
  explicit Planner(const Options& options)
      : rng_(options.seed ^ 0x6b657374756e65ULL),
        marks_(options.seed ^ 0x706172747301ULL),
        total_(options.songs),
        big_(options.big) {}

  // Good for one call: the plan is moved out at the end and the name sets and lists stay filled.
  Plan make() {
    const std::size_t big = big_ ? *big_ : total_ / 4;
    const bool longName = total_ >= 4 && total_ > big;
    // Splits the total into albums, the big folder and the long name. For 100 songs: 25 in the big
    // folder, 1 long name, 74 in albums. For 3 songs: 3 / 4 = 0, no long name, all 3 in albums.
    // The big share must not exceed the total, since the unsigned subtraction would wrap round;
    // parseArguments() checks that.
    std::size_t inAlbums = total_ - big - (longName ? 1 : 0);

    addFolder("Empty Folder", kRootStamp - 86400);
    std::vector<Artist> fixed = fixedArtists();
    std::size_t nextFixed = 0;
    bool first = true;
    while (inAlbums > 0) {
      Artist artist = nextFixed < fixed.size() ? fixed[nextFixed++] : inventedArtist(rng_);
      // The cleaned and numbered name replaces the original, so the tags, the playlist and the
      // folder all spell the artist alike.
      artist.name = uniqueName(rootNames_, safeName(artist.name), "");
      artists_.push_back(artist.name);
      const std::string artistFolder = artist.name;
      // The artist's folder has to be listed before its albums, yet its time is not known until
      // they are planned. Its index is kept, not a reference, because adding folders can move the
      // vector's contents.
      const std::size_t artistSlot = plan_.folders.size();
      addFolder(artistFolder, 0);
      const int albums = rng_.between(1, 4);
      int year = rng_.between(1965, 2015);
      std::set<std::string> albumNames;
      for (int a = 0; a < albums && inAlbums > 0; ++a) {
        // The last album takes whatever is left, which may be a single song. As the count is at
        // least 1 here, the remaining number shrinks on each pass and the loops end.
        const std::size_t count =
            std::min<std::size_t>(inAlbums, static_cast<std::size_t>(rng_.between(10, 20)));
        const std::string title = a < static_cast<int>(artist.albums.size())
                                      ? artist.albums[static_cast<std::size_t>(a)]
                                      : albumTitleIn(artist.script, rng_);
        // The year is capped because it can run past 2025: a start in 2015 and three gaps of 4
        // years make 2027 for the fourth album. The raw title goes to the tags and the cleaned one
        // to the folder.
        addAlbum(artist, artistFolder, uniqueName(albumNames, safeName(title), ""), title,
                 std::min(year, 2025), count, first);
        first = false;
        inAlbums -= count;
        year += rng_.between(1, 4);
      }
      plan_.folders[artistSlot].stamp = lastStamp_;  // as recent as its latest album
    }
    // Must come after the albums, because the songs in the big folder borrow artists from the list
    // those have filled.
    if (big > 0) addBigFolder(big);
    if (longName) addLongName();
    return std::move(plan_);
  }

 private:
  void addFolder(const std::string& path, std::int64_t stamp) {
    plan_.folders.push_back({path, stamp});
  }

  void addAlbum(const Artist& artist, const std::string& artistFolder,
                const std::string& folderName, const std::string& title, int year,
                std::size_t count, bool first) {
    const std::string folder = artistFolder + "/" + folderName;
    // Some moment in the 3650 days after the start of 2015, which keeps album times in the past
    // relative to kRootStamp.
    const std::int64_t added =
        kYear2015 + static_cast<std::int64_t>(rng_.below(10LL * 365 * 86400));
    lastStamp_ = added;
    addFolder(folder, added);
    // The first album mixes every kind of file; others keep to one format,
    // now and then with a video among the songs.
    const Kind format = rng_.percent(70)   ? Kind::Mp3
                        : rng_.percent(33) ? Kind::Flac
                        : rng_.percent(50) ? Kind::M4a
                        : rng_.percent(50) ? Kind::Ogg
                                           : Kind::Wma;
    // The first album is numbered without a draw. For the others it is 40 in 100 numbered, and 60
    // shared equally between the other two forms.
    const Naming naming = first              ? Naming::Numbered
                          : rng_.percent(40) ? Naming::Numbered
                          : rng_.percent(50) ? Naming::ArtistTitle
                                             : Naming::TitleOnly;
    // The draw is made just when the first two tests pass. Splitting needs at least 14 songs, so
    // each disc has 7 or more.
    const bool discs = !first && count >= 14 && rng_.percent(15);
    std::vector<std::string> discFolders;
    if (discs) {
      for (const char* d : {"Disc 1", "Disc 2"}) {
        discFolders.push_back(folder + "/" + d);
        addFolder(discFolders.back(), added);
      }
    }
    // Names need to differ within one folder, so each disc has a set of its own and both may hold
    // "01 - River.mp3".
    std::vector<std::set<std::string>> taken(discs ? 2 : 1);
    std::string playlist = "#EXTM3U\n";
    for (std::size_t i = 0; i < count; ++i) {
      // With 15 songs, 15 / 2 = 7: songs 0 to 6 are tracks 1 to 7 of the first disc, and songs 7
      // to 14 are tracks 1 to 8 of the second.
      const std::size_t disc = discs && i >= count / 2 ? 1 : 0;
      const int track = static_cast<int>(disc ? i - count / 2 : i) + 1;
      Kind kind = format;
      // Past the seventh song the first album follows the same rule as the rest: its own format,
      // with a video about three times in a hundred.
      if (first && i < kAllKinds.size())
        kind = kAllKinds[i];
      else if (rng_.percent(3))
        kind = rng_.percent(60) ? Kind::Mp4 : Kind::Avi;
      Song s;
      s.kind = kind;
      s.title = titleIn(artist.script, rng_);
      if (isVideo(kind)) s.title += " (Video)";
      s.artist = artist.name;
      s.album = title;
      s.genre = artist.genre;
      s.year = year;
      s.track = track;
      s.seconds = isVideo(kind) ? rng_.between(120, 400) : rng_.between(60, 600);
      s.bitrate = bitrateFor(kind, rng_);
      // Seven seconds apart, so sorting an album by time gives the same order as its tracks.
      s.stamp = added + static_cast<std::int64_t>(i) * 7;
      s.size = rng_.between(300, 700);
      // Songs 1, 5, 9 and so on, counting from 0, get marks unless they are videos. The draws come
      // from marks_, so this condition can change without disturbing titles or sizes.
      if (i % 4 == 1 && !isVideo(kind)) s.parts = positionsFor(s.seconds);
      std::string stem = naming == Naming::Numbered      ? twoDigits(track) + " - " + s.title
                         : naming == Naming::ArtistTitle ? artist.name + " - " + s.title
                                                         : s.title;
      const std::string name = uniqueName(taken[disc], safeName(stem), extension(kind));
      const std::string where = discs ? discFolders[disc] : folder;
      s.path = where + "/" + name;
      // The text line keeps the title as tagged, while the path line must match the cleaned,
      // unique file name. Paths are relative to the album folder, where the playlist lies, with
      // Windows separators.
      playlist += "#EXTINF:" + std::to_string(s.seconds) + "," + s.artist + " - " + s.title + "\n" +
                  (discs ? (disc ? "Disc 2\\" : "Disc 1\\") : "") + name + "\n";
      // The song is moved from here, so the playlist line and the path have to be built first.
      plan_.songs.push_back(std::move(s));
    }
    if (first) addFolder(folder + "/Scans", added);  // stays empty
    if (rng_.percent(80)) plan_.others.push_back({folder + "/cover.jpg", jpeg(), added});
    if (rng_.percent(25)) {
      plan_.others.push_back({folder + "/notes.txt",
                              artist.name + " \xE2\x80\x94 " + title + " (" + std::to_string(year) +
                                  ")\nRipped from the original CD.\n" + std::to_string(count) +
                                  " tracks.\n",
                              added});
    }
    if (first || rng_.percent(25))
      plan_.others.push_back({folder + "/playlist.m3u", playlist, added});
  }

  // One flat folder with a quarter of the songs, named "Artist - Title".
  void addBigFolder(std::size_t count) {
    const std::string folder = "Big Folder";
    const std::int64_t added = kRootStamp - 7 * 86400;
    addFolder(folder, added);
    std::set<std::string> taken;
    for (std::size_t i = 0; i < count; ++i) {
      Song s;
      s.kind = rng_.percent(85) ? Kind::Mp3 : rng_.pick(kAllKinds);
      // The list is empty when no song went into albums, as when --big equals the number of songs;
      // then each song gets an invented artist.
      s.artist =
          artists_.empty() ? inventedArtist(rng_).name : artists_[rng_.below(artists_.size())];
      s.title = latinTitle(rng_);
      if (isVideo(s.kind)) s.title += " (Video)";
      s.album = "Singles";
      s.genre = std::string(rng_.pick(kGenres));
      s.year = rng_.between(1960, 2025);
      s.track = rng_.between(1, 14);  // its place on the album it came from
      s.seconds = rng_.between(60, 600);
      s.bitrate = bitrateFor(s.kind, rng_);
      s.stamp = added + static_cast<std::int64_t>(i);
      s.size = rng_.between(300, 700);
      // The set grows with each song, so repeated artist and title pairs get " (2)", " (3)" and so
      // on instead of clashing in the one folder.
      s.path =
          folder + "/" + uniqueName(taken, safeName(s.artist + " - " + s.title), extension(s.kind));
      plan_.songs.push_back(std::move(s));
    }
  }

  // One song with a name of about 200 characters, right in the root, so that
  // its full path still fits the usual Windows limit for a short root.
  void addLongName() {
    std::string stem = "The";
    // Words are added while the stem stays within 196 bytes, counting the space before each;
    // ".mp3" then brings the name to 200 at most.
    for (std::size_t i = 0; stem.size() + 1 + kNouns[i % 32].size() <= 196; ++i)
      stem += " " + std::string(kNouns[i % 32]);
    Song s;
    s.kind = Kind::Mp3;
    s.title = stem;
    s.artist = "Various Artists";
    s.album = "Long Names";
    s.genre = "Pop";
    s.year = 2020;
    s.track = 1;
    s.seconds = 200;
    s.bitrate = 192;
    s.stamp = kRootStamp - 3600;
    s.size = 400;
    s.path = stem + ".mp3";
    plan_.songs.push_back(std::move(s));
  }

  // Two to four named marks inside a song of this length, in time order,
  // the first a little after the start and the last well before the end:
  // "12|Intro|95|Verse|190|Chorus". None for a song too short for two.
  // They draw on a generator of their own, so the rest of the library is
  // the same with them or without.
  std::string positionsFor(int seconds) {
    static constexpr std::array<std::string_view, 10> kNames = {
        "Intro", "Verse", "Chorus", "Bridge", "Solo", "Drop", "Break", "Reprise", "Coda", "Outro"};
    if (seconds < 60) return {};
    const int count = marks_.between(2, 4);
    // For 60 seconds and 4 marks the span is (60 - 20) / 4 = 10, and the marks fall in 5-10,
    // 15-20, 25-30 and 35-40. The random part covers at most half a slice, so times rise strictly
    // and at least 15 seconds remain after the last mark.
    const int span = (seconds - 20) / count;  // each mark in its own slice of the song
    std::string parts;
    std::size_t name = marks_.below(kNames.size());
    for (int k = 0; k < count; ++k) {
      const int at = 5 + k * span + marks_.between(0, span / 2);
      if (!parts.empty()) parts += '|';
      parts += std::to_string(at) + '|' + std::string(kNames[name]);
      // A step of one or two names. Four marks move at most 6 places in a list of 10, so no name
      // comes twice in a song.
      name = (name + 1 + marks_.below(2)) % kNames.size();
    }
    return parts;
  }

  static std::string jpeg() {
    // SOI, a JFIF APP0 segment, a comment, EOI.
    std::string j = "\xFF\xD8\xFF\xE0" +
                    std::string("\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 16);
    // The length 0x0010 counts its own two bytes and the 14 letters of the text; the two marker
    // bytes are outside it, which makes 18 in all. The explicit size is needed because the literal
    // contains a zero byte.
    j += std::string("\xFF\xFE\x00\x10kestrune cover", 18);
    j += std::string(64, '\0');
    j += "\xFF\xD9";
    return j;
  }

  Rng rng_;
  Rng marks_;  // the song positions'
  std::size_t total_;
  std::optional<std::size_t> big_;
  Plan plan_;
  // Names in the root that artists may not take. They are stored folded, as uniqueName() compares
  // them that way, so an artist called "big folder" would become "big folder (2)".
  std::set<std::string> rootNames_{foldedKey("Empty Folder"), foldedKey("Big Folder"),
                                   foldedKey("tags.txt"), foldedKey("ml_pollix.txt")};
  std::vector<std::string> artists_;
  std::int64_t lastStamp_ = kRootStamp;
};

// --- file contents -------------------------------------------------------------

void putBE(std::string& out, std::uint64_t value, int bytes) {
  // Writes the lowest `bytes` bytes and drops the rest: 4096 in two bytes is 10 00 here and 00 10
  // from putLE(). The caller picks a width that holds the value.
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void putLE(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// UTF-8 (always valid here: it is this program's own text) to UTF-16LE bytes.
std::string utf16le(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // The first byte gives the length and the top bits of the character. Anything from 0x10000 up
    // needs two UTF-16 units: for U+1D11E, 0xD11E is left after the subtraction, its upper ten
    // bits give D834 and its lower ten DD1E, written as 34 D8 1E DD.
    std::uint32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < len && i + static_cast<std::size_t>(k) < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(len);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      putLE(out, 0xD800 + (cp >> 10), 2);
      putLE(out, 0xDC00 + (cp & 0x3FF), 2);
    } else {
      putLE(out, cp, 2);
    }
  }
  return out;
}

// ID3v2.3 text frame, UTF-16 with a byte-order mark.
void id3Frame(std::string& out, const char* id, std::string_view text) {
  // The leading 01 announces UTF-16 and FF FE little-endian order. The frame size counts this body
  // but not the ten-byte frame header, and is a plain big-endian number, unlike the size of the
  // whole tag: "Björk" takes 3 + 10 = 13 bytes.
  const std::string body = "\x01\xFF\xFE" + utf16le(text);
  out += id;
  putBE(out, body.size(), 4);
  out += std::string(2, '\0');
  out += body;
}

// Pads with zeros and leaves longer data alone, so `size` is a minimum and cannot cut a header
// short.
void fillTo(std::string& out, int size) {
  if (out.size() < static_cast<std::size_t>(size)) out.resize(static_cast<std::size_t>(size), '\0');
}

// An ID3v2.3 tag with the song's tags, then silent MPEG-1 Layer III frames
// (32 kbps, 48 kHz, mono: 96 bytes each).
std::string mp3(const Song& s) {
  std::string frames;
  id3Frame(frames, "TIT2", s.title);
  id3Frame(frames, "TPE1", s.artist);
  id3Frame(frames, "TALB", s.album);
  id3Frame(frames, "TYER", std::to_string(s.year));
  id3Frame(frames, "TCON", s.genre);
  if (s.track > 0) id3Frame(frames, "TRCK", std::to_string(s.track));
  std::string out = std::string("ID3\x03\x00\x00", 6);
  // Seven bits to a byte with the top bit clear, so the size cannot look like the start of an MPEG
  // frame. 257 is written as 00 00 02 01, that is 2 x 128 + 1.
  for (int shift = 21; shift >= 0; shift -= 7)  // syncsafe size
    out += static_cast<char>((frames.size() >> shift) & 0x7F);
  out += frames;
  // Computed as a signed number, because long tags can already be larger than the wanted size. At
  // least two frames follow even then, so the result may exceed s.size. With 300 bytes of room, 3
  // frames of 96 are written.
  const auto room = static_cast<std::size_t>(std::max(0, s.size - static_cast<int>(out.size())));
  const std::size_t mpeg = std::max<std::size_t>(2, room / 96);
  for (std::size_t i = 0; i < mpeg; ++i) {
    out += "\xFF\xFB\x14\xC4";
    out += std::string(92, '\0');
  }
  return out;
}

// "fLaC", STREAMINFO (44.1 kHz, stereo, 16 bits) and a Vorbis comment block.
std::string flac(const Song& s) {
  std::string out = "fLaC";
  out += std::string("\x00\x00\x00\x22", 4);  // STREAMINFO, 34 bytes
  putBE(out, 4096, 2);
  putBE(out, 4096, 2);
  putBE(out, 0, 3);
  putBE(out, 0, 3);
  const std::uint64_t samples = static_cast<std::uint64_t>(s.seconds) * 44100;
  // Four fields packed into 64 bits: 20 for the sample rate, 3 for channels less one, 5 for bits
  // per sample less one and 36 for the number of samples. A song of 200 seconds has 8,820,000
  // samples, far below the 36-bit limit that protects the fields above.
  putBE(out, (44100ULL << 44) | (1ULL << 41) | (15ULL << 36) | samples, 8);
  out += std::string(16, '\0');  // MD5 unknown
  std::string comments;
  const std::string vendor = "kestrune sample";
  putLE(comments, vendor.size(), 4);
  comments += vendor;
  const std::string fields[] = {"TITLE=" + s.title, "ARTIST=" + s.artist,
                                "ALBUM=" + s.album, "DATE=" + std::to_string(s.year),
                                "GENRE=" + s.genre, "TRACKNUMBER=" + std::to_string(s.track)};
  // Lengths inside the comment block are little-endian as Vorbis defines them, while the FLAC
  // block header around it is big-endian. The block is built separately because its size has to be
  // written before it.
  putLE(comments, std::size(fields), 4);
  for (const auto& f : fields) {
    putLE(comments, f.size(), 4);
    comments += f;
  }
  out += '\x84';  // last block, VORBIS_COMMENT
  putBE(out, comments.size(), 3);
  out += comments;
  fillTo(out, s.size);
  return out;
}

// Ogg's own variant of CRC-32: highest bit first, starting at 0 and with no final inversion. The
// common zlib routine gives other values and cannot stand in for it.
std::uint32_t oggCrc(std::string_view data) {
  std::uint32_t crc = 0;
  for (const char c : data) {
    crc ^= static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000U) ? (crc << 1) ^ 0x04C11DB7U : crc << 1;
  }
  return crc;
}

// The first Ogg page: a Vorbis identification header.
std::string ogg(const Song& s) {
  std::string id = "\x01vorbis";
  putLE(id, 0, 4);  // version
  id += '\x02';     // channels
  putLE(id, 44100, 4);
  putLE(id, 0, 4);
  // The nominal rate in bits a second; the zeros on either side leave the maximum and minimum
  // unset.
  putLE(id, static_cast<std::uint64_t>(s.bitrate) * 1000, 4);
  putLE(id, 0, 4);
  id += '\xB8';  // block sizes 256 / 2048
  id += '\x01';  // framing
  std::string page = "OggS";
  page += '\0';    // version
  page += '\x02';  // first page of the stream
  putLE(page, 0, 8);
  putLE(page, 0x4B455354, 4);  // serial number
  putLE(page, 0, 4);           // page number
  putLE(page, 0, 4);           // CRC, filled below
  page += '\x01';
  // One segment whose length is the 30 bytes of the header. Being below 255, it also marks the end
  // of the packet.
  page += static_cast<char>(id.size());
  page += id;
  // The checksum is taken while its own field is still zero, as the format asks, and then stored
  // at offset 22 (4 + 1 + 1 + 8 + 4 + 4). It has to be done before the padding, which is not part
  // of the page.
  const std::uint32_t crc = oggCrc(page);
  for (int i = 0; i < 4; ++i)
    page[22 + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  fillTo(page, s.size);
  return page;
}

// An ISO media "ftyp" box, then a "free" box up to the size.
std::string isoMedia(const Song& s, bool video) {
  std::string out;
  // The explicit lengths keep the zero bytes inside the literals; without them the strings would
  // stop at the first one.
  const std::string brands = video ? std::string("isom\0\0\x02\0isomiso2avc1mp41", 24)
                                   : std::string("M4A \0\0\0\0M4A isommp42", 20);
  putBE(out, 8 + brands.size(), 4);
  out += "ftyp" + brands;
  // A box size includes its own 8-byte header. For 400 bytes of video the first box takes 8 + 24 =
  // 32, so this one is 368 long and ends exactly at 400. The smallest possible box is 8, a header
  // with nothing in it.
  const std::size_t rest = static_cast<std::size_t>(s.size) > out.size() + 8
                               ? static_cast<std::size_t>(s.size) - out.size()
                               : 8;
  putBE(out, rest, 4);
  out += "free";
  fillTo(out, static_cast<int>(out.size() + rest - 8));
  return out;
}

// An ASF header object with no objects inside.
std::string wma(const Song& s) {
  std::string out("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);
  // The object's size includes the identifier and this field: 16 + 8 + 4 + 2 = 30.
  putLE(out, 30, 8);
  putLE(out, 0, 4);
  out += "\x01\x02";
  fillTo(out, s.size);
  return out;
}

// A RIFF AVI with a main header and a JUNK chunk up to the size.
std::string avi(const Song& s) {
  std::string avih = "avih";
  putLE(avih, 56, 4);
  putLE(avih, 40000, 4);  // 25 frames a second
  putLE(avih, static_cast<std::uint64_t>(s.bitrate) * 125, 4);
  putLE(avih, 0, 4);
  putLE(avih, 0x10, 4);  // has an index
  putLE(avih, static_cast<std::uint64_t>(s.seconds) * 25, 4);
  putLE(avih, 0, 4);
  putLE(avih, 1, 4);
  putLE(avih, 0, 4);
  putLE(avih, 320, 4);
  putLE(avih, 240, 4);
  avih += std::string(16, '\0');
  std::string list = "LIST";
  putLE(list, 4 + avih.size(), 4);
  list += "hdrl" + avih;
  std::string body = "AVI " + list;
  // The 16 stands for two headers not yet in the body, RIFF and JUNK, with 8 bytes each. The body
  // is 80 bytes at this point, so a size of 400 leaves 304 bytes of junk, and 8 + 80 + 8 + 304 =
  // 400.
  const std::size_t junk = static_cast<std::size_t>(s.size) > body.size() + 16
                               ? static_cast<std::size_t>(s.size) - body.size() - 16
                               : 0;
  body += "JUNK";
  putLE(body, junk, 4);
  body += std::string(junk, '\0');
  std::string out = "RIFF";
  putLE(out, body.size(), 4);
  return out + body;
}

// Depends on nothing but the song and changes no shared state, which lets generate() call it from
// several threads.
std::string content(const Song& s) {
  switch (s.kind) {
    case Kind::Mp3:
      return mp3(s);
    case Kind::Flac:
      return flac(s);
    case Kind::Ogg:
      return ogg(s);
    case Kind::M4a:
      return isoMedia(s, false);
    case Kind::Mp4:
      return isoMedia(s, true);
    case Kind::Wma:
      return wma(s);
    case Kind::Avi:
      return avi(s);
  }
  return {};
}

// --- the tables --------------------------------------------------------------

std::string backslashed(std::string path) {
  // Plain replacement is enough, because safeName() has already turned backslashes inside names
  // into '_'.
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// One line per song: path, title, artist, album, year, genre, track, seconds and bitrate,
// separated by tabs. Nothing is escaped, so a tab or line break added to a word list would break
// the columns.
std::string tagTable(const Plan& plan) {
  std::string out;
  out.reserve(plan.songs.size() * 120);
  for (const Song& s : plan.songs) {
    out += backslashed(s.path);
    for (const std::string* field : {&s.title, &s.artist, &s.album}) {
      out += '\t';
      out += *field;
    }
    out += '\t' + std::to_string(s.year) + '\t' + s.genre + '\t' + std::to_string(s.track) + '\t' +
           std::to_string(s.seconds) + '\t' + std::to_string(s.bitrate) + '\n';
  }
  return out;
}

// Unix time 0 on the Windows FILETIME scale, which counts steps of 100 nanoseconds from the year
// 1601; kTicks is the number of steps in a second.
constexpr std::uint64_t kFileTimeOfUnixEpoch = 116444736000000000ULL;
constexpr std::uint64_t kTicks = 10000000ULL;
constexpr std::int64_t kYear2019 = 1546300800;

// Statistics for about seven songs in ten; the rest were never played.
std::string statsTable(const Plan& plan, std::uint64_t seed) {
  // A stream of its own, so changes to the statistics leave the planned library as it is.
  Rng rng(seed ^ 0x706f6c6c6978ULL);
  std::string out =
      "# playCount\trating\tplayLength\tlastPlayed\tfirstPlayed\tpath ({root} is the library's "
      "folder)\n";
  out.reserve(plan.songs.size() * 110);
  for (const Song& s : plan.songs) {
    if (!rng.percent(70)) continue;
    // About one listed song in twenty has a count of 0, and then both times stay 0 as well.
    const int count = rng.percent(5) ? 0 : rng.between(1, 60);
    std::uint64_t first = 0, last = 0;
    if (count > 0) {
      const std::int64_t span = kRootStamp - kYear2019;
      const std::int64_t f =
          kYear2019 + static_cast<std::int64_t>(rng.below(static_cast<std::uint64_t>(span)));
      // The last play is drawn from what remains after the first, so it cannot be earlier, and
      // both lie before kRootStamp. The range is at least 1, because the first play is below
      // kRootStamp.
      const std::int64_t l =
          f + static_cast<std::int64_t>(rng.below(static_cast<std::uint64_t>(kRootStamp - f)));
      first = kFileTimeOfUnixEpoch + static_cast<std::uint64_t>(f) * kTicks;
      last = kFileTimeOfUnixEpoch + static_cast<std::uint64_t>(l) * kTicks;
    }
    out += std::to_string(count) + '\t' + std::to_string(rng.between(0, 5)) + '\t' +
           std::to_string(count * s.seconds) + '\t' + std::to_string(last) + '\t' +
           std::to_string(first) + "\t{root}\\" + backslashed(s.path) + '\n';
  }
  return out;
}

// The plugin's positions file: an INI file with one section, "total" and
// a "song%dpath" (the key: the full path less its first three characters)
// and "song%dparts" per song, saved as the plugin saves it, in UTF-16LE
// with a byte-order mark and CR LF line ends.
std::string positionsIni(const Plan& plan, const std::string& windowsRoot) {
  // Trailing separators go, so "Z:\lib\" and "Z:\lib" give the same keys, with a single backslash
  // before the song's path.
  std::string root = windowsRoot;
  while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
  std::string body;
  std::size_t total = 0;
  for (const Song& s : plan.songs) {
    if (s.parts.empty()) continue;
    const std::string path = root + '\\' + backslashed(s.path);
    // The running total is also the song's number, starting at 0 and counting just the songs that
    // have marks. The section's "total" line comes first in the file but is known last, so the
    // body is built apart.
    const std::string n = std::to_string(total++);
    // "Z:\lib\a.mp3" is stored as "lib\a.mp3". The length test keeps substr() from throwing on a
    // path shorter than three characters.
    body += "song" + n + "path=" + (path.size() > 3 ? path.substr(3) : std::string()) + "\r\n";
    body += "song" + n + "parts=" + s.parts + "\r\n";
  }
  // The byte-order mark is added as raw bytes, outside utf16le(), which expects UTF-8 and would
  // misread them.
  return "\xFF\xFE" + utf16le("[ml_ex]\r\ntotal=" + std::to_string(total) + "\r\n" + body);
}

// --- writing -------------------------------------------------------------------

[[noreturn]] void fail(const std::string& what, const std::string& path) {
  // Reads errno at this moment, so nothing that may change it should come between the failed call
  // and this one.
  throw std::system_error(errno, std::generic_category(), what + " " + path);
}

// Writes the bytes; a larger `length` extends the file to it with a hole
// (read as zeros), which takes no disk and no time.
void writeFile(const std::string& path, std::string_view bytes, std::int64_t stamp, std::int64_t length = 0) {
  // O_EXCL refuses a name that already exists, so two plan entries with the same path show up as
  // an error instead of one silently replacing the other.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create", path);
  std::size_t done = 0;
  // A single write may take just part of the data, so this goes on from where it stopped, and a
  // call interrupted by a signal is repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      fail("cannot write", path);
    }
    done += static_cast<std::size_t>(n);
  }
  if (length > static_cast<std::int64_t>(bytes.size()) && ::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    ::close(fd);
    fail("cannot extend", path);
  }
  // Set after the last write, because writing and extending the file both update its modification
  // time.
  const timespec times[2] = {{stamp, 0}, {stamp, 0}};
  if (::futimens(fd, times) != 0 || ::close(fd) != 0) fail("cannot finish", path);
}

// Replaces a file outside the library in one step: a temporary file beside
// it, then a rename over it, so that a failed write leaves the old one.
void replaceFile(const fs::path& file, std::string_view bytes) {
  const std::string target = file.string();
  // In the same folder as the target, and so normally on the same file system, which rename needs
  // in order to swap the file in one step. The process number keeps two runs from sharing a
  // temporary file.
  const std::string temporary = target + ".tmp-" + std::to_string(::getpid());
  ::unlink(temporary.c_str());
  writeFile(temporary, bytes, kRootStamp);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    // Removing the temporary file may overwrite errno, so the rename's own error is kept and put
    // back for fail().
    const int error = errno;
    ::unlink(temporary.c_str());
    errno = error;
    fail("cannot replace", target);
  }
}

void setTime(const std::string& path, std::int64_t stamp) {
  // The access and modification times are both set. With no flags the call follows links, so a
  // root that is a link gets the time on the folder it points to.
  const timespec times[2] = {{stamp, 0}, {stamp, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) fail("cannot set the time of", path);
}

// Runs work(0) ... work(count - 1) on a few threads. Creating and deleting
// files is bound by the file system, which serves several threads at once
// far faster than one. The first failure is thrown once all threads stop.
template <typename Work>
void inParallel(std::size_t count, const Work& work) {
  // hardware_concurrency() may return 0 when the number is unknown; the clamp turns that into 1,
  // which means the plain loop below.
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
  constexpr std::size_t kChunk = 64;
  if (threads == 1 || count <= kChunk) {
    for (std::size_t i = 0; i < count; ++i) work(i);
    return;
  }
  // Threads claim blocks of 64 by moving this counter on. For 150 items the blocks start at 0, 64
  // and 128, the last one ends at 149, and a thread that gets 192 stops. The work must tolerate
  // running at the same time for different indexes.
  std::atomic<std::size_t> next{0};
  std::mutex errorLock;
  std::exception_ptr error;
  const auto loop = [&] {
    try {
      for (std::size_t from; (from = next.fetch_add(kChunk)) < count;)
        for (std::size_t i = from; i < std::min(count, from + kChunk); ++i) work(i);
    } catch (...) {
      // An exception leaving a thread would end the program, so it is caught and the first one
      // kept. Moving the counter to the end stops new blocks; blocks already claimed by other
      // threads run on.
      const std::lock_guard<std::mutex> lock(errorLock);
      if (!error) error = std::current_exception();
      next = count;
    }
  };
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread takes a share of the work itself.
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(loop);
  loop();
  // All threads must be joined before the error is thrown, since they use the counter, the lock
  // and the error on this function's stack.
  for (std::thread& t : pool) t.join();
  if (error) std::rethrow_exception(error);
}

// Deletes everything below `root` except the marker: files in parallel,
// then folders, deepest first. Links are deleted, never followed.
void emptyFolder(const fs::path& root) {
  // The whole listing is made before anything is deleted, so the walk does not run over a tree
  // that is changing. A link to a folder is put among the files, so the link goes and its target
  // stays.
  std::vector<fs::path> files, folders;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    if (it.depth() == 0 && it->path().filename() == kMarkerName) continue;
    (it->is_directory() && !it->is_symlink() ? folders : files).push_back(it->path());
  }
  inParallel(files.size(), [&](std::size_t i) {
    if (::unlink(files[i].c_str()) != 0 && errno != ENOENT)
      fail("cannot delete", files[i].string());
  });
  // The walk lists a folder before what it contains, so going backwards reaches the innermost
  // folders first; remove() fails on a folder that is not empty.
  for (auto f = folders.rbegin(); f != folders.rend(); ++f) fs::remove(*f);
}

// Leaves `root` an existing, empty folder, or throws ForeignFolder.
void prepareRoot(const fs::path& root) {
  std::error_code ec;
  const fs::file_status st = fs::status(root, ec);
  if (!fs::exists(st)) {
    fs::create_directories(root);
    return;
  }
  if (!fs::is_directory(st)) throw ForeignFolder(root.string() + " exists and is not a folder");
  if (fs::is_empty(root)) return;
  // The marker is looked up without following links, so a link with the marker's name does not
  // count as proof that the tool made this folder.
  if (!fs::is_regular_file(fs::symlink_status(root / kMarkerName)))
    throw ForeignFolder(root.string() +
                        " is not empty and was not made by kestrune_sample; "
                        "not touching it");
  // The folder itself stays (it may be a mount point or a link); what is in
  // it goes, the marker last, so an interrupted wipe can be run again.
  emptyFolder(root);
  fs::remove(root / kMarkerName);
}

bool allDigits(std::string_view s) {
  // An empty text is refused here, and so are signs and spaces.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <typename T>
bool parseCount(std::string_view s, T& value) {
  if (!allDigits(s)) return false;
  // Digits alone do not make the number fit: one too large for T is reported as an error and
  // leaves `value` unchanged.
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

constexpr const char* kUsage =
    "usage: kestrune_sample <output folder> <number of songs> [--seed N] [--big N]\n"
    "                       [--positions FILE --windows-root PATH]";

}  // namespace

std::int64_t mediaSize(int bitrate, int seconds, std::size_t header) {
  // kbit/s to bytes a second: 1000 / 8.
  const std::int64_t stream = static_cast<std::int64_t>(std::max(bitrate, 0)) * 125 * std::max(seconds, 0);
  return std::max(stream, static_cast<std::int64_t>(header));
}

// Returns options that passed all the checks, or nothing with `error` filled in. Values left out
// keep the defaults of Options.
std::optional<Options> parseArguments(const std::vector<std::string>& args, std::string& error) {
  Options o;
  std::vector<std::string_view> positional;
  bool seedSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    std::string_view seedText;
    if (a == "--big") {
      std::size_t big = 0;
      // The order of the tests matters: the next argument is read after it is known to exist. A
      // second --big is refused, not taken as a correction.
      if (i + 1 >= args.size() || o.big || !parseCount(args[i + 1], big)) {
        error = "--big needs a number of songs, once";
        return std::nullopt;
      }
      o.big = big;
      ++i;
      continue;
    }
    if (a == "--positions" || a == "--windows-root") {
      const bool positions = a == "--positions";
      if (i + 1 >= args.size() || args[i + 1].empty() ||
          (positions ? !o.positionsFile.empty() : !o.windowsRoot.empty())) {
        error = std::string(a) + " needs a value, once";
        return std::nullopt;
      }
      if (positions)
        o.positionsFile = fs::path(args[i + 1]);
      else
        o.windowsRoot = args[i + 1];
      ++i;
      continue;
    }
    if (a == "--seed") {
      if (i + 1 >= args.size()) {
        error = "--seed needs a number";
        return std::nullopt;
      }
      // Both spellings of the option meet at the common check below; this one also steps over its
      // value so that it is not taken as positional.
      seedText = args[++i];
    } else if (a.substr(0, 7) == "--seed=") {
      seedText = a.substr(7);
    } else if (a.size() > 1 && a.front() == '-' && !allDigits(a.substr(1))) {
      error = "unknown option " + std::string(a);
      return std::nullopt;
    } else {
      // A number such as "-5" ends up here too, and as a song count it is refused with the message
      // about the range instead of "unknown option".
      positional.push_back(a);
      continue;
    }
    if (seedSeen || !parseCount(seedText, o.seed)) {
      error = seedSeen ? "--seed given twice" : "bad seed " + std::string(seedText);
      return std::nullopt;
    }
    seedSeen = true;
  }
  if (positional.size() != 2 || positional[0].empty()) {
    error = kUsage;
    return std::nullopt;
  }
  o.root = fs::path(std::string(positional[0]));
  if (!parseCount(positional[1], o.songs) || o.songs > kMaxSongs) {
    error = "the number of songs must be 0 to " + std::to_string(kMaxSongs) + ", not " +
            std::string(positional[1]);
    return std::nullopt;
  }
  // Planner subtracts the big share from the total without a check of its own and relies on this
  // one.
  if (o.big && *o.big > o.songs) {
    error = "--big cannot exceed the number of songs";
    return std::nullopt;
  }
  if (o.positionsFile.empty() != o.windowsRoot.empty()) {
    error = "--positions and --windows-root go together";
    return std::nullopt;
  }
  // positionsIni() drops the first three characters of each path, so a root shorter than a drive
  // and its separator makes no usable key.
  if (!o.windowsRoot.empty() && o.windowsRoot.size() < 3) {
    error = "--windows-root needs a full path, such as Z:\\lib";
    return std::nullopt;
  }
  return o;
}

Summary generate(const Options& options) {
  // Planned in full before the disk is touched, so an error in planning leaves an existing library
  // as it was.
  const Plan plan = Planner(options).make();
  prepareRoot(options.root);
  const std::string root = options.root.string() + "/";
  // Written before the rest, so a run that breaks off halfway leaves a folder the next run
  // recognises and may empty.
  writeFile(root + kMarkerName,
            "Made by kestrune_sample (seed " + std::to_string(options.seed) + ", " +
                std::to_string(options.songs) +
                " songs). Running it again on this folder "
                "replaces everything in it.\n",
            kRootStamp);
  // mkdir makes one level at a time, so this relies on parents being listed first. The folders are
  // made in order on one thread and must all exist before the parallel writes begin.
  for (const Folder& f : plan.folders)
    if (::mkdir((root + f.path).c_str(), 0755) != 0) fail("cannot make the folder", root + f.path);
  inParallel(plan.songs.size(), [&](std::size_t i) {
    const Song& s = plan.songs[i];
    const std::string header = content(s);
    // The header is real data and the rest of the length is a hole, so a song of several megabytes
    // takes little room on disk.
    writeFile(root + s.path, header, s.stamp, mediaSize(s.bitrate, s.seconds, header.size()));
  });
  inParallel(plan.others.size(), [&](std::size_t i) {
    const OtherFile& f = plan.others[i];
    writeFile(root + f.path, f.content, f.stamp);
  });
  writeFile(root + "tags.txt", tagTable(plan), kRootStamp);
  writeFile(root + "ml_pollix.txt", statsTable(plan, options.seed), kRootStamp);
  if (!options.positionsFile.empty())
    replaceFile(options.positionsFile, positionsIni(plan, options.windowsRoot));
  // Folder times last, children first, since writing into a folder changes its time.
  for (auto f = plan.folders.rbegin(); f != plan.folders.rend(); ++f)
    setTime(root + f->path, f->stamp ? f->stamp : kRootStamp);
  // The root comes after its folders and files, as creating any of them would change its time
  // again.
  setTime(options.root.string(), kRootStamp);
  // The 3 are the marker and the two tables in the root. The positions file is not counted, as it
  // is not part of the library.
  return {plan.songs.size(), plan.folders.size(), plan.others.size() + 3};
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage << "\n";
    return 0;
  }
  std::string error;
  const std::optional<Options> options = parseArguments(args, error);
  if (!options) {
    err << "kestrune_sample: " << error << "\n";
    return 1;
  }
  // Exit code 2 is kept for a folder the tool refuses to touch, so a script can tell it from bad
  // arguments or a failed write, which give 1.
  try {
    const Summary s = generate(*options);
    out << s.songs << " songs, " << s.folders << " folders, " << s.otherFiles << " other files\n";
    return 0;
  } catch (const ForeignFolder& e) {
    err << "kestrune_sample: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "kestrune_sample: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace kestrune::sample
