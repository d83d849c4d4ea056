// A path box completes folder names as they are typed: once the text names
// a folder and goes on past its last separator, a list under the box offers
// that folder's subfolders whose names start with what follows. Down and Up
// walk the list, writing the name into the box; Enter opens what the box
// then names; a click on a name opens it; Esc, or the focus leaving the
// box, closes the list. The subfolders are listed off the UI thread (a
// share may take long), once per folder while the typing stays in it.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/ascii.h"
#include "browser/typed_path.h"
#include "base/text_win.h"
#include "browser/folder_look_win.h"
#include "browser/view_parts_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// Names the list shows at most, and the rows it is tall at most.
constexpr int kMaxOffered = 200;
constexpr int kOfferRows = 10;

HWND pathBoxOf(HWND dialog, int pane) { return GetDlgItem(dialog, pane == 0 ? IDC_PATH0 : IDC_PATH1); }

bool offerShown(const FolderOffer& offer) { return offer.list && IsWindowVisible(offer.list); }

void hideOffer(FolderOffer& offer) {
  if (offer.list) ShowWindow(offer.list, SW_HIDE);
}

// The box's text becomes `text`, the caret at its end; written past the
// view's own guard of the box (the text is the person's, chosen from the
// list), and as typed, so that no refresh writes over it.
void writeBox(HWND box, const std::u16string& text) {
  callControl(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(asW(text)));
  SendMessageW(box, EM_SETMODIFY, TRUE, 0);
  SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(text.size()), static_cast<LPARAM>(text.size()));
}

