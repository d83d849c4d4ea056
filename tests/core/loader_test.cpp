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

// Parent is left out of this list, so the loop over it says nothing about the ".." row. The
// completion tests name Parent themselves.
constexpr EntryKind kAllKinds[] = {EntryKind::Folder, EntryKind::Other, EntryKind::Song, EntryKind::Video,
                                   EntryKind::CdTrack};

TEST(LoaderDecisions, EagerLengthAndTitle) {
  struct Case {
    std::int32_t sortColumn;
    bool showSongTitles;
    EntryKind kind;
    bool asks;
    bool names;
  };
  // A CD track asks under each sort column tried here. A song or a video asks only when the sort
  // is by name and titles are shown, because the title then decides where the row stands. In each
  // row the two expected answers agree: whatever asks eagerly also takes the title as its name.
  const Case cases[] = {
      // Sorted by length, the rows show first: the completion pass asks.
      {sortcolOf(ColumnId::Length), false, EntryKind::Other, false, false},
      {sortcolOf(ColumnId::Length), true, EntryKind::Song, false, false},
      {sortcolOf(ColumnId::Length), false, EntryKind::CdTrack, true, true},
      {sortcolOf(ColumnId::Name), true, EntryKind::Song, true, true},
      {sortcolOf(ColumnId::Name), true, EntryKind::Video, true, true},
      {sortcolOf(ColumnId::Name), true, EntryKind::Other, false, false},
      {sortcolOf(ColumnId::Name), false, EntryKind::Song, false, false},
      {sortcolOf(ColumnId::Size), true, EntryKind::Song, false, false},
      {sortcolOf(ColumnId::Size), false, EntryKind::CdTrack, true, true},  // a CD track always takes its title
      {sortcolOf(ColumnId::Name), false, EntryKind::CdTrack, true, true},
  };
  for (const Case& c : cases) {
    Options o;
    o.sortColumn = c.sortColumn;
    o.showSongTitles = c.showSongTitles;
    const EagerQueries q = eagerQueries(o, c.kind);
    EXPECT_EQ(q.lengthAndTitle, c.asks) << c.sortColumn << " " << int(c.kind);
    EXPECT_EQ(q.titleNamesEntry, c.names) << c.sortColumn << " " << int(c.kind);
  }
}

// One Options object is reused and only its sort column changes, so each answer follows from that
// column alone. Sorting by Created is the counter-case, as it needs none of the three queries,
// even for media.
TEST(LoaderDecisions, EagerKeysOnlyForMediaUnderTheirSortKey) {
  for (EntryKind kind : kAllKinds) {
    const bool media = kind == EntryKind::Song || kind == EntryKind::Video || kind == EntryKind::CdTrack;
    Options o;
    o.sortColumn = sortcolOf(ColumnId::Track);
    EXPECT_EQ(eagerQueries(o, kind).track, media);
    EXPECT_FALSE(eagerQueries(o, kind).year);
    o.sortColumn = sortcolOf(ColumnId::Year);
    EXPECT_EQ(eagerQueries(o, kind).year, media);
    o.sortColumn = sortcolOf(ColumnId::Rating);
    EXPECT_EQ(eagerQueries(o, kind).stats, media);
    o.sortColumn = sortcolOf(ColumnId::Created);
    const EagerQueries none = eagerQueries(o, kind);
    EXPECT_FALSE(none.track || none.year || none.stats);
  }
}

