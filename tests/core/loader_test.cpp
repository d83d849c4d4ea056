// The folder load's decisions: which queries each pass makes, the file
// filter, numeric answers, position rows and the icon cache.
#include "model/loader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

constexpr EntryKind kAllKinds[] = {EntryKind::Folder, EntryKind::Other, EntryKind::Song, EntryKind::Video,
                                   EntryKind::CdTrack};

TEST(LoaderDecisions, EagerLengthAndTitle) {
  struct Case {
    std::int32_t sortcol;
    bool showtitle;
    EntryKind kind;
    bool asks;
    bool names;
  };
  const Case cases[] = {
      {kSortLength, false, EntryKind::Other, true, false},   // every file when sorting by length
      {kSortLength, true, EntryKind::Other, true, true},
      {kSortName, true, EntryKind::Song, true, true},
      {kSortName, true, EntryKind::Video, true, true},
      {kSortName, true, EntryKind::Other, false, false},
      {kSortName, false, EntryKind::Song, false, false},
      {kSortSize, true, EntryKind::Song, false, false},
      {kSortSize, false, EntryKind::CdTrack, true, true},  // a CD track always takes its title
      {kSortName, false, EntryKind::CdTrack, true, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.sortcol = c.sortcol;
    o.showtitle = c.showtitle;
    const EagerQueries q = eagerQueries(o, c.kind);
    EXPECT_EQ(q.lengthAndTitle, c.asks) << c.sortcol << " " << int(c.kind);
    EXPECT_EQ(q.titleNamesEntry, c.names) << c.sortcol << " " << int(c.kind);
  }
}

TEST(LoaderDecisions, EagerKeysOnlyForMediaUnderTheirSortKey) {
  for (EntryKind kind : kAllKinds) {
    const bool media = kind == EntryKind::Song || kind == EntryKind::Video || kind == EntryKind::CdTrack;
    Options o;
    o.sortcol = kSortTrack;
    EXPECT_EQ(eagerQueries(o, kind).track, media);
    EXPECT_FALSE(eagerQueries(o, kind).year);
    o.sortcol = kSortYear;
    EXPECT_EQ(eagerQueries(o, kind).year, media);
    o.sortcol = kSortRating;
    EXPECT_EQ(eagerQueries(o, kind).stats, media);
    o.sortcol = kSortCreated;
    const EagerQueries none = eagerQueries(o, kind);
    EXPECT_FALSE(none.track || none.year || none.stats);
  }
}

TEST(LoaderDecisions, CompletionQueries) {
  Options o;
  o.showlength = 1;
  // Already known length, or length already sorted on: no second query.
  EXPECT_TRUE(completionQueries(o, EntryKind::Song, 0, false).lengthAndTitle);
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 12, false).lengthAndTitle);
  EXPECT_FALSE(completionQueries(o, EntryKind::CdTrack, 0, false).lengthAndTitle);
  o.sortcol = kSortLength;
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, false).lengthAndTitle);
  // Titles by name were fetched eagerly.
  o = Options{};
  o.showtitle = 1;
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, false).lengthAndTitle);
  o.sortcol = kSortSize;
  EXPECT_TRUE(completionQueries(o, EntryKind::Video, 0, false).titleNamesEntry);

  o = Options{};
  o.shownumber = o.showyear = o.showbitrate = o.showalbum = o.showgenre = o.showlastp = 1;
  CompletionQueries q = completionQueries(o, EntryKind::Video, 0, true);
  EXPECT_TRUE(q.track && q.year && q.bitrate && q.album && q.genre && q.stats);
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, false).stats);  // no companion
  o.sortcol = kSortTrack;
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, true).track);
  o.sortcol = kSortYear;
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, true).year);
  o.sortcol = kSortRating;
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, true).stats);
  for (EntryKind kind : {EntryKind::Parent, EntryKind::Folder, EntryKind::Other}) {
    q = completionQueries(o, kind, 0, true);
    EXPECT_FALSE(q.lengthAndTitle || q.track || q.year || q.bitrate || q.album || q.genre || q.stats);
  }
}

TEST(LoaderDecisions, FileFilter) {
  struct Case {
    bool songs, videos;
    std::map<EntryKind, bool> passes;
  };
  const Case cases[] = {
      {false, false, {{EntryKind::Folder, true}, {EntryKind::Other, true}, {EntryKind::Song, true},
                      {EntryKind::Video, true}, {EntryKind::CdTrack, true}}},
      {true, false, {{EntryKind::Folder, true}, {EntryKind::Other, false}, {EntryKind::Song, true},
                     {EntryKind::Video, false}, {EntryKind::CdTrack, true}}},
      {true, true, {{EntryKind::Folder, true}, {EntryKind::Other, false}, {EntryKind::Song, true},
                    {EntryKind::Video, true}, {EntryKind::CdTrack, true}}},
      {false, true, {{EntryKind::Folder, true}, {EntryKind::Other, false}, {EntryKind::Song, false},
                     {EntryKind::Video, true}, {EntryKind::CdTrack, false}}},
  };
  for (const Case& c : cases) {
    Options o;
    o.onlysongs = c.songs;
    o.onlyvids = c.videos;
    for (const auto& [kind, passes] : c.passes)
      EXPECT_EQ(passesFileFilter(o, kind), passes) << c.songs << c.videos << " kind " << int(kind);
  }
}

