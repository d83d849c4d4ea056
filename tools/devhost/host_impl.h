// The stand-in host's own state (internal to devhost): what Host keeps
// behind its pointer, shared by the files that answer each concern (the
// windows, the player's codes, the library's codes, the tree's nodes, the
// skin, the tags, the user's input and the screenshot). See devhost.h.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "devhost/devhost.h"
#include "devhost/player.h"

namespace devhost {

constexpr INT_PTR kFirstNodeId = 1000;

// The player window's procedure: a plugin that hooks the player puts it
// back at quit, which tests check.
LRESULT CALLBACK playerProc(HWND, UINT, WPARAM, LPARAM);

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
  bool screenshotWindow(HWND window, const std::wstring& path);
  // The skin's dialog hook records this host's calls and answers with its brush.
  void attachSkin();
  void detachSkin();
  const char* pluginFolderText();
  // Quits and unloads the plugin from inside a window procedure of the
  // host's, then ends the player's own loops that run.
  void quitAndUnloadInside();
};

}  // namespace devhost
