/*
 * Keeps two bounded stacks of changes, one to undo and one to redo, and words the status line for
 * them. A change is taken off one stack and, once carried out, handed to the other, so between the
 * two calls only the caller holds it. The edit helpers read the position store on either side of a
 * write. Wording goes from the kind of change to a pair of string ids, then by count to one of the
 * pair, and leaves as UTF-8.
 */
#include "model/undo.h"

#include <utility>

#include "base/numbers.h"
#include "base/texts.h"
#include "base/utf8.h"
#include "model/status.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

// A text's forms for one and for many (its count as %1).
struct Forms {
  int one;
  int many;
};

// What a file change's texts say, undone and redone: of files only, and of
// items with a folder among them.
struct FileTexts {
  // The tables in fileTexts fill these by position, so a new order here must be followed in each
  // of them.
  Forms undoFiles, undoItems, redoFiles, redoItems;
};

// Gives null for the kinds without a table. The tables are static, so the pointer stays valid
// after the call.
const FileTexts* fileTexts(ChangeKind kind) {
  static constexpr FileTexts kDeleted{{IDS_UNDO_DELETED_ONE, IDS_UNDO_DELETED},
                                      {IDS_UNDO_DELETED_ONE, IDS_UNDO_DELETED},
                                      {IDS_REDO_DELETED_ONE, IDS_REDO_DELETED},
                                      {IDS_REDO_DELETED_ONE, IDS_REDO_DELETED}};
  static constexpr FileTexts kMoved{{IDS_UNDO_MOVED_FILE_ONE, IDS_UNDO_MOVED_FILES},
                                    {IDS_UNDO_MOVED_ITEM_ONE, IDS_UNDO_MOVED_ITEMS},
                                    {IDS_REDO_MOVED_FILE_ONE, IDS_REDO_MOVED_FILES},
                                    {IDS_REDO_MOVED_ITEM_ONE, IDS_REDO_MOVED_ITEMS}};
  static constexpr FileTexts kCopied{{IDS_UNDO_COPIED_ONE, IDS_UNDO_COPIED},
                                     {IDS_UNDO_COPIED_ONE, IDS_UNDO_COPIED},
                                     {IDS_REDO_COPIED_FILE_ONE, IDS_REDO_COPIED_FILES},
                                     {IDS_REDO_COPIED_ITEM_ONE, IDS_REDO_COPIED_ITEMS}};
  static constexpr FileTexts kAutoNamed{{IDS_UNDO_AUTONAMED_ONE, IDS_UNDO_AUTONAMED},
                                        {IDS_UNDO_AUTONAMED_ONE, IDS_UNDO_AUTONAMED},
                                        {IDS_REDO_AUTONAMED_ONE, IDS_REDO_AUTONAMED},
                                        {IDS_REDO_AUTONAMED_ONE, IDS_REDO_AUTONAMED}};
  switch (kind) {
    case ChangeKind::Deleted: return &kDeleted;
    case ChangeKind::Moved: return &kMoved;
    case ChangeKind::Copied: return &kCopied;
    case ChangeKind::AutoNamed: return &kAutoNamed;
    default: return nullptr;
  }
}

// Exactly 1 takes the first form, used as it is with no number put in; 0 takes the second form, as
// any larger count does.
std::u16string counted(Forms forms, std::size_t n) {
  return n == 1 ? std::u16string(text(forms.one)) : formatText(forms.many, {groupedText(static_cast<std::int64_t>(n))});
}

