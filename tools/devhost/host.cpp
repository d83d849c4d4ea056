// The stand-in host: the player window and the library window, their answers
// to the plugin's messages, the plugin's loading and callbacks, the message
// log, the message loops and the screenshot. See devhost.h.
#include "devhost/devhost.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <memory>
#include <type_traits>

#include "base/mutex.h"
#include "player.h"
#include "png.h"

namespace devhost {
namespace {

constexpr wchar_t kPlayerClass[] = L"KestrunePlayer";
constexpr wchar_t kLibraryClass[] = L"KestruneLibrary";
constexpr wchar_t kContentClass[] = L"KestruneContent";
constexpr int kTreeWidth = 220;
constexpr int kLibraryWidth = 1000;
constexpr int kLibraryHeight = 700;
constexpr INT_PTR kFirstNodeId = 1000;
constexpr int kMaxTitle = 259;
constexpr UINT_PTR kTreeId = 1;
constexpr UINT_PTR kContentId = 2;
// The timer of quitAndUnloadAfter, on the player or the library window.
constexpr UINT_PTR kQuitTimer = 0x5151;
// Sent to the player window: it shows a message box of its own.
constexpr UINT kMessageBoxMessage = WM_APP + 0x52;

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

// ---- text helpers ----

std::wstring hex(std::uintptr_t v) {
  std::wstring digits;
  do {
    digits.insert(digits.begin(), L"0123456789abcdef"[v & 15]);
    v >>= 4;
  } while (v != 0);
  return L"0x" + digits;
}
std::wstring hex(const void* p) { return hex(reinterpret_cast<std::uintptr_t>(p)); }
std::wstring dec(INT_PTR v) { return std::to_wstring(v); }

// A plugin's wide string, read no further than a long path.
std::wstring boundedWide(const char16_t* s, std::size_t limit = 32767) {
  std::wstring out;
  for (std::size_t n = 0; s != nullptr && n < limit && s[n] != u'\0'; ++n)
    out.push_back(static_cast<wchar_t>(s[n]));
  return out;
}

std::wstring fromAnsi(const char* text) {
  if (text == nullptr || *text == '\0') return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return {};
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

std::string toAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n - 1));
  return out;
}

// The record's UTF-16 title, copied unit by unit rather than viewed as
// wchar_t. A length that is not positive or too long for a tree item means
// "terminated": read up to the terminator, at most kMaxTitle units.
std::wstring wideTitle(const char16_t* title, int length) {
  std::wstring out;
  if (title == nullptr) return out;
  if (length <= 0 || length > kMaxTitle) {
    for (int i = 0; i < kMaxTitle && title[i] != u'\0'; ++i) out.push_back(static_cast<wchar_t>(title[i]));
  } else {
    for (int i = 0; i < length; ++i) out.push_back(static_cast<wchar_t>(title[i]));
  }
  return out;
}

std::wstring exeFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// ---- GDI and file owners for the screenshot ----

struct ScreenDcRelease { void operator()(HDC dc) const { ReleaseDC(nullptr, dc); } };
struct DcDelete { void operator()(HDC dc) const { DeleteDC(dc); } };
struct GdiDelete { void operator()(HGDIOBJ obj) const { DeleteObject(obj); } };
struct FileClose { void operator()(HANDLE h) const { CloseHandle(h); } };
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, ScreenDcRelease>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDelete>;
using GdiObject = std::unique_ptr<std::remove_pointer_t<HGDIOBJ>, GdiDelete>;
using File = std::unique_ptr<std::remove_pointer_t<HANDLE>, FileClose>;

// Puts back the object a DC held before, when the scope ends.
class SelectIn {
 public:
  SelectIn(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
  ~SelectIn() { SelectObject(dc_, old_); }
  SelectIn(const SelectIn&) = delete;
  SelectIn& operator=(const SelectIn&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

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

bool writeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  File file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    (void)file.release();
    return false;
  }
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The screen rectangle r (clipped to the desktop) as packed RGB rows.
bool captureScreen(RECT r, int& width, int& height, std::vector<std::uint8_t>& rgb) {
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT clipped{};
  if (!IntersectRect(&clipped, &r, &screen)) return false;
  width = clipped.right - clipped.left;
  height = clipped.bottom - clipped.top;

  ScreenDc screenDc(GetDC(nullptr));
  if (!screenDc) return false;
  MemoryDc memoryDc(CreateCompatibleDC(screenDc.get()));
  GdiObject bitmap(CreateCompatibleBitmap(screenDc.get(), width, height));
  if (!memoryDc || !bitmap) return false;
  {
    SelectIn selected(memoryDc.get(), bitmap.get());
    if (!BitBlt(memoryDc.get(), 0, 0, width, height, screenDc.get(), clipped.left, clipped.top,
                SRCCOPY | CAPTUREBLT))
      return false;
  }
  // GetDIBits wants the bitmap deselected; rows come top-down, BGR, padded to 4.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> bgr(stride * static_cast<std::size_t>(height));
  if (GetDIBits(memoryDc.get(), static_cast<HBITMAP>(bitmap.get()), 0, static_cast<UINT>(height),
                bgr.data(), &info, DIB_RGB_COLORS) != height)
    return false;

  rgb.resize(static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height));
  std::uint8_t* out = rgb.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = bgr.data() + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return true;
}

// ---- window classes, shared by every Host of the process ----

kestrune::Mutex classMutex;
int classUsers = 0;

LRESULT CALLBACK playerProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK libraryProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK contentProc(HWND, UINT, WPARAM, LPARAM);

void registerClasses() {
  kestrune::MutexHold lock(classMutex);
  if (classUsers++ > 0) return;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const struct {
    const wchar_t* name;
    WNDPROC proc;
  } classes[] = {{kPlayerClass, playerProc}, {kLibraryClass, libraryProc}, {kContentClass, contentProc}};
  for (const auto& c : classes) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = sizeof(void*);  // the Impl, at offset 0
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = c.name;
    RegisterClassExW(&wc);
  }
}

void unregisterClasses() {
  kestrune::MutexHold lock(classMutex);
  if (--classUsers > 0) return;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const wchar_t* name : {kPlayerClass, kLibraryClass, kContentClass}) UnregisterClassW(name, instance);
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

