// The stand-in host's skin: library code 0x600, the services that hand out
// the skin's functions (list colours, the dialog hook, the anchor layout)
// and its font, and the owner-drawn buttons the dialog hook paints.
#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "devhost/gdi.h"
#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {
namespace {

// Services 0x600 hands out functions for; 0x42 is the font.
constexpr int kFontService = 0x42;
bool isFunctionService(WPARAM service) {
  switch (service) {
    case 1: case 2: case 3: case 0x20: case 0x21: case 0x23: return true;
    default: return false;
  }
}

// What the skinning services without a function of their own point at:
// accepts anything, does nothing.
INT_PTR __cdecl hostService(...) { return 0; }

// The skin's list colours: as the system draws its own lists.
COLORREF __cdecl hostColour(int which) { return GetSysColor(which == 1 ? COLOR_WINDOWTEXT : COLOR_WINDOW); }

// What the dialog hook records and answers from: the host that handed it out.
struct HookContext {
  std::vector<Host::HookCall>* calls = nullptr;
  HBRUSH staticBrush = nullptr;
};
HookContext hookContext;

void drawSkinButton(const DRAWITEMSTRUCT& item);

// The skin's dialog hook draws the views' owner-drawn buttons (and, when the
// settings give it a brush, the static controls' background) and leaves
// every other message to the view.
INT_PTR __cdecl hostDialogHook(HWND window, UINT message, WPARAM, LPARAM lparam) {
  if (hookContext.calls != nullptr) hookContext.calls->push_back(Host::HookCall{window, message});
  if (message == WM_CTLCOLORSTATIC && hookContext.staticBrush != nullptr)
    return reinterpret_cast<INT_PTR>(hookContext.staticBrush);
  if (message != WM_DRAWITEM) return 0;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
  if (item == nullptr || item->CtlType != ODT_BUTTON) return 0;
  drawSkinButton(*item);
  return 1;
}

// A row of a plugin's layout table: control id, anchor flags (one hex digit
// per edge: left, top, right, bottom; 1 keeps the edge's distance from the
// view's right or bottom edge), then the four edges the host keeps.
struct LayoutRow {
  std::int32_t id;
  std::int32_t anchors;
  std::int32_t edges[4];
};
static_assert(sizeof(LayoutRow) == 24);

bool anchored(std::int32_t anchors, int edge) { return ((anchors >> (12 - 4 * edge)) & 0xF) != 0; }

// Notes each control's edges, anchored ones as their distance from the
// view's right or bottom edge.
void __cdecl hostLayoutInit(HWND view, LayoutRow* rows, int count) {
  RECT client{};
  GetClientRect(view, &client);
  for (int i = 0; rows != nullptr && i < count; ++i) {
    HWND control = GetDlgItem(view, rows[i].id);
    if (control == nullptr) continue;
    RECT rc{};
    GetWindowRect(control, &rc);
    MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&rc), 2);
    const LONG edge[4] = {rc.left, rc.top, rc.right, rc.bottom};
    const LONG size[4] = {client.right, client.bottom, client.right, client.bottom};
    for (int e = 0; e < 4; ++e)
      rows[i].edges[e] = static_cast<std::int32_t>(anchored(rows[i].anchors, e) ? size[e] - edge[e] : edge[e]);
  }
}