TEST(LoaderDecisions, NumericAnswersReadLikeAtoi) {
  struct Case {
    const char16_t* answer;
    bool taken;
    std::int32_t value;
  };
  const Case cases[] = {{u"", false, -1}, {u"7/12", true, 7}, {u"  -3", true, -3}, {u"+4x", true, 4},
                        {u"abc", true, 0},  {u"1999", true, 1999}};
  for (const Case& c : cases) {
    std::int32_t value = -1;
    EXPECT_EQ(readNumber(c.answer, value), c.taken);
    EXPECT_EQ(value, c.value);
  }
}

TEST(LoaderDecisions, DriveRootsAndNamesWithoutExtension) {
  EXPECT_TRUE(isDriveRoot(u"C:\\"));
  EXPECT_FALSE(isDriveRoot(u"C:\\Music\\"));
  EXPECT_FALSE(isDriveRoot(u"\\\\server\\share\\"));
  EXPECT_FALSE(isDriveRoot(u""));
  EXPECT_EQ(withoutExtension(u"a.b.mp3"), u"a.b");
  EXPECT_EQ(withoutExtension(u"noext"), u"noext");
}

TEST(LoaderDecisions, PositionRowsFollowThePartsString) {
  FileEntry song;
  song.path = u"C:\\Music\\b.mp3";
  song.sortName = u"b.mp3";
  const auto rows = positionRows(song, u"90|Intro|754|Finale|5", u"Band - B", 9);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->displayName, u"01:30 - Intro");
  EXPECT_EQ(rows[1]->displayName, u"12:34 - Finale");
  EXPECT_EQ(rows[2]->displayName, u"00:05 - ");
  for (const auto& row : rows) {
    EXPECT_EQ(row->song, &song);
    EXPECT_EQ(row->kind, EntryKind::Song);
    EXPECT_EQ(row->path, song.path);
    EXPECT_EQ(row->sortName, song.sortName);
    EXPECT_EQ(row->songTitle, u"Band - B");
    EXPECT_EQ(row->icon, 9);
    EXPECT_EQ(row->normalIcon, 9);
    EXPECT_EQ(row->stats, nullptr);
    EXPECT_TRUE(row->isPosition());
  }
  EXPECT_EQ(rows[1]->positionSeconds, 754);
}

TEST(LoaderDecisions, ParentEntry) {
  const auto parent = parentEntry(2);
  EXPECT_EQ(parent->kind, EntryKind::Parent);
  EXPECT_EQ(parent->path, u"..");
  EXPECT_EQ(parent->displayName, u"..");
  EXPECT_EQ(parent->icon, 2);
  EXPECT_FALSE(parent->isPosition());
}

TEST(IconCache, AsksTheShellOncePerExtensionExceptExeAndDotlessFolders) {
  IconCache cache;
  std::map<std::u16string, int> asked;
  auto shell = [&](std::u16string_view path) {
    ++asked[std::u16string(path)];
    return 5;
  };
  EXPECT_EQ(cache.iconFor(u"C:\\a\\x.mp3", false, shell), 5);
  EXPECT_EQ(cache.iconFor(u"C:\\a\\y.mp3", false, shell), 5);
  EXPECT_EQ(cache.iconFor(u"C:\\a\\Album.mp3", true, shell), 5);  // a folder with a "." uses the cache
  EXPECT_EQ(asked.size(), 1u);
  cache.iconFor(u"C:\\a\\setup.exe", false, shell);
  cache.iconFor(u"C:\\a\\setup.exe", false, shell);
  EXPECT_EQ(asked[u"C:\\a\\setup.exe"], 2);
  cache.iconFor(u"C:\\a\\SETUP.EXE", false, shell);
  cache.iconFor(u"C:\\a\\other.EXE", false, shell);
  EXPECT_EQ(asked.count(u"C:\\a\\other.EXE"), 0u) << "only the exact \".exe\" skips the cache";
  cache.iconFor(u"C:\\a\\folder", true, shell);
  cache.iconFor(u"C:\\a\\folder", true, shell);
  EXPECT_EQ(asked[u"C:\\a\\folder"], 2);
  EXPECT_EQ(cache.iconFor(u"C:\\a\\notes", false, shell), 0);
  EXPECT_EQ(asked.count(u"C:\\a\\notes"), 0u);
}

TEST(IconCache, AnIndexOfZeroIsKeptToo) {
  IconCache cache;
  int calls = 0;
  auto shell = [&](std::u16string_view) { return calls++ == 0 ? 0 : 3; };
  EXPECT_EQ(cache.iconFor(u"x.ogg", false, shell), 0);
  EXPECT_EQ(cache.iconFor(u"y.ogg", false, shell), 0);
  EXPECT_EQ(calls, 1);
}

// Both panes' loaders share the cache.
TEST(IconCache, SharedByThreads) {
  IconCache cache;
  std::atomic<int> calls{0};
  auto shell = [&](std::u16string_view path) {
    ++calls;
    return static_cast<std::int32_t>(path.back());
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        const std::u16string path = u"C:\\f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 20)) + u".x" +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i % 20));
        EXPECT_EQ(cache.iconFor(path, false, shell), static_cast<std::int32_t>(path.back()));
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_GE(calls.load(), 20);
  EXPECT_LE(calls.load(), 80);  // each extension asked at most once per thread that raced for it
}

}  // namespace
}  // namespace kestrune
