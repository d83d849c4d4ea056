/*
 * Turns a folder tree into an ordered run of songs and words the status text for it. walkSongs
 * checks the start path and hands it to Walk::folder, which lists one folder through the source,
 * drops names that do not qualify, sorts the rest and goes down into subfolders before it offers
 * the files. The recursion levels share one set of counts. A false from one level ends those above
 * it too, while an unreadable folder is counted and passed over.
 */
#include "model/folder_walk.h"

#include <cstdlib>

#include "base/limits.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "base/utf8.h"
#include "model/loader.h"
#include "model/sorting.h"
#include "model/status.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// A plain path drops a name's last dot or blank and reaches its sibling.
bool reachable(std::u16string_view name) { return !name.empty() && name.back() != u'.' && name.back() != u' '; }

// The C library's sort of the items' addresses: folders first, then the
// lists' name order, exact names breaking ties.
int compareItems(const void* left, const void* right) {
  const WalkItem& a = **static_cast<const WalkItem* const*>(left);
  const WalkItem& b = **static_cast<const WalkItem* const*>(right);
  if (a.folder != b.folder) return a.folder ? -1 : 1;
  const int c = nameCompare(a.name, b.name);
  return c != 0 ? c : a.name.compare(b.name);
}

struct Walk {
  WalkFilter filter;
  WalkSource& source;
  WalkCounts counts;

  // False once the walk is to stop.
  bool folder(const std::u16string& path) {
    if (source.stopping()) return stop();
    std::vector<WalkItem> items;
    if (!source.list(path, items)) {
      ++counts.unreadable;
      return true;
    }
    // The sort moves addresses, not strings, so `items` must stay unchanged while `order` is in
    // use.
    std::vector<const WalkItem*> order;
    order.reserve(items.size());
    for (const WalkItem& item : items) {
      if (item.passedBy || !reachable(item.name)) continue;  // "." and ".." too
      // A folder's own path ends in a separator; neither may pass the limit.
      if (path.size() + item.name.size() + (item.folder ? 1 : 0) > kMaxPath) continue;
      if (!item.folder && isPlaylist(item.name)) continue;
      order.push_back(&item);
    }
    // An empty vector may give a null address, which qsort need not accept even for no elements.
    if (!order.empty()) std::qsort(order.data(), order.size(), sizeof order[0], compareItems);
    for (const WalkItem* item : order) {
      std::u16string next = path + item->name;
      if (item->folder) {
        next.push_back(u'\\');
        if (!folder(next)) return false;
        continue;
      }
      const EntryKind kind = source.kindOf(next, item->name);
      if (!isMediaKind(kind) || !passesFileFilter(filter.audioOnly, filter.videoOnly, kind)) continue;
      ++counts.songs;
      if (!source.found(std::move(next))) return stop();
    }
    return true;
  }
  bool stop() {
    counts.stopped = true;
    return false;
  }
};

}  // namespace

WalkCounts walkSongs(const std::u16string& folder, WalkFilter filter, WalkSource& source) {
  Walk walk{filter, source, {}};
  // Names are appended straight to the path, so it must end in the separator. A start refused here
  // counts as one unreadable folder, and the source is not asked.
  if (folder.empty() || folder.back() != u'\\' || folder.size() > kMaxPath) {
    walk.counts.unreadable = 1;
    return walk.counts;
  }
  walk.folder(folder);
  return walk.counts;
}

std::string walkProgressText(std::int64_t found) { return formatUtf8(IDS_WALK_LOOKING, {groupedText(found)}); }

std::string walkEndText(PlayMode mode, const WalkCounts& counts) {
  std::u16string out;
  if (counts.songs == 0) {
    out = text(IDS_WALK_NONE);
  } else {
    const bool one = counts.songs == 1;
    const int id = mode == PlayMode::Play ? (one ? IDS_WALK_PLAYING_ONE : IDS_WALK_PLAYING)
                                          : (one ? IDS_WALK_ENQUEUED_ONE : IDS_WALK_ENQUEUED);
    out = formatText(id, {groupedText(counts.songs)});
  }
  if (counts.unreadable > 0) {
    const int id = counts.unreadable == 1 ? IDS_WALK_NOT_READ_ONE : IDS_WALK_NOT_READ;
    // The text so far becomes the first part of the joined one, so "none found" can also carry the
    // unreadable folders.
    out = formatText(IDS_WALK_JOIN, {out, formatText(id, {groupedText(counts.unreadable)})});
  }
  std::string utf8;
  (void)encodeUtf8(out, utf8);
  return utf8;
}

}  // namespace kestrune
