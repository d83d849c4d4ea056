// The replace question of a move or a copy: a small modal dialog of the
// plugin's own, asked on the worker's thread and owned by the browser view,
// since Wine's shell replaces an item without asking and Windows' asks in
// its own words. It shows what the person chooses between (both items'
// size and last change, and which is newer), takes the keyboard at once so
// that Enter and Esc answer it, and can give its answer for the job's other
// conflicts. It answers Cancel by itself once quit asks the job to stop or
// the view that owns it has gone, so that no job waits on a question that
// nobody can answer.
#include <windows.h>

#include "base/local_time_win.h"
#include "base/text_win.h"
#include "fileops/fileops_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

constexpr UINT_PTR kStopCheckTimer = 1;
constexpr UINT kStopCheckMs = 100;

std::u16string factsText(const DiskFacts& facts, bool newer) {
  SYSTEMTIME t{};
  Calendar c;
  if (localSystemTime(facts.writeTime, t)) c = Calendar{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute};
  return factsLine(facts.size, c, newer);
}

INT_PTR onInit(HWND dialog, ReplaceQuestion& question) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&question));
  SetDlgItemTextW(dialog, IDC_REPLACE_NAME, asW(question.existing));
  const std::uint64_t there = question.there.writeTime, coming = question.coming.writeTime;
  SetDlgItemTextW(dialog, IDC_REPLACE_THERE, asW(factsText(question.there, there > coming)));
  SetDlgItemTextW(dialog, IDC_REPLACE_COMING, asW(factsText(question.coming, coming > there)));
  if (question.others > 0) {
    std::u16string count;
    appendGrouped(count, question.others);
    const std::u16string all =
        question.others == 1 ? std::u16string(text(IDS_REPLACE_ALL_ONE)) : formatText(IDS_REPLACE_ALL, {count});
    SetDlgItemTextW(dialog, IDC_REPLACE_ALL_TEXT, asW(all));
  } else {
    ShowWindow(GetDlgItem(dialog, IDC_REPLACE_ALL), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_REPLACE_ALL_TEXT), SW_HIDE);
  }
  SetTimer(dialog, kStopCheckTimer, kStopCheckMs, nullptr);
  // The worker's thread is not the one the person works in: the question
  // comes to the front with the keyboard, Enter and Esc answering at once.
  SetForegroundWindow(dialog);
  return TRUE;  // the default button takes the focus
}

void end(HWND dialog, INT_PTR answer) {
  if (auto* question = reinterpret_cast<ReplaceQuestion*>(GetWindowLongPtrW(dialog, DWLP_USER)))
    question->forAll = IsDlgButtonChecked(dialog, IDC_REPLACE_ALL) == BST_CHECKED;
  KillTimer(dialog, kStopCheckTimer);
  EndDialog(dialog, answer);
}

void onStopCheck(HWND dialog) {
  const auto* question = reinterpret_cast<const ReplaceQuestion*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (!question) return;
  const bool stop = question->control && question->control->stop.load();
  if (stop || (question->owner && !IsWindow(question->owner))) EndDialog(dialog, IDCANCEL);
}

INT_PTR CALLBACK questionProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return onInit(dialog, *reinterpret_cast<ReplaceQuestion*>(lparam));
    case WM_TIMER:
      if (wparam == kStopCheckTimer) onStopCheck(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDYES:
        case IDNO:
        case IDCANCEL:
          end(dialog, LOWORD(wparam));
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

ReplaceAnswer askReplaceByDialog(ReplaceQuestion& question) {
  if (question.control && question.control->stop.load()) return ReplaceAnswer::CancelRest;
  // Input shared with the view's thread while the question is open, so that
  // the question can take the focus from it.
  const DWORD self = GetCurrentThreadId();
  const DWORD ui = question.owner ? GetWindowThreadProcessId(question.owner, nullptr) : 0;
  const bool attached = ui != 0 && ui != self && AttachThreadInput(self, ui, TRUE);
  const INT_PTR answer = DialogBoxParamW(question.instance, MAKEINTRESOURCEW(IDD_REPLACE_QUESTION), question.owner,
                                         &questionProc, reinterpret_cast<LPARAM>(&question));
  if (attached) AttachThreadInput(self, ui, FALSE);
  switch (answer) {
    case IDYES:
      return ReplaceAnswer::Replace;
    case IDNO:
      return ReplaceAnswer::Skip;
    default:
      // Cancel, Esc, the close box, or a dialog that could not be made: the
      // safe side is to touch nothing more.
      return ReplaceAnswer::CancelRest;
  }
}

}  // namespace kestrune