struct Host::Impl {
  struct Item {
    Node node;
    HTREEITEM item;
  };

  Settings settings;
  Model model;
  HWND player = nullptr;
  HWND library = nullptr;
  HWND tree = nullptr;
  HWND content = nullptr;
  HWND view = nullptr;
  HIMAGELIST images = nullptr;

  HMODULE module = nullptr;
  kestrune::PluginRecord* plugin = nullptr;  // the record the export returned
  INT_PTR shownId = 0;                       // the node whose view was asked for last
  bool initCalled = false;
  bool quitCalled = false;

  bool selecting = false;  // our own TreeView_SelectItem is running
  bool closing = false;    // the destructor is destroying the windows

  Host* self = nullptr;
  bool quitCame = false;       // quitAndUnloadInside ran
  bool procGivenBack = false;  // the player's own procedure was back after that quit
  bool inPlayerBox = false;    // the player window's message box is open
  bool inPlayerMove = false;   // the player window's move loop runs
  GUITHREADINFO threadAtQuit{};

  INT_PTR nextId = kFirstNodeId;
  std::vector<Item> items;
  std::vector<int> treeImages;
  std::vector<LogEntry> log;
  std::vector<HookCall> hookCalls;
  HFONT listFont = nullptr;  // one font for every request of service 0x42
  std::string pluginFolder;  // code 336 answers a pointer into this
  std::unique_ptr<SimulatedPlayer> simulated;  // the playing player, when turned on

  // Entries are made before the call is handled, so that messages sent while
  // handling it come after it in the log; the result is filled in afterwards.
  std::size_t beginLog(LogEntry::Target target, UINT message, INT_PTR code, INT_PTR wparam) {
    log.push_back(LogEntry{target, message, code, wparam, {}, 0});
    return log.size() - 1;
  }
  INT_PTR endLog(std::size_t index, INT_PTR result, std::wstring detail) {
    if (index < log.size()) {  // a callback may have cleared the log meanwhile
      log[index].result = result;
      log[index].detail = std::move(detail);
    }
    return result;
  }

  Item* find(INT_PTR id) {
    for (auto& i : items)
      if (i.node.id == id) return &i;
    return nullptr;
  }

  void createWindows();
  void destroyWindows();

  LRESULT onPlayerCode(WPARAM wparam, LPARAM code);
  void onPlayerCommand(int id);
  std::wstring answerMetadata(kestrune::MetadataRecord* record);
  std::wstring answerLengthTitle(kestrune::LengthTitleRecord* record);
  LRESULT onLibraryCode(WPARAM wparam, LPARAM code);
  LRESULT onTreeNotify(const NMHDR& header);
  void layout();

  INT_PTR insertNode(INT_PTR parent, std::wstring title, int image, bool hasChildren, bool wide);
  INT_PTR addNodeA(WPARAM wparam, std::wstring& detail);
  INT_PTR addNodeW(WPARAM wparam, std::wstring& detail);
  void removeNode(INT_PTR id);
  INT_PTR addTreeImage(WPARAM wparam, std::wstring& detail);
  INT_PTR service(WPARAM wparam, std::wstring& detail);
  void playRequest(WPARAM wparam, std::wstring& detail);

  bool select(INT_PTR id);
  void showView(INT_PTR id);
  void destroyView();
  INT_PTR send(INT_PTR type, INT_PTR p1, INT_PTR p2, INT_PTR p3);
  INT_PTR idAt(POINT screen) const;
  INT_PTR dragRecord(LPARAM code, WPARAM wparam, std::wstring& detail);

  void pump(int milliseconds);
  bool screenshot(const std::wstring& path);
  const char* pluginFolderText();
  // Quits and unloads the plugin from inside a window procedure of the
  // host's, then ends the player's own loops that run.
  void quitAndUnloadInside();
};

namespace {

Host::Impl* implOf(HWND hwnd) { return reinterpret_cast<Host::Impl*>(GetWindowLongPtrW(hwnd, 0)); }

// Stores the Impl passed to CreateWindowExW; returns it once stored.
Host::Impl* attachImpl(HWND hwnd, UINT message, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* impl = static_cast<Host::Impl*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(impl));
    return impl;
  }
  return implOf(hwnd);
}

