// The stand-in host: a player main window and a media-library window with a
// real tree view and content area, which load a library plugin DLL and drive
// it exactly as the player's media library would. The Wine tests link this
// library; devhost.exe is the same host with a window a person can use.
//
// Everything runs on the thread that creates the Host (the host's UI thread).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "host/records.h"

namespace devhost {

struct Settings {
  int version = 0x5031;        // answer to player code 0
  std::string pluginFolder;    // answer to code 336 (8-bit); empty: "<exe dir>\Plugins"
  bool visible = false;        // show the windows (the demo), hidden in tests
  bool services = true;        // answer library code 0x600 with functions/font
  // Each skin item of code 0x600 can be withheld, to test the plugin without it.
  bool colourFunction = true;  // 1: list colours
  bool dialogHook = true;      // 2: the hook in front of the view's procedure
  bool layoutFunctions = true; // 0x20, 0x21: the anchor layout
  bool font = true;            // 0x42: the list font (one font, shared by every request)
  // The library creates the next node's view before it destroys the one it
  // replaces; this reverses the order.
  bool destroyViewFirst = false;
  // The library closes the shown view before it calls quit; off, quit finds
  // the view still open.
  bool closeViewBeforeQuit = true;
  // Whether the library takes rows dropped on it outside the view (code
  // 0x300 at the release): it raises the record's flag. Over one of the
  // plugin's tree nodes it asks the plugin (message 0x102) instead.
  bool acceptDrops = true;
  // When set, the dialog hook answers WM_CTLCOLORSTATIC with this brush, as
  // a skin that paints the views' static controls does.
  HBRUSH staticBrush = nullptr;
  // The player quits and unloads its plugin (FreeLibrary) from inside its
  // main window's handling of this message, as players do when they are
  // closed: WM_CLOSE (then the window goes, as its default handling does),
  // WM_DESTROY or WM_ENDSESSION. 0: never.
  UINT quitOnPlayerMessage = 0;
};

// The skin's font at a character height in pixels: the lists get it at
// kSkinFontPixels. The caller deletes it.
constexpr int kSkinFontPixels = 11;
HFONT skinFont(int pixels);

// The font the skin's dialog hook draws an owner-drawn button's caption in:
// the skin's font, as large as lets the whole caption, capitals to
// descenders, fit inside the button's raised edge (at most kSkinFontPixels).
// The caller deletes it.
HFONT skinButtonFont(HDC dc, HWND button);

// One message the host received or sent, with its record decoded to text.
struct LogEntry {
  enum Target { Player, Library, PlayerCommand, Plugin } target;
  UINT message;         // window message (0x400, 0x1400, WM_COMMAND) or plugin type
  INT_PTR code;         // lparam code of player/library messages; plugin: type
  INT_PTR wparam;       // raw wparam (plugin: param1)
  std::wstring detail;  // decoded record, e.g. L"title=Browser parent=0 children=1"
  INT_PTR result;
};

// The player's state that its codes answer from; tests set it directly.
struct Model {
  int playingStatus = 0;       // code 104; play (40045) makes it 1, stop (40047) 0
  int position = 0;            // code 105 (ms); a successful seek (106) stores it, play and stop reset it
  int seekRefusals = 0;        // this many seeks answer -1 before one succeeds
  std::wstring playingPath;    // code 3031; code 1245 moves it (and its playlist entries) to a new path
  std::wstring playingTitle;   // code 3034
  std::wstring libraryFolder;  // the sample library (its tags.txt), for tag queries

  // Tags of files by full path (letters A-Z folded), answered by codes 3026
  // and 1291. loadTags() fills them from a sample library's tags.txt.
  struct Tag {
    std::wstring title, artist, album, year, genre, track, bitrate;
    int length = 0;
  };
  std::unordered_map<std::wstring, Tag> tags;
  bool loadTags(const std::wstring& root);

  // How the player fills answer buffers: as a player should; not at all; or
  // to the last character without a terminator when the text is too long.
  enum class Answers { Normal, Nothing, Unterminated } answers = Answers::Normal;
  bool logQueries = true;  // log codes 3026 and 1291 (benchmarks turn it off)

  // The playlist that play requests (library code 0x302) build: enqueue 0
  // replaces it, 1 appends. Path requests carry no title or length.
  struct PlaylistItem {
    std::wstring path, title;
    int length = 0;
  };
  std::vector<PlaylistItem> playlist;
  int playlistPosition = 0;  // set by code 121; code 124 answers the playlist's length
  std::vector<std::wstring> fileInfoShown;  // paths of code 1293, the file information dialog
};

struct Node {
  INT_PTR id;
  INT_PTR parent;
  std::wstring title;
  int image;            // -1 for nodes added in the older form
  bool hasChildren;
  bool wide;            // added with 0x133
};

class Host {
 public:
  explicit Host(Settings settings = {});
  ~Host();  // quits and unloads a loaded plugin, destroys the windows
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  Settings& settings();
  Model& model();

