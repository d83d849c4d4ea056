/*
 * Helpers that dress a dialog's controls and keep what they made in its DialogLook. The set-up
 * calls load icons and derive fonts from the dialog's own font, hand the raw handles to the
 * controls and leave ownership with the look. The link ids noted by makeLinks then decide how the
 * colour and cursor helpers answer.
 */
#include "dialogs/dialog_parts_win.h"

#include <shellapi.h>

#include <algorithm>

#include "base/system_calls_win.h"

namespace kestrune {

bool bringForward(HWND window) {
  if (!window || !IsWindow(window)) return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  return true;
}

void openWebPage(HWND owner, const wchar_t* address) {
  (void)systemCalls.shellExecute(owner, L"open", address, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void showPicture(DialogLook& look, HWND dialog, int controlId, HINSTANCE instance, int iconId) {
  HWND control = GetDlgItem(dialog, controlId);
  if (!control) return;
  RECT rc{};
  GetClientRect(control, &rc);
  // The shorter side counts: a 48 by 32 control gets a 32 by 32 icon.
  const int side = std::min(rc.right, rc.bottom);
  if (side <= 0) return;
  UniqueIcon icon(static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, side, side, LR_DEFAULTCOLOR)));
  if (!icon) return;
  SendMessageW(control, STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
  // The control only borrows the icon, so the look has to hold it while it is shown.
  look.icons.push_back(std::move(icon));
}

namespace {

// The blue of a web link; the system's "hot-tracking" colour is no link
// colour in every scheme.
constexpr COLORREF kLinkColour = RGB(0, 102, 204);

// Copies the dialog's font with changes; the result is empty when the dialog reports no font, and
// callers then leave their controls as they were.
UniqueFont derivedFont(HWND dialog, bool underline, bool bold, int scale) {
  HFONT base = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  if (!base || !GetObjectW(base, sizeof lf, &lf)) return UniqueFont();
  lf.lfUnderline = underline ? TRUE : FALSE;
  if (bold) lf.lfWeight = FW_BOLD;
  // Scaling keeps the sign, which tells character height from cell height: -11 times 2 is -22.
  lf.lfHeight *= scale;
  return UniqueFont(CreateFontIndirectW(&lf));
}

}  // namespace

void makeLinks(DialogLook& look, HWND dialog, std::initializer_list<int> ids) {
  // Noted before the font is made, so colour and cursor work even without it.
  look.links.assign(ids.begin(), ids.end());
  if (!look.linkFont) look.linkFont = derivedFont(dialog, true, false, 1);
  if (!look.linkFont) return;
  for (int id : ids)
    if (HWND link = GetDlgItem(dialog, id)) SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(look.linkFont.get()), FALSE);
}

void makeHeading(DialogLook& look, HWND dialog, int id, int scale) {
  // One heading font per look: the first call's scale holds for later ones.
  if (!look.headingFont) look.headingFont = derivedFont(dialog, false, true, scale);
  if (look.headingFont)
    if (HWND heading = GetDlgItem(dialog, id))
      SendMessageW(heading, WM_SETFONT, reinterpret_cast<WPARAM>(look.headingFont.get()), FALSE);
}

bool isLink(const DialogLook& look, HWND control) {
  return control && std::find(look.links.begin(), look.links.end(), GetDlgCtrlID(control)) != look.links.end();
}

HBRUSH linkColours(const DialogLook& look, HDC dc, HWND control) {
  if (!isLink(look, control)) return nullptr;
  SetTextColor(dc, IsWindowEnabled(control) ? kLinkColour : GetSysColor(COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  // A system brush, which nobody may delete.
  return GetSysColorBrush(COLOR_BTNFACE);
}

bool linkCursor(const DialogLook& look, HWND cursorWindow) {
  if (!isLink(look, cursorWindow)) return false;
  SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
  return true;
}


}  // namespace kestrune
