/*
 * Checks folders and looks up names on a thread of its own, then hands the answer back by a posted
 * message. startFolderLook packs the look with a copy of the current calls into a job, and
 * lookMain works on that job alone, so the two threads share no look. The candidates are tried in
 * order through realFolder until one is there; the song and the subfolder names are then sought in
 * that folder. The same FolderLook is posted back with its answer filled in, except for
 * Properties, which ends without a post.
 */
#include "browser/folder_look_win.h"

#include "base/limits.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "browser/typed_path.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

bool systemFindNames(const std::u16string& pattern, bool foldersOnly, std::vector<std::u16string>& names,
                     std::size_t limit) {
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileExW(asW(pattern), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                 FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const std::u16string_view name = asU16(data.cFileName);
    // In a do-while, continue goes to the condition, so a skipped item still moves the search on.
    if (name == u"." || name == u".." || (foldersOnly && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) continue;
    names.emplace_back(name);
  } while (names.size() < limit && FindNextFileW(find, &data));
  FindClose(find);
  return true;
}

void systemShowProperties(const std::u16string& path) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOASYNC: the sheet is up before the call returns, and this thread
  // lives on while it shows.
  info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"properties";
  info.lpFile = asW(path);
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  // Only a successful CoInitializeEx, S_FALSE included, is paired with CoUninitialize.
  if (SUCCEEDED(com)) CoUninitialize();
}

// The one name a path finds, as its folder lists it; empty when it finds
// none, or more than one.
std::u16string nameAt(const BrowserCalls& calls, const std::u16string& path, bool folder) {
  // Two names are enough to tell a single match from several, as a wildcard in the path may give.
  std::vector<std::u16string> names;
  if (!calls.findNames(path, folder, names, 2) || names.size() != 1) return {};
  return std::move(names.front());
}

struct LookJob {
  HWND view;
  UINT message;
  BrowserCalls calls;  // as they were when the look started
  std::unique_ptr<FolderLook> look;
};

void lookMain(LookJob& job) {
  FolderLook& look = *job.look;
  if (look.purpose == LookFor::Properties) {
    if (!look.candidates.empty()) job.calls.showProperties(look.candidates.front());
    return;
  }
  const bool asSpelled = look.purpose == LookFor::Back || look.purpose == LookFor::Forward;
  for (const std::u16string& candidate : look.candidates) {
    if (std::optional<std::u16string> real = realFolder(job.calls, candidate, asSpelled)) {
      look.found = true;
      look.folder = std::move(*real);
      break;
    }
    // With three candidates and only the third there, gone ends at 2; with none there, at 3.
    ++look.gone;
  }
  if (!look.song.empty()) {
    const std::u16string name = look.found ? nameAt(job.calls, look.folder + look.song, false) : std::u16string();
    look.song = name.empty() || look.folder.size() + name.size() > kMaxPath ? std::u16string() : look.folder + name;
  }
  if (look.found && look.purpose == LookFor::Names)
    (void)job.calls.findNames(look.folder + u"*", true, look.names, kMaxFolderNames);
  (void)postOwned(job.view, job.message, static_cast<WPARAM>(look.pane), std::move(job.look));
}

}  // namespace

ListedCalls<BrowserCalls> browserCalls{BrowserCalls{&systemFindNames, &systemShowProperties}};

std::optional<std::u16string> realFolder(const BrowserCalls& calls, const std::u16string& folder, bool asSpelled) {
  // As spelled, the walk below is skipped and one existence check decides, as for a bare root.
  std::size_t at = asSpelled ? folder.size() : folderRootLength(folder);
  std::u16string real = folder.substr(0, at);
  if (at >= folder.size() && !folderExists(real)) return std::nullopt;
  // With the root "C:\", "C:\music\rock\" probes "C:\music", takes the disk's "Music", then probes
  // "C:\Music\rock". Each name must end in a backslash, or the result is nothing.
  while (at < folder.size()) {
    const std::size_t end = folder.find(u'\\', at);
    if (end == std::u16string::npos) return std::nullopt;
    std::u16string probe = real;
    probe.append(folder, at, end - at);
    const std::u16string name = nameAt(calls, probe, true);
    if (name.empty()) return std::nullopt;
    real += name;
    real.push_back(u'\\');
    at = end + 1;
  }
  // Checked on the result, since a short name's long form can lengthen the path.
  if (real.size() > kMaxPath) return std::nullopt;
  return real;
}

std::unique_ptr<FolderLook> newLook(LookFor purpose, int pane, std::u16string candidate) {
  auto look = std::make_unique<FolderLook>();
  look->purpose = purpose;
  look->pane = pane;
  look->candidates.push_back(std::move(candidate));
  return look;
}

bool startFolderLook(HWND view, UINT message, std::unique_ptr<FolderLook> look) {
  auto job = std::make_unique<LookJob>(LookJob{view, message, browserCalls, std::move(look)});
  return static_cast<bool>(startPinnedThread(&lookMain, std::move(job)));
}

}  // namespace kestrune
