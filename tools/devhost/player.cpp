// The simulated player: see player.h.
#include "devhost/player.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <vector>

#include "devhost/devhost.h"
#include "devhost/text.h"

namespace devhost {
namespace {

constexpr wchar_t kBarClass[] = L"KestruneNowPlaying";
constexpr int kBarHeight = 22;
// The period only sets how often the bar moves. onClockTimer measures the time that passed, so a
// late or skipped tick does not slow the song.
constexpr UINT kClockMs = 200;
// What the player takes for the length of a file it knows nothing of.
constexpr int kUnknownLengthMs = 180 * 1000;
// A play request of folders adds no more files than this, found no deeper.
constexpr std::size_t kMaxFolderFiles = 4096;
constexpr int kMaxFolderDepth = 8;

std::wstring nameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Only the text from the last dot on counts, and it is compared after foldedPath, so the entries
// of the table must be in that folded form. A name without a dot is not media.
bool isMediaFile(const std::wstring& name) {
  static const wchar_t* const kExtensions[] = {L".mp3", L".ogg", L".flac", L".m4a", L".wma", L".wav",
                                               L".aac", L".ape", L".opus", L".mp4", L".avi", L".mkv",
                                               L".mov", L".wmv", L".mpg", L".flv"};
  const std::size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  const std::wstring ext = foldedPath(name.substr(dot));
  return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const wchar_t* e) { return ext == e; });
}

// The media files below `folder` (no trailing separator), each folder's
// files before its subfolders, both in name order, as a player adds a
// folder dropped on its playlist.
void addFolderFiles(const std::wstring& folder, int depth, std::vector<Model::PlaylistItem>& out) {
  // The requested folder is depth 0, so a folder at depth 8 is still read and one at depth 9 is
  // not. The count is that of `out`, which all folders of one request share.
  if (depth > kMaxFolderDepth || out.size() >= kMaxFolderFiles) return;
  std::vector<std::wstring> files, folders;
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    // Following these two would walk the same folder and its parent again at each level down to
    // the depth limit.
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      folders.push_back(name);
    else if (isMediaFile(name))
      files.push_back(name);
  } while (FindNextFileW(find, &found));
  // The search is closed before the recursion below, so only one search handle is open at a time
  // however deep the tree is.
  FindClose(find);
  const auto byName = [](const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; };
  std::sort(files.begin(), files.end(), byName);
  std::sort(folders.begin(), folders.end(), byName);
  for (const std::wstring& f : files) {
    if (out.size() >= kMaxFolderFiles) return;
    // The empty title and zero length mean "not known": start() then builds a title, and
    // lengthMsOf() looks in the tags.
    out.push_back(Model::PlaylistItem{folder + L"\\" + f, {}, 0});
  }
  for (const std::wstring& f : folders) addFolderFiles(folder + L"\\" + f, depth + 1, out);
}

// A path that does not exist counts as no folder, so onPlayRequest keeps it as an ordinary entry.
bool isFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// m:ss, or h:mm:ss from an hour on.
std::wstring clockText(int ms) {
  // Negative times show as 0:00 and part seconds are dropped: 3725000 ms is 3725 s, shown as
  // 1:02:05.
  const int total = std::max(0, ms) / 1000;
  wchar_t text[32];
  if (total >= 3600)
    std::swprintf(text, 32, L"%d:%02d:%02d", total / 3600, total / 60 % 60, total % 60);
  else
    std::swprintf(text, 32, L"%d:%02d", total / 60, total % 60);
  return text;
}

LRESULT CALLBACK barProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_NCCREATE has stored the pointer, and again once the player's destructor has
  // cleared it, hence the checks below.
  auto* player = reinterpret_cast<SimulatedPlayer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
      // DefWindowProcW has to see this message too: its result lets the creation of the window go
      // on.
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      RECT rc{};
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_TOP);
      if (player != nullptr) {
        HFONT font = skinFont(kSkinFontPixels + 2);
        const HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        RECT text = rc;
        text.left += 8;
        const std::wstring line = player->text();
        DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // A font must not be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(dc, old);
        DeleteObject(font);
      }
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_LBUTTONUP:
      // A click on the bar pauses or resumes, as the player's own button would.
      if (player != nullptr) player->togglePause();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void registerBarClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = barProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kBarClass;
  RegisterClassExW(&wc);  // once per process; later calls fail harmlessly
}

}  // namespace

// The bar starts with no width and gets its place from placeBar(). The clock's timer belongs to
// the player window, not to the bar, so time also runs without a library window.
SimulatedPlayer::SimulatedPlayer(Host& host, bool clock) : host_(host), clock_(clock) {
  if (host_.library() != nullptr) {
    registerBarClass();
    bar_ = CreateWindowExW(0, kBarClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, kBarHeight, host_.library(), nullptr,
                           GetModuleHandleW(nullptr), this);
  }
  if (clock_ && host_.player() != nullptr) {
    lastTick_ = GetTickCount64();
    SetTimer(host_.player(), kClockTimer, kClockMs, nullptr);
  }
}

