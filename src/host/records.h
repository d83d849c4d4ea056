// The records that cross the boundary between the plugin and its host: the
// plugin record returned by the export, the companion's statistics record and
// interface, and the record layouts of the library and player codes. They are
// fixed by a 32-bit ABI, so their sizes and offsets are checked below. The
// header is plain C++ (no Windows headers) so that the stand-in host, the
// companion and the core can share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrune {

#if defined(_WIN32)
#define KESTRUNE_CDECL __cdecl
#else
#define KESTRUNE_CDECL
#endif

using HostHandle = void*;  // HWND / HINSTANCE, opaque here

struct PluginRecord {
  std::int32_t version;
  const char* description;
  int(KESTRUNE_CDECL* init)();
  void(KESTRUNE_CDECL* quit)();
  std::intptr_t(KESTRUNE_CDECL* messageProc)(std::intptr_t type, std::intptr_t param1,
                                              std::intptr_t param2, std::intptr_t param3);
  HostHandle playerWindow;
  HostHandle libraryWindow;
  HostHandle instance;
};

constexpr std::int32_t kPluginRecordVersion = 0x15;
constexpr const char* kPluginDescription = "Kestrune 1.16";

// A FILETIME as two 32-bit halves, so that the record packs to 28 bytes.
struct FileTime32 {
  std::uint32_t low;
  std::uint32_t high;
};

struct PlayStats {
  std::int32_t playCount;
  std::int32_t rating;
  std::int32_t playLength;
  FileTime32 lastPlayed;
  FileTime32 firstPlayed;
};

struct CompanionApi {
  std::uint8_t(KESTRUNE_CDECL* queryStats)(const char16_t* path, PlayStats* stats);
  void(KESTRUNE_CDECL* fileChanged)(const char16_t* source, const char16_t* destination,
                                    std::int32_t code);
};
using ReturnPollixFn = CompanionApi*(KESTRUNE_CDECL*)();

// Library code 0x101: add a tree node, older form.
struct AddNodeRecordA {
  std::intptr_t parentId;
  const char* title;
  std::int32_t hasChildren;
  std::intptr_t nodeId;  // written by the host
};

// Library code 0x133: add a tree node with a UTF-16 title and an image.
struct AddNodeRecordW {
  std::int32_t size;  // 28
  std::intptr_t nodeId;  // written by the host
  std::intptr_t parentId;
  const char16_t* title;
  std::int32_t titleLength;
  std::int32_t reserved;  // 0
  std::int32_t image;
};

// Library code 0x140: register a tree image from a bitmap resource.
struct TreeImageRecord {
  HostHandle instance;
  std::int32_t resourceId;
  std::int32_t index;  // -1
  std::int32_t flags;  // 1
  std::int32_t reserved1;
  std::int32_t reserved2;
};

// Library codes 0x300 (while dragging and at the release) and 0x301 (after
// a release outside the view): where browser rows are dragged to.
struct DragRecord {
  std::int32_t kind;     // 6
  const void* data;      // while moving: pane 0's visible list; at the release: none
  std::int32_t flag;     // while moving: 1; at the release: 0, the library raises it to take the drop
  std::int32_t x;        // the pointer on the screen
  std::int32_t y;
  std::int32_t dropped;  // 1 at the release
  std::int32_t reserved;
};

// Library code 0x400: hand the library the item-cache callback.
struct ItemCacheRecord {
  const char* name;  // "ItemCacheEx"
  std::intptr_t param;
  std::intptr_t(KESTRUNE_CDECL* callback)(std::intptr_t, std::intptr_t, std::intptr_t, std::intptr_t);
};

// Player code 3026: one metadata item of a file as text.
struct MetadataRecord {
  const char16_t* file;
  const char16_t* key;  // "type", "track", "year", "bitrate", "album", "genre"
  char16_t* answer;
  std::int32_t size;  // characters of the answer buffer
};

// Library code 0x504: {list, 1} after a list went to the skin with 0x500.
struct SkinListRecord {
  HostHandle list;
  std::int32_t flag;
};
// Library code 0x505: the sort mark of a list's column (1 ascending).
struct SortMarkRecord {
  HostHandle list;
  std::int32_t column;
  std::int32_t ascending;
};

// Player message 851: the player asks for a file's title; the title buffer
// holds 260 characters.
struct TitleRequestRecord {
  const char16_t* file;
  char16_t* title;
};
constexpr std::size_t kTitleRequestRoom = 260;

// Player code 1291: play length and formatted title of a file.
struct LengthTitleRecord {
  const char16_t* file;
  std::int32_t reserved;  // 0
  std::int32_t length;    // seconds, written by the player
  char16_t* title;
  std::int32_t size;  // characters of the title buffer
};

// Player code 1293: show a file's information dialog.
struct FileInfoRecord {
  HostHandle player;
  const char16_t* path;
};

// Library code 0x302: play or enqueue a path list or an item list.
namespace play_payload {
constexpr std::int32_t kItemList = 6;
constexpr std::int32_t kPathList = 7;
}  // namespace play_payload

struct PlayRequestRecord {
  std::int32_t kind;    // play_payload
  const void* payload;  // kind 7: a one-path list (path and two NULs); kind 6: a PlayItemList
  std::int32_t enqueue; // 0 replace the playlist and play, 1 add to it
};