LRESULT CALLBACK playerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    Host::Impl* impl = attachImpl(hwnd, message, lparam);
    if (impl != nullptr) {
      // The player closing: its plugins go first, then its own handling.
      if (message != 0 && message == impl->settings.quitOnPlayerMessage) impl->quitAndUnloadInside();
      switch (message) {
        case kestrune::kPlayerMessage:
          return impl->onPlayerCode(wparam, lparam);
        case WM_COMMAND: {
          const std::size_t i = impl->beginLog(LogEntry::PlayerCommand, WM_COMMAND, LOWORD(wparam),
                                               static_cast<INT_PTR>(wparam));
          impl->onPlayerCommand(LOWORD(wparam));
          return impl->endLog(i, 0, L"id=" + dec(LOWORD(wparam)) + L" lparam=" + hex(lparam));
        }
        case kStartEntryMessage:
          if (impl->simulated) impl->simulated->onStartPosted(wparam, lparam);
          return 0;
        case WM_TIMER:
          if (wparam == kClockTimer && impl->simulated) {
            impl->simulated->onClockTimer();
            return 0;
          }
          if (wparam == kQuitTimer) {
            KillTimer(hwnd, kQuitTimer);
            impl->quitAndUnloadInside();
            return 0;
          }
          break;
        case kMessageBoxMessage:
          impl->inPlayerBox = true;
          MessageBoxW(hwnd, L"The player asks something.", L"Player", MB_OK);
          impl->inPlayerBox = false;
          return 0;
        case WM_NCDESTROY:
          impl->player = nullptr;
          break;
        default:
          break;
      }
    }
  } catch (...) {
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK libraryProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    Host::Impl* impl = attachImpl(hwnd, message, lparam);
    if (impl != nullptr) {
      switch (message) {
        case kestrune::kLibraryMessage:
          return impl->onLibraryCode(wparam, lparam);
        case WM_NOTIFY: {
          const auto* header = reinterpret_cast<const NMHDR*>(lparam);
          if (header->hwndFrom == impl->tree) return impl->onTreeNotify(*header);
          break;
        }
        case WM_SIZE:
          impl->layout();
          return 0;
        case WM_TIMER:
          if (wparam != kQuitTimer) break;
          KillTimer(hwnd, kQuitTimer);
          impl->quitAndUnloadInside();
          return 0;
        case WM_DESTROY:
          // Closing the library window by hand ends run() (the demo).
          if (!impl->closing) PostQuitMessage(0);
          return 0;
        case WM_NCDESTROY:
          impl->library = impl->tree = impl->content = impl->view = nullptr;
          break;
        default:
          break;
      }
    }
  } catch (...) {
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// The content area keeps each of its children (the plugin's view) filling it.
LRESULT CALLBACK contentProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SIZE) {
    for (HWND child = GetWindow(hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
      MoveWindow(child, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace

// ---- windows ----

void Host::Impl::createWindows() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                           ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  registerClasses();
  const HINSTANCE instance = GetModuleHandleW(nullptr);

  player = CreateWindowExW(0, kPlayerClass, L"Player", WS_OVERLAPPEDWINDOW, 40, 40, 400, 150, nullptr,
                           nullptr, instance, this);
  library = CreateWindowExW(0, kLibraryClass, L"Media Library", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                            kLibraryWidth, kLibraryHeight, nullptr, nullptr, instance, this);
  if (library == nullptr) return;
  tree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                             TVS_SHOWSELALWAYS,
                         0, 0, kTreeWidth, kLibraryHeight, library, reinterpret_cast<HMENU>(kTreeId), instance,
                         nullptr);
  content = CreateWindowExW(WS_EX_CONTROLPARENT, kContentClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                            kTreeWidth, 0, kLibraryWidth - kTreeWidth, kLibraryHeight, library,
                            reinterpret_cast<HMENU>(kContentId), instance, this);
  hookContext = HookContext{&hookCalls, settings.staticBrush};
  images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 8);
  if (tree != nullptr) TreeView_SetImageList(tree, images, TVSIL_NORMAL);
  layout();
  if (settings.visible) {
    ShowWindow(player, SW_SHOWNOACTIVATE);
    ShowWindow(library, SW_SHOW);
    UpdateWindow(library);
  }
}

void Host::Impl::destroyWindows() {
  closing = true;
  if (library != nullptr) DestroyWindow(library);
  if (player != nullptr) DestroyWindow(player);
  if (images != nullptr) ImageList_Destroy(images);
  images = nullptr;
  if (listFont != nullptr) DeleteObject(listFont);
  listFont = nullptr;
  if (hookContext.calls == &hookCalls) hookContext = HookContext{};
  unregisterClasses();
}

void Host::Impl::layout() {
  if (library == nullptr) return;
  RECT rc{};
  GetClientRect(library, &rc);
  if (simulated) {
    simulated->placeBar(rc.right, rc.bottom);
    rc.bottom = std::max<LONG>(0, rc.bottom - simulated->barHeight());
  }
  const int treeWidth = rc.right < kTreeWidth ? rc.right : kTreeWidth;
  if (tree != nullptr) MoveWindow(tree, 0, 0, treeWidth, rc.bottom, TRUE);
  if (content != nullptr) MoveWindow(content, treeWidth, 0, rc.right - treeWidth, rc.bottom, TRUE);
}

// ---- player codes ----

const char* Host::Impl::pluginFolderText() {
  const std::string folder =
      settings.pluginFolder.empty() ? toAnsi(exeFolder() + L"\\Plugins") : settings.pluginFolder;
  // Only rewrite on change, so that pointers handed out earlier stay good.
  if (folder != pluginFolder) pluginFolder = folder;
  return pluginFolder.c_str();
}

// ---- tags ----

namespace {

std::wstring foldedPath(std::wstring_view path) {
  std::wstring out(path);
  for (wchar_t& c : out)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c + 32);
  return out;
}

std::wstring extensionOf(std::wstring_view path) {
  const std::size_t dot = path.rfind(L'.'), slash = path.rfind(L'\\');
  if (dot == std::wstring_view::npos || (slash != std::wstring_view::npos && dot < slash)) return {};
  return foldedPath(path.substr(dot));
}

std::wstring fromUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

// Copies `text` into a player answer buffer of `size` characters.
void fillAnswer(Model::Answers mode, char16_t* buffer, std::int32_t size, std::wstring_view text) {
  if (!buffer || size <= 0 || mode == Model::Answers::Nothing) return;
  const std::size_t room = static_cast<std::size_t>(size);
  if (mode == Model::Answers::Unterminated && text.size() >= room) {
    for (std::size_t k = 0; k < room; ++k) buffer[k] = static_cast<char16_t>(text[k]);
    return;
  }
  const std::size_t n = std::min(text.size(), room - 1);
  for (std::size_t k = 0; k < n; ++k) buffer[k] = static_cast<char16_t>(text[k]);
  buffer[n] = 0;
}

std::wstring asWide(const char16_t* s) {
  std::wstring out;
  if (s)
    for (std::size_t k = 0; s[k] && k < 32768; ++k) out.push_back(static_cast<wchar_t>(s[k]));
  return out;
}

}  // namespace

