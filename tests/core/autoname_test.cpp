// Auto-name's new names: the title made safe, the extension lowered, and the
// songs that keep their name.
#include "fileops/autoname.h"

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(AutoName, NewNamesFromTitles) {
  const struct {
    std::u16string_view path, title;
    std::optional<std::u16string> renamed;
  } cases[] = {
      {u"C:\\m\\Some Song.MP3", u"Some Song", u"C:\\m\\Some Song.mp3"},
      {u"C:\\m\\x.mp3", u"Alpha/Beta - Gamma.", u"C:\\m\\Alpha Beta - Gamma..mp3"},
      {u"C:\\m\\x.ogg", u"Who? - Why?", u"C:\\m\\Who  - Why .ogg"},
      {u"C:\\m\\x.mp3", u"a\"b:c*d<e|f>g\\h", u"C:\\m\\a b c d e f g h.mp3"},
      {u"C:\\m\\Same.mp3", u"Same", std::nullopt},               // the name it has
      {u"C:\\m\\same.mp3", u"Same", u"C:\\m\\Same.mp3"},         // letter case alone is a new name
      {u"C:\\m\\x.mp3", u"", std::nullopt},                      // nothing but the extension
      {u"C:\\m\\x.mp3", u"???", std::nullopt},                   // only blanks once made safe
      {u"C:\\m\\x.mp3", u" \t ", std::nullopt},
      {u"C:\\My.Music\\noext", u"Title", u"C:\\My.Music\\Title"},  // a folder's dot is no extension
      {u"C:\\m\\x.mp3", std::u16string_view(u"0123456789").substr(0, 10), u"C:\\m\\0123456789.mp3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(autoNamePath(c.path, c.title), c.renamed) << std::string(c.title.begin(), c.title.end());
  const std::u16string longTitle(251, u't');  // "C:\m\" + 251 + ".mp" is 259 characters
  ASSERT_TRUE(autoNamePath(u"C:\\m\\x.mp", longTitle).has_value());
  EXPECT_EQ(autoNamePath(u"C:\\m\\x.mp", longTitle)->size(), 259u);
  EXPECT_FALSE(autoNamePath(u"C:\\m\\x.mp3", longTitle).has_value()) << "never cut into another name";
}

TEST(AutoName, TheSkipSaysWhyNoNameWasMade) {
  EXPECT_EQ(autoNameSkip(u"C:\\m\\a.MP3", u"Song"), AutoNameSkip::None);
  EXPECT_EQ(autoNameSkip(u"C:\\m\\a.mp3", u""), AutoNameSkip::NoTitle);
  EXPECT_EQ(autoNameSkip(u"C:\\m\\a.mp3", u" ?* "), AutoNameSkip::NoTitle);
  EXPECT_EQ(autoNameSkip(u"C:\\m\\Song.mp3", u"Song"), AutoNameSkip::SameName);
  EXPECT_EQ(autoNameSkip(u"C:\\m\\a.mp3", std::u16string(300, u't')), AutoNameSkip::TooLong);
}

}  // namespace
}  // namespace kestrune