// The third argument is the length known so far, where 0 means none, and the last says whether
// there is a companion to answer for the statistics. A query made by the eager pass must not come
// back here, so many of these cases mirror the eager ones above.
TEST(LoaderDecisions, CompletionQueries) {
  Options o;
  o.showLength = 1;
  // Already known length, or length already sorted on: no second query.
  EXPECT_TRUE(completionQueries(o, EntryKind::Song, 0, false).lengthAndTitle);
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 12, false).lengthAndTitle);
  // A CD track had its length and title asked eagerly under every sort column tried above, so even
  // a length of 0 does not bring a second query.
  EXPECT_FALSE(completionQueries(o, EntryKind::CdTrack, 0, false).lengthAndTitle);
  // Sorted by length, every file that has no length yet is asked, whatever
  // its kind and the columns; a title names it when titles are shown.
  o = Options{};
  // Under this sort the eager pass asks nothing for songs and other files, so this pass has to.
  // Song titles are off in these fresh options, so the answer supplies a length but leaves the
  // name alone.
  o.sortColumn = sortcolOf(ColumnId::Length);
  for (EntryKind kind : {EntryKind::Song, EntryKind::Video, EntryKind::Other}) {
    EXPECT_TRUE(completionQueries(o, kind, 0, false).lengthAndTitle) << int(kind);
    EXPECT_FALSE(completionQueries(o, kind, 0, false).titleNamesEntry) << int(kind);
    EXPECT_FALSE(completionQueries(o, kind, 12, false).lengthAndTitle) << int(kind);
  }
  // The first two kinds have no length to ask for, and the CD track was asked eagerly.
  for (EntryKind kind : {EntryKind::Parent, EntryKind::Folder, EntryKind::CdTrack})
    EXPECT_FALSE(completionQueries(o, kind, 0, false).lengthAndTitle) << int(kind);
  o.showSongTitles = 1;
  // The options are still sorted by length here, so this is the same query as in the loop, now
  // also allowed to rename the entry.
  EXPECT_TRUE(completionQueries(o, EntryKind::Other, 0, false).titleNamesEntry);
  // Titles by name were fetched eagerly.
  o = Options{};
  // No sort column is set, so this case leans on the default one of Options.
  o.showSongTitles = 1;
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, false).lengthAndTitle);
  // Titles are still on, but sorted by size the eager pass does not fetch them, so the name has to
  // come from this pass.
  o.sortColumn = sortcolOf(ColumnId::Size);
  EXPECT_TRUE(completionQueries(o, EntryKind::Video, 0, false).titleNamesEntry);

  o = Options{};
  o.showTrackNumber = o.showYear = o.showBitrate = o.showAlbum = o.showGenre = o.showLastPlayed = 1;
  CompletionQueries q = completionQueries(o, EntryKind::Video, 0, true);
  EXPECT_TRUE(q.track && q.year && q.bitrate && q.album && q.genre && q.stats);
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, false).stats);  // no companion
  // The columns stay switched on from here down. Each query drops out only because its column is
  // now the sort key, which the eager pass has already fetched.
  o.sortColumn = sortcolOf(ColumnId::Track);
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, true).track);
  o.sortColumn = sortcolOf(ColumnId::Year);
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, true).year);
  o.sortColumn = sortcolOf(ColumnId::Rating);
  EXPECT_FALSE(completionQueries(o, EntryKind::Song, 0, true).stats);
  // All the columns above are still on and the companion is present, so it is the kind alone that
  // rules out every query.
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
  // With both flags off everything passes. As soon as either is on, Other is dropped, while
  // folders pass in each row so that one can still browse. CD tracks go with the songs: videos
  // alone hide them.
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
    o.audioOnly = c.songs;
    o.videoOnly = c.videos;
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
    // The start value of -1 is not the expected result of any answer that is taken, so finding it
    // afterwards shows that an empty answer left the variable untouched. Text without digits
    // differs: "abc" is taken and gives 0. Reading stops at the first character that does not fit,
    // so "7/12" gives 7.
    std::int32_t value = -1;
    EXPECT_EQ(readNumber(c.answer, value), c.taken);
    EXPECT_EQ(value, c.value);
  }
}

// A network share is not a drive root, although nothing lies above it but the server. Only the
// last dot starts an extension, so "a.b.mp3" keeps its first dot.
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
  EntryStore entries;
  // The parts string alternates seconds and names: 754 is 12 * 60 + 34, shown as 12:34. The
  // closing 5 has no name after it and still gives a row, with nothing behind the dash.
  const auto rows = positionRows(entries, song, u"90|Intro|754|Finale|5", u"Band - B", 9);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->displayName, u"01:30 - Intro");
  EXPECT_EQ(rows[1]->displayName, u"12:34 - Finale");
  EXPECT_EQ(rows[2]->displayName, u"00:05 - ");
  for (const auto& row : rows) {
    // A row refers to its song by address, so the song must outlive its rows. The path and sort
    // name equal the song's, and only the display name and the seconds tell the rows apart.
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
  EntryStore entries;
  // The address of the returned reference is kept, so the entry has to live on after the call.
  const FileEntry* parent = &parentEntry(entries, 2);
  EXPECT_EQ(parent->kind, EntryKind::Parent);
  EXPECT_EQ(parent->path, u"..");
  EXPECT_EQ(parent->displayName, u"..");
  EXPECT_EQ(parent->icon, 2);
  EXPECT_FALSE(parent->isPosition());
}