bool Model::loadTags(const std::wstring& root) {
  libraryFolder = root;
  HANDLE file = CreateFileW((root + L"\\tags.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::vector<std::wstring> fields;
    std::size_t f = start;
    for (;;) {
      const std::size_t tab = bytes.find('\t', f);
      if (tab == std::string::npos || tab >= end) {
        std::size_t last = end;
        if (last > f && bytes[last - 1] == '\r') --last;
        fields.push_back(fromUtf8(std::string_view(bytes).substr(f, last - f)));
        break;
      }
      fields.push_back(fromUtf8(std::string_view(bytes).substr(f, tab - f)));
      f = tab + 1;
    }
    start = end + 1;
    if (fields.size() < 9) continue;
    Tag tag;
    tag.title = fields[1];
    tag.artist = fields[2];
    tag.album = fields[3];
    tag.year = fields[4];
    tag.genre = fields[5];
    tag.track = fields[6];
    tag.length = _wtoi(fields[7].c_str());
    tag.bitrate = fields[8];
    tags[foldedPath(root + L"\\" + fields[0])] = std::move(tag);
  }
  return true;
}

std::wstring Host::Impl::answerMetadata(kestrune::MetadataRecord* record) {
  if (!record || !record->file || !record->key) return L"no record";
  const std::wstring file = asWide(record->file), key = asWide(record->key);
  std::wstring value;
  bool known = true;
  if (key == L"type") {
    static const wchar_t* const audio[] = {L".mp3", L".ogg", L".flac", L".m4a", L".wma", L".wav", L".aac",
                                           L".ape", L".opus", L".m3u", L".m3u8", L".pls", L".cda"};
    static const wchar_t* const video[] = {L".mp4", L".avi", L".mkv", L".mov", L".wmv", L".mpg", L".flv"};
    const std::wstring ext = extensionOf(file);
    for (const wchar_t* e : audio)
      if (ext == e) value = L"0";
    for (const wchar_t* e : video)
      if (ext == e) value = L"1";
  } else {
    const auto it = model.tags.find(foldedPath(file));
    if (it == model.tags.end()) {
      known = false;
    } else if (key == L"track") {
      value = it->second.track;
    } else if (key == L"year") {
      value = it->second.year;
    } else if (key == L"bitrate") {
      value = it->second.bitrate;
    } else if (key == L"album") {
      value = it->second.album;
    } else if (key == L"genre") {
      value = it->second.genre;
    }
  }
  if (known) fillAnswer(model.answers, record->answer, record->size, value);
  if (!model.logQueries) return {};
  return L"file=" + file + L" key=" + key + L" size=" + dec(record->size) + L" -> " + value;
}

std::wstring Host::Impl::answerLengthTitle(kestrune::LengthTitleRecord* record) {
  if (!record || !record->file) return L"no record";
  const std::wstring file = asWide(record->file);
  std::wstring title;
  const auto it = model.tags.find(foldedPath(file));
  if (it != model.tags.end()) {
    if (model.answers != Model::Answers::Nothing) record->length = it->second.length;
    title = it->second.artist.empty() ? it->second.title : it->second.artist + L" - " + it->second.title;
  } else {
    // A player formats a file it knows nothing of after its name.
    const std::size_t slash = file.rfind(L'\\');
    title = file.substr(slash == std::wstring::npos ? 0 : slash + 1);
    const std::size_t dot = title.rfind(L'.');
    if (dot != std::wstring::npos) title.resize(dot);
  }
  fillAnswer(model.answers, record->title, record->size, title);
  if (!model.logQueries) return {};
  return L"file=" + file + L" size=" + dec(record->size) + L" -> length=" + dec(record->length) + L" title=" + title;
}

LRESULT Host::Impl::onPlayerCode(WPARAM wparam, LPARAM code) {
  const std::size_t i = beginLog(LogEntry::Player, kestrune::kPlayerMessage, code, static_cast<INT_PTR>(wparam));
  namespace p = kestrune::player;
  switch (code) {
    case p::kVersion:
      return endLog(i, settings.version, L"version -> " + hex(static_cast<std::uintptr_t>(settings.version)));
    case p::kPlayingStatus:
      return endLog(i, model.playingStatus, L"playing status -> " + dec(model.playingStatus));
    case p::kPosition:
      return endLog(i, model.position, L"position -> " + dec(model.position));
    case p::kSeek:
      if (model.seekRefusals > 0) {
        --model.seekRefusals;
        return endLog(i, -1, L"seek ms=" + dec(static_cast<INT_PTR>(wparam)) + L" -> refused");
      }
      model.position = static_cast<int>(wparam);
      if (simulated) simulated->refresh();
      return endLog(i, 0, L"seek ms=" + dec(model.position));
    case p::kPluginFolder: {
      const char* folder = pluginFolderText();
      return endLog(i, reinterpret_cast<INT_PTR>(folder), L"plugin folder -> " + fromAnsi(folder));
    }
    case p::kMetadata:
      return endLog(i, 0, answerMetadata(reinterpret_cast<kestrune::MetadataRecord*>(wparam)));
    case p::kLengthTitle:
      return endLog(i, 1, answerLengthTitle(reinterpret_cast<kestrune::LengthTitleRecord*>(wparam)));
    case p::kPlayingPath:
      return endLog(i, reinterpret_cast<INT_PTR>(model.playingPath.c_str()),
                    L"playing path -> " + model.playingPath);
    case p::kPlayingTitle:
      return endLog(i, reinterpret_cast<INT_PTR>(model.playingTitle.c_str()),
                    L"playing title -> " + model.playingTitle);
    case p::kPlaylistLength: {
      const auto length = static_cast<INT_PTR>(model.playlist.size());
      return endLog(i, length, L"playlist length -> " + dec(length));
    }
    case p::kSetPlaylistPos:
      model.playlistPosition = static_cast<int>(wparam);
      return endLog(i, 0, L"playlist position=" + dec(model.playlistPosition));
    case p::kFileInfo: {
      // The player's own file information dialog; the stand-in notes the file.
      const auto* record = reinterpret_cast<const kestrune::FileInfoRecord*>(wparam);
      if (record == nullptr) return endLog(i, 0, L"no record");
      const std::wstring path = boundedWide(record->path);
      model.fileInfoShown.push_back(path);
      return endLog(i, 0, L"player=" + hex(record->player) + L" path=" + path);
    }
    case p::kNewPlayingPath: {
      // The song being played was moved or renamed: the player goes on with
      // the file at its new place (and so does its playlist entry).
      const std::wstring path = asWide(reinterpret_cast<const char16_t*>(wparam));
      for (Model::PlaylistItem& item : model.playlist)
        if (item.path == model.playingPath) item.path = path;
      model.playingPath = path;
      if (simulated) simulated->refresh();
      return endLog(i, 0, L"new playing path " + path);
    }
    default:
      return endLog(i, 0, L"unanswered");
  }
}

// Play (40045) starts the current entry from its beginning; stop (40047)
// stops it. Other commands change nothing.
void Host::Impl::onPlayerCommand(int id) {
  if (simulated) {
    simulated->onCommand(id);
    return;
  }
  if (id == kestrune::player_command::kPlay) {
    model.playingStatus = 1;
    model.position = 0;
  } else if (id == kestrune::player_command::kStop) {
    model.playingStatus = 0;
    model.position = 0;
  }
}

// ---- library codes ----

INT_PTR Host::Impl::insertNode(INT_PTR parent, std::wstring title, int image, bool hasChildren, bool wide) {
  HTREEITEM parentItem = TVI_ROOT;
  if (parent != 0) {
    Item* p = find(parent);
    if (p == nullptr) return 0;
    parentItem = p->item;
  }
  const INT_PTR id = nextId++;
  TVINSERTSTRUCTW insert{};
  insert.hParent = parentItem;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = title.data();
  insert.item.lParam = id;
  insert.item.cChildren = hasChildren ? 1 : 0;
  // Without an image of its own a node would show image 0. (-1 would be
  // I_IMAGECALLBACK, asking us for the image.)
  insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.iImage = insert.item.iSelectedImage = image >= 0 ? image : I_IMAGENONE;
  const HTREEITEM item = tree != nullptr ? TreeView_InsertItem(tree, &insert) : nullptr;
  if (parentItem != TVI_ROOT) {
    // A parent added without the children flag gets its button now.
    TVITEMW parentFields{};
    parentFields.mask = TVIF_CHILDREN;
    parentFields.hItem = parentItem;
    parentFields.cChildren = 1;
    TreeView_SetItem(tree, &parentFields);
    TreeView_Expand(tree, parentItem, TVE_EXPAND);
  }
  items.push_back(Item{Node{id, parent, std::move(title), image, hasChildren, wide}, item});
  return id;
}

INT_PTR Host::Impl::addNodeA(WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::AddNodeRecordA*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return 0;
  }
  std::wstring title = fromAnsi(record->title);
  detail = L"parent=" + dec(record->parentId) + L" title=" + title + L" children=" + dec(record->hasChildren);
  const INT_PTR id = insertNode(record->parentId, std::move(title), -1, record->hasChildren != 0, false);
  if (id != 0) record->nodeId = id;
  detail += id != 0 ? L" -> id=" + dec(id) : L" -> unknown parent";
  return id;
}