SimulatedPlayer::~SimulatedPlayer() {
  if (clock_ && host_.player() != nullptr) KillTimer(host_.player(), kClockTimer);
  if (bar_ != nullptr && IsWindow(bar_)) {
    // Cleared first, so that messages sent while the window is being destroyed find no player to
    // call.
    SetWindowLongPtrW(bar_, GWLP_USERDATA, 0);
    DestroyWindow(bar_);
  }
}

// Rebuilds the playlist from `firstAdded` on and leaves the entries before it alone. With five
// entries and firstAdded 3, where entry 3 is a folder of ten songs and entry 4 a file, the list
// ends up with 3 + 11 = 14 entries. A folder without media simply disappears.
void SimulatedPlayer::onPlayRequest(bool replaced, std::size_t firstAdded) {
  Model& m = host_.model();
  // Without this limit the resize below would lengthen the list with blank entries.
  if (firstAdded > m.playlist.size()) firstAdded = m.playlist.size();
  // A folder in the request stands for the media files in it.
  std::vector<Model::PlaylistItem> added;
  for (std::size_t i = firstAdded; i < m.playlist.size(); ++i) {
    if (isFolder(m.playlist[i].path)) {
      // Trailing separators come off because addFolderFiles puts its own before each name.
      std::wstring folder = m.playlist[i].path;
      while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
      addFolderFiles(folder, 0, added);
    } else {
      added.push_back(m.playlist[i]);
    }
  }
  m.playlist.resize(firstAdded);
  m.playlist.insert(m.playlist.end(), added.begin(), added.end());
  // This equals the playlist's size when the request added nothing, which is why onCommand checks
  // it before starting there.
  lastAddedAt_ = firstAdded;
  // The player starts a new playlist a moment later, once the request that
  // made it has returned to the plugin (more rows may be on their way).
  if (replaced && !m.playlist.empty()) postStart(0);
  refresh();
}

void SimulatedPlayer::onCommand(int id) {
  Model& m = host_.model();
  if (id == kestrune::player_command::kPlay) {
    // The entry code 121 chose; past the end, the first entry of the last
    // request (what "enqueue and play" asks for).
    const auto chosen = static_cast<std::size_t>(std::max(0, m.playlistPosition));
    if (chosen < m.playlist.size())
      start(chosen);
    else if (lastAddedAt_ < m.playlist.size())
      start(lastAddedAt_);
  } else if (id == kestrune::player_command::kStop) {
    // Makes a start that is still in the message queue stale, so it cannot undo the stop.
    ++generation_;
    m.playingStatus = 0;
    m.position = 0;
    refresh();
  }
}

// Runs a start posted by postStart() unless something newer has happened. If the post carried
// generation 7 and a stop then raised the count to 8, the message is dropped.
void SimulatedPlayer::onStartPosted(WPARAM index, LPARAM generation) {
  if (generation != generation_) return;
  start(static_cast<std::size_t>(index));
}

// Runs while paused or stopped as well: advance() ignores the time then, but lastTick_ stays
// current. A gap counts for at most a minute, so a long stall cannot skip far ahead and the value
// fits an int.
void SimulatedPlayer::onClockTimer() {
  const ULONGLONG now = GetTickCount64();
  const ULONGLONG passed = now - lastTick_;
  lastTick_ = now;
  advance(static_cast<int>(std::min<ULONGLONG>(passed, 60 * 1000)));
}

void SimulatedPlayer::advance(int milliseconds) {
  Model& m = host_.model();
  if (m.playingStatus != 1 || milliseconds <= 0) return;
  // Stops at INT_MAX instead of overflowing.
  m.position = m.position > INT_MAX - milliseconds ? INT_MAX : m.position + milliseconds;
  if (lengthMs_ > 0 && m.position >= lengthMs_) {
    // The song has ended: the next entry, or silence after the last.
    const std::size_t next = static_cast<std::size_t>(std::max(0, m.playlistPosition)) + 1;
    if (next < m.playlist.size()) {
      start(next);
      return;
    }
    ++generation_;
    m.playingStatus = 0;
    m.position = 0;
  }
  refresh();
}

// Replaces the whole playlist and starts at once. It passes false for `replaced` so that
// onPlayRequest does not also post a delayed start. A folder without media files gives false, with
// the playlist already emptied.
bool SimulatedPlayer::playFile(const std::wstring& path) {
  Model& m = host_.model();
  m.playlist.clear();
  m.playlist.push_back(Model::PlaylistItem{path, {}, 0});
  onPlayRequest(false, 0);
  if (m.playlist.empty()) return false;
  start(0);
  return true;
}

