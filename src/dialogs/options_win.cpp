/*
 * Creates the options page as a modeless child dialog and keeps the plugin's record of views in
 * step with it: creation enters the page, WM_DESTROY takes it out.
 */
#include "dialogs/options_win.h"

#include <algorithm>

#include "resources/resource_ids.h"

namespace kestrune {

namespace {

OptionsPageContext* contextOf(HWND dialog) {
  return reinterpret_cast<OptionsPageContext*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

INT_PTR CALLBACK optionsProc(HWND dialog, UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      return TRUE;
    case WM_DESTROY:
      // Null when the dialog is destroyed before WM_INITDIALOG stored the pointer, as when a
      // control cannot be created.
      if (OptionsPageContext* context = contextOf(dialog)) {
        std::vector<HWND>& views = *context->openViews;
        views.erase(std::remove(views.begin(), views.end(), dialog), views.end());
        // A view created later may be the current one by now and must stay so.
        if (*context->currentView == dialog) *context->currentView = nullptr;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

HWND createOptionsPage(OptionsPageContext& context, HWND parent) {
  HWND created = CreateDialogParamW(context.instance, MAKEINTRESOURCEW(IDD_OPTIONS), parent, &optionsProc,
                                    reinterpret_cast<LPARAM>(&context));
  // Entered only once creation has returned, so during WM_INITDIALOG the page is not yet listed.
  if (created) {
    *context.currentView = created;
    context.openViews->push_back(created);
  }
  return created;
}

}  // namespace kestrune
