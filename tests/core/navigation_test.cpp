// Moving up, opening a folder row, the folder a typed path asks for, the
// sort a header click gives, the menu a selection gets, the key a folder
// restore stores; the folder Enter opens, the row typed letters find (blanks
// and all), what a row is known by across a reload and what Rename selects
// first.
#include "browser/navigation.h"
#include "browser/type_ahead.h"

#include <deque>

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(Navigation, MovingUpCutsAfterTheSecondToLastBackslash) {
  const struct {
    std::u16string_view folder, up;
  } cases[] = {
      {u"C:\\Music\\Rock\\", u"C:\\Music\\"},
      {u"C:\\Music\\", u"C:\\"},
      {u"C:\\", u"C:\\"},
      {u"\\\\server\\share\\Music\\", u"\\\\server\\share\\"},
      {u"D:\\a b\\c.d\\", u"D:\\a b\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(parentFolder(c.folder), c.up) << std::string(c.folder.begin(), c.folder.end());
}

TEST(Navigation, AFolderRowOpensOnlyWhatFitsAPane) {
  EXPECT_EQ(openedFolder(u"C:\\Music\\Rock"), u"C:\\Music\\Rock\\");
  const std::u16string longest = u"C:\\" + std::u16string(255, u'a');  // 258 + "\" = 259
  EXPECT_EQ(openedFolder(longest), longest + u"\\");
  EXPECT_FALSE(openedFolder(longest + u"b").has_value()) << "never cut into another folder's path";
  EXPECT_FALSE(openedFolder(u"").has_value());
}

std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(Navigation, TypedPathsThatMayOpen) {
  const std::u16string pane = u"C:\\Music\\";
  const struct {
    std::u16string typed;
    std::optional<std::u16string> folder;  // as read, before the disk is asked
  } cases[] = {
      {u"C:\\Windows", std::nullopt},  // no final separator yet
      {u"C:\\Windows\\", u"C:\\Windows\\"},
      {u"c:/windows/", u"C:\\windows\\"},  // the disk gives the letters their case
      {u"C:\\Music\\", std::nullopt},      // the pane's own folder: Refresh's own update
      {u"C:\\Music\\\\", std::nullopt},    // the same folder, read
      {u"C:\\Music\\.\\", std::nullopt},
      {u"c:\\music\\", u"C:\\music\\"},    // maybe the same folder: the disk tells
      {u"C:\\Music\\..\\", u"C:\\"},
      {u"C:\\", u"C:\\"},
      {u"\\", std::nullopt},
      {u"", std::nullopt},
      {u"Rock\\", std::nullopt},  // relative to nothing the box knows
      {u"C:\\Mus*\\", std::nullopt},
      {u"C:\\" + std::u16string(255, u'x') + u"\\", u"C:\\" + std::u16string(255, u'x') + u"\\"},  // 259 characters
      {u"C:\\" + std::u16string(256, u'x') + u"\\", std::nullopt},  // 260
      {u"C:\\" + std::u16string(250, u'x') + u"\\" + std::u16string(300, u'y') + u"\\", std::nullopt},
      // Long as typed, short as read: what counts is the folder it names.
      {u"C:\\a\\" + std::u16string(300, u'.') + u"\\" + std::u16string(300, u'\\'), std::nullopt},
      {u"C:\\a\\" + std::u16string(300, u'\\'), u"C:\\a\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.typed).substr(0, 80));
    const std::optional<std::u16string> read = typedFolderWanted(c.typed, pane);
    EXPECT_EQ(narrow(read.value_or(u"<none>")), narrow(c.folder.value_or(u"<none>")));
  }
}

ColumnMap columnsWith(bool track, bool size, bool album) {
  Options o;
  o.showTrackNumber = track;
  o.showSize = size;
  o.showAlbum = album;
  o.showCreated = 0;
  ColumnMap map;
  buildColumnMap(map, o, false);
  return map;
}

TEST(Navigation, HeaderClicksSortAsTheColumnSays) {
  // Name (0), # (1), Size (2), Album (3).
  const ColumnMap map = columnsWith(true, true, true);
  const struct {
    const char* what;
    std::int32_t sortColumn, sortDirection, clicked;
    bool sorts;
    std::int32_t newcol, newdir;
    bool clears;
    std::int32_t oldIndex;
  } cases[] = {
      {"the sort column flips", 0, 0, 0, true, 0, 1, false, -1},
      {"and back", 0, 1, 0, true, 0, 0, false, -1},
      {"an odd direction flips to ascending", 0, 7, 0, true, 0, 0, false, -1},
      {"another column keeps the direction", 0, 1, 2, true, 2, 1, true, 0},
      {"track", 2, 0, 1, true, 1, 0, true, 2},
      {"from a key without a column", 13, 0, 0, true, 0, 0, true, -1},
      {"album does nothing", 0, 0, 3, false, 0, 0, false, -1},
      {"past the last column", 0, 1, 9, false, 0, 1, false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SortClick s = sortClick(map, c.sortColumn, c.sortDirection, c.clicked);
    EXPECT_EQ(s.sorts, c.sorts);
    EXPECT_EQ(s.sortColumn, c.newcol);
    EXPECT_EQ(s.sortDirection, c.newdir);
    if (!c.sorts) continue;
    EXPECT_EQ(s.clearsOldMark, c.clears);
    if (c.clears) {
      EXPECT_EQ(s.oldMarkIndex, c.oldIndex);
    }
    EXPECT_EQ(s.newMarkIndex, c.clicked);
    EXPECT_EQ(s.newMarkAscending, c.newdir == 0);
  }
}

TEST(Navigation, EachSelectionGetsItsMenu) {
  FileEntry parent, folder, song, video, cd, other, position, odd;
  parent.kind = EntryKind::Parent;
  folder.kind = EntryKind::Folder;
  song.kind = EntryKind::Song;
  video.kind = EntryKind::Video;
  cd.kind = EntryKind::CdTrack;
  other.kind = EntryKind::Other;
  position.kind = EntryKind::Song;
  position.positionSeconds = 0;
  odd.kind = static_cast<EntryKind>(9);
  const struct {
    std::int32_t selected;
    const FileEntry* first;
    int popup;
  } cases[] = {
      {0, nullptr, kPopupNoRow}, {1, &parent, kNoMenu},     {1, &folder, kPopupFolder},
      {1, &song, kPopupSong},    {1, &video, kPopupSong},   {1, &cd, kPopupSong},
      {1, &other, kPopupOther},  {1, &position, kPopupPosition}, {1, &odd, kNoMenu},
      {2, &parent, kPopupRows},  {5, &folder, kPopupRows},
  };
  for (const auto& c : cases) EXPECT_EQ(popupFor(c.selected, c.first), c.popup) << c.selected;
}

TEST(Navigation, TheKeyAFolderRestoreStores) {
  const NavNode drive{NodeKind::Drive, 1, u"C:\\", u"System (C:)", 0};
  const NavNode mapped{NodeKind::Mapped, 2, u"D:\\Music\\", u"Music", 0};
  EXPECT_EQ(restoredKeyOf(drive, u"C:\\Music\\"), u"C:\\Music\\");
  const std::u16string deep = u"C:\\" + std::u16string(40, u'd') + u"\\";  // 44 characters
  EXPECT_EQ(restoredKeyOf(drive, deep), u"C:\\") << "too long for the key: the drive's root, never a cut text";
  EXPECT_EQ(restoredKeyOf(mapped, u"D:\\Music\\Rock\\"), u"Music");
}

TEST(Navigation, EnterOpensAFolderTypedWithOrWithoutItsBackslash) {
  const struct {
    std::u16string typed;
    std::optional<std::u16string> folder;
  } cases[] = {
      {u"C:\\Music", u"C:\\Music\\"},
      {u"C:\\Music\\", u"C:\\Music\\"},
      {u"C:", u"C:\\"},  // the drive, as a file manager takes it
      {u"C:\\", u"C:\\"},
      {u"Music", std::nullopt},
      {u"", std::nullopt},
      {u"C:\\Music\\\\", u"C:\\Music\\"},
      {u"C:\\Music.", u"C:\\Music\\"},  // the system drops the dot
      {u"C:/Music", u"C:\\Music\\"},
      {u"\\\\server\\share", u"\\\\server\\share\\"},
      {u"C:\\" + std::u16string(255, u'x'), u"C:\\" + std::u16string(255, u'x') + u"\\"},  // 259 with it
      {u"C:\\" + std::u16string(256, u'x'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.typed).substr(0, 80));
    const std::optional<std::u16string> read = enteredFolder(c.typed);
    EXPECT_EQ(narrow(read.value_or(u"<none>")), narrow(c.folder.value_or(u"<none>")));
  }
}

// Rows as a list shows them, for the find request.
struct Rows {
  explicit Rows(std::initializer_list<std::u16string_view> names) {
    for (std::u16string_view n : names) {
      entries.emplace_back();
      entries.back().displayName = n;
      list.append(&entries.back());
    }
  }
  std::deque<FileEntry> entries;
  EntryList list;
};

TEST(Navigation, TypedLettersFindTheNextRowByItsShownName) {
  const Rows rows{u"..", u"Jazz", u"live", u"Live at Wembley.mp3", u"Live in 99.mp3", u"notes.txt", u"Rock"};
  const struct {
    std::u16string_view text;
    bool partial, wrap;
    std::int32_t start, focused, row;
  } cases[] = {
      {u"l", true, true, 1, 0, 2},      // the first from the start, either case
      {u"L", true, true, 3, 2, 3},
      {u"live i", true, true, 2, 2, 4},  // letters typed together
      {u"LIVE IN", true, true, 0, 0, 4},
      {u"r", true, true, 0, 0, 6},
      {u"j", true, true, 3, 2, 1},      // on from the top
      {u"j", true, false, 3, 2, -1},    // without wrapping, none below
      {u"x", true, true, 0, 0, -1},     // none: the list keeps its selection
      {u"", true, true, 0, 0, -1},
      {u"live", false, true, 0, 0, 2},  // a whole name
      {u"liv", false, true, 0, 0, -1},
      {u"ll", true, true, 2, 2, 3},     // the same letter again steps on from the focused row
      {u"lll", true, true, 4, 4, 2},    // and round to the first
      {u"rr", true, true, 6, 6, 6},     // the only such row stays
      {u"l", true, true, 99, 0, 2},     // a start past the end is the top
      {u"l", true, true, -5, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(findRow(rows.list, c.text, c.partial, c.wrap, c.start, c.focused), c.row);
  }
  const Rows none{};
  EXPECT_EQ(findRow(none.list, u"a", true, true, 0, -1), -1);
}

// Keys as they come: a letter is the list's find request with the list's
// own text (which keeps no blanks), a blank is typed while a search goes on.
TEST(Navigation, TypedNamesKeepTheirBlanksWhileTheSearchGoesOn) {
  struct Key {
    std::uint32_t at;
    const char16_t* list;  // the list's text; null: a blank
    const char16_t* looked;  // what is looked for after this key; null: the blank is the list's Space
  };
  const struct {
    const char* what;
    std::vector<Key> keys;
  } cases[] = {
      {"the b finds The Beatles", {{0, u"t", u"t"}, {100, u"th", u"th"}, {200, u"the", u"the"}, {300, nullptr, u"the "},
                                   {400, u"theb", u"the b"}}},
      {"the list's search ended during the blank: it goes on all the same",
       {{0, u"a", u"a"}, {900, nullptr, u"a "}, {1800, u"b", u"a b"}}},
      {"two blanks", {{0, u"a", u"a"}, {10, nullptr, u"a "}, {20, nullptr, u"a  "}, {30, u"ab", u"a  b"}}},
      {"a blank first is the list's Space", {{0, nullptr, nullptr}, {10, u"a", u"a"}}},
      {"a blank after a pause is the list's Space", {{0, u"a", u"a"}, {1000, nullptr, nullptr}, {1100, u"b", u"b"}}},
      {"a letter after a pause starts anew", {{0, u"a", u"a"}, {100, nullptr, u"a "}, {1100, u"b", u"b"}}},
      {"the list starts anew without a blank", {{0, u"ab", u"ab"}, {2000, u"c", u"c"}}},
      {"a list text that does not follow the typed one is taken as it is", {{0, u"ab", u"ab"}, {10, u"xyz", u"xyz"}}},
      {"the same letter again", {{0, u"t", u"t"}, {10, u"tt", u"tt"}, {20, u"ttt", u"ttt"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TypeAhead typed;
    for (const Key& k : c.keys) {
      if (!k.list) {
        EXPECT_EQ(typeAheadTakesBlank(typed, k.at), k.looked != nullptr) << k.at;
        if (k.looked) {
          typeAheadBlank(typed, k.at);
          EXPECT_EQ(narrow(typed.text), narrow(k.looked));
        }
        continue;
      }
      EXPECT_EQ(narrow(typeAheadText(typed, k.list, k.at)), narrow(k.looked)) << k.at;
    }
  }
  // What is looked for finds a name with its blank.
  const Rows rows{u"..", u"The Band", u"The Beatles", u"Thebes"};
  EXPECT_EQ(findRow(rows.list, u"the b", true, true, 0, 0), 1);
  EXPECT_EQ(findRow(rows.list, u"the be", true, true, 1, 1), 2);
}

TEST(Navigation, ARowIsKnownByItsPathAndAPositionByItsTimeToo) {
  FileEntry song, position, other;
  song.path = u"C:\\Music\\a.mp3";
  position.path = song.path;
  position.positionSeconds = 90;
  other = FileEntry{};
  other.path = song.path;
  other.positionSeconds = 0;
  EXPECT_EQ(rowKey(song), u"C:\\Music\\a.mp3");
  EXPECT_EQ(rowKey(position), u"C:\\Music\\a.mp3|90");
  EXPECT_NE(rowKey(position), rowKey(other));
  EXPECT_NE(rowKey(song), rowKey(other)) << "a position at 0 is not its song";
}

TEST(Navigation, RenameSelectsTheNameUpToItsExtension) {
  const struct {
    std::u16string_view name;
    bool folder;
    std::size_t end;
  } cases[] = {
      {u"a1.mp3", false, 2}, {u"song.live.flac", false, 9}, {u"README", false, 6},
      {u".hidden", false, 7}, {u"Disc 1.5", true, 8},         {u"", false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(renameSelectionEnd(c.name, c.folder), c.end) << std::string(c.name.begin(), c.name.end());
}

}  // namespace
}  // namespace kestrune