// The change itself, as the status line names it after "Undone: ".
std::u16string changeWords(const Change& c, bool redo) {
  switch (c.kind) {
    case ChangeKind::PositionAdded: return formatText(IDS_CHANGE_POSITION_ADDED, {c.label});
    case ChangeKind::PositionDeleted: return formatText(IDS_CHANGE_POSITION_DELETED, {c.label});
    case ChangeKind::EditorSaved: return formatText(IDS_CHANGE_EDITOR_SAVED, {c.label});
    case ChangeKind::EditorDeleted: return formatText(IDS_CHANGE_EDITOR_DELETED, {c.label});
    case ChangeKind::EditorDeletedAll:
      return counted({IDS_CHANGE_EDITOR_DELETED_ALL_ONE, IDS_CHANGE_EDITOR_DELETED_ALL}, c.positions.size());
    case ChangeKind::Imported: return counted({IDS_CHANGE_IMPORTED_ONE, IDS_CHANGE_IMPORTED}, c.positions.size());
    case ChangeKind::Renamed: return formatText(redo ? IDS_REDO_RENAMED : IDS_UNDO_RENAMED, {c.label});
    case ChangeKind::FolderMade: return formatText(redo ? IDS_REDO_FOLDER_MADE : IDS_UNDO_FOLDER_MADE, {c.label});
    default: break;
  }
  const FileTexts* texts = fileTexts(c.kind);
  if (!texts) return {};
  bool folders = false;
  std::size_t n = 0;
  for (const ChangedItem& item : c.items) {
    // Replaced and merged entries touch neither the count nor the choice of words: three moved
    // files and one replaced folder give n = 3 and the texts for files only.
    if (item.role != ItemRole::Item) continue;
    folders = folders || item.folder;
    ++n;
  }
  const Forms forms = redo ? (folders ? texts->redoItems : texts->redoFiles)
                           : (folders ? texts->undoItems : texts->undoFiles);
  return counted(forms, n);
}

std::string utf8(std::u16string_view text) {
  std::string out;
  (void)encodeUtf8(text, out);
  return out;
}

}  // namespace

// A kind not listed counts as a file job, and undoText then takes its empty `items` to mean that
// nothing was done. A new kind that changes the store alone must be added here.
bool storeOnly(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::PositionAdded:
    case ChangeKind::PositionDeleted:
    case ChangeKind::EditorSaved:
    case ChangeKind::EditorDeleted:
    case ChangeKind::EditorDeletedAll:
    case ChangeKind::Imported:
      return true;
    default:
      return false;
  }
}

// Must run before the store is written, or `before` would already hold the new state and editAfter
// would find no difference.
PositionEdit editBefore(const PositionStore& store, std::u16string_view key) {
  PositionEdit edit;
  edit.key.assign(key);
  edit.before = store.lookup(key);
  return edit;
}

bool editAfter(const PositionStore& store, PositionEdit& edit) {
  edit.after = store.lookup(edit.key);
  return edit.after != edit.before;
}

// Both stacks are trimmed here, from the front: with 100 changes held, the next one pushes out the
// oldest.
void UndoList::push(std::deque<Change>& side, Change change) {
  side.push_back(std::move(change));
  while (side.size() > kDepth) side.pop_front();
}

void UndoList::record(Change change) {
  redo_.clear();
  push(undo_, std::move(change));
}

std::optional<Change> UndoList::takeUndo() {
  if (undo_.empty()) return std::nullopt;
  Change c = std::move(undo_.back());
  // The element just moved from must go, or the next take would hand out what is left of it.
  undo_.pop_back();
  return c;
}

std::optional<Change> UndoList::takeRedo() {
  if (redo_.empty()) return std::nullopt;
  Change c = std::move(redo_.back());
  redo_.pop_back();
  return c;
}

void UndoList::undone(Change change) { push(redo_, std::move(change)); }
// Goes through push and not record, which would clear `redo_`: after three undos, redoing one
// still leaves two to redo.
void UndoList::redone(Change change) { push(undo_, std::move(change)); }

void UndoList::clear() {
  undo_.clear();
  redo_.clear();
}

std::string undoText(const Change* change, bool redo, std::size_t leftAlone, std::u16string_view reasons) {
  if (!change) return utf8Text(redo ? IDS_NOTHING_TO_REDO : IDS_NOTHING_TO_UNDO);
  // The kind is tested first because a store change keeps its edits in `positions`, so having no
  // items says nothing about whether it was done.
  std::u16string out = !storeOnly(change->kind) && change->items.empty()
                           ? std::u16string(text(redo ? IDS_NOT_REDONE : IDS_NOT_UNDONE))
                           : formatText(redo ? IDS_REDONE : IDS_UNDONE, {changeWords(*change, redo)});
  out += reasons;
  if (leftAlone > 0) out += counted({IDS_CHANGE_LEFT_ALONE_ONE, IDS_CHANGE_LEFT_ALONE}, leftAlone);
  return utf8(out);
}

}  // namespace kestrune
