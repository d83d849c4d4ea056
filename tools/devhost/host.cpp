// The stand-in host: the plugin's loading, its callbacks and the message
// log; the answers to each concern are in the files beside this one (see
// host_impl.h). See devhost.h.
#include "devhost/devhost.h"

#include <memory>

#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {

// Opens the log entry before calling the plugin, so messages the plugin sends while handling this
// one are logged after it; endLog() then fills in the result by index. Without a record or a
// message procedure the answer is 0, and the detail marks only a missing record.
INT_PTR Host::Impl::send(INT_PTR type, INT_PTR p1, INT_PTR p2, INT_PTR p3) {
  const std::size_t i = beginLog(LogEntry::Plugin, static_cast<UINT>(type), type, p1);
  INT_PTR result = 0;
  if (plugin != nullptr && plugin->messageProc != nullptr) result = plugin->messageProc(type, p1, p2, p3);
  return endLog(i, result, L"param2=" + hex(static_cast<std::uintptr_t>(p2)) + L" param3=" +
                               hex(static_cast<std::uintptr_t>(p3)) + (plugin == nullptr ? L" (no plugin)" : L""));
}

// The back pointer and the settings are in place before the windows are made, because creating a
// window already sends messages to its procedure.
Host::Host(Settings settings) : impl_(new Impl) {
  impl_->self = this;
  impl_->settings = std::move(settings);
  impl_->createWindows();
}

Host::~Host() {
  // The order matters: quit() needs the record and the windows, unload() needs the player window
  // to put its procedure back, and the simulated player was built on this Host, so it goes while
  // impl_ still exists.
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
  // unload() does not call the plugin's quit function; a caller that wants it called must run
  // quit() before loading another DLL.
  if (impl_->module != nullptr) unload();
  HMODULE module = LoadLibraryW(dllPath.c_str());
  if (module == nullptr) return false;
  using GetRecord = kestrune::PluginRecord*(__cdecl*)();
  auto getRecord = reinterpret_cast<GetRecord>(
      reinterpret_cast<void*>(GetProcAddress(module, "winampGetMediaLibraryPlugin")));
  kestrune::PluginRecord* record = getRecord != nullptr ? getRecord() : nullptr;
  // A DLL without the export, or whose export returns null, is released at once. A module loaded
  // earlier is already gone by then.
  if (record == nullptr) {
    FreeLibrary(module);
    return false;
  }
  impl_->module = module;
  impl_->plugin = record;
  impl_->initCalled = impl_->quitCalled = false;
  return true;
}

// Takes a record that has no DLL behind it. Nothing here frees it, and unload() returns early
// without a module, so the record must stay valid until it is replaced or the host is destroyed:
// the destructor still reaches it through quit().
void Host::adopt(kestrune::PluginRecord* record) {
  if (impl_->module != nullptr) unload();
  impl_->plugin = record;
  impl_->initCalled = impl_->quitCalled = false;
}

kestrune::PluginRecord* Host::record() const { return impl_->plugin; }
HMODULE Host::module() const { return impl_->module; }

// Returns -1 when there is nothing to call, otherwise the plugin's own result. The window handles
// and the instance are written first, so the plugin can use them during its init.
int Host::init() {
  kestrune::PluginRecord* record = impl_->plugin;
  if (record == nullptr || record->init == nullptr) return -1;
  record->playerWindow = impl_->player;
  record->libraryWindow = impl_->library;
  // An adopted record has no module, so it gets the instance of the running executable.
  record->instance = impl_->module != nullptr ? impl_->module : GetModuleHandleW(nullptr);
  // Set before the call and whatever it returns, so quit() also reaches a plugin whose init
  // reported failure.
  impl_->initCalled = true;
  return record->init();
}

void Host::quit() {
  if (impl_->plugin == nullptr || !impl_->initCalled || impl_->quitCalled) return;
  // Raised before the view is destroyed and the plugin called, so a nested quit() returns at once.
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
  // The record came from the module's export, so its pointer is dropped together with the module.
  impl_->module = nullptr;
  impl_->plugin = nullptr;
  impl_->initCalled = impl_->quitCalled = false;
}

INT_PTR Host::send(INT_PTR type, INT_PTR p1, INT_PTR p2, INT_PTR p3) { return impl_->send(type, p1, p2, p3); }

HWND Host::player() const { return impl_->player; }
HWND Host::library() const { return impl_->library; }
HWND Host::tree() const { return impl_->tree; }
HWND Host::content() const { return impl_->content; }
// The view's window can be destroyed without the stored handle being cleared; such a handle is
// reported as null.
HWND Host::view() const { return impl_->view != nullptr && IsWindow(impl_->view) ? impl_->view : nullptr; }

// Sends what onTreeNotify() sends for a real click, with kind 1 for the left button and 0 for the
// right.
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

// ---- the simulated player (player.cpp) ----

void Host::simulatePlayer(bool on, bool clock) {
  // Destroyed before the new one is built; assigning directly would let both exist for a moment.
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