// A playlist item: 32 words, all zero but the path, title and length.
struct PlayItemRecord {
  const char16_t* path;         // word 0
  const char16_t* title;        // word 1
  std::int32_t reserved1[12];   // words 2-13
  std::int32_t lengthSeconds;   // word 14
  std::int32_t reserved2[17];   // words 15-31
};

struct PlayItemList {
  PlayItemRecord* items;
  std::int32_t count;
  std::int32_t allocated;  // item records the array has room for
};

// Player message 851: the player asks for a file's title; the title buffer
// holds 260 characters (declared above). Library code 0x8800 to a view:
// {kind, data, result}; the view answers kind 6.
struct HostViewRecord {
  std::int32_t kind;
  std::int32_t data;
  std::int32_t result;
};
constexpr unsigned kHostViewMessage = 0x8800;
constexpr std::intptr_t kHostViewCode = 0x100;

// One row of a layout table that a view hands the host's layout functions:
// the host reads the id and the anchors and keeps the control's edges in the
// four values, which start at zero. A plain array of these 24-byte rows.
struct LayoutRow {
  std::int32_t id;
  std::int32_t anchors;
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// Host message numbers and the codes used so far.
constexpr unsigned kPlayerMessage = 0x400;   // WM_USER, code in lparam
constexpr unsigned kLibraryMessage = 0x1400; // code in lparam

namespace player {
constexpr int kVersion = 0;
constexpr int kPlayingStatus = 104;
constexpr int kPosition = 105;
constexpr int kSeek = 106;
constexpr int kSetPlaylistPos = 121;
constexpr int kPlaylistLength = 124;
constexpr int kPluginFolder = 336;
constexpr int kNewPlayingPath = 1245;  // wparam: the playing song's new path (UTF-16)
constexpr int kLengthTitle = 1291;
constexpr int kFileInfo = 1293;
constexpr int kMetadata = 3026;
constexpr int kTrackStarted = 13003;  // announcement seen by the hook
constexpr int kTitleRequest = 851;
constexpr int kPlayingPath = 3031;
constexpr int kPlayingTitle = 3034;
}  // namespace player

namespace library {
constexpr int kAddNodeA = 0x101;
constexpr int kRemoveNode = 0x103;
constexpr int kSelectNode = 0x105;
constexpr int kAddNodeW = 0x133;
constexpr int kAddTreeImage = 0x140;
constexpr int kDragOver = 0x300;
constexpr int kDragDropped = 0x301;
constexpr int kPlayRequest = 0x302;
constexpr int kItemCache = 0x400;
constexpr int kService = 0x600;
constexpr int kSkinList = 0x500;
constexpr int kSkinListColumns = 0x504;
constexpr int kSortMark = 0x505;
}  // namespace library

// Commands to the player window (WM_COMMAND, id in wparam).
namespace player_command {
constexpr int kPlay = 40045;
constexpr int kStop = 40047;
}  // namespace player_command

// Message types of the plugin's message callback.
namespace plugin_msg {
constexpr int kFirstNodeMessage = 0x100;
constexpr int kCreateView = 0x100;
constexpr int kNodeClick = 0x101;
constexpr int kDropQuery = 0x102;
constexpr int kNodeToolTip = 0x103;
constexpr int kHitTest = 0x104;
constexpr int kLastNodeMessage = 0x1FF;
constexpr int kItemCacheRequest = 0x300;
constexpr int kConfigure = 0x400;
}  // namespace plugin_msg

#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(PluginRecord) == 32);
static_assert(offsetof(PluginRecord, playerWindow) == 20);
static_assert(offsetof(PluginRecord, instance) == 28);
static_assert(sizeof(AddNodeRecordA) == 16);
static_assert(sizeof(AddNodeRecordW) == 28);
static_assert(offsetof(AddNodeRecordW, image) == 24);
static_assert(sizeof(TreeImageRecord) == 24);
static_assert(sizeof(ItemCacheRecord) == 12);
static_assert(sizeof(CompanionApi) == 8);
static_assert(sizeof(MetadataRecord) == 16);
static_assert(sizeof(LengthTitleRecord) == 20);
static_assert(offsetof(LengthTitleRecord, length) == 8);
static_assert(sizeof(PlayRequestRecord) == 12);
static_assert(offsetof(PlayRequestRecord, enqueue) == 8);
static_assert(sizeof(PlayItemList) == 12);
static_assert(offsetof(PlayItemList, allocated) == 8);
static_assert(sizeof(PlayItemRecord) == 128);
static_assert(sizeof(FileInfoRecord) == 8);
static_assert(sizeof(DragRecord) == 28);
static_assert(offsetof(DragRecord, flag) == 8);
static_assert(offsetof(DragRecord, dropped) == 20);
static_assert(offsetof(PlayItemRecord, title) == 4);
static_assert(offsetof(PlayItemRecord, lengthSeconds) == 56);
#endif
static_assert(sizeof(PlayStats) == 28);
static_assert(sizeof(HostViewRecord) == 12);
static_assert(sizeof(LayoutRow) == 24);
static_assert(offsetof(LayoutRow, anchors) == 4);
static_assert(offsetof(LayoutRow, left) == 8);
static_assert(offsetof(LayoutRow, bottom) == 20);
static_assert(offsetof(PlayStats, lastPlayed) == 12);
static_assert(offsetof(PlayStats, firstPlayed) == 20);

}  // namespace kestrune