  bool load(const std::wstring& dllPath);  // LoadLibraryW + the export
  // Takes a plugin record linked into this program (white-box tests); its
  // instance handle is then the program's own.
  void adopt(kestrune::PluginRecord* record);
  kestrune::PluginRecord* record() const;  // null before load
  HMODULE module() const;
  int init();    // fills the three handles, calls init
  void quit();   // calls quit (once)
  void unload(); // FreeLibrary

  // A quit and unload (quit(), then unload()) from a timer of the player
  // window, whose messages pass the plugin's hook, or of the library window,
  // which the plugin does not hook: it fires `milliseconds` from now inside
  // whatever loop runs then, as a player is closed from its tray or by the
  // system while a loop runs. Afterwards it ends the player's own message
  // box or move loop (below) if one is running, as a player that exits would.
  enum class Clock { Player, Library };
  void quitAndUnloadAfter(Clock clock, int milliseconds);
  // That quit has come, and what the player window's procedure was then,
  // looked at between the quit and the unload.
  bool quitAndUnloadCame() const;
  bool procedureGivenBack() const;
  // The UI thread's state as that quit began: the window holding the mouse
  // and the loops running (GUI_INMENUMODE, GUI_INMOVESIZE, ...).
  GUITHREADINFO threadAtQuit() const;
  // The player window's own loops, each run from inside its window
  // procedure (so below the plugin's hook) and returning when it ends: a
  // message box it owns, and the system's move loop on it (the keyboard's
  // Move of the window menu; the window must be shown).
  void playerMessageBox();
  void movePlayer();

  // Calls the plugin's message callback, logging it.
  INT_PTR send(INT_PTR type, INT_PTR p1 = 0, INT_PTR p2 = 0, INT_PTR p3 = 0);

  HWND player() const;
  HWND library() const;
  HWND tree() const;
  // The shown item of the tree titled `title`, null when there is none.
  HTREEITEM treeItem(const std::wstring& title) const;
  HWND content() const;      // the content area
  HWND view() const;         // the window the plugin returned for the selected node

  std::vector<Node> nodes() const;  // in the order they were added (removed ones gone)
  const Node* findNode(const std::wstring& title) const;
  bool selectNode(INT_PTR id);       // as library code 0x105 would
  INT_PTR shownNode() const;         // the node whose view the host asked for last
  // Plays a playlist item as a player does: asks the hooked window for the
  // item's title (message 851), then announces the track start (13003).
  bool playItem(std::size_t index);
  INT_PTR clickNode(INT_PTR id, int kind);  // plugin 0x101, param2 kind, param3 library window

  std::vector<int> treeImages() const;  // bitmap resource ids registered with 0x140, in order
  // Every message the dialog hook was called with, by window, in order.
  struct HookCall {
    HWND window;
    UINT message;
  };
  const std::vector<HookCall>& hookCalls() const;
  HFONT listFont() const;  // the font service 0x42 hands out, null before the first request
  const std::vector<LogEntry>& log() const;
  std::vector<LogEntry> logOf(LogEntry::Target target, INT_PTR code) const;
  void clearLog();

  void pump(int milliseconds);  // runs the message loop for a while
  void run();                    // message loop until the library window closes (demo)
  bool screenshot(const std::wstring& pngPath);  // the library window as PNG
  // One top-level window of the host's thread (a dialog of the plugin) as PNG.
  bool screenshotWindow(HWND window, const std::wstring& pngPath);

  // The simulated player (player.cpp), off unless turned on here. On, the
  // player plays as a real one does: a play request that replaces the
  // playlist starts its first entry (folders stand for the media files in
  // them), play (40045) starts the entry that code 121 chose (past the end,
  // the first entry of the last request), stop (40047) stops, and the
  // playing time moves on with advance(), going to the next entry at a
  // song's end and stopping after the last. Each start is announced to the
  // plugin as playItem() does; a start asked for by a play request comes a
  // moment later (posted), once the request has returned. A bar along the
  // bottom of the library window, and the player window's caption, show
  // what plays. With `clock`, a timer advances the time as it passes (the
  // demo); without, only advance() moves it (tests). Off, the model changes
  // only as tests set it and as the codes above say.
  void simulatePlayer(bool on, bool clock = false);
  bool playerSimulated() const;
  // Moves the playing time on (only while playing, at most one song change).
  void advance(int milliseconds);
  // The player's own open of a file: the playlist becomes that file (a
  // folder: its media files), and its first entry starts. False when the
  // player is not simulated or there is nothing to play.
  bool playFile(const std::wstring& path);
  // Pauses a playing player (status 3) or resumes a paused one, as a click
  // on the bar does.
  void togglePause();
  // What the bar shows, e.g. "Playing   1:35 / 5:09   Artist - Song   (1 of 3)".
  std::wstring nowPlayingText() const;

  struct Impl;
 private:
  Impl* impl_;
};

}  // namespace devhost