// One cache, asked path after path in the order of the table. Every shell
// call gives a new index, so an answer from the cache repeats the index that
// the earlier case named gave.
TEST(IconCache, WhatAsksTheShellAndWhatIsCached) {
  struct Case {
    const char16_t* path;
    bool folder;
    bool asks;
    const char16_t* sameAs;  // the earlier case whose index a cached answer repeats
  };
  // The order of the rows matters, since later ones rely on what earlier ones left in the cache.
  // The first song gets 100 and y.mp3 repeats it. The folder Live.mp3 then gets 101 and 102, and
  // z.mp3 still answers 100.
  const Case cases[] = {
      {u"C:\\a\\x.mp3", false, true, nullptr},
      {u"C:\\a\\y.mp3", false, false, u"C:\\a\\x.mp3"},
      // A folder named like a song neither takes the songs' icon nor gives its own.
      {u"C:\\a\\Live.mp3", true, true, nullptr},
      {u"C:\\a\\Live.mp3", true, true, nullptr},
      {u"C:\\a\\z.mp3", false, false, u"C:\\a\\x.mp3"},
      {u"C:\\a\\Folder.ogg", true, true, nullptr},
      {u"C:\\a\\w.ogg", false, true, nullptr},
      {u"C:\\a\\v.ogg", false, false, u"C:\\a\\w.ogg"},
      {u"C:\\a\\folder", true, true, nullptr},
      {u"C:\\a\\folder", true, true, nullptr},
      // Files whose icon is their own, in any letter case, every time.
      {u"C:\\a\\setup.exe", false, true, nullptr},
      {u"C:\\a\\setup.exe", false, true, nullptr},
      {u"C:\\a\\other.EXE", false, true, nullptr},
      {u"C:\\a\\again.EXE", false, true, nullptr},
      {u"C:\\a\\app.ico", false, true, nullptr},
      {u"C:\\a\\tool.ico", false, true, nullptr},
      {u"C:\\a\\app.Ico", false, true, nullptr},
      {u"C:\\a\\Link.LNK", false, true, nullptr},
      {u"C:\\a\\other.LNK", false, true, nullptr},
      {u"C:\\a\\link.lnk", false, true, nullptr},
      {u"C:\\a\\arrow.cur", false, true, nullptr},
      {u"C:\\a\\hand.cur", false, true, nullptr},
      {u"C:\\a\\busy.ani", false, true, nullptr},
      {u"C:\\a\\wait.ANI", false, true, nullptr},
      {u"C:\\a\\spin.ANI", false, true, nullptr},
      // Only those exact extensions: longer or shorter ones are cached.
      {u"C:\\a\\a.exe2", false, true, nullptr},
      {u"C:\\a\\b.exe2", false, false, u"C:\\a\\a.exe2"},
      {u"C:\\a\\a.ex", false, true, nullptr},
      {u"C:\\a\\b.ex", false, false, u"C:\\a\\a.ex"},
      {u"C:\\a\\setup.exe.txt", false, true, nullptr},
      {u"C:\\a\\c.txt", false, false, u"C:\\a\\setup.exe.txt"},
      // Letter case of other extensions counts: ".MP3" is a key of its own.
      {u"C:\\a\\LOUD.MP3", false, true, nullptr},
      {u"C:\\a\\quiet.mp3", false, false, u"C:\\a\\x.mp3"},
  };
  IconCache cache;
  int calls = 0;
  std::map<std::u16string, std::int32_t> icons;
  for (const Case& c : cases) {
    const int before = calls;
    // The index is built from the call count, so no two calls give the same one and a repeated
    // index can only come from the cache.
    const std::int32_t icon = cache.iconFor(c.path, c.folder, [&](std::u16string_view) { return 100 + calls++; });
    // The loop variable is a reference into the array, which is what makes this subtraction give
    // the row's position.
    const auto at = &c - cases;
    EXPECT_EQ(calls - before, c.asks ? 1 : 0) << "case " << at;
    if (c.sameAs) {
      // Indexing the map with an absent path would insert a 0 and compare against that, so a
      // mistyped sameAs stops the test here instead.
      ASSERT_EQ(icons.count(c.sameAs), 1u) << "case " << at;
      EXPECT_EQ(icon, icons[c.sameAs]) << "case " << at;
    }
    icons[c.path] = icon;
  }
}

