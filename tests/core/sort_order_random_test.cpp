// The sort and the searches of a pane against plain models, over many
// generated folders: the order a sort gives is the one a stable sort by the
// entry order's rules, written out plainly, gives; and whatever sequence of
// searches, header clicks and changed fields a pane goes through, its
// visible list is the one that filtering its entries afresh and sorting
// them gives. Each test prints its seed when it fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/sorting.h"

namespace kestrune {
namespace {

using K = EntryKind;

std::string shown(std::u16string_view s) {
  std::string out;
  for (const char16_t c : s) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
  return out;
}

// The entry order's rules as they read, one after the other, with plain
// string comparisons.
int plainCompare(const FileEntry& a, const FileEntry& b, SortSettings s) {
  const bool down = s.direction != 0;
  const auto directed = [down](int c) { return down ? -c : c; };
  const auto order = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
  const FileEntry& x = a.isPosition() && a.song ? *a.song : a;
  const FileEntry& y = b.isPosition() && b.song ? *b.song : b;
  const int kinds = order(std::max(0, static_cast<int>(x.kind)), std::max(0, static_cast<int>(y.kind)));
  if (kinds != 0) return s.key == ColumnId::Rating ? kinds : directed(kinds);
  int c = 0;
  switch (s.key) {
    case ColumnId::Name: c = nameCompare(x.sortName, y.sortName); break;
    case ColumnId::Track:
    case ColumnId::Year: {
      const std::int32_t u = s.key == ColumnId::Track ? x.track : x.year;
      const std::int32_t v = s.key == ColumnId::Track ? y.track : y.year;
      c = order(u < 0, v < 0);  // without the number: after those with one
      if (c == 0) c = order(std::max(u, 0), std::max(v, 0));
      if (c == 0) c = order(x.created, y.created);
      break;
    }
    case ColumnId::Size: c = order(std::max(x.sizeKiB, 0), std::max(y.sizeKiB, 0)); break;
    case ColumnId::Length: c = order(std::max(x.lengthSeconds, 0), std::max(y.lengthSeconds, 0)); break;
    case ColumnId::Created: c = order(x.created, y.created); break;
    case ColumnId::Rating:
      c = order(x.stats ? x.stats->rating : -1, y.stats ? y.stats->rating : -1);
      if (c == 0) c = order(x.created, y.created);
      break;
    default: break;
  }
  if (c != 0) return directed(c);
  if (&x != &y) {
    c = x.sortName.str().compare(y.sortName.str());
    if (c != 0) return directed(c < 0 ? -1 : 1);
    return directed(std::less<const FileEntry*>{}(&x, &y) ? -1 : 1);
  }
  // A song, then its rows earliest first, in either direction.
  if (&a == &x || &b == &y) return &a == &x ? (&b == &y ? 0 : -1) : 1;
  return order(a.positionSeconds, b.positionSeconds);
}

// "Artist - Album - 07 Title.ext" names that tie far into the name (past the
// packed bytes, several times over), in every case, with "The " and "~",
// units of two and three bytes, surrogate halves and NUL; and plain fields
// that tie often.
class NameFolder {
 public:
  NameFolder(std::uint32_t seed, int songs) : rng_(seed) {
    static constexpr std::array<std::u16string_view, 9> kArtists = {
        u"Am\u00e9lie Brennan", u"The Kestrels", u"the  kestrels", u"~Tilde Band", u"\u0141ukasz Nowak",
        u"\u30a2\u30fc\u30c6\u30a3\u30b9\u30c8", u"A", u"The", u"Theatre Of The Long Common Start Of Names"};
    static constexpr std::array<std::u16string_view, 5> kAlbums = {
        u"Greatest Hits", u"GREATEST HITS", u"Live At The Hall Of A Very Long Album Title", u"", u"B\u00e9b\u00e9"};
    static constexpr std::array<std::u16string_view, 8> kTitles = {
        u"Blue", u"blue", u"Blue Bridge", u"Bl\u00fce", u"\xd800x", u"Song\u0000Nul", u"\uffff", u"~"};
    for (int i = 0; i < songs; ++i) {
      std::u16string name(kArtists[pick(kArtists.size())]);
      if (pick(4) != 0) name += u" - " + std::u16string(kAlbums[pick(kAlbums.size())]);
      if (pick(3) != 0) {
        name += u" - ";
        name.push_back(static_cast<char16_t>(u'0' + pick(2)));
        name.push_back(static_cast<char16_t>(u'0' + pick(10)));
        name += u" ";
      }
      name += kTitles[pick(kTitles.size())];
      if (pick(2) != 0) name += pick(2) != 0 ? u".mp3" : u".MP3";
      auto e = std::make_unique<FileEntry>();
      e->sortName = e->displayName = name;
      e->kind = static_cast<K>(static_cast<int>(pick(5)) - 1);
      e->track = static_cast<std::int32_t>(pick(4)) - 1;
      e->year = pick(2) ? -1 : 1990 + static_cast<std::int32_t>(pick(2));
      e->sizeKiB = static_cast<std::int32_t>(pick(3)) - 1;
      e->lengthSeconds = static_cast<std::int32_t>(pick(3));
      static constexpr std::array<std::uint64_t, 3> kTimes = {0, 1, ~0ULL};
      e->created = kTimes[pick(kTimes.size())];
      if (pick(2)) e->stats = std::make_unique<PlayStats>(PlayStats{0, static_cast<std::int32_t>(pick(3)), 0, {}, {}});
      FileEntry& song = *e;
      entries_.push_back(std::move(e));
      if (song.kind == K::Song && pick(4) == 0) {
        for (std::size_t r = pick(3) + 1; r > 0; --r) {
          auto row = std::make_unique<FileEntry>();
          row->kind = K::Song;
          row->sortName = row->displayName = song.sortName;
          row->positionSeconds = static_cast<std::int32_t>(pick(3)) * 30;  // rows at one time too
          row->song = &song;
          entries_.push_back(std::move(row));
        }
      }
    }
    std::shuffle(entries_.begin(), entries_.end(), rng_);
  }

  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  void fill(EntryList& list) const {
    for (const auto& e : entries_) list.append(e.get());
  }
  FileEntry& at(std::size_t i) { return *entries_[i]; }
  // One more song, kept with the others.
  FileEntry& added(std::u16string name) {
    auto e = std::make_unique<FileEntry>();
    e->sortName = e->displayName = std::move(name);
    e->kind = K::Song;
    entries_.push_back(std::move(e));
    return *entries_.back();
  }
  std::size_t size() const { return entries_.size(); }

