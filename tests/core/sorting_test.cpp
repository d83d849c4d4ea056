/*
 * Tests the order of a folder's entries, the search that filters them, and the refresh that turns
 * a pane's full list into its visible one. Hand-written folders pin single rules through the
 * sorted display names; seeded random folders then check the laws of an order and compare it with
 * a second, literal writing of the rules. The folder helpers or the pane's store own the entries,
 * while lists hold plain pointers to them, so the owner must outlive the list. Sorting also writes
 * each entry's row number into the entry itself, so two lists over one folder share those numbers.
 */
#include "model/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/status.h"

namespace kestrune {
namespace {

using K = EntryKind;

// Units from 0x80 up become "?", so two different names can print alike; expected lists built from
// this text should use ASCII names.
std::string ascii(std::u16string_view s) {
  std::string out;
  for (const char16_t c : s) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// Reduces a comparison to -1, 0 or 1, because the tests rely on the sign of a result and not on
// its size.
int sign(int v) { return (v > 0) - (v < 0); }

constexpr SortSettings kByName{ColumnId::Name, 0};
constexpr SortSettings kByNameDown{ColumnId::Name, 1};

// ---------------------------------------------------------------------------
// Name order

TEST(NameCompare, IgnoresTheArticleAndPutsTildeFirst) {
  struct Case {
    std::u16string_view a, b;
    int expected;
  };
  const Case cases[] = {
      {u"the Who", u"Who", 0},
      {u"THE who", u"wHo", 0},
      {u"The  Zoo", u"Zoo", 0},       // the spaces after the article go too
      {u"Theatre", u"atre", 1},       // no space: the name keeps its "The"
      {u"the", u"abc", 1},            // three letters are no article
      {u"The The", u"the", 0},        // only one article goes
      {u"the ", u"", 0},
      {u" abc", u"abc", -1},          // spaces count without an article
      {u"The Beatles", u"Blur", -1},
      {u"~Temp", u"Abba", -1},
      {u"Zappa", u"~Temp", 1},
      {u"~b", u"~A", 1},              // both "~": folded order
      {u"The ~x", u"a", -1},          // the "~" counts after the article
      {u"abc", u"ABC", 0},
      {u"ab", u"abc", -1},            // a prefix comes first
      {u"a_", u"aZ", -1},             // "Z" folds to "z", which is above "_"
      {u"\u00e9", u"\u00c9", 1},      // only A to Z fold
      {u"", u"a", -1},
  };
  // Each pair runs both ways round, so a rule applied to just one side shows up: "~b" against "~A"
  // must give 1 and the swapped call -1.
  for (const Case& c : cases) {
    EXPECT_EQ(sign(nameCompare(c.a, c.b)), c.expected) << ascii(c.a) << " / " << ascii(c.b);
    EXPECT_EQ(sign(nameCompare(c.b, c.a)), -c.expected) << ascii(c.b) << " / " << ascii(c.a);
  }
}

// ---------------------------------------------------------------------------
// Entry order on small folders

class Folder {
 public:
  // The returned reference stays good while more entries are added: the vector may move its
  // pointers, but each entry keeps its place on the heap. Tests hold songs this way while they add
  // rows to them.
  FileEntry& add(K kind, std::u16string_view name) {
    auto e = std::make_unique<FileEntry>();
    e->kind = kind;
    e->displayName = name;
    e->sortName = name;
    e->path = u"C:\\Music\\" + std::u16string(name);
    owned_.push_back(std::move(e));
    return *owned_.back();
  }
  // A position row under `song`, shown as "<song>@<seconds>".
  FileEntry& row(FileEntry& song, std::int32_t seconds) {
    // The row shares its song's sort name, so the name cannot tell the two apart; the song pointer
    // and the position have to.
    FileEntry& r = add(K::Song, song.sortName);
    std::u16string shown = song.displayName.str() + u"@";
    for (char c : std::to_string(seconds)) shown.push_back(static_cast<char16_t>(c));
    r.displayName = shown;
    r.positionSeconds = seconds;
    r.song = &song;
    // Zeros differ from what the song may carry. A sort that read the row's own size or track, and
    // not its song's, would pull the row out of its place under the song.
    r.lengthSeconds = r.sizeKiB = 0;
    r.track = r.year = 0;
    return r;
  }
  // The display names after sortVisible of the entries in the order added;
  // checks the row numbers too.
  std::vector<std::string> sorted(SortSettings s) const {
    // A new list per call starts from the order of adding, so one sort never profits from the
    // result of the one before.
    EntryList list;
    for (const auto& e : owned_) list.append(e.get());
    sortVisible(list, s);
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < list.count(); ++i) {
      EXPECT_EQ(list.at(i)->row, i);
      names.push_back(ascii(list.at(i)->displayName));
    }
    return names;
  }

 private:
  // Owns the songs and their rows together, so a row's pointer to its song holds as long as the
  // folder does.
  std::vector<std::unique_ptr<FileEntry>> owned_;
};

using Names = std::vector<std::string>;

TEST(SortVisible, ByNameGroupsKindsAndReversesBothWhenDescending) {
  Folder f;
  f.add(K::Video, u"clip.avi");
  f.add(K::Song, u"b.mp3");
  f.add(K::CdTrack, u"Track01.cda");
  f.add(K::Other, u"notes.txt");
  f.add(K::Folder, u"Zeta");
  f.add(K::Song, u"The A.mp3");
  f.add(K::Folder, u"alpha");
  f.add(K::Parent, u"..");
  f.add(K::Other, u"Cover.jpg");
  f.add(K::Song, u"~intro.mp3");
  // The kinds come first and the names order within each: "Zeta" stands before "Cover.jpg" because
  // it is a folder. "~intro.mp3" leads the songs, and "The A.mp3" sorts as "A.mp3", ahead of
  // "b.mp3".
  const Names up = {"..",    "alpha",   "Zeta",   "Cover.jpg", "notes.txt",
                    "~intro.mp3", "The A.mp3", "b.mp3", "clip.avi", "Track01.cda"};
  EXPECT_EQ(f.sorted(kByName), up);
  // Descending mirrors the whole list, kinds included, so ".." ends up last.
  EXPECT_EQ(f.sorted(kByNameDown), Names(up.rbegin(), up.rend()));
}

TEST(SortVisible, RatingKeepsKindsAscendingAndPutsUnratedLastDescending) {
  Folder f;
  // A negative rating leaves the entry without stats at all, which is a different case from stats
  // that hold a rating of 0.
  auto rated = [&](K kind, std::u16string_view name, int rating, std::uint64_t created) -> FileEntry& {
    FileEntry& e = f.add(kind, name);
    e.created = created;
    if (rating >= 0) e.stats = std::make_unique<PlayStats>(PlayStats{3, rating, 100, {}, {}});
    return e;
  };
  rated(K::Song, u"none.mp3", -1, 1);
  rated(K::Song, u"five.mp3", 5, 1);
  rated(K::Folder, u"dir", -1, 1);
  rated(K::Song, u"three-old.mp3", 3, 10);
  rated(K::Song, u"three-new.mp3", 3, 20);
  rated(K::Video, u"v.avi", 4, 1);
  rated(K::Parent, u"..", -1, 0);
  rated(K::Song, u"zero.mp3", 0, 1);
  // Direction turns the ratings and the creation times that break their ties, but not the kinds.
  // So "three-new.mp3" (20) comes before "three-old.mp3" (10), while "v.avi" stays behind the
  // songs although its 4 beats their 3.
  EXPECT_EQ(f.sorted({ColumnId::Rating, 1}),
            (Names{"..", "dir", "five.mp3", "three-new.mp3", "three-old.mp3", "zero.mp3", "none.mp3", "v.avi"}));
  EXPECT_EQ(f.sorted({ColumnId::Rating, 0}),
            (Names{"..", "dir", "none.mp3", "zero.mp3", "three-old.mp3", "three-new.mp3", "five.mp3", "v.avi"}));
}

TEST(SortVisible, TrackAndYearPutMissingNumbersAfterAndBreakTiesByCreation) {
  // Both keys follow one rule, so one set of numbers and one expected list serve them; just the
  // field that receives the number differs.
  for (const ColumnId key : {ColumnId::Track, ColumnId::Year}) {
    Folder f;
    auto numbered = [&](std::u16string_view name, std::int32_t n, std::uint64_t created) {
      FileEntry& e = f.add(K::Song, name);
      (key == ColumnId::Track ? e.track : e.year) = n;
      e.created = created;
    };
    // Creation times run against the names, so that the name cannot be
    // what orders the ties.
    numbered(u"ten", 10, 1);
    numbered(u"none-a", -1, 5);
    numbered(u"two", 2, 1);
    numbered(u"three-a", 3, 9);
    numbered(u"none-b", -1, 4);
    numbered(u"one", 1, 1);
    numbered(u"three-b", 3, 8);
    numbered(u"zero", 0, 1);  // 0 is a number, not a missing one
    // The two entries with 3 go by creation, 8 before 9, and the two without a number likewise, 4
    // before 5. The names alone would give the opposite order in both pairs.
    const Names up = {"zero", "one", "two", "three-b", "three-a", "ten", "none-b", "none-a"};
    EXPECT_EQ(f.sorted({key, 0}), up) << sortcolOf(key);
    // The mirror covers the missing numbers too, so descending they come first.
    EXPECT_EQ(f.sorted({key, 1}), Names(up.rbegin(), up.rend())) << sortcolOf(key);
  }
}

TEST(SortVisible, NumericKeys) {
  struct Case {
    const char* what;
    ColumnId key;
    // A plain function pointer is enough here, since the lambdas in the table capture nothing.
    void (*set)(FileEntry&, std::int64_t);
  };
  const Case cases[] = {
      {"size", ColumnId::Size, [](FileEntry& e, std::int64_t v) { e.sizeKiB = static_cast<std::int32_t>(v); }},
      {"length", ColumnId::Length,
       [](FileEntry& e, std::int64_t v) { e.lengthSeconds = static_cast<std::int32_t>(v); }},
  };
  for (const Case& c : cases) {
    Folder f;
    c.set(f.add(K::Song, u"big"), 900);
    c.set(f.add(K::Song, u"negative"), -5);  // counts as 0, level with "zero"
    c.set(f.add(K::Song, u"small"), 3);
    c.set(f.add(K::Song, u"zero"), 0);
    c.set(f.add(K::Folder, u"dir"), 10000);
    // "dir" leads in spite of its 10000, because the kind is compared before the value. "negative"
    // and "zero" are level as 0, so their names decide.
    EXPECT_EQ(f.sorted({c.key, 0}), (Names{"dir", "negative", "zero", "small", "big"})) << c.what;
    // The tie by name turns with the direction as well: "zero" now stands before "negative".
    EXPECT_EQ(f.sorted({c.key, 1}), (Names{"big", "small", "zero", "negative", "dir"})) << c.what;
  }
}

TEST(SortVisible, CreationTimesCompareUnsigned) {
  Folder f;
  // Read as signed numbers, this time and the next would be negative and sort ahead of "zero" and
  // "one".
  f.add(K::Song, u"high-bit").created = 0x8000000000000000ULL;
  f.add(K::Song, u"max").created = ~0ULL;
  f.add(K::Song, u"one").created = 1;
  f.add(K::Song, u"zero").created = 0;
  EXPECT_EQ(f.sorted({ColumnId::Created, 0}), (Names{"zero", "one", "high-bit", "max"}));
}

TEST(SortVisible, OtherKeysOnlyGroupKinds) {
  Folder f;
  f.add(K::Song, u"b").sizeKiB = 1;
  f.add(K::Folder, u"z");
  f.add(K::Song, u"a").sizeKiB = 2;
  f.add(static_cast<K>(-3), u"odd kind");  // a negative kind counts as Parent
  f.add(K::Parent, u"..");
  // None of these keys compares a field of its own, and a value such as 99 or -1 must be handled
  // like the rest.
  for (const std::int32_t key : {4, 5, 7, 99, -1}) {
    const Names got = f.sorted({static_cast<ColumnId>(key), 0});
    ASSERT_EQ(got.size(), 5u);
    // The negative kind is level with the parent entry, and the name then puts ".." before "odd
    // kind". The order of the two songs is left open; the checks stop at the folder.
    EXPECT_EQ(Names(got.begin(), got.begin() + 2), (Names{"..", "odd kind"})) << key;
    EXPECT_EQ(got[2], "z") << key;
  }
}

TEST(SortVisible, PositionRowsStayUnderTheirSongEarliestFirst) {
  Folder f;
  FileEntry& b = f.add(K::Song, u"b.mp3");
  f.row(b, 90);
  FileEntry& a = f.add(K::Song, u"a.mp3");
  f.row(a, 30);
  f.add(K::Song, u"c.mp3");
  f.row(b, 0);
  f.row(a, 5);
  f.row(b, 45);
  f.add(K::Folder, u"dir");
  // The sizes run against the names: by name "a.mp3" leads, by ascending size "b.mp3" with its 1
  // does. The runs must hold together in either arrangement.
  a.sizeKiB = 5;
  b.sizeKiB = 1;
  for (const SortSettings s : {kByName, kByNameDown, SortSettings{ColumnId::Size, 0},
                               SortSettings{ColumnId::Size, 1}}) {
    const Names got = f.sorted(s);
    // The rows read earliest first in both directions, although the songs themselves change
    // places.
    const Names aRun = {"a.mp3", "a.mp3@5", "a.mp3@30"};
    const Names bRun = {"b.mp3", "b.mp3@0", "b.mp3@45", "b.mp3@90"};
    const auto ai = std::find(got.begin(), got.end(), "a.mp3") - got.begin();
    const auto bi = std::find(got.begin(), got.end(), "b.mp3") - got.begin();
    // Checked before the ranges below are formed, since a run cut short at the end of the list
    // would take the iterators past it. A song not found gives the list's size as its index and
    // stops here too.
    ASSERT_LE(ai + 3, static_cast<std::ptrdiff_t>(got.size()));
    ASSERT_LE(bi + 4, static_cast<std::ptrdiff_t>(got.size()));
    EXPECT_EQ(Names(got.begin() + ai, got.begin() + ai + 3), aRun) << sortcolOf(s.key) << "/" << s.direction;
    EXPECT_EQ(Names(got.begin() + bi, got.begin() + bi + 4), bRun) << sortcolOf(s.key) << "/" << s.direction;
  }
}

// The entry order under the name key is the name order, also where names
// differ only past their first two dozen units or in units above 0xFE.
TEST(CompareEntries, FollowsNameCompareForSongs) {
  const std::u16string_view names[] = {
      u"\u0100b", u"\uffffa", u"\u00ffz", u"\u0100a", u"\u00fe", u"a\u0100", u"a",
      u"The Rolling Stones - 01 Angie a.mp3", u"the rolling stones - 01 angie B.mp3",
      u"Rolling Stones - 01 Angie.mp3", u"Rolling Stones - 01 Angie", u"~", u"The ~", {u"a\0", 2}, {u"a\0\0b", 4}};
  Folder f;
  std::vector<FileEntry*> songs;
  // The last two names carry an explicit length because they contain NUL, where a view made from
  // the literal alone would end. "a" and "a" with a NUL after it must stay different names.
  for (const std::u16string_view n : names) songs.push_back(&f.add(K::Song, n));
  for (const FileEntry* a : songs)
    for (const FileEntry* b : songs) {
      const int want = sign(nameCompare(a->sortName, b->sortName));
      // Pairs level by name, such as "~" and "The ~", are skipped: compareEntries still puts them
      // in some order, which the name comparison cannot predict.
      if (want == 0) continue;
      EXPECT_EQ(sign(compareEntries(*a, *b, kByName)), want) << ascii(a->sortName) << " / " << ascii(b->sortName);
      EXPECT_EQ(sign(compareEntries(*a, *b, kByNameDown)), -want) << ascii(a->sortName) << " / " << ascii(b->sortName);
    }
}

// "a" with its rows and "A" are level by name; a row used to compare by
// exact name with its song but folded with every other entry, a cycle.
TEST(CompareEntries, SongsLevelByNameKeepTheirRows) {
  Folder f;
  FileEntry& lower = f.add(K::Song, u"a");
  FileEntry& upper = f.add(K::Song, u"A");
  FileEntry& row = f.row(lower, 10);
  for (const SortSettings s : {kByName, kByNameDown}) {
    EXPECT_GT(compareEntries(row, lower, s), 0);
    // The two songs must differ here. Were they level, the row could not be both after its own
    // song and level with the other one.
    const int songs = sign(compareEntries(lower, upper, s));
    ASSERT_NE(songs, 0);
    EXPECT_EQ(sign(compareEntries(row, upper, s)), songs);  // the row goes where its song goes
  }
  // Names that fold to the same text are told apart by their exact units, and "A" (0x41) is below
  // "a" (0x61). The row follows "a" in both directions.
  EXPECT_EQ(f.sorted(kByName), (Names{"A", "a", "a@10"}));
  EXPECT_EQ(f.sorted(kByNameDown), (Names{"a", "a@10", "A"}));
}

TEST(CompareEntries, SongsWithOneTitleDoNotMixTheirRows) {
  Folder f;
  FileEntry& first = f.add(K::Song, u"Intro");
  FileEntry& second = f.add(K::Song, u"Intro");
  // Just labels for reading the result, as the sort names stay equal. They must be set before the
  // rows are made, because a row copies its song's display name.
  first.displayName = u"one";
  second.displayName = u"two";
  f.row(first, 30);
  f.row(second, 10);
  f.row(first, 20);
  for (const SortSettings s : {kByName, kByNameDown}) {
    const Names got = f.sorted(s);
    // Which twin leads is not fixed by the rules, so the test takes it from the result and then
    // asks for each song's run unbroken. Ordering by time alone would put the row at 10 between
    // the rows of the other song.
    const bool oneFirst = got.front() == "one";
    const Names want = oneFirst ? Names{"one", "one@20", "one@30", "two", "two@10"}
                                : Names{"two", "two@10", "one", "one@20", "one@30"};
    EXPECT_EQ(got, want);
  }
}

TEST(CompareEntries, IsZeroOnlyForOneEntryOrRowsAtOneTime) {
  Folder f;
  FileEntry& song = f.add(K::Song, u"s");
  FileEntry& r1 = f.row(song, 7);
  FileEntry& r2 = f.row(song, 7);
  FileEntry& twin = f.add(K::Song, u"s");
  for (const SortSettings s : {kByName, SortSettings{ColumnId::Track, 1}, SortSettings{static_cast<ColumnId>(42), 0}}) {
    EXPECT_EQ(compareEntries(song, song, s), 0);
    EXPECT_EQ(compareEntries(r1, r2, s), 0);
    // Twins may not be level: their rows take the songs' order, and level songs would let those
    // rows mix. The key 42, which compares no field, must keep to this as well.
    EXPECT_NE(compareEntries(song, twin, s), 0);
    EXPECT_EQ(sign(compareEntries(song, twin, s)), -sign(compareEntries(twin, song, s)));
  }
}

// ---------------------------------------------------------------------------
// The order is a strict weak order that keeps every rule of the literal
// comparison wherever those rules agree with each other.

// The comparison exactly as the rules state it, inconsistencies included.
int literalCompare(const FileEntry& a0, const FileEntry& b0, SortSettings s) {
  // The two results swap with the direction: ascending "before" is -1, descending it is 1. What
  // returns a fixed -1 or 1 instead, such as kinds under the rating key, ignores the direction.
  const int before = s.direction ? 1 : -1, after = -before;
  // Equal exact names are settled before the kinds and without asking whose row it is, so rows of
  // two different songs with one name are compared by time.
  if (a0.sortName == b0.sortName) {
    if (a0.isPosition() && b0.isPosition()) return a0.positionSeconds - b0.positionSeconds;
    if (a0.isPosition()) return 1;
    if (b0.isPosition()) return -1;
  }
  const FileEntry& a = a0.isPosition() ? *a0.song : a0;
  const FileEntry& b = b0.isPosition() ? *b0.song : b0;
  const int ka = std::max(0, static_cast<int>(a.kind)), kb = std::max(0, static_cast<int>(b.kind));
  const bool rating = s.key == ColumnId::Rating;
  if (ka < kb) return rating ? -1 : before;
  if (ka > kb) return rating ? 1 : after;
  auto order = [&](auto x, auto y) { return x < y ? before : (x > y ? after : 0); };
  auto created = [&] { return order(a.created, b.created); };
  switch (s.key) {
    case ColumnId::Name: {
      const int c = nameCompare(a.sortName, b.sortName);
      return c < 0 ? before : (c > 0 ? after : 0);
    }
    case ColumnId::Track:
    case ColumnId::Year: {
      const int x = s.key == ColumnId::Track ? a.track : a.year;
      const int y = s.key == ColumnId::Track ? b.track : b.year;
      // Looks at the first argument alone. With both numbers missing, each entry is said to come
      // after the other, whichever way round the call is made.
      if (x < 0) return after;
      if (y < 0) return before;
      return x != y ? order(x, y) : created();
    }
    case ColumnId::Size: return order(std::max(a.sizeKiB, 0), std::max(b.sizeKiB, 0));
    case ColumnId::Length: return order(std::max(a.lengthSeconds, 0), std::max(b.lengthSeconds, 0));
    case ColumnId::Created: return created();
    case ColumnId::Rating: {
      const int x = a.stats ? a.stats->rating : -1, y = b.stats ? b.stats->rating : -1;
      return x != y ? order(x, y) : created();
    }
    // Zero means that the rules say nothing more; compareEntries goes on to break such ties, so
    // the comparing test leaves them out.
    default: return 0;
  }
}

// Where the literal rules contradict themselves: a row against an entry of
// the same exact name that is neither its song nor a row of it, and two
// entries that both lack the track or year.
bool literalIsInconsistent(const FileEntry& a, const FileEntry& b, SortSettings s) {
  const FileEntry& sa = a.isPosition() ? *a.song : a;
  const FileEntry& sb = b.isPosition() ? *b.song : b;
  // Tested on the exact name, as the literal rules do it: a row of "a" against the song "A" is not
  // excluded here.
  if (a.sortName == b.sortName && (a.isPosition() || b.isPosition()) && &sa != &sb) return true;
  // Holds for a row through its song, since the row's own track of 0 would look like a number that
  // is present.
  if (s.key == ColumnId::Track) return sa.track < 0 && sb.track < 0;
  if (s.key == ColumnId::Year) return sa.year < 0 && sb.year < 0;
  return false;
}

// Owns a shuffled folder drawn from a seed. The fields come from a few values each, so that ties
// and missing values are frequent, and pick continues the same random stream after construction.
// One more draw anywhere therefore changes everything drawn after it.
class RandomFolder {
 public:
  explicit RandomFolder(std::uint32_t seed, int songs) : rng_(seed) {
    static constexpr std::array<std::u16string_view, 16> kNames = {
        u"a", u"A", u"the a", u"The  A", u"b", u"B", u"~x", u"~X", u"The ~y", u"Theatre",
        u"track 01", u"Track 01", u"", u"the", u"a_", u"aZ"};
    for (int i = 0; i < songs; ++i) {
      auto e = std::make_unique<FileEntry>();
      e->sortName = pick(3) == 0 ? randomName() : std::u16string(kNames[pick(kNames.size())]);
      e->kind = static_cast<K>(static_cast<int>(pick(8)) - 1);  // -1 to 6
      e->track = static_cast<std::int32_t>(pick(5)) - 1;
      e->year = pick(2) ? -1 : 1990 + static_cast<std::int32_t>(pick(3));
      e->sizeKiB = static_cast<std::int32_t>(pick(4)) - 1;
      e->lengthSeconds = static_cast<std::int32_t>(pick(4)) - 1;
      static constexpr std::array<std::uint64_t, 4> kTimes = {0, 1, 0x8000000000000000ULL, ~0ULL};
      e->created = kTimes[pick(kTimes.size())];
      const auto rating = static_cast<std::int32_t>(pick(4)) - 1;
      if (pick(3)) e->stats = std::make_unique<PlayStats>(PlayStats{0, rating, 0, {}, {}});
      // Taken before the pointer moves into the vector. The entry itself stays where it is through
      // later growth and the final shuffle, so the rows can point to it.
      FileEntry& song = *e;
      entries_.push_back(std::move(e));
      if (song.kind == K::Song && pick(3) == 0) {
        // One to four rows at 0, 30 or 60 seconds, so four rows are certain to repeat a time.
        for (std::size_t r = pick(4) + 1; r > 0; --r) {
          auto row = std::make_unique<FileEntry>();
          row->kind = K::Song;
          row->sortName = song.sortName;
          row->positionSeconds = static_cast<std::int32_t>(pick(3)) * 30;  // equal times too
          row->song = &song;
          row->track = row->year = row->sizeKiB = 0;
          entries_.push_back(std::move(row));
        }
      }
    }
    // Without the shuffle each song would already stand before its rows, and a sort that ignored
    // the song pointer could pass by keeping the input order.
    std::shuffle(entries_.begin(), entries_.end(), rng_);
  }

