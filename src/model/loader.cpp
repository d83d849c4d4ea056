#include "model/loader.h"

#include "base/ascii.h"
#include "base/mutex.h"
#include "persist/ini.h"
#include "positions/positions.h"

namespace kestrune {

bool isMediaKind(EntryKind kind) {
  return kind == EntryKind::Song || kind == EntryKind::Video || kind == EntryKind::CdTrack;
}

bool isDriveRoot(std::u16string_view folder) {
  // Counts on the folder ending in its backslash: "C:\" has its last one at index 2, "C:\Music\"
  // at 8. An empty folder gives npos, hence false.
  const std::size_t last = folder.rfind(u'\\');
  return last == 2;
}

EagerQueries eagerQueries(const Options& o, EntryKind kind) {
  EagerQueries q;
  const bool songOrVideo = kind == EntryKind::Song || kind == EntryKind::Video;
  // Rows sorted by length are shown before their lengths are known (a
  // length is a question to the player per file): the completion pass asks
  // them, and the rows take their order when it ends.
  q.lengthAndTitle = (sortsBy(o, ColumnId::Name) && o.showSongTitles && songOrVideo) || kind == EntryKind::CdTrack;
  // A CD track takes its title as its name even with song titles switched off.
  q.titleNamesEntry = q.lengthAndTitle && (kind == EntryKind::CdTrack || o.showSongTitles);
  const bool media = isMediaKind(kind);
  q.track = sortsBy(o, ColumnId::Track) && media;
  q.stats = sortsBy(o, ColumnId::Rating) && media;
  q.year = sortsBy(o, ColumnId::Year) && media;
  return q;
}

CompletionQueries completionQueries(const Options& o, EntryKind kind, std::int32_t lengthSeconds,
                                    bool companionPresent) {
  CompletionQueries q;
  // Sorted by length, every file is asked for its length, whatever its kind.
  if (sortsBy(o, ColumnId::Length) && kind != EntryKind::Folder && kind != EntryKind::Parent &&
      kind != EntryKind::CdTrack && lengthSeconds == 0) {
    // Set before the media check below, so that a file of another kind returns with just this
    // question.
    q.lengthAndTitle = true;
    q.titleNamesEntry = o.showSongTitles != 0;
  }
  if (!isMediaKind(kind)) return q;
  const bool songOrVideo = kind == EntryKind::Song || kind == EntryKind::Video;
  if (!sortsBy(o, ColumnId::Length)) {
    // Sorted by name with titles shown, the enumeration pass has already asked this. A length of 0
    // counts as not yet known.
    q.lengthAndTitle = (o.showLength || o.showSongTitles) && !(o.showSongTitles && sortsBy(o, ColumnId::Name)) &&
                       songOrVideo && lengthSeconds == 0;
    q.titleNamesEntry = q.lengthAndTitle && o.showSongTitles;
  }
  q.track = !sortsBy(o, ColumnId::Track) && o.showTrackNumber;
  q.year = !sortsBy(o, ColumnId::Year) && o.showYear;
  q.bitrate = o.showBitrate;
  q.album = o.showAlbum;
  q.genre = o.showGenre;
  q.stats = !sortsBy(o, ColumnId::Rating) && companionPresent &&
            statisticsColumnsShown(o);
  return q;
}

bool statisticsColumnsShown(const Options& o) { return o.showFirstPlayed || o.showLastPlayed || o.showPlayCount || o.showPlayLength; }

bool passesFileFilter(const Options& o, EntryKind kind) { return passesFileFilter(o.audioOnly, o.videoOnly, kind); }

bool passesFileFilter(bool audioOnly, bool videoOnly, EntryKind kind) {
  if (kind == EntryKind::Folder) return true;
  if (audioOnly) return kind == EntryKind::Song || kind == EntryKind::CdTrack || (videoOnly && kind == EntryKind::Video);
  if (videoOnly) return kind == EntryKind::Video;
  return true;
}

bool readNumber(std::u16string_view answer, std::int32_t& value) {
  // The value stays untouched here, so a caller's preset such as -1 survives an empty answer.
  if (answer.empty()) return false;
  value = parseInteger(answer);
  return true;
}

std::u16string withoutExtension(std::u16string_view name) {
  // Only the last dot counts: "live.2004.mp3" becomes "live.2004", and ".mp3" becomes empty.
  const std::size_t dot = name.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

std::vector<FileEntry*> positionRows(EntryStore& store, FileEntry& song, std::u16string_view parts,
                                     std::u16string_view songTitle, std::int32_t positionIcon) {
  std::vector<FileEntry*> rows;
  const std::vector<SongPosition> positions = readParts(parts);
  if (positions.empty()) return rows;
  rows.reserve(positions.size());
  const EntryText title = store.keep(songTitle);  // one copy that every row shows
  for (const SongPosition& p : positions) {
    FileEntry& row = store.make();
    rows.push_back(&row);
    row.kind = EntryKind::Song;
    row.displayName = store.keep(positionRowText(p.seconds, p.name));
    row.path.share(song.path);
    row.sortName.share(song.sortName);
    row.songTitle.share(title);
    row.positionSeconds = p.seconds;
    // Each row points back at its song, so the song must stay in place as long as its rows do.
    row.song = &song;
    row.icon = row.normalIcon = positionIcon;
    row.bitrate = row.track = row.year = 0;
  }
  return rows;
}

FileEntry& parentEntry(EntryStore& store, std::int32_t icon) {
  FileEntry& e = store.make();
  e.kind = EntryKind::Parent;
  // A view is enough because the literal lives as long as the program.
  e.path = EntryText::viewOf(u"..");
  e.displayName.share(e.path);
  e.sortName.share(e.path);
  e.icon = e.normalIcon = icon;
  return e;
}

std::u16string_view iconCacheKey(std::u16string_view path, bool isFolder) {
  if (isFolder) return {};
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  const std::u16string_view ext = path.substr(dot);
  // Programs, icons, cursors and shortcuts each show a picture of their own.
  for (const std::u16string_view own : {u".exe", u".ico", u".lnk", u".cur", u".ani"})
    if (equalsFolded(ext, own)) return {};
  // The result points into the caller's path and is valid only as long as that text is.
  return ext;
}

std::int32_t IconCache::iconFor(std::u16string_view path, bool isFolder, const AskShell& askShell) {
  const std::u16string_view ext = iconCacheKey(path, isFolder);
  if (ext.empty()) {
    if (!isFolder && path.rfind(u'.') == std::u16string_view::npos) return 0;
    return askShell(path);
  }
  {
    MutexHold hold(lock_);
    // Every answer is kept, 0 included: an extension the shell knows no icon
    // for would otherwise cost a shell call for every file that has it.
    if (const auto* cached = byExtension_.find(ext)) return cached->value;
  }
  const std::int32_t icon = askShell(path);
  MutexHold hold(lock_);
  byExtension_.set(ext, icon);
  return icon;
}

bool IconCache::cached(std::u16string_view path, std::int32_t& icon) {
  const std::u16string_view ext = iconCacheKey(path, false);
  if (ext.empty()) return false;
  MutexHold hold(lock_);
  const auto* known = byExtension_.find(ext);
  if (known) icon = known->value;
  return known != nullptr;
}

void IconCache::clear() {
  MutexHold hold(lock_);
  byExtension_.clear();
}

}  // namespace kestrune
