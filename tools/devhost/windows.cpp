// The stand-in host's windows: the player window and the library window
// (its tree and content area), their classes and procedures, their layout,
// and the player's own loops (a message box, the move loop) and its closing,
// which quits and unloads the plugin from inside them.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "base/mutex.h"
#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {
namespace {

// Builds the player and library windows and routes their messages to the Host::Impl behind them.
// createWindows passes the Impl to CreateWindowExW; attachImpl keeps it in the window's extra
// bytes, where the player and library procedures find it for later messages. A timer or a message
// chosen in the settings leads to quitAndUnloadInside, which works from within the window
// procedure, even under a message box or move loop, and then posts the input that ends that loop.
// createWindows and destroyWindows go in pairs, because they count the users of the window
// classes.
constexpr wchar_t kPlayerClass[] = L"KestrunePlayer";
constexpr wchar_t kLibraryClass[] = L"KestruneLibrary";
constexpr wchar_t kContentClass[] = L"KestruneContent";
constexpr int kTreeWidth = 220;
constexpr int kLibraryWidth = 1000;
constexpr int kLibraryHeight = 700;
constexpr UINT_PTR kTreeId = 1;
constexpr UINT_PTR kContentId = 2;
// The timer of quitAndUnloadAfter, on the player or the library window.
constexpr UINT_PTR kQuitTimer = 0x5151;
// Sent to the player window: it shows a message box of its own.
constexpr UINT kMessageBoxMessage = WM_APP + 0x52;

// ---- window classes, shared by every Host of the process ----

kestrune::Mutex classMutex;
// Calls of registerClasses not yet matched by unregisterClasses; read and changed only under
// classMutex.
int classUsers = 0;

LRESULT CALLBACK libraryProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK contentProc(HWND, UINT, WPARAM, LPARAM);

void registerClasses() {
  kestrune::MutexHold lock(classMutex);
  // Only the first user registers the classes; later ones just raise the count.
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
    // A system colour is given as its index plus one, so that index 0 differs from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = c.name;
    RegisterClassExW(&wc);
  }
}

void unregisterClasses() {
  kestrune::MutexHold lock(classMutex);
  // With two users the first call takes the count from 2 to 1 and keeps the classes; the second
  // reaches 0 and removes them.
  if (--classUsers > 0) return;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const wchar_t* name : {kPlayerClass, kLibraryClass, kContentClass}) UnregisterClassW(name, instance);
}

Host::Impl* implOf(HWND hwnd) { return reinterpret_cast<Host::Impl*>(GetWindowLongPtrW(hwnd, 0)); }

