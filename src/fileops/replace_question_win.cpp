// The replace question of a move or a copy: a small modal dialog of the
// plugin's own, asked on the worker's thread and owned by the browser view,
// since Wine's shell replaces an item without asking and Windows' asks in
// its own words. It answers Cancel by itself once quit asks the job to stop
// or the view that owns it has gone, so that no job waits on a question
// that nobody can answer.
#include <windows.h>

#include "base/text_win.h"
#include "fileops/fileops_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

constexpr UINT_PTR kStopCheckTimer = 1;
constexpr UINT kStopCheckMs = 100;

INT_PTR onInit(HWND dialog, const ReplaceQuestion& question) {
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&question));
  SetDlgItemTextW(dialog, IDC_REPLACE_NAME, asW(question.existing));
  SetTimer(dialog, kStopCheckTimer, kStopCheckMs, nullptr);
  return TRUE;  // the default button takes the focus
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
      return onInit(dialog, *reinterpret_cast<const ReplaceQuestion*>(lparam));
    case WM_TIMER:
      if (wparam == kStopCheckTimer) onStopCheck(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDYES:
        case IDNO:
        case IDCANCEL:
          KillTimer(dialog, kStopCheckTimer);
          EndDialog(dialog, LOWORD(wparam));
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

ReplaceAnswer askReplaceByDialog(const ReplaceQuestion& question) {
  if (question.control && question.control->stop.load()) return ReplaceAnswer::CancelRest;
  const INT_PTR answer = DialogBoxParamW(question.instance, MAKEINTRESOURCEW(IDD_REPLACE_QUESTION), question.owner,
                                         &questionProc, reinterpret_cast<LPARAM>(&question));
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
