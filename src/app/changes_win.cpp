#include "app/changes_win.h"

#include <new>
#include <utility>

#include "app/fileops_glue_win.h"
#include "app/plugin_win.h"
#include "browser/view_win.h"

namespace kestrune {

namespace {

// The positions shown in the lists changed: their rows are built again.
void showPositionsChanged(Plugin& p) { loadShownPanes(p.browserContext); }

template <typename Op>
bool recordedOnStore(Plugin& p, ChangeKind kind, std::u16string_view key, std::u16string_view label, Op&& op) {
  PositionEdit edit = editBefore(p.positions, key);
  const bool done = op();
  if (!editAfter(p.positions, edit)) return done;
  try {
    Change change;
    change.kind = kind;
    change.label.assign(label);
    change.positions.push_back(std::move(edit));
    p.undo.record(std::move(change));
  } catch (const std::bad_alloc&) {
    // The change stands; it cannot be undone.
  }
  return done;
}

}  // namespace

bool addPositionRecorded(Plugin& p, const std::u16string& songPath, std::int32_t seconds, std::u16string_view name) {
  const std::u16string row = positionRowText(seconds, name);
  const bool added = recordedOnStore(p, ChangeKind::PositionAdded, positionKey(songPath), row,
                                     [&] { return p.positions.addPosition(positionKey(songPath), seconds, name); });
  return added;
}

void deletePositionRecorded(Plugin& p, const std::u16string& songPath, std::int32_t seconds,
                            std::u16string_view rowText) {
  // Every position of the song at that second goes; the rows are built
  // again, also when the store held nothing for the song.
  (void)recordedOnStore(p, ChangeKind::PositionDeleted, positionKey(songPath), rowText, [&] {
    p.positions.deletePosition(positionKey(songPath), seconds);
    return true;
  });
  showPositionsChanged(p);
}

void recordChange(Plugin& p, Change change) {
  try {
    p.undo.record(std::move(change));
  } catch (const std::bad_alloc&) {
  }
}

void undoChange(Plugin& p, int pane, bool redo) {
  BrowserContext& context = p.browserContext;
  // One at a time: the one under way shows its progress.
  if (p.undoRunning) return;
  std::optional<Change> change = redo ? p.undo.takeRedo() : p.undo.takeUndo();
  if (!change) {
    showPaneNotice(context, pane, undoText(nullptr, redo, 0), false);
    return;
  }
  if (!storeOnly(change->kind)) {
    // A file job like any other; its end puts what it did on the other
    // side. (A worker that cannot start takes the change with it.)
    p.undoRunning = startFileUndo(p, pane, std::move(*change), redo);
    return;
  }
  const std::size_t leftAlone = p.positions.applyEdits(change->positions, !redo);
  const std::string said = undoText(&*change, redo, leftAlone);
  if (redo)
    p.undo.redone(std::move(*change));
  else
    p.undo.undone(std::move(*change));
  showPaneNotice(context, pane, said, true);
  showPositionsChanged(p);
}

}  // namespace kestrune