 private:
  std::mt19937 rng_;
  std::vector<std::unique_ptr<FileEntry>> entries_;
};

const SortSettings kSettings[] = {
    {ColumnId::Name, 0},   {ColumnId::Name, 1},   {ColumnId::Track, 0},   {ColumnId::Track, 1},
    {ColumnId::Size, 0},   {ColumnId::Size, 1},   {ColumnId::Length, 0},  {ColumnId::Length, 1},
    {ColumnId::Year, 0},   {ColumnId::Year, 1},   {ColumnId::Created, 0}, {ColumnId::Created, 1},
    {ColumnId::Rating, 0}, {ColumnId::Rating, 1}, {ColumnId::Album, 0},   {ColumnId::Album, 1},
};

// The list as the plain rules order the entries, ties in the list's order.
std::vector<const FileEntry*> plainOrder(const EntryList& list, SortSettings s) {
  std::vector<const FileEntry*> out(list.begin(), list.end());
  std::stable_sort(out.begin(), out.end(),
                   [s](const FileEntry* a, const FileEntry* b) { return plainCompare(*a, *b, s) < 0; });
  return out;
}

TEST(SortOrder, IsThePlainRulesOrderOnGeneratedNames) {
  const std::uint32_t first = std::random_device{}();
  for (std::uint32_t round = 0; round < 12; ++round) {
    const std::uint32_t seed = first + round;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    NameFolder folder(seed, 1500);
    for (const SortSettings s : kSettings) {
      SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(s.key) << ", direction " << s.direction);
      EntryList list;
      folder.fill(list);
      const std::vector<const FileEntry*> expected = plainOrder(list, s);
      sortVisible(list, s);
      ASSERT_EQ(static_cast<std::size_t>(list.count()), expected.size());
      for (std::int32_t i = 0; i < list.count(); ++i) {
        ASSERT_EQ(list.at(i), expected[static_cast<std::size_t>(i)])
            << "row " << i << ": " << shown(list.at(i)->sortName) << " where the rules put "
            << shown(expected[static_cast<std::size_t>(i)]->sortName);
        ASSERT_EQ(list.at(i)->row, i);
      }
    }
  }
}

// What a pane shows, made afresh: its entries filtered by its search text
// and sorted.
void expectFreshList(const Pane& pane, SortSettings s, const std::string& step) {
  EntryList fresh;
  ListTotals totals;
  filterAndSort(pane.full, pane.searchText, s, fresh, totals);
  ASSERT_EQ(pane.visible.count(), fresh.count()) << step;
  for (std::int32_t i = 0; i < fresh.count(); ++i) {
    ASSERT_EQ(pane.visible.at(i), fresh.at(i)) << step << ", row " << i;
    ASSERT_EQ(pane.visible.at(i)->row, i) << step;
  }
  EXPECT_EQ(pane.totalSizeKiB, totals.sizeKiB) << step;
  EXPECT_EQ(pane.totalLengthSeconds, totals.lengthSeconds) << step;
  EXPECT_EQ(pane.fileCount, totals.files) << step;
  EXPECT_EQ(pane.folderCount, totals.folders) << step;
}

// Letters typed and taken back, the box emptied or given other words,
// header clicks, the fields a sort reads changed (a title or a play count
// come in, a song renamed), and entries added to the full list, each
// followed by what the pane's callers do; after each step the pane shows
// the fresh list.
TEST(PaneSearches, ShowWhatAFreshFilterAndSortShowsAfterEachStep) {
  const std::uint32_t first = std::random_device{}();
  for (std::uint32_t round = 0; round < 6; ++round) {
    const std::uint32_t seed = first + round;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    NameFolder folder(seed, 800);
    std::mt19937 rng(seed);
    const auto pick = [&rng](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    Pane pane;
    folder.fill(pane.full);
    SortSettings s = kSettings[pick(std::size(kSettings))];
    ListTotals loaded;
    filterAndSort(pane.full, pane.searchText, s, pane.visible, loaded, &pane.order);  // as a load leaves it
    pane.visibleBuilt = true;
    pane.totalSizeKiB = loaded.sizeKiB;
    pane.totalLengthSeconds = loaded.lengthSeconds;
    pane.fileCount = loaded.files;
    pane.folderCount = loaded.folders;
    static constexpr std::u16string_view kLetters = u"aeiltb -.\"~0";
    static constexpr std::array<std::u16string_view, 5> kTexts = {u"the", u"\"blue b\"", u"mp3 a", u"", u"zz"};
    bool filterHolds = true;
    for (int step = 0; step < 120; ++step) {
      std::string what;
      switch (pick(8)) {
        case 0:
        case 1:
          pane.searchText.push_back(kLetters[pick(kLetters.size())]);
          what = "typed";
          break;
        case 2:
          if (!pane.searchText.empty()) pane.searchText.pop_back();
          what = "took a letter back";
          break;
        case 3:
          pane.searchText = pick(2) ? std::u16string() : std::u16string(kTexts[pick(kTexts.size())]);
          what = "set the text";
          break;
        case 4: {
          s = kSettings[pick(std::size(kSettings))];
          const std::vector<const FileEntry*> expected = plainOrder(pane.visible, s);
          sortPaneEntries(pane, s);  // a header click sorts what shows
          const std::string where = "step " + std::to_string(step) + ", header click";
          if (filterHolds) {
            expectFreshList(pane, s, where);
          } else {
            // A field changed since the last refresh: the rows that show are
            // sorted, whether or not the search would keep each now.
            ASSERT_EQ(std::vector<const FileEntry*>(pane.visible.begin(), pane.visible.end()), expected) << where;
          }
          continue;
        }
        case 5: {
          FileEntry& e = folder.at(pick(folder.size()));
          if (e.isPosition()) continue;
          if (pick(2)) {
            e.sortName = e.displayName = u"The Renamed " + std::u16string(1, static_cast<char16_t>(u'a' + pick(26)));
            sortFieldChanged(pane, ColumnId::Name);
          } else {
            if (!e.stats) e.stats = std::make_unique<PlayStats>();
            e.stats->rating = static_cast<std::int32_t>(pick(5));
            sortFieldChanged(pane, ColumnId::Rating);
          }
          filterHolds = false;
          continue;  // the list stays as it is until the next refresh
        }
        case 6:
          if (pick(2)) {
            // Rows put into the full list under the lists' feet, as a test
            // does and any code may: the next refresh shows them.
            FileEntry& e = folder.added(u"Added " + std::u16string(1, static_cast<char16_t>(u'a' + pick(26))));
            ASSERT_TRUE(pane.full.append(&e));
            what = "added an entry";
            break;
          }
          [[fallthrough]];
        default: what = "refreshed"; break;
      }
      refreshEntries(pane, s);
      filterHolds = true;
      expectFreshList(pane, s, "step " + std::to_string(step) + ", " + what + " \"" + shown(pane.searchText) + "\"");
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace kestrune
