#include "model/playback.h"

namespace kestrune {

std::u16string itemTitle(const FileEntry& position) {
  // reserve + append: GCC 12 at -O3 warns falsely on chained operator+.
  std::u16string title;
  title.reserve(position.displayName.size() + 3 + position.songTitle.size());
  title.append(position.displayName).append(u" - ").append(position.songTitle);
  if (title.size() > kMaxItemTitle) {
    std::size_t cut = kMaxItemTitle;
    const char16_t last = title[cut - 1];
    if (last >= 0xD800 && last <= 0xDBFF) --cut;  // a lead surrogate without its pair
    title.resize(cut);
  }
  return title;
}

PlaybackPlan planPlayback(const EntryList& rows, bool takeAll, const RowSelectedFn& selected,
                          std::int32_t dropTargetRow, PlayMode mode) {
  PlaybackPlan plan;
  std::int32_t enqueue = mode == PlayMode::Play ? 0 : 1;
  for (std::int32_t row = 0; row < rows.count(); ++row) {
    if (!takeAll && (row == dropTargetRow || !selected || !selected(row))) continue;
    const FileEntry* entry = rows.at(row);
    if (entry == nullptr || entry->kind == EntryKind::Other) continue;
    PlayRequest request;
    request.enqueue = enqueue;
    if (entry->isPosition()) {
      request.kind = PlayRequest::Kind::Item;
      request.path = entry->path;
      request.title = itemTitle(*entry);
      request.lengthSeconds = entry->lengthSeconds;
    } else {
      request.kind = PlayRequest::Kind::Path;
      request.pathList = onePathList(entry->path);
    }
    plan.requests.push_back(std::move(request));
    enqueue = 1;
  }
  plan.startPlayback = mode == PlayMode::EnqueueAndPlay && !plan.requests.empty();
  return plan;
}

PlaybackPlan planPanePlayback(const Pane& pane, const RowSelectedFn& selected, PlayMode mode) {
  // Until the first refresh has built the visible list, the list control
  // has no rows to select: the whole folder goes.
  // A search that hides every row leaves nothing to play.
  if (!pane.visibleBuilt) return planPlayback(pane.full, true, selected, -1, mode);
  return planPlayback(pane.visible, false, selected, pane.dropTargetRow, mode);
}

}  // namespace kestrune