// Shows the listed names that start with what follows the last separator
// (the list sorts them); hidden when none does, or only the name typed.
void showOffer(FolderOffer& offer, HWND box, const std::u16string& typed) {
  const std::u16string_view start = std::u16string_view(typed).substr(offer.typedFolder);
  offer.typed = typed;
  SendMessageW(offer.list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(offer.list, LB_RESETCONTENT, 0, 0);
  int count = 0;
  bool whole = false;
  for (const std::u16string& name : offer.names) {
    if (name.size() < start.size() || !equalsFolded(std::u16string_view(name).substr(0, start.size()), start)) continue;
    whole = name.size() == start.size();
    SendMessageW(offer.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(asW(name)));
    if (++count == kMaxOffered) break;
  }
  SendMessageW(offer.list, WM_SETREDRAW, TRUE, 0);
  if (count == 0 || (count == 1 && whole)) return hideOffer(offer);
  SendMessageW(offer.list, WM_SETFONT, SendMessageW(box, WM_GETFONT, 0, 0), FALSE);
  RECT at{};
  GetWindowRect(box, &at);
  const int item = std::max(1, static_cast<int>(SendMessageW(offer.list, LB_GETITEMHEIGHT, 0, 0)));
  SetWindowPos(offer.list, HWND_TOP, at.left, at.bottom, std::max(160, static_cast<int>(at.right - at.left)),
               std::min(kOfferRows, count) * item + 2 * GetSystemMetrics(SM_CYBORDER), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(offer.list, nullptr, TRUE);
}

// The name at `index` of the list goes into the box after the typed folder:
// with a final backslash when it is taken (which opens it, and offers its
// own subfolders), without one while the list is walked.
void takeOffered(FolderOffer& offer, HWND box, int index, bool open) {
  const LRESULT length = SendMessageW(offer.list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0 || length > 0x7FFF) return;
  std::u16string text = offer.typed.substr(0, offer.typedFolder);
  text.resize(offer.typedFolder + static_cast<std::size_t>(length) + 1);
  SendMessageW(offer.list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(asW(&text[offer.typedFolder])));
  text.back() = u'\\';
  if (open) {
    hideOffer(offer);
  } else {
    text.pop_back();
  }
  offer.writing = !open;
  writeBox(box, text);
  offer.writing = false;
}

}  // namespace

HWND createFolderOffer(HWND dialog) {
  HWND top = GetAncestor(dialog, GA_ROOT);
  return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"LISTBOX", nullptr,
                         WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS | LBS_SORT,
                         0, 0, 10, 10, top ? top : dialog, nullptr,
                         reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
}

void offerFolderNames(BrowserContext& context, HWND dialog, int pane) {
  FolderOffer& offer = context.view->offer;
  HWND box = pathBoxOf(dialog, pane);
  if (offer.writing || !offer.list || !box) return;
  if (GetFocus() != box) return hideOffer(offer);  // a text the view wrote, not one typed
  const std::u16string typed = windowText(box);
  DWORD from = 0, to = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  const std::size_t separator = typed.find_last_of(u"\\/");
  std::optional<std::u16string> folder;
  if (to == typed.size() && separator != std::u16string::npos)
    folder = readTypedPath(std::u16string_view(typed).substr(0, separator + 1));
  if (!folder) return hideOffer(offer);
  offer.typedFolder = separator + 1;
  if (offer.pane == pane && offer.folder == *folder) {
    if (offer.listed) showOffer(offer, box, typed);
    if (offer.listed || offer.asking) return;  // shown, or its listing is on its way
  }
  hideOffer(offer);
  offer.pane = pane;
  offer.folder = *folder;
  offer.listed = false;
  offer.names.clear();
  std::unique_ptr<FolderLook> look = newLook(LookFor::Names, pane, std::move(*folder));
  look->number = ++offer.number;
  offer.asking = startFolderLook(dialog, kPathChecked, std::move(look));
}

void onFolderNamesListed(BrowserContext& context, HWND dialog, FolderLook& look) {
  FolderOffer& offer = context.view->offer;
  if (look.number != offer.number || look.pane != offer.pane) return;
  offer.asking = false;
  offer.listed = look.found;
  offer.names = std::move(look.names);
  if (offer.listed) offerFolderNames(context, dialog, look.pane);  // for the text the box holds now
}

void closeFolderNames(BrowserContext& context) { hideOffer(context.view->offer); }

bool pathBoxTakes(const BrowserContext& context, HWND box, const Keystroke& k) {
  const FolderOffer& offer = context.view->offer;
  if (!offerShown(offer) || k.control || k.alt || k.shift) return false;
  return pathBoxOf(GetParent(box), offer.pane) == box && (k.key == VK_DOWN || k.key == VK_UP);
}

bool onPathBoxKey(BrowserContext& context, HWND box, int pane, const Keystroke& k) {
  FolderOffer& offer = context.view->offer;
  if (!offerShown(offer) || offer.pane != pane) return false;
  if (k.key != VK_DOWN && k.key != VK_UP) {
    // Enter opens what the box names and Tab moves on, the list closed;
    // Esc only closes it.
    if (k.key == VK_ESCAPE || k.key == VK_RETURN || k.key == VK_TAB) hideOffer(offer);
    return k.key == VK_ESCAPE;
  }
  const int count = static_cast<int>(SendMessageW(offer.list, LB_GETCOUNT, 0, 0));
  const int at = static_cast<int>(SendMessageW(offer.list, LB_GETCURSEL, 0, 0));
  const int next = k.key == VK_DOWN ? std::min(at + 1, count - 1) : std::max(at - 1, -1);
  SendMessageW(offer.list, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
  if (next >= 0) {
    takeOffered(offer, box, next, false);
  } else {
    // Up from the first name: the text as it was typed.
    offer.writing = true;
    writeBox(box, offer.typed);
    offer.writing = false;
  }
  return true;
}

bool completionMessage(BrowserContext& context, HWND control, UINT message, WPARAM, LPARAM lparam, LRESULT& result) {
  FolderOffer& offer = context.view->offer;
  if (!offer.list || control != offer.list) return false;
  if (message == WM_MOUSEACTIVATE) {
    result = MA_NOACTIVATE;  // a click on the list leaves the focus in the box
    return true;
  }
  if (message != WM_LBUTTONDOWN) return false;
  const LRESULT hit = SendMessageW(control, LB_ITEMFROMPOINT, 0, lparam);
  if (HIWORD(hit) == 0 && offer.view) takeOffered(offer, pathBoxOf(offer.view, offer.pane), LOWORD(hit), true);
  result = 0;
  return true;
}

}  // namespace kestrune