// Puts every control of the table where its anchors say for the view's size.
void __cdecl hostLayout(HWND view, LayoutRow* rows, int count) {
  RECT client{};
  GetClientRect(view, &client);
  const LONG size[4] = {client.right, client.bottom, client.right, client.bottom};
  for (int i = 0; rows != nullptr && i < count; ++i) {
    HWND control = GetDlgItem(view, rows[i].id);
    if (control == nullptr) continue;
    LONG edge[4];
    for (int e = 0; e < 4; ++e)
      edge[e] = anchored(rows[i].anchors, e) ? size[e] - rows[i].edges[e] : rows[i].edges[e];
    SetWindowPos(control, nullptr, edge[0], edge[1], edge[2] - edge[0], edge[3] - edge[1],
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- the skin's owner-drawn buttons ----

// Width of the raised edge that DrawFrameControl draws round a push button,
// and the gap the caption keeps from it at the sides.
constexpr int kButtonEdge = 2;
constexpr int kCaptionGap = 1;
// Smallest caption font the skin falls back to, in pixels.
constexpr int kSmallestCaptionPixels = 6;

// The caption's room: the button's face inside its edge, less the gap.
RECT buttonFace(RECT button) {
  InflateRect(&button, -(kButtonEdge + kCaptionGap), -kButtonEdge);
  if (button.right < button.left) button.right = button.left;
  if (button.bottom < button.top) button.bottom = button.top;
  return button;
}

// A caption's ink in a font: its advance width, and its height from the top
// of the capitals to the bottom of the descenders (the cell without the
// internal leading above, which holds only accents).
struct CaptionInk {
  LONG width, height, leading;
};
CaptionInk captionInk(HDC dc, HFONT font, const wchar_t* text) {
  SelectIn selected(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  return {extent.cx, metrics.tmHeight - metrics.tmInternalLeading, metrics.tmInternalLeading};
}

void drawSkinButton(const DRAWITEMSTRUCT& item) {
  RECT rc = item.rcItem;
  DrawFrameControl(item.hDC, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | ((item.itemState & ODS_SELECTED) ? DFCS_PUSHED : 0));
  wchar_t text[64] = {};
  const int length = GetWindowTextW(item.hwndItem, text, 64);
  GdiObject font(skinButtonFont(item.hDC, item.hwndItem));
  if (!font || length <= 0) return;
  const RECT face = buttonFace(item.rcItem);
  const CaptionInk ink = captionInk(item.hDC, static_cast<HFONT>(font.get()), text);
  // Centre the ink rather than the cell, whose leading above the capitals
  // would push the descenders out of the bottom of a small button; clip to
  // the face so that no caption paints over the edge.
  const int x = face.left + (face.right - face.left - ink.width) / 2;
  const int y = face.top + (face.bottom - face.top - ink.height) / 2 - ink.leading;
  const int saved = SaveDC(item.hDC);
  IntersectClipRect(item.hDC, face.left, face.top, face.right, face.bottom);
  SelectObject(item.hDC, font.get());
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, GetSysColor(COLOR_BTNTEXT));
  TextOutW(item.hDC, x, y, text, length);
  RestoreDC(item.hDC, saved);  // also puts back the DC's own font
}

}  // namespace

HFONT skinFont(int pixels) {
  return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

HFONT skinButtonFont(HDC dc, HWND button) {
  wchar_t caption[64] = {};
  GetWindowTextW(button, caption, 64);
  RECT rc{};
  GetClientRect(button, &rc);
  const RECT face = buttonFace(rc);
  for (int pixels = kSkinFontPixels;; --pixels) {
    HFONT font = skinFont(pixels);
    if (font == nullptr || pixels <= kSmallestCaptionPixels) return font;
    const CaptionInk ink = captionInk(dc, font, caption);
    if (ink.width <= face.right - face.left && ink.height <= face.bottom - face.top) return font;
    DeleteObject(font);
  }
}

void Host::Impl::attachSkin() { hookContext = HookContext{&hookCalls, settings.staticBrush}; }

void Host::Impl::detachSkin() {
  if (hookContext.calls == &hookCalls) hookContext = HookContext{};
}

INT_PTR Host::Impl::service(WPARAM wparam, std::wstring& detail) {
  detail = L"service=" + hex(wparam);
  if (!settings.services) {
    detail += L" -> none (services off)";
    return 0;
  }
  const bool offered = (wparam == 1 && settings.colourFunction) || (wparam == 2 && settings.dialogHook) ||
                       ((wparam == 0x20 || wparam == 0x21) && settings.layoutFunctions) ||
                       (wparam == 3 || wparam == 0x23);
  if (isFunctionService(wparam) && !offered) {
    detail += L" -> none (switched off)";
    return 0;
  }
  switch (wparam) {
    case 1:
      detail += L" -> colour function";
      return reinterpret_cast<INT_PTR>(&hostColour);
    case 2:
      detail += L" -> dialog hook";
      return reinterpret_cast<INT_PTR>(&hostDialogHook);
    case 0x20:
      detail += L" -> layout init";
      return reinterpret_cast<INT_PTR>(&hostLayoutInit);
    case 0x21:
      detail += L" -> layout";
      return reinterpret_cast<INT_PTR>(&hostLayout);
    default:
      break;
  }
  if (isFunctionService(wparam)) {
    detail += L" -> function";
    return reinterpret_cast<INT_PTR>(&hostService);
  }
  if (wparam == kFontService) {
    if (!settings.font) {
      detail += L" -> none (switched off)";
      return 0;
    }
    // One font, shared by every window that asks, and the host's to delete.
    if (listFont == nullptr) listFont = skinFont(kSkinFontPixels);
    detail += L" -> font";
    return reinterpret_cast<INT_PTR>(listFont);
  }
  detail += L" -> none";
  return 0;
}

}  // namespace devhost