// Status 1 is playing and 3 is paused; a stopped player is left as it is. Resetting lastTick_
// keeps the paused part of a clock interval from being counted as played after a resume.
void SimulatedPlayer::togglePause() {
  Model& m = host_.model();
  if (m.playingStatus == 1)
    m.playingStatus = 3;
  else if (m.playingStatus == 3)
    m.playingStatus = 1;
  lastTick_ = GetTickCount64();
  refresh();
}

// Gives, for example, "Playing   1:05 / 3:00   Title   (2 of 5)". The stop paths here leave
// playingPath set, so the last title stays visible behind "Stopped", without times or place.
std::wstring SimulatedPlayer::text() const {
  const Model& m = host_.model();
  if (m.playingPath.empty()) return L"Stopped";
  std::wstring line = m.playingStatus == 1 ? L"Playing   " : m.playingStatus == 0 ? L"Stopped   " : L"Paused   ";
  if (m.playingStatus != 0) line += clockText(m.position) + L" / " + clockText(lengthMs_) + L"   ";
  line += m.playingTitle;
  if (m.playingStatus != 0 && !m.playlist.empty())
    line += L"   (" + std::to_wstring(m.playlistPosition + 1) + L" of " + std::to_wstring(m.playlist.size()) + L")";
  return line;
}

int SimulatedPlayer::barHeight() const { return bar_ != nullptr ? kBarHeight : 0; }

// `bottom` is the edge below the bar, in the library window's client coordinates: 600 puts the
// bar's top at 578.
void SimulatedPlayer::placeBar(int width, int bottom) {
  if (bar_ != nullptr) MoveWindow(bar_, 0, bottom - kBarHeight, width, kBarHeight, TRUE);
}

void SimulatedPlayer::refresh() {
  if (bar_ != nullptr) InvalidateRect(bar_, nullptr, TRUE);
  if (host_.player() != nullptr) {
    const std::wstring caption = L"Player - " + text();
    wchar_t now[512] = {};
    GetWindowTextW(host_.player(), now, 512);
    // The clock calls this several times a second while the text changes about once a second, so
    // an unchanged caption is not set again.
    if (caption != now) SetWindowTextW(host_.player(), caption.c_str());
  }
}

// Every way of playing an entry ends here, and an index past the end does nothing. The new
// generation cancels a start still waiting in the queue. Length, position and tick are set before
// playItem because a seek made during that call must not be overwritten afterwards.
void SimulatedPlayer::start(std::size_t index) {
  Model& m = host_.model();
  if (index >= m.playlist.size()) return;
  ++generation_;
  Model::PlaylistItem& item = m.playlist[index];
  if (item.title.empty()) {
    // The player's formatted title: "Artist - Title" from the tags, or the
    // file's name without its extension.
    const auto tag = m.tags.find(foldedPath(item.path));
    if (tag != m.tags.end() && !tag->second.title.empty()) {
      item.title = tag->second.artist.empty() ? tag->second.title : tag->second.artist + L" - " + tag->second.title;
    } else {
      item.title = nameOf(item.path);
      const std::size_t dot = item.title.rfind(L'.');
      // A leading dot is kept, so a file named ".mp3" does not end up with an empty title.
      if (dot != std::wstring::npos && dot > 0) item.title.resize(dot);
    }
  }
  lengthMs_ = lengthMsOf(index);
  m.position = 0;
  lastTick_ = GetTickCount64();
  // The title request and the track start, as a player sends them; the
  // plugin's hook may seek (a position's entry) before this returns.
  host_.playItem(index);
  refresh();
}

void SimulatedPlayer::postStart(std::size_t index) {
  // Raised before posting, so the message carries the newest number and any start posted earlier
  // is ignored.
  ++generation_;
  if (host_.player() != nullptr) PostMessageW(host_.player(), kStartEntryMessage, index, generation_);
}

// The entry's own length comes before the one in the tags. Both are in seconds and are capped at
// INT_MAX / 1000, that is 2147483, so the conversion to milliseconds cannot overflow.
int SimulatedPlayer::lengthMsOf(std::size_t index) const {
  const Model& m = host_.model();
  if (index >= m.playlist.size()) return 0;
  const Model::PlaylistItem& item = m.playlist[index];
  if (item.length > 0) return std::min(item.length, INT_MAX / 1000) * 1000;
  const auto tag = m.tags.find(foldedPath(item.path));
  if (tag != m.tags.end() && tag->second.length > 0) return std::min(tag->second.length, INT_MAX / 1000) * 1000;
  return kUnknownLengthMs;
}

}  // namespace devhost