INT_PTR Host::Impl::addNodeW(WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::AddNodeRecordW*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return 0;
  }
  if (record->size != static_cast<std::int32_t>(sizeof(kestrune::AddNodeRecordW))) {
    detail = L"size=" + dec(record->size) + L" -> refused";
    return 0;
  }
  std::wstring title = wideTitle(record->title, record->titleLength);
  detail = L"parent=" + dec(record->parentId) + L" title=" + title + L" length=" + dec(record->titleLength) +
           L" image=" + dec(record->image);
  const INT_PTR id = insertNode(record->parentId, std::move(title), record->image, false, true);
  if (id != 0) record->nodeId = id;
  detail += id != 0 ? L" -> id=" + dec(id) : L" -> unknown parent";
  return id;
}

void Host::Impl::removeNode(INT_PTR id) {
  Item* item = find(id);
  if (item == nullptr) return;
  if (tree != nullptr) TreeView_DeleteItem(tree, item->item);  // its children go with it
  // Drop the node and every node below it; children always follow their parent.
  std::vector<INT_PTR> gone;
  std::vector<Item> kept;
  for (auto& i : items) {
    if (i.node.id == id || std::find(gone.begin(), gone.end(), i.node.parent) != gone.end())
      gone.push_back(i.node.id);
    else
      kept.push_back(std::move(i));
  }
  items = std::move(kept);
}

INT_PTR Host::Impl::addTreeImage(WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::TreeImageRecord*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return -1;
  }
  treeImages.push_back(record->resourceId);
  int index = -1;
  if (HANDLE bitmap = LoadImageW(static_cast<HINSTANCE>(record->instance), MAKEINTRESOURCEW(record->resourceId),
                                 IMAGE_BITMAP, 16, 16, LR_CREATEDIBSECTION)) {
    index = ImageList_Add(images, static_cast<HBITMAP>(bitmap), nullptr);
    DeleteObject(bitmap);
  }
  detail = L"instance=" + hex(record->instance) + L" resource=" + dec(record->resourceId) + L" -> index=" +
           dec(index);
  return index;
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

namespace {


constexpr std::size_t kMaxPlayItems = 4096;

}  // namespace

// Library code 0x302: kind 7 carries paths, each ended by a NUL and the list
// by a second one; kind 6 an item list. The detail names the kind, the flag
// and every path (and item's title and length) in order.
void Host::Impl::playRequest(WPARAM wparam, std::wstring& detail) {
  const auto* record = reinterpret_cast<const kestrune::PlayRequestRecord*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return;
  }
  detail = L"kind=" + dec(record->kind) + L" enqueue=" + dec(record->enqueue);
  std::vector<Model::PlaylistItem> added;
  if (record->kind == kestrune::play_payload::kPathList) {
    const auto* list = static_cast<const char16_t*>(record->payload);
    for (std::size_t at = 0; list != nullptr && list[at] != u'\0' && added.size() < kMaxPlayItems;) {
      std::wstring path = boundedWide(list + at);
      at += path.size() + 1;
      detail += L" path=" + path;
      added.push_back(Model::PlaylistItem{std::move(path), {}, 0});
    }
  } else if (record->kind == kestrune::play_payload::kItemList) {
    const auto* list = static_cast<const kestrune::PlayItemList*>(record->payload);
    if (list == nullptr || list->items == nullptr) {
      detail += L" no items";
      return;
    }
    detail += L" count=" + dec(list->count) + L" allocated=" + dec(list->allocated);
    for (std::int32_t n = 0; n < list->count && n < list->allocated && added.size() < kMaxPlayItems; ++n) {
      const kestrune::PlayItemRecord& item = list->items[n];
      Model::PlaylistItem entry{boundedWide(item.path), boundedWide(item.title), item.lengthSeconds};
      detail += L" path=" + entry.path + L" title=" + entry.title + L" length=" + dec(entry.length);
      // The player reads nothing else of the record: every other word is 0.
      const auto zero = [](std::int32_t w) { return w == 0; };
      const bool clean = std::all_of(std::begin(item.reserved1), std::end(item.reserved1), zero) &&
                         std::all_of(std::begin(item.reserved2), std::end(item.reserved2), zero);
      if (!clean) detail += L" (other words set)";
      added.push_back(std::move(entry));
    }
  } else {
    detail += L" -> unknown kind";
    return;
  }
  if (record->enqueue == 0) model.playlist.clear();
  const std::size_t firstAdded = model.playlist.size();
  model.playlist.insert(model.playlist.end(), added.begin(), added.end());
  if (simulated) simulated->onPlayRequest(record->enqueue == 0, firstAdded);
}

