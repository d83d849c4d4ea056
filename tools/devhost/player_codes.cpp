// The stand-in host's player: its answers to the player codes (message
// 0x400) from the model, its commands (play, stop), and a playlist item
// played as a player plays it.
#include <windows.h>

#include <algorithm>

#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {

const char* Host::Impl::pluginFolderText() {
  const std::string folder =
      settings.pluginFolder.empty() ? toAnsi(exeFolder() + L"\\Plugins") : settings.pluginFolder;
  // Only rewrite on change, so that pointers handed out earlier stay good.
  if (folder != pluginFolder) pluginFolder = folder;
  return pluginFolder.c_str();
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
      const std::wstring path = boundedWide(reinterpret_cast<const char16_t*>(wparam));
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

}  // namespace devhost