  std::size_t size() const { return entries_.size(); }
  const FileEntry& at(std::size_t i) const { return *entries_[i]; }
  // The count must be above zero: n - 1 would wrap round to the largest value, and the index drawn
  // would be out of range.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  void fill(EntryList& list) const {
    for (const auto& e : entries_) list.append(e.get());
  }

 private:
  // Builds names of up to five random units, sometimes after a long common start. The length 18
  // given with the units takes in the final NUL, at which a view from the literal alone would
  // stop.
  std::u16string randomName() {
    // Units past 0xFE and NUL too, which need care where names are packed
    // into bytes.
    static constexpr std::u16string_view kUnits{u"aAbB ~tThHeE_\u00e9\u00ff\u0100\uffff\0", 18};
    // Sometimes a long common start, so that names differ only far in.
    std::u16string s = pick(4) == 0 ? u"The Artist - 01 Song Title" : u"";
    for (std::size_t n = pick(6); n > 0; --n) s.push_back(kUnits[pick(kUnits.size())]);
    return s;
  }

  std::mt19937 rng_;
  std::vector<std::unique_ptr<FileEntry>> entries_;
};

// Turns bare column numbers into a setting, so the table below can also name a key that has no
// comparison of its own.
constexpr SortSettings setting(std::int32_t key, std::int32_t direction) {
  return SortSettings{static_cast<ColumnId>(key), direction};
}

// Each key appears in both directions. Key 4 is there for the path on which just the kind and the
// final ties decide.
const SortSettings kEverySetting[] = {
    setting(0, 0),  setting(0, 1),  setting(1, 0), setting(1, 1), setting(2, 0),  setting(2, 1),
    setting(3, 0),  setting(3, 1),  setting(6, 0), setting(6, 1), setting(8, 0),  setting(8, 1),
    setting(13, 0), setting(13, 1), setting(4, 0), setting(4, 1),
};

TEST(CompareEntries, IsAStrictWeakOrderOnRandomEntries) {
  RandomFolder folder(20240611u, 2500);
  for (const SortSettings s : kEverySetting) {
    SCOPED_TRACE(testing::Message() << "key " << sortcolOf(s.key) << ", direction " << s.direction);
    int failures = 0;
    // Five failures end the loop for a setting, as one wrong rule would otherwise fill the output
    // with thousands of triples.
    for (int t = 0; t < 6000 && failures < 5; ++t) {
      const FileEntry& a = folder.at(folder.pick(folder.size()));
      const FileEntry& b = folder.at(folder.pick(folder.size()));
      const FileEntry& c = folder.at(folder.pick(folder.size()));
      const int ab = sign(compareEntries(a, b, s)), ba = sign(compareEntries(b, a, s));
      const int bc = sign(compareEntries(b, c, s)), ac = sign(compareEntries(a, c, s));
      // These are the laws a sort needs: an entry is level with itself, swapping the arguments
      // turns the sign, and both directions chain. Level entries must also behave alike towards a
      // third: with ab 0 and bc -1, ac has to be -1. An order that misses one of them leaves
      // std::sort without defined behaviour.
      const bool ok = compareEntries(a, a, s) == 0 && ab == -ba && !(ab < 0 && bc < 0 && ac >= 0) &&
                      !(ab > 0 && bc > 0 && ac <= 0) && !(ab == 0 && bc == 0 && ac != 0) &&
                      !(ab == 0 && bc != 0 && ac != bc) && !(ab != 0 && bc == 0 && ac != ab);
      if (!ok) {
        ++failures;
        ADD_FAILURE() << ascii(a.sortName) << " / " << ascii(b.sortName) << " / " << ascii(c.sortName) << ": " << ab
                      << " " << ba << " " << bc << " " << ac;
      }
    }
  }
}

TEST(CompareEntries, AgreesWithTheLiteralRulesWhereTheyAreConsistent) {
  RandomFolder folder(7u, 2500);
  for (const SortSettings s : kEverySetting) {
    SCOPED_TRACE(testing::Message() << "key " << sortcolOf(s.key) << ", direction " << s.direction);
    int checked = 0, failures = 0;
    for (int t = 0; t < 20000 && failures < 5; ++t) {
      const FileEntry& a = folder.at(folder.pick(folder.size()));
      const FileEntry& b = folder.at(folder.pick(folder.size()));
      const int literal = sign(literalCompare(a, b, s));
      // Compares just the pairs on which the literal rules give a clear answer; a zero would
      // demand a tie that compareEntries breaks on purpose.
      if (literal == 0 || literalIsInconsistent(a, b, s)) continue;
      ++checked;
      if (sign(compareEntries(a, b, s)) != literal) {
        ++failures;
        ADD_FAILURE() << ascii(a.sortName) << " (kind " << static_cast<int>(a.kind) << ", at "
                      << a.positionSeconds << ") / " << ascii(b.sortName) << " (kind " << static_cast<int>(b.kind)
                      << ", at " << b.positionSeconds << "): literal " << literal;
      }
    }
    // Guards against a test that passes by skipping: of 20000 draws, more than 5000 must have
    // reached the comparison.
    EXPECT_GT(checked, 5000);
  }
}

TEST(SortVisible, RandomEntriesEndSortedWithRowsUnderTheirSongs) {
  RandomFolder folder(99u, 3000);
  for (const SortSettings s : kEverySetting) {
    SCOPED_TRACE(testing::Message() << "key " << sortcolOf(s.key) << ", direction " << s.direction);
    EntryList list;
    folder.fill(list);
    sortVisible(list, s);
    ASSERT_EQ(static_cast<std::size_t>(list.count()), folder.size());

    // Sorting a copy by address brings repeated pointers together. With the count equal to the
    // folder's and no repeats, no entry can have been lost either.
    std::vector<const FileEntry*> seen(list.begin(), list.end());
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "an entry appears twice";

    for (std::int32_t i = 0; i < list.count(); ++i) {
      const FileEntry& e = *list.at(i);
      ASSERT_EQ(e.row, i);
      if (i > 0) {
        // Level neighbours are allowed, because two rows of one song at the same time compare as
        // 0.
        ASSERT_LE(compareEntries(*list.at(i - 1), e, s), 0) << i;
      }
      if (!e.isPosition()) continue;
      // Directly after its song, or after an earlier row of the same song.
      ASSERT_GT(i, 0);
      const FileEntry& prev = *list.at(i - 1);
      // Checking the neighbour is enough for the whole run: going back row by row, each with the
      // same song, the chain can end only at the song itself.
      if (prev.isPosition()) {
        ASSERT_EQ(prev.song, e.song) << i;
        ASSERT_LE(prev.positionSeconds, e.positionSeconds) << i;
      } else {
        ASSERT_EQ(&prev, e.song) << i;
      }
    }
    // Sorted also between entries far apart, which adjacent pairs alone
    // would not show for an order that is not transitive.
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::int32_t> index(0, list.count() - 1);
    for (int t = 0; t < 3000; ++t) {
      std::int32_t i = index(rng), j = index(rng);
      // Puts the pair in list order, so that the earlier entry is the one that may not compare
      // greater. Drawing one index twice does no harm, as an entry is level with itself.
      if (i > j) std::swap(i, j);
      ASSERT_LE(compareEntries(*list.at(i), *list.at(j), s), 0) << i << " " << j;
    }
  }
}

// ---------------------------------------------------------------------------
// Search words

// A load sorts every entry and filters its search text from that order,
// which it keeps for the pane's searches; the list it gives is exactly the
// one that filtering first and sorting what passes gives, under every key
// and direction, with or without a search.
TEST(FilterAndSort, TheLoadsKeptOrderGivesTheSameList) {
  RandomFolder folder(31u, 3000);
  EntryList full;
  folder.fill(full);
  for (const SortSettings s : kEverySetting) {
    for (const std::u16string_view search : {u"", u"a", u"the \"a b\""}) {
      SCOPED_TRACE(testing::Message() << "key " << sortcolOf(s.key) << ", direction " << s.direction << ", search "
                                      << ascii(search));
      EntryList plain, kept;
      ListTotals plainTotals, keptTotals;
      ListOrder order;
      filterAndSort(full, search, s, plain, plainTotals);
      // Passing the order is the one difference between the two calls; it makes this one keep the
      // ranks of the sort it did.
      filterAndSort(full, search, s, kept, keptTotals, &order);
      ASSERT_EQ(plain.count(), kept.count());
      for (std::int32_t i = 0; i < plain.count(); ++i) ASSERT_EQ(plain.at(i), kept.at(i)) << i;
      // Checked after the second call, since both lists number the same entries and the later sort
      // has the last word.
      for (std::int32_t i = 0; i < kept.count(); ++i) ASSERT_EQ(kept.at(i)->row, i);
      EXPECT_EQ(plainTotals.sizeKiB, keptTotals.sizeKiB);
      EXPECT_EQ(plainTotals.files, keptTotals.files);
      // The ranks cover the full list, including entries the search dropped, so that a later
      // search can bring those back in order.
      EXPECT_EQ(order.rank.size(), static_cast<std::size_t>(full.count()));
    }
  }
  // A kept order that does not match the list one for one is not used.
  Pane pane;
  folder.fill(pane.full);
  // One rank for thousands of entries, kept under the very column the refresh asks for. The column
  // alone would let it pass, so the length has to rule it out.
  pane.order.rank = {0};
  pane.order.rankColumn = 0;
  EntryList plain;
  ListTotals totals;
  filterAndSort(pane.full, u"", kEverySetting[0], plain, totals);
  refreshEntries(pane, kEverySetting[0]);
  ASSERT_EQ(plain.count(), pane.visible.count());
  for (std::int32_t i = 0; i < plain.count(); ++i) ASSERT_EQ(plain.at(i), pane.visible.at(i)) << i;
}

// The rows a load sorted are kept by the refresh that shows them only while
// the search text and the sort key and direction are still the ones the
// load used, and only once.
TEST(TakeLoadedView, KeepsTheLoadsListOnlyWhileItsFilterAndOrderHold) {
  const SortSettings byName{ColumnId::Name, 0};
  struct Case {
    const char* what;
    bool fromLoad;
    std::u16string_view search;
    SortSettings sort;
    bool kept;
  };
  const Case cases[] = {
      {"as loaded", true, u"live", byName, true},
      {"search changed", true, u"liv", byName, false},
      {"key changed", true, u"live", SortSettings{ColumnId::Size, 0}, false},
      {"direction changed", true, u"live", SortSettings{ColumnId::Name, 1}, false},
      {"not a load's list", false, u"live", byName, false},
  };
  for (const Case& c : cases) {
    Pane pane;
    pane.visibleBuilt = true;
    pane.visibleFromLoad = c.fromLoad;
    pane.loadSearchText = u"live";
    pane.loadSortColumn = 0;
    pane.loadSortDirection = 0;
    EXPECT_EQ(takeLoadedView(pane, c.search, c.sort), c.kept) << c.what;
    // Asked with exactly what the load used, the second call must still say no: the first call
    // uses up the load's list whether or not it kept it.
    EXPECT_FALSE(takeLoadedView(pane, u"live", byName)) << c.what << ": the next refresh builds anew";
  }
  // A refresh of the pane's own ends what the load built.
  Pane pane;
  pane.visibleBuilt = pane.visibleFromLoad = true;
  refreshEntries(pane, byName);
  // The refresh in between has rebuilt the visible list, so the flag set above may no longer vouch
  // for it.
  EXPECT_FALSE(takeLoadedView(pane, u"", byName));
}

TEST(SplitWords, SplitsOnBlanksOutsideQuotes) {
  using Words = std::vector<std::u16string>;
  struct Case {
    std::u16string_view text;
    Words words;
  };
  // The quotes also act where they touch other letters: an opening one does not start a new word,
  // but a closing one ends it. Blanks inside quotes belong to the word, so a quoted blank is a
  // word of its own.
  const Case cases[] = {
      {u"", {}},
      {u" \t ", {}},
      {u"live 99", {u"live", u"99"}},
      {u"  a\t b  ", {u"a", u"b"}},
      {u"\"live in\" 99", {u"live in", u"99"}},
      {u"ab\"cd ef\"gh", {u"abcd ef", u"gh"}},  // the opening quote continues "ab"
      {u"a\"b\"c", {u"ab", u"c"}},              // the closing quote ends the word
      {u"a \"\" b", {u"a"}},                   // an empty word ends the list
      {u"\"\" a", {}},
      {u"\"unclosed word", {u"unclosed word"}},
      {u"a\"", {u"a"}},
      {u"\" \"", {u" "}},
      {u"\"\t\"x", {u"\t", u"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitWords(c.text), c.words) << ascii(c.text);
}

TEST(ContainsWord, MatchesAnywhereWithAToZFolded) {
  struct Case {
    std::u16string_view text, word;
    bool expected;
  };
  // An empty word is found in any text, even an empty one. "ab" in "aab" needs a fresh start at
  // the second letter after the first attempt fails halfway, and an accented capital does not
  // match its small letter.
  const Case cases[] = {
      {u"Live in 99.mp3", u"live", true}, {u"Live in 99.mp3", u"IN 9", true},
      {u"Live.mp3", u"99", false},        {u"abc", u"", true},
      {u"", u"", true},                   {u"", u"a", false},
      {u"ab", u"abc", false},             {u"xyzab", u"ab", true},
      {u"aab", u"ab", true},              {u"abcab", u"cab", true},
      {u"\u00c9t\u00e9", u"\u00e9t\u00e9", false}, {u"..", u".", true},
      {u"a_b", u"A_B", true},             {u"a_b", u"aZb", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(containsWord(c.text, c.word), c.expected) << ascii(c.text) << " / " << ascii(c.word);
}

// ---------------------------------------------------------------------------
// Refresh

class RefreshTest : public testing::Test {
 protected:
  // Fills only the full list; the visible one stays unbuilt until a test refreshes. The reference
  // to the first song is used after more entries are made, so it relies on the store leaving its
  // entries in place.
  void SetUp() override {
    add(K::Parent, u"..", 0, 0);
    add(K::Folder, u"Live Bootlegs", 0, 0);
    FileEntry& live99 = add(K::Song, u"Live in 99.mp3", 4100, 245);
    add(K::Song, u"Live at Wembley.mp3", 3000, 300);
    add(K::Song, u"Live.mp3", 1000, 100);
    add(K::Other, u"cover.jpg", 120, 0);
    // Rows of a song carry no size or length of their own in the totals.
    for (const std::int32_t at : {60, 10}) {
      // The 777s would show at once in the totals if rows were counted. The later position is
      // added first, so the sort has to turn the two round.
      FileEntry& r = add(K::Song, u"Live in 99.mp3", 777, 777);
      r.positionSeconds = at;
      r.song = &live99;
      // Differs from the sort name, which shows that the search finds rows by the name they share
      // with their song and not by the text displayed.
      r.displayName = u"row";
    }
  }

  FileEntry& add(K kind, std::u16string_view name, std::int32_t kib, std::int32_t seconds) {
    FileEntry* e = &pane.store().make();  // the pane's store owns its entries
    e->kind = kind;
    e->sortName = e->displayName = std::u16string(name);
    e->sizeKiB = kib;
    e->lengthSeconds = seconds;
    pane.full.append(e);
    return *e;
  }

  // Reads the rows as a user would see them and checks on the way that each entry's stored number
  // is its place in the list.
  Names visible() const {
    Names out;
    for (std::int32_t i = 0; i < pane.visible.count(); ++i) {
      EXPECT_EQ(pane.visible.at(i)->row, i);
      out.push_back(ascii(pane.visible.at(i)->displayName));
    }
    return out;
  }

  // Builds the line from the pane's own totals, so one comparison covers both the counts a refresh
  // leaves and their wording.
  std::string status() const {
    Options o;
    o.audioOnly = 0;
    o.showLength = 1;
    return statusLine(statusInputs(pane, o));
  }

  Pane pane;
};

TEST_F(RefreshTest, WithoutSearchShowsEverythingSortedAndTotalled) {
  refreshEntries(pane, kByName);
  // "Live at", "Live in" and "Live.mp3" part at the fifth unit, where the blank (0x20) is below
  // the dot (0x2E). Both rows directly follow their song.
  EXPECT_EQ(visible(), (Names{"..", "Live Bootlegs", "cover.jpg", "Live at Wembley.mp3", "Live in 99.mp3", "row",
                              "row", "Live.mp3"}));
  EXPECT_EQ(pane.folderCount, 1);  // ".." is no folder
  EXPECT_EQ(pane.fileCount, 4);    // rows are no files
  EXPECT_EQ(pane.totalSizeKiB, 4100 + 3000 + 1000 + 120);
  EXPECT_EQ(pane.totalLengthSeconds, 245 + 300 + 100);
  // Both rows display the same text, so the position is what proves that the earlier one comes
  // first.
  EXPECT_EQ(pane.visible.at(5)->positionSeconds, 10);
  // The 8220 KiB read as 8.2 MB because a thousand make one here; dividing by 1024 would give 8.0.
  // The 645 seconds are 10 minutes and 45 seconds.
  EXPECT_EQ(status(), "1 folder, 4 files (8.2 MB) [0:10:45]");
}

TEST_F(RefreshTest, SearchKeepsEntriesWithEveryWord) {
  struct Case {
    std::u16string_view search;
    Names visible;
    std::string status;
  };
  // The search for a dot loses "Live Bootlegs", which has none, but keeps "..". In the last case
  // the empty quotes end the word list, so "jpg" is not asked for and "cover.jpg" does not appear.
  const Case cases[] = {
      {u"live 99", {"Live in 99.mp3", "row", "row"}, "Found: 1 file (4.1 MB) [0:04:05]"},
      {u"\"live in\"", {"Live in 99.mp3", "row", "row"}, "Found: 1 file (4.1 MB) [0:04:05]"},
      {u"LIVE  mp3", {"Live at Wembley.mp3", "Live in 99.mp3", "row", "row", "Live.mp3"},
       "Found: 3 files (8.1 MB) [0:10:45]"},
      {u"boot", {"Live Bootlegs"}, "Found: 1 folder, 0 files "},
      {u"nothing", {}, "Found: 0 files "},
      {u".", {"..", "cover.jpg", "Live at Wembley.mp3", "Live in 99.mp3", "row", "row", "Live.mp3"},
       "Found: 4 files (8.2 MB) [0:10:45]"},
      {u". x", {}, "Found: 0 files "},  // ".." stays only when every word is in ".."
      {u"live \"\" jpg", {"Live Bootlegs", "Live at Wembley.mp3", "Live in 99.mp3", "row", "row", "Live.mp3"},
       "Found: 1 folder, 3 files (8.1 MB) [0:10:45]"},
  };
  for (const Case& c : cases) {
    // One pane goes through the cases in turn, so each refresh must start from the full list:
    // "nothing" empties the view, and the dot after it has to bring seven entries back.
    pane.searchText = c.search;
    refreshEntries(pane, kByName);
    EXPECT_EQ(visible(), c.visible) << ascii(c.search);
    EXPECT_EQ(status(), c.status) << ascii(c.search);
  }
  // Each refresh starts over: clearing the search shows everything again.
  pane.searchText.clear();
  refreshEntries(pane, kByNameDown);
  EXPECT_EQ(pane.visible.count(), pane.full.count());
  // Under descending names the last song leads, and the parent entry moves to the end.
  EXPECT_EQ(pane.visible.at(0)->displayName, u"Live.mp3");
  EXPECT_EQ(status(), "1 folder, 4 files (8.2 MB) [0:10:45]");
}

TEST_F(RefreshTest, AnEmptyFolderGivesAnEmptyList) {
  Pane empty;
  // A search text is set on purpose, so that filtering an empty list is covered along with sorting
  // one.
  empty.searchText = u"x";
  refreshEntries(empty, kByName);
  EXPECT_EQ(empty.visible.count(), 0);
  EXPECT_EQ(empty.fileCount, 0);
  EXPECT_EQ(empty.totalSizeKiB, 0);
}

}  // namespace
}  // namespace kestrune