LRESULT Host::Impl::onLibraryCode(WPARAM wparam, LPARAM code) {
  const std::size_t i = beginLog(LogEntry::Library, kestrune::kLibraryMessage, code, static_cast<INT_PTR>(wparam));
  namespace l = kestrune::library;
  std::wstring detail;
  INT_PTR result = 0;
  const auto id = static_cast<INT_PTR>(wparam);
  switch (code) {
    case l::kAddNodeA:
      result = addNodeA(wparam, detail);
      break;
    case l::kAddNodeW:
      result = addNodeW(wparam, detail);
      break;
    case l::kRemoveNode:
      detail = L"id=" + dec(id) + (find(id) != nullptr ? L" removed" : L" unknown");
      removeNode(id);
      break;
    case l::kSelectNode:
      detail = L"id=" + dec(id);
      result = select(id) ? 1 : 0;
      if (result == 0) detail += L" unknown";
      break;
    case l::kAddTreeImage:
      result = addTreeImage(wparam, detail);
      break;
    case l::kItemCache:
      if (const auto* record = reinterpret_cast<const kestrune::ItemCacheRecord*>(wparam)) {
        detail = L"name=" + fromAnsi(record->name) + L" param=" + dec(record->param) +
                 L" callback=" + hex(reinterpret_cast<std::uintptr_t>(record->callback));
      } else {
        detail = L"no record";
      }
      break;
    case l::kService:
      result = service(wparam, detail);
      break;
    case l::kPlayRequest:
      playRequest(wparam, detail);
      break;
    case l::kDragOver:
    case l::kDragDropped:
      result = dragRecord(code, wparam, detail);
      break;
    case l::kSkinList:
      detail = L"list=" + hex(static_cast<std::uintptr_t>(wparam));
      break;
    case l::kSkinListColumns:
      if (const auto* record = reinterpret_cast<const kestrune::SkinListRecord*>(wparam))
        detail = L"list=" + hex(record->list) + L" flag=" + dec(record->flag);
      else
        detail = L"no record";
      break;
    case l::kSortMark:
      if (const auto* record = reinterpret_cast<const kestrune::SortMarkRecord*>(wparam))
        detail = L"list=" + hex(record->list) + L" column=" + dec(record->column) + L" ascending=" +
                 dec(record->ascending);
      else
        detail = L"no record";
      break;
    default:
      detail = L"unanswered";
      break;
  }
  return endLog(i, result, std::move(detail));
}

// ---- selection and the view ----

bool Host::Impl::select(INT_PTR id) {
  Item* item = find(id);
  if (item == nullptr) return false;
  if (tree != nullptr) {
    // Our own select raises TVN_SELCHANGED; the flag keeps it from showing the view twice.
    selecting = true;
    TreeView_SelectItem(tree, item->item);
    selecting = false;
  }
  showView(id);
  return true;
}

void Host::Impl::showView(INT_PTR id) {
  shownId = id;
  if (settings.destroyViewFirst) destroyView();
  const INT_PTR result = send(kestrune::plugin_msg::kCreateView, id, reinterpret_cast<INT_PTR>(content), 0);
  const HWND window = reinterpret_cast<HWND>(result);
  if (window == nullptr || !IsWindow(window) || content == nullptr) return;
  if (view != window) destroyView();
  view = window;
  if (GetParent(window) != content) SetParent(window, content);
  RECT rc{};
  GetClientRect(content, &rc);
  MoveWindow(window, 0, 0, rc.right, rc.bottom, TRUE);
  ShowWindow(window, SW_SHOW);
}

void Host::Impl::destroyView() {
  if (view != nullptr && IsWindow(view)) DestroyWindow(view);
  view = nullptr;
}

// Rows dragged out of the view: the library asks the plugin whether its
// node under the pointer takes them (message 0x102), and at a release it
// raises the record's flag when it takes the drop.
INT_PTR Host::Impl::dragRecord(LPARAM code, WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::DragRecord*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return 0;
  }
  detail = L"kind=" + dec(record->kind) + L" data=" + hex(record->data) + L" flag=" + dec(record->flag) +
           L" x=" + dec(record->x) + L" y=" + dec(record->y) + L" dropped=" + dec(record->dropped);
  if (code != kestrune::library::kDragOver) return 0;
  const INT_PTR node = idAt(POINT{record->x, record->y});
  bool taken = false;
  if (node != 0) {
    taken = send(kestrune::plugin_msg::kDropQuery, node, 0, 0) != 0;
    detail += L" node=" + dec(node);
  } else {
    taken = settings.acceptDrops;
  }
  if (record->dropped) {
    record->flag = taken ? 1 : 0;
    detail += taken ? L" -> taken" : L" -> refused";
  }
  return 0;
}

INT_PTR Host::Impl::idAt(POINT screen) const {
  if (tree == nullptr) return 0;
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree, &hit.pt);
  const HTREEITEM item = TreeView_HitTest(tree, &hit);
  if (item == nullptr || (hit.flags & TVHT_ONITEM) == 0) return 0;
  TVITEMW fields{};
  fields.mask = TVIF_PARAM;
  fields.hItem = item;
  return TreeView_GetItem(tree, &fields) ? fields.lParam : 0;
}

LRESULT Host::Impl::onTreeNotify(const NMHDR& header) {
  switch (header.code) {
    case TVN_SELCHANGEDW: {
      // A user's click or key selects as code 0x105 would; other changes
      // (our own select, a deleted item) do not.
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      if (!selecting && (change.action == TVC_BYMOUSE || change.action == TVC_BYKEYBOARD) &&
          find(change.itemNew.lParam) != nullptr)
        showView(change.itemNew.lParam);
      return 0;
    }
    case NM_CLICK:
    case NM_RCLICK: {
      const DWORD pos = GetMessagePos();
      const INT_PTR id = idAt(POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))});
      if (id == 0) return 0;
      const int kind = header.code == NM_CLICK ? 1 : 0;
      const INT_PTR handled = send(kestrune::plugin_msg::kNodeClick, id, kind, reinterpret_cast<INT_PTR>(library));
      // Nonzero from NM_CLICK would stop the tree from selecting the item;
      // from NM_RCLICK it stops the default context menu, which is the point.
      return header.code == NM_RCLICK && handled != 0;
    }
    default:
      return 0;
  }
}

