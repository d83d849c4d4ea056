#include "dialogs/options_page_win.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "base/text_win.h"
#include "base/texts.h"
#include "base/texts_win.h"
#include "dialogs/dialog_parts_win.h"
#include "dialogs/options_controls.h"
#include "dialogs/page_scroll_win.h"
#include "kit/dialog_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

constexpr std::size_t kExcludeRoom = 48;

// One open page. The library creates a node's next view before it destroys
// the one it replaces, so two pages may exist at once: what the library
// writes into the resize table, and the pictures, belong to each page.
struct OptionsPage final : Dialog {
  explicit OptionsPage(OptionsPageContext& c) : context(&c) {}

  OptionsPageContext* context = nullptr;
  // Anchors, one hex digit per edge (left, top, right, bottom): a 1 keeps
  // that edge's distance from the page's right or bottom edge. The home
  // link moves down with the bottom edge; the player's link keeps to the
  // bottom right corner. The first three rows are the library's to pass by.
  std::array<LayoutRow, kOptionsLayoutRows> rows{{
      {IDC_OPTIONS_RESIZE_1006, 0x10, 0, 0, 0, 0},
      {IDC_OPTIONS_RESIZE_1032, 0x1, 0, 0, 0, 0},
      {IDC_OPTIONS_RESIZE_1033, 0x1, 0, 0, 0, 0},
      {IDC_OPTIONS_HOME_LINK, 0x101, 0, 0, 0, 0},
      {IDC_OPTIONS_PLAYER_LINK, 0x1111, 0, 0, 0, 0},
  }};
  bool laidOut = false;  // the library has noted the table's rows
  DialogLook look;
  PageScroll scroll;  // a page shown smaller than its template scrolls

 private:
  DialogHookFn hook() const override { return context->skin.hook; }
  // The page's own bookkeeping at its end runs whatever the hook answers:
  // the plugin must not keep a window that is gone.
  void beforeHook(HWND dialog, UINT message, WPARAM, LPARAM) override;
  INT_PTR onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
};

void check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Checks the radio buttons of one setting by its value: the matching one,
// none when no button has that value.
void showRadios(HWND dialog, const Options& o, RadioSetting setting) {
  for (const RadioControl& r : radioControls())
    if (r.setting == setting) check(dialog, r.id, radioValue(o, setting) == r.value);
}

std::u16string excludeText(HWND dialog) {
  wchar_t text[kExcludeRoom + 1] = {};
  GetDlgItemTextW(dialog, IDC_OPTIONS_EXCLUDE, text, static_cast<int>(kExcludeRoom + 1));
  return asU16(text);
}

void askSkin(OptionsPage& page, HWND dialog) {
  OptionsPageContext& c = *page.context;
  c.skin.colour = reinterpret_cast<PageColourFn>(askSkinItem(c.host, SkinItem::Colour));
  c.skin.hook = reinterpret_cast<DialogHookFn>(askSkinItem(c.host, SkinItem::DialogHook));
  c.skin.layoutInit = reinterpret_cast<PageLayoutFn>(askSkinItem(c.host, SkinItem::LayoutInit));
  c.skin.layout = reinterpret_cast<PageLayoutFn>(askSkinItem(c.host, SkinItem::Layout));
  (void)askSkinItem(c.host, SkinItem::PageQuery);
  if (c.skin.layoutInit) {
    c.skin.layoutInit(dialog, page.rows.data(), kOptionsLayoutRows);
    page.laidOut = true;
  }
}