// Stores the Impl passed to CreateWindowExW; returns it once stored.
Host::Impl* attachImpl(HWND hwnd, UINT message, LPARAM lparam) {
  // WM_NCCREATE carries the creation parameter. A message that arrives before it finds null in the
  // extra bytes, and the procedures then leave it to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* impl = static_cast<Host::Impl*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(impl));
    return impl;
  }
  return implOf(hwnd);
}

}  // namespace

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
            // A window timer repeats until killed, so it is stopped before the unload, which may
            // take longer than the interval.
            KillTimer(hwnd, kQuitTimer);
            impl->quitAndUnloadInside();
            return 0;
          }
          break;
        case kMessageBoxMessage:
          // MessageBoxW runs its own message loop, so the quit timer can reach this procedure
          // while the flag is set. quitAndUnloadInside then knows there is a box to close.
          impl->inPlayerBox = true;
          MessageBoxW(hwnd, L"The player asks something.", L"Player", MB_OK);
          impl->inPlayerBox = false;
          return 0;
        case WM_NCDESTROY:
          // Clears the handle so that destroyWindows and the other users of player see null and
          // not a dead window.
          impl->player = nullptr;
          break;
        default:
          break;
      }
    }
  } catch (...) {
    // An exception must not unwind into the system code that called the procedure, so it ends here
    // and the message counts as handled.
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

namespace {

LRESULT CALLBACK libraryProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    Host::Impl* impl = attachImpl(hwnd, message, lparam);
    if (impl != nullptr) {
      switch (message) {
        case kestrune::kLibraryMessage:
          return impl->onLibraryCode(wparam, lparam);
        case WM_NOTIFY: {
          const auto* header = reinterpret_cast<const NMHDR*>(lparam);
          // Notifications from other controls go on to DefWindowProcW.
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
        // destroyWindows sets closing beforehand, so a regular teardown leaves no WM_QUIT behind
        // in the thread's queue.
        case WM_DESTROY:
          // Closing the library window by hand ends run() (the demo).
          if (!impl->closing) PostQuitMessage(0);
          return 0;
        case WM_NCDESTROY:
          // Child windows are destroyed before their parent gets WM_NCDESTROY, so the tree and
          // content handles are already dead here.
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

// Called for each top-level window of the thread. A message box is a window of the dialog class
// #32770 owned by the player; posting IDOK lets its own loop close it once the current handler has
// returned. TRUE continues the enumeration.
BOOL CALLBACK endPlayerBox(HWND window, LPARAM player) {
  wchar_t name[16] = {};
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(player) && GetClassNameW(window, name, 16) &&
      lstrcmpW(name, L"#32770") == 0)
    PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

}  // namespace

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
  // Without the library window there is no parent for the children. The handles not yet made are
  // left as they were, and layout also returns early in this state.
  if (library == nullptr) return;
  // For a child window the menu argument holds its control id.
  tree = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                             TVS_SHOWSELALWAYS,
                         0, 0, kTreeWidth, kLibraryHeight, library, reinterpret_cast<HMENU>(kTreeId), instance,
                         nullptr);
  content = CreateWindowExW(WS_EX_CONTROLPARENT, kContentClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                            kTreeWidth, 0, kLibraryWidth - kTreeWidth, kLibraryHeight, library,
                            reinterpret_cast<HMENU>(kContentId), instance, this);
  attachSkin();
  images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 8);
  if (tree != nullptr) TreeView_SetImageList(tree, images, TVSIL_NORMAL);
  // The children were created with the outer size of the library window; this fits them to its
  // client area, even when the windows stay hidden.
  layout();
  if (settings.visible) {
    // The player is shown without taking the activation, which goes to the library window.
    ShowWindow(player, SW_SHOWNOACTIVATE);
    ShowWindow(library, SW_SHOW);
    UpdateWindow(library);
  }
}

void Host::Impl::destroyWindows() {
  // Must come before DestroyWindow, whose WM_DESTROY reads it.
  closing = true;
  if (library != nullptr) DestroyWindow(library);
  if (player != nullptr) DestroyWindow(player);
  // A tree view does not destroy its image list, so it is released here, after the tree is gone.
  if (images != nullptr) ImageList_Destroy(images);
  images = nullptr;
  if (listFont != nullptr) DeleteObject(listFont);
  listFont = nullptr;
  detachSkin();
  // Comes last because a class cannot be unregistered while windows of it exist.
  unregisterClasses();
}

void Host::Impl::layout() {
  if (library == nullptr) return;
  RECT rc{};
  GetClientRect(library, &rc);
  if (simulated) {
    simulated->placeBar(rc.right, rc.bottom);
    // The bar takes its height from the bottom; the lower bound of 0 covers a window shorter than
    // the bar.
    rc.bottom = std::max<LONG>(0, rc.bottom - simulated->barHeight());
  }
  // A client area 1000 wide gives the tree 220 and the content 780; one 150 wide gives the tree
  // 150 and the content 0.
  const int treeWidth = rc.right < kTreeWidth ? rc.right : kTreeWidth;
  if (tree != nullptr) MoveWindow(tree, 0, 0, treeWidth, rc.bottom, TRUE);
  if (content != nullptr) MoveWindow(content, treeWidth, 0, rc.right - treeWidth, rc.bottom, TRUE);
}

void Host::Impl::quitAndUnloadInside() {
  if (quitCame) return;
  // Set before quit and unload run, so a second trigger arriving during them returns at once.
  quitCame = true;
  // Taken before quit, to record the state of the thread, such as an active move loop, at the
  // moment the quit came. GetGUIThreadInfo needs cbSize filled in.
  threadAtQuit = GUITHREADINFO{};
  threadAtQuit.cbSize = sizeof threadAtQuit;
  GetGUIThreadInfo(GetCurrentThreadId(), &threadAtQuit);
  self->quit();
  // Read between quit and unload, so it tells whether the player had its own procedure back by the
  // end of quit. Without a player window it is false.
  procGivenBack =
      player != nullptr && GetWindowLongPtrW(player, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&playerProc);
  self->unload();
  if (inPlayerBox && player != nullptr)
    EnumThreadWindows(GetCurrentThreadId(), &endPlayerBox, reinterpret_cast<LPARAM>(player));
  // Escape ends the move loop. It is posted, so the loop reads it after this call has returned.
  if (inPlayerMove && player != nullptr) PostMessageW(player, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Clears the results of an earlier run, then arms the timer on the chosen window. A negative delay
// counts as 0. If that window does not exist, no timer is set and quitAndUnloadCame stays false
// unless the quit message triggers it.
void Host::quitAndUnloadAfter(Clock clock, int milliseconds) {
  HWND window = clock == Clock::Player ? impl_->player : impl_->library;
  impl_->quitCame = impl_->procGivenBack = false;
  if (window != nullptr) SetTimer(window, kQuitTimer, static_cast<UINT>(milliseconds < 0 ? 0 : milliseconds), nullptr);
}

bool Host::quitAndUnloadCame() const { return impl_->quitCame; }
bool Host::procedureGivenBack() const { return impl_->procGivenBack; }
// Holds the values of the latest quit; quitAndUnloadAfter does not clear them, so check
// quitAndUnloadCame first.
GUITHREADINFO Host::threadAtQuit() const { return impl_->threadAtQuit; }

void Host::playerMessageBox() {
  // SendMessageW returns only after the box has closed, so the caller waits here.
  if (impl_->player != nullptr) SendMessageW(impl_->player, kMessageBoxMessage, 0, 0);
}

void Host::movePlayer() {
  if (impl_->player == nullptr) return;
  // DefWindowProcW runs the move loop inside SendMessageW, so the flag is set for the length of
  // the move.
  impl_->inPlayerMove = true;
  SendMessageW(impl_->player, WM_SYSCOMMAND, SC_MOVE, 0);
  impl_->inPlayerMove = false;
}

}  // namespace devhost