INT_PTR Host::Impl::send(INT_PTR type, INT_PTR p1, INT_PTR p2, INT_PTR p3) {
  const std::size_t i = beginLog(LogEntry::Plugin, static_cast<UINT>(type), type, p1);
  INT_PTR result = 0;
  if (plugin != nullptr && plugin->messageProc != nullptr) result = plugin->messageProc(type, p1, p2, p3);
  return endLog(i, result, L"param2=" + hex(static_cast<std::uintptr_t>(p2)) + L" param3=" +
                               hex(static_cast<std::uintptr_t>(p3)) + (plugin == nullptr ? L" (no plugin)" : L""));
}

// ---- loops and the screenshot ----

void Host::Impl::pump(int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds < 0 ? 0 : milliseconds);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      if (view != nullptr && IsWindow(view) && IsDialogMessageW(view, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

bool Host::Impl::screenshot(const std::wstring& path) {
  if (library == nullptr) return false;
  // Hidden (test) hosts are shown for the picture and hidden again.
  const bool wasVisible = IsWindowVisible(library) != FALSE;
  SetWindowPos(library, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(library, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  UpdateWindow(library);
  pump(300);
  RECT r{};
  GetWindowRect(library, &r);
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  const bool captured = captureScreen(r, width, height, rgb);
  if (!wasVisible && library != nullptr) ShowWindow(library, SW_HIDE);
  if (!captured) return false;
  const std::vector<std::uint8_t> png = encodePng(width, height, rgb);
  return !png.empty() && writeFile(path, png);
}

namespace {

// A popup of the plugin (the About page, a dialog it opens) on its own: it
// is brought to the top, painted, and its window rectangle copied.
bool captureWindow(Host::Impl& impl, HWND window, const std::wstring& path) {
  if (window == nullptr || !IsWindow(window)) return false;
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  UpdateWindow(window);
  impl.pump(300);
  RECT r{};
  GetWindowRect(window, &r);
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  if (!captureScreen(r, width, height, rgb)) return false;
  const std::vector<std::uint8_t> png = encodePng(width, height, rgb);
  return !png.empty() && writeFile(path, png);
}

}  // namespace

namespace {

BOOL CALLBACK endPlayerBox(HWND window, LPARAM player) {
  wchar_t name[16] = {};
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(player) && GetClassNameW(window, name, 16) &&
      lstrcmpW(name, L"#32770") == 0)
    PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

}  // namespace

void Host::Impl::quitAndUnloadInside() {
  if (quitCame) return;
  quitCame = true;
  threadAtQuit = GUITHREADINFO{};
  threadAtQuit.cbSize = sizeof threadAtQuit;
  GetGUIThreadInfo(GetCurrentThreadId(), &threadAtQuit);
  self->quit();
  procGivenBack =
      player != nullptr && GetWindowLongPtrW(player, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&playerProc);
  self->unload();
  if (inPlayerBox && player != nullptr)
    EnumThreadWindows(GetCurrentThreadId(), &endPlayerBox, reinterpret_cast<LPARAM>(player));
  if (inPlayerMove && player != nullptr) PostMessageW(player, WM_KEYDOWN, VK_ESCAPE, 0);
}

// ---- Host ----

Host::Host(Settings settings) : impl_(new Impl) {
  impl_->self = this;
  impl_->settings = std::move(settings);
  impl_->createWindows();
}

Host::~Host() {
  quit();
  unload();
  impl_->simulated.reset();
  impl_->destroyWindows();
  delete impl_;
}

Settings& Host::settings() { return impl_->settings; }
const std::vector<Host::HookCall>& Host::hookCalls() const { return impl_->hookCalls; }
HFONT Host::listFont() const { return impl_->listFont; }
Model& Host::model() { return impl_->model; }

bool Host::load(const std::wstring& dllPath) {
  if (impl_->module != nullptr) unload();
  HMODULE module = LoadLibraryW(dllPath.c_str());
  if (module == nullptr) return false;
  using GetRecord = kestrune::PluginRecord*(__cdecl*)();
  auto getRecord = reinterpret_cast<GetRecord>(
      reinterpret_cast<void*>(GetProcAddress(module, "winampGetMediaLibraryPlugin")));
  kestrune::PluginRecord* record = getRecord != nullptr ? getRecord() : nullptr;
  if (record == nullptr) {
    FreeLibrary(module);
    return false;
  }
  impl_->module = module;
  impl_->plugin = record;
  impl_->initCalled = impl_->quitCalled = false;
  return true;
}

void Host::adopt(kestrune::PluginRecord* record) {
  if (impl_->module != nullptr) unload();
  impl_->plugin = record;
  impl_->initCalled = impl_->quitCalled = false;
}

kestrune::PluginRecord* Host::record() const { return impl_->plugin; }
HMODULE Host::module() const { return impl_->module; }

int Host::init() {
  kestrune::PluginRecord* record = impl_->plugin;
  if (record == nullptr || record->init == nullptr) return -1;
  record->playerWindow = impl_->player;
  record->libraryWindow = impl_->library;
  record->instance = impl_->module != nullptr ? impl_->module : GetModuleHandleW(nullptr);
  impl_->initCalled = true;
  return record->init();
}

void Host::quit() {
  if (impl_->plugin == nullptr || !impl_->initCalled || impl_->quitCalled) return;
  impl_->quitCalled = true;
  // The library closes the shown view before it tells the plugin to quit.
  if (impl_->settings.closeViewBeforeQuit) impl_->destroyView();
  if (impl_->plugin->quit != nullptr) impl_->plugin->quit();
}

void Host::unload() {
  if (impl_->module == nullptr) return;
  // The plugin's code is about to go: no window may still run it. A view
  // left behind is destroyed, and a player subclass left behind is undone
  // (tests check the window procedure after quit, before unloading).
  impl_->destroyView();
  if (impl_->player != nullptr) {
    const auto ours = reinterpret_cast<LONG_PTR>(&playerProc);
    if (GetWindowLongPtrW(impl_->player, GWLP_WNDPROC) != ours)
      SetWindowLongPtrW(impl_->player, GWLP_WNDPROC, ours);
  }
  FreeLibrary(impl_->module);
  impl_->module = nullptr;
  impl_->plugin = nullptr;
  impl_->initCalled = impl_->quitCalled = false;
}

INT_PTR Host::send(INT_PTR type, INT_PTR p1, INT_PTR p2, INT_PTR p3) { return impl_->send(type, p1, p2, p3); }

void Host::quitAndUnloadAfter(Clock clock, int milliseconds) {
  HWND window = clock == Clock::Player ? impl_->player : impl_->library;
  impl_->quitCame = impl_->procGivenBack = false;
  if (window != nullptr) SetTimer(window, kQuitTimer, static_cast<UINT>(milliseconds < 0 ? 0 : milliseconds), nullptr);
}

bool Host::quitAndUnloadCame() const { return impl_->quitCame; }
bool Host::procedureGivenBack() const { return impl_->procGivenBack; }
GUITHREADINFO Host::threadAtQuit() const { return impl_->threadAtQuit; }

void Host::playerMessageBox() {
  if (impl_->player != nullptr) SendMessageW(impl_->player, kMessageBoxMessage, 0, 0);
}

void Host::movePlayer() {
  if (impl_->player == nullptr) return;
  impl_->inPlayerMove = true;
  SendMessageW(impl_->player, WM_SYSCOMMAND, SC_MOVE, 0);
  impl_->inPlayerMove = false;
}

HWND Host::player() const { return impl_->player; }
HWND Host::library() const { return impl_->library; }
HWND Host::tree() const { return impl_->tree; }

HTREEITEM Host::treeItem(const std::wstring& title) const {
  HWND tree = impl_->tree;
  for (HTREEITEM item = TreeView_GetRoot(tree); item != nullptr; item = TreeView_GetNextVisible(tree, item)) {
    wchar_t text[260] = {};
    TVITEMW fields{};
    fields.mask = TVIF_TEXT;
    fields.hItem = item;
    fields.pszText = text;
    fields.cchTextMax = 260;
    TreeView_GetItem(tree, &fields);
    if (title == text) return item;
  }
  return nullptr;
}
HWND Host::content() const { return impl_->content; }
HWND Host::view() const { return impl_->view != nullptr && IsWindow(impl_->view) ? impl_->view : nullptr; }

std::vector<Node> Host::nodes() const {
  std::vector<Node> out;
  out.reserve(impl_->items.size());
  for (const auto& i : impl_->items) out.push_back(i.node);
  return out;
}

const Node* Host::findNode(const std::wstring& title) const {
  for (const auto& i : impl_->items)
    if (i.node.title == title) return &i.node;
  return nullptr;
}

bool Host::selectNode(INT_PTR id) { return impl_->select(id); }
INT_PTR Host::shownNode() const { return impl_->shownId; }

bool Host::playItem(std::size_t index) {
  Model& m = impl_->model;
  if (index >= m.playlist.size() || impl_->player == nullptr) return false;
  const Model::PlaylistItem item = m.playlist[index];
  m.playlistPosition = static_cast<int>(index);
  m.playingPath = item.path;
  m.playingTitle = item.title;
  if (m.playingTitle.empty()) {
    const std::size_t slash = item.path.rfind(L'\\');
    m.playingTitle = item.path.substr(slash == std::wstring::npos ? 0 : slash + 1);
  }
  m.playingStatus = 1;
  std::u16string path(item.path.begin(), item.path.end());
  char16_t title[kestrune::kTitleRequestRoom] = {};
  const std::size_t n = std::min<std::size_t>(m.playingTitle.size(), kestrune::kTitleRequestRoom - 1);
  for (std::size_t k = 0; k < n; ++k) title[k] = static_cast<char16_t>(m.playingTitle[k]);
  kestrune::TitleRequestRecord request{path.c_str(), title};
  SendMessageW(impl_->player, WM_USER, reinterpret_cast<WPARAM>(&request), kestrune::player::kTitleRequest);
  SendMessageW(impl_->player, WM_USER, 0, kestrune::player::kTrackStarted);
  return true;
}

INT_PTR Host::clickNode(INT_PTR id, int kind) {
  return impl_->send(kestrune::plugin_msg::kNodeClick, id, kind, reinterpret_cast<INT_PTR>(impl_->library));
}

std::vector<int> Host::treeImages() const { return impl_->treeImages; }
const std::vector<LogEntry>& Host::log() const { return impl_->log; }

std::vector<LogEntry> Host::logOf(LogEntry::Target target, INT_PTR code) const {
  std::vector<LogEntry> out;
  for (const auto& e : impl_->log)
    if (e.target == target && e.code == code) out.push_back(e);
  return out;
}

void Host::clearLog() { impl_->log.clear(); }

void Host::pump(int milliseconds) { impl_->pump(milliseconds); }

void Host::run() {
  MSG msg;
  while (impl_->library != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (impl_->view != nullptr && IsWindow(impl_->view) && IsDialogMessageW(impl_->view, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

bool Host::screenshot(const std::wstring& pngPath) { return impl_->screenshot(pngPath); }
bool Host::screenshotWindow(HWND window, const std::wstring& pngPath) { return captureWindow(*impl_, window, pngPath); }

// ---- the simulated player (player.cpp) ----

void Host::simulatePlayer(bool on, bool clock) {
  impl_->simulated.reset();
  if (on) impl_->simulated = std::make_unique<SimulatedPlayer>(*this, clock);
  impl_->layout();
}

bool Host::playerSimulated() const { return impl_->simulated != nullptr; }

void Host::advance(int milliseconds) {
  if (impl_->simulated) impl_->simulated->advance(milliseconds);
}

bool Host::playFile(const std::wstring& path) { return impl_->simulated && impl_->simulated->playFile(path); }

void Host::togglePause() {
  if (impl_->simulated) impl_->simulated->togglePause();
}

std::wstring Host::nowPlayingText() const { return impl_->simulated ? impl_->simulated->text() : std::wstring(); }

}  // namespace devhost