void initPage(OptionsPage& page, HWND dialog) {
  OptionsPageContext& c = *page.context;
  const Options& o = *c.options;
  if (c.owner) c.owner->viewStarted(dialog);
  for (const FlagControl& f : flagControls()) check(dialog, f.id, o.*f.setting != 0);
  const bool companion = c.companion && *c.companion;
  setItemText(dialog, IDC_OPTIONS_COMPANION, text(companion ? IDS_COMPANION_FOUND : IDS_COMPANION_MISSING));
  if (!companion)
    for (int id : kCompanionControls) EnableWindow(GetDlgItem(dialog, id), FALSE);
  if (c.owner) c.owner->settleSortKey(companion);
  for (RadioSetting setting : kRadioSettings) showRadios(dialog, o, setting);
  SendDlgItemMessageW(dialog, IDC_OPTIONS_EXCLUDE, EM_LIMITTEXT, kExcludeRoom, 0);
  SetDlgItemTextW(dialog, IDC_OPTIONS_EXCLUDE, asW(o.excludedDrives));
  showPicture(page.look, dialog, IDC_OPTIONS_LOGO_SMALL, c.instance, IDI_LOGO_SMALL);
  showPicture(page.look, dialog, IDC_OPTIONS_LOGO_LARGE, c.instance, IDI_LOGO_LARGE);
  showPicture(page.look, dialog, IDC_OPTIONS_ICON0_PICTURE, c.instance, IDI_CHOICE_CLOCK);
  showPicture(page.look, dialog, IDC_OPTIONS_ICON1_PICTURE, c.instance, IDI_CHOICE_DIAMOND);
  showPicture(page.look, dialog, IDC_OPTIONS_ICON2_PICTURE, c.instance, IDI_CHOICE_PIN);
  makeHeading(page.look, dialog, IDC_OPTIONS_HEADING, 2);
  makeLinks(page.look, dialog, {IDC_OPTIONS_HOME_LINK, IDC_OPTIONS_PLAYER_LINK});
  page.scroll.start(dialog, page.rows.data(), kOptionsLayoutRows);
  askSkin(page, dialog);
}

// Every event of the field (a change, the focus coming or going) reads it;
// only a text that differs from the setting rebuilds the tree.
void onExcludeEvent(OptionsPageContext& c, HWND dialog) {
  std::u16string text = excludeText(dialog);
  if (text == c.options->excludedDrives || !c.owner) return;
  c.owner->setExcludedDrives(std::move(text));
}

void onClick(OptionsPageContext& c, HWND dialog, int id) {
  for (const FlagControl& f : flagControls()) {
    if (f.id != id) continue;
    if (c.owner) c.owner->setFlag(f.setting, IsDlgButtonChecked(dialog, id) == BST_CHECKED, f.effect);
    return;
  }
  for (const RadioControl& r : radioControls()) {
    if (r.id != id) continue;
    if (c.owner) c.owner->setRadio(r.setting, r.value, r.effect);
    showRadios(dialog, *c.options, r.setting);
    return;
  }
  switch (id) {
    case IDC_OPTIONS_EDIT_MAPPED:
      if (c.owner) c.owner->openMappedFolders(dialog);
      break;
    case IDC_OPTIONS_EDIT_POSITIONS:
      if (c.owner) c.owner->openEditor(dialog);
      break;
    case IDC_OPTIONS_HOME_LINK:  // STN_CLICKED of a link is BN_CLICKED's 0
      openWebPage(dialog, kHomePage);
      break;
    case IDC_OPTIONS_PLAYER_LINK:
      openWebPage(dialog, kPlayerSite);
      break;
    default:
      break;
  }
}

void onDestroy(OptionsPageContext& c, HWND dialog) {
  if (c.owner) c.owner->pageEnded(dialog);
}

INT_PTR handle(OptionsPage& page, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  OptionsPageContext& c = *page.context;
  switch (message) {
    case WM_INITDIALOG:
      initPage(page, dialog);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDC_OPTIONS_EXCLUDE) {
        onExcludeEvent(c, dialog);
      } else if (HIWORD(wparam) == BN_CLICKED) {
        onClick(c, dialog, LOWORD(wparam));
      }
      return TRUE;
    case WM_SIZE:
      // The table is the library's from its set-up on; before it the rows
      // hold nothing to lay out from.
      if (wparam != SIZE_MINIMIZED && page.scroll.resize(dialog)) {
        if (page.laidOut && c.skin.layout) c.skin.layout(dialog, page.rows.data(), kOptionsLayoutRows);
        page.scroll.keepAnchored(dialog);
      }
      return FALSE;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
      return page.scroll.onScroll(dialog, message, wparam) ? answerWith(dialog, 0) : FALSE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(linkColours(page.look, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam)));
    case WM_SETCURSOR:
      if (!linkCursor(page.look, reinterpret_cast<HWND>(wparam))) return FALSE;
      return answerWith(dialog, TRUE);
    default:
      return FALSE;
  }
}

void OptionsPage::beforeHook(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_DESTROY) onDestroy(*context, dialog);
}

INT_PTR OptionsPage::onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return message == WM_NCDESTROY ? FALSE : handle(*this, dialog, message, wparam, lparam);
}

}  // namespace

HWND createOptionsPage(OptionsPageContext& context, HWND parent) {
  return createDialog(context.instance, IDD_OPTIONS, parent, std::make_unique<OptionsPage>(context));
}

}  // namespace kestrune
