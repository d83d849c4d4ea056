// A typed path read as the system reads it: every spelling of a folder gives
// the same root and names, and what names no folder gives nothing.
#include "browser/typed_path.h"

#include <optional>

#include <gtest/gtest.h>

namespace kestrune {
namespace {

std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

TEST(TypedPath, EverySpellingOfAFolderReadsAsItsNames) {
  const struct {
    std::u16string_view typed;
    std::optional<std::u16string_view> folder;
  } cases[] = {
      {u"C:\\Music\\Rock\\", u"C:\\Music\\Rock\\"},
      {u"C:\\Music\\Rock", u"C:\\Music\\Rock\\"},
      {u"c:\\music\\rock", u"C:\\music\\rock\\"},  // only the drive letter's case is known here
      {u"C:/Music/Rock/", u"C:\\Music\\Rock\\"},
      {u"C:\\Music/Rock", u"C:\\Music\\Rock\\"},
      {u"C:\\\\Music\\\\\\Rock\\\\", u"C:\\Music\\Rock\\"},
      {u"C:\\Music\\.\\Rock\\.", u"C:\\Music\\Rock\\"},
      {u"C:\\Music\\Rock\\..\\Jazz\\", u"C:\\Music\\Jazz\\"},
      {u"C:\\Music\\..\\..\\..\\", u"C:\\"},  // above the root is the root
      {u"C:\\Music.\\Rock \\", u"C:\\Music\\Rock\\"},  // the blanks and dots ending a name go
      {u"C:\\Music. .\\", u"C:\\Music\\"},
      {u"C:\\ Music\\", u"C:\\ Music\\"},  // a leading blank belongs to the name
      {u"C:\\.hidden\\a.b\\", u"C:\\.hidden\\a.b\\"},
      {u"C:\\PROGRA~1\\", u"C:\\PROGRA~1\\"},  // a short name: the disk gives its long one
      {u"C:", u"C:\\"},
      {u"C:\\", u"C:\\"},
      {u"  C:\\Music  ", u"C:\\Music\\"},
      {u"\"C:\\Music\\\"", u"C:\\Music\\"},  // pasted with its quotes
      {u"\\\\server\\share", u"\\\\server\\share\\"},
      {u"//server/share/Music/", u"\\\\server\\share\\Music\\"},
      {u"\\\\server\\share\\..\\", u"\\\\server\\share\\"},
      {u"\\\\?\\C:\\Music\\", u"C:\\Music\\"},
      {u"\\\\.\\C:\\Music", u"C:\\Music\\"},
      {u"\\\\?\\UNC\\server\\share\\a", u"\\\\server\\share\\a\\"},
      // Nothing that is not a folder's path.
      {u"", std::nullopt},
      {u"   ", std::nullopt},
      {u"Music", std::nullopt},
      {u"Music\\Rock\\", std::nullopt},
      {u"\\Music\\", std::nullopt},
      {u"C:Music\\", std::nullopt},
      {u"1:\\", std::nullopt},
      {u"\\\\server", std::nullopt},
      {u"\\\\server\\", std::nullopt},
      {u"\\\\\\server\\share\\", std::nullopt},
      {u"\\\\server\\..\\share\\", std::nullopt},
      {u"C:\\Mus*\\", std::nullopt},
      {u"C:\\Mus?c\\", std::nullopt},
      {u"C:\\Music:alt\\", std::nullopt},  // a stream
      {u"C:\\Mus<\\", std::nullopt},
      {u"C:\\Mus>\\", std::nullopt},
      {u"C:\\Mus\"\\", std::nullopt},
      {u"C:\\Mus|\\", std::nullopt},
      {u"C:\\Mus\tic\\", std::nullopt},
      {u"C:\\...\\", std::nullopt},  // dots alone are no name
      {u"C:\\Music\\ \\", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(narrow(c.typed));
    const std::optional<std::u16string> read = readTypedPath(c.typed);
    EXPECT_EQ(narrow(read.value_or(u"<none>")), narrow(c.folder.value_or(u"<none>")));
  }
}

TEST(TypedPath, TheRootIsTheDriveOrTheShare) {
  EXPECT_EQ(folderRootLength(u"C:\\"), 3u);
  EXPECT_EQ(folderRootLength(u"C:\\Music\\"), 3u);
  EXPECT_EQ(folderRootLength(u"\\\\server\\share\\"), 15u);
  EXPECT_EQ(folderRootLength(u"\\\\server\\share\\Music\\"), 15u);
  EXPECT_EQ(folderRootLength(u"\\\\server\\share"), 14u) << "no more than there is";
  EXPECT_EQ(folderRootLength(u"C"), 1u);
}

TEST(TypedPath, AFinalSeparatorIsEitherSlash) {
  EXPECT_TRUE(endsWithSeparator(u"C:\\Music\\"));
  EXPECT_TRUE(endsWithSeparator(u"C:/Music/"));
  EXPECT_FALSE(endsWithSeparator(u"C:\\Music"));
  EXPECT_FALSE(endsWithSeparator(u""));
}

TEST(TypedPath, ATextLongerThanAnyPathIsNone) {
  EXPECT_FALSE(readTypedPath(u"C:\\" + std::u16string(40000, u'a')).has_value());
  EXPECT_TRUE(readTypedPath(u"C:\\" + std::u16string(300, u'a')).has_value()) << "whether it fits a pane is the caller's";
}

}  // namespace
}  // namespace kestrune