TEST(IconCache, AFileWithoutAnExtensionGetsZeroWithoutAsking) {
  IconCache cache;
  int calls = 0;
  // The count is raised before it is returned, so this shell could never answer 0. The 0 expected
  // below must come from the cache's own rule.
  auto shell = [&](std::u16string_view) { return ++calls; };
  EXPECT_EQ(cache.iconFor(u"C:\\a\\notes", false, shell), 0);
  EXPECT_EQ(calls, 0);
}

TEST(IconCache, CacheKeys) {
  struct Case {
    const char16_t* path;
    bool folder;
    const char16_t* key;
  };
  // A key is the text from the last dot to the end, letter case kept. An empty key means nothing
  // is cached, yet iconFor treats such paths differently: folders and files with their own icon
  // ask every time, while a file without an extension gets 0 unasked.
  const Case cases[] = {
      {u"C:\\a\\x.mp3", false, u".mp3"},     {u"C:\\a\\x.MP3", false, u".MP3"},
      {u"C:\\a\\Live.mp3", true, u""},       {u"C:\\a\\notes", false, u""},
      {u"C:\\a\\x.exe", false, u""},         {u"C:\\a\\x.eXe", false, u""},
      {u"C:\\a\\x.ICO", false, u""},         {u"C:\\a\\x.lnk", false, u""},
      {u"C:\\a\\x.cur", false, u""},         {u"C:\\a\\x.ani", false, u""},
      {u"C:\\a.b\\notes", false, u".b\\notes"},  // the dot may stand in a folder's name
      {u"C:\\a\\x.", false, u"."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(iconCacheKey(c.path, c.folder), std::u16string_view(c.key)) << (&c - cases);
}

TEST(IconCache, AnIndexOfZeroIsKeptToo) {
  IconCache cache;
  int calls = 0;
  // The first call gives 0 and later ones would give 3. A cache that took 0 for "not stored" would
  // ask again for y.ogg and answer 3.
  auto shell = [&](std::u16string_view) { return calls++ == 0 ? 0 : 3; };
  EXPECT_EQ(cache.iconFor(u"x.ogg", false, shell), 0);
  EXPECT_EQ(cache.iconFor(u"y.ogg", false, shell), 0);
  EXPECT_EQ(calls, 1);
}

// Both panes' loaders share the cache.
TEST(IconCache, SharedByThreads) {
  IconCache cache;
  std::atomic<int> calls{0};
  // The answer depends only on the last character of the path, which is also the end of its
  // extension. Whichever thread fills an entry, the right value is therefore known in advance.
  auto shell = [&](std::u16string_view path) {
    ++calls;
    return static_cast<std::int32_t>(path.back());
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        // Twenty extensions take turns, from ".xa" to ".xt": i = 21 gives "C:\fb.xb", whose answer
        // is the code of 'b'.
        const std::u16string path = u"C:\\f" + std::u16string(1, static_cast<char16_t>(u'a' + i % 20)) + u".x" +
                                    std::u16string(1, static_cast<char16_t>(u'a' + i % 20));
        EXPECT_EQ(cache.iconFor(path, false, shell), static_cast<std::int32_t>(path.back()));
      }
    });
  // The threads hold references to the cache, the counter and the shell, so they must end before
  // those go out of scope and before the count is final.
  for (auto& t : threads) t.join();
  // Each of the 20 extensions needs at least one call. The upper bound is 4 threads times 20.
  EXPECT_GE(calls.load(), 20);
  EXPECT_LE(calls.load(), 80);  // each extension asked at most once per thread that raced for it
}

}  // namespace
}  // namespace kestrune
