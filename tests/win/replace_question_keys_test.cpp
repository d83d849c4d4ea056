// The replace question takes the keyboard when it opens: the person who
// dropped the rows presses Enter or Esc on the keyboard (real input, as
// SendInput gives it) and the question answers at once, without a click on
// it first. It is asked on the job's own thread, owned by the view.
#include "fileops_fixture.h"

#include "devhost/input.h"

namespace kestrune::test {
namespace {

namespace input = devhost::input;

class ReplaceQuestionKeys : public FileOps {
 protected:
  // The host's windows shown, as a person sees them, with the list focused.
  void openShown() {
    host = std::make_unique<devhost::Host>(shownHostSettings(plugins));
    host->adopt(&pluginRecord());
    host->init();
    showMusic();
    ASSERT_TRUE(takeKeyboardFocus(*host, list()));
  }
};

TEST_F(ReplaceQuestionKeys, EnterAndEscAnswerTheQuestionAsSoonAsItOpens) {
  struct Case {
    const char* what;
    WORD key;
    bool replaced;
  };
  for (const Case& c : {Case{"Enter: Replace, the default button", VK_RETURN, true},
                        Case{"Esc: Cancel", VK_ESCAPE, false}}) {
    SCOPED_TRACE(c.what);
    const std::wstring a = L"a" + tag + L".mp3";
    song(a);
    writeFile(dest + a, "the one already there");
    openShown();
    select({a});
    plugin().browserContext.owner->startMoveCopy(u16(dest), false, 0);
    ASSERT_NE(findQuestion(), nullptr);
    host->pump(100);
    input::pressKey(c.key);
    ASSERT_TRUE(workersEnded());
    EXPECT_TRUE(ownWindows(L"#32770", L"Replace item").empty()) << "answered";
    EXPECT_EQ(treeOf(dest), (Files{{a, c.replaced ? contentOf(a) : "the one already there"}}));
    EXPECT_EQ(treeOf(music), (c.replaced ? Files{} : Files{{a, contentOf(a)}}));
    startAfresh();
  }
}

}  // namespace
}  // namespace kestrune::test
