// The question before a delete that the Recycle Bin cannot take, as the
// person sees it and answers it: its words, No as its default and the
// focus, the keyboard's Enter and Esc, a click on Yes. It depends on which
// window is active, so it runs alone, with the other tests of the screen.
#include "fileops/delete_win.h"
#include "fileops_fixture.h"

namespace kestrune::test {
namespace {

BinRoom noBin(const std::u16string&) { return BinRoom{}; }

// What the question showed, and how it is answered: from inside its own
// loop, as a person at the keyboard or the mouse would.
struct Answer {
  const char* what;
  UINT message;  // posted to the focused control: a key, or a click
  WPARAM wparam;
  int button;    // a click on this button instead; 0: the key to the focus
  bool deleted;
};
const Answer* answer = nullptr;
std::wstring questionText;
bool noHadTheFocus = false;
HWND questionOwner = nullptr;

void CALLBACK answerTheQuestion(HWND, UINT, UINT_PTR id, DWORD) {
  HWND question = ownWindow(L"#32770", L"Delete for good");
  if (!question) return;  // not open yet
  KillTimer(nullptr, id);
  wchar_t text[200] = {};
  GetDlgItemTextW(question, IDC_FOR_GOOD_TEXT, text, 200);
  questionText = text;
  noHadTheFocus = GetFocus() == GetDlgItem(question, IDNO);
  questionOwner = GetWindow(question, GW_OWNER);
  // A key goes to the focus, which must be in the question; a focus lost
  // elsewhere fails the test above, and the key goes to No, so that the
  // question ends all the same.
  HWND target = answer->button ? GetDlgItem(question, answer->button) : GetFocus();
  if (!IsChild(question, target)) target = GetDlgItem(question, IDNO);
  PostMessageW(target, answer->message, answer->wparam, 0);
}

TEST_F(FileOps, TheQuestionBeforeADeleteForGoodSaysHowManyHasNoAsItsDefaultAndIsAnsweredAtTheKeyboard) {
  const Answer answers[] = {{"Enter: the default, No", WM_KEYDOWN, VK_RETURN, 0, false},
                            {"Esc: No", WM_KEYDOWN, VK_ESCAPE, 0, false},
                            {"a click on Yes", BM_CLICK, 0, IDYES, true}};
  deleteCalls.askForGood = &askForGoodByDialog;
  deleteCalls.recycleBin = &noBin;
  const std::wstring a = L"a" + tag + L".mp3", b = L"b" + tag + L".mp3";
  song(a);
  song(b);
  open();
  showMusic();
  for (const Answer& c : answers) {
    answer = &c;
    questionText.clear();
    select({a, b});
    SetTimer(nullptr, 0, 50, &answerTheQuestion);
    deleteSelected();
    EXPECT_EQ(questionText, L"2 items cannot go to the Recycle Bin. Delete them for good?") << c.what;
    EXPECT_TRUE(noHadTheFocus) << c.what;
    EXPECT_EQ(questionOwner, GetAncestor(host->view(), GA_ROOT)) << c.what << ": the view's window owns it";
    EXPECT_EQ(treeOf(music).empty(), c.deleted) << c.what;
    ASSERT_TRUE(settled());
  }
}

}  // namespace
}  // namespace kestrune::test
