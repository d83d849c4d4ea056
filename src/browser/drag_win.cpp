// Drag and drop: the selected rows of a pane dragged with either button onto
// a folder row or ".." of either list, onto the empty part of the other
// list, onto a drive or mapped-folder node of the library's tree, or out of
// the view. The view tracks the drag itself with the mouse capture and
// lights the row or the tree node a drop would go into; the moves and
// copies are the file operations' (through the view's owner), the
// enqueuing the playback's.
#include <windows.h>
#include <commctrl.h>

#include "browser/navigation.h"
#include "browser/view_parts_win.h"
#include "model/playback_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

ListControl& listOf(BrowserContext& context, int pane) { return context.view->lists[static_cast<std::size_t>(pane)]; }

struct DragPoint {
  POINT screen{};
  HWND under = nullptr;  // the window under the point
  int target = -1;       // the pane whose list is under the point, -1 none
};

DragPoint locate(BrowserContext& context, HWND dialog, LPARAM point) {
  DragPoint d;
  d.screen = POINT{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  ClientToScreen(dialog, &d.screen);
  d.under = WindowFromPoint(d.screen);
  if (!twoLists(context)) {
    d.target = 0;
  } else if (d.under && d.under == paneList(context, 0)) {
    d.target = 0;
  } else if (d.under && d.under == paneList(context, 1)) {
    d.target = 1;
  }
  return d;
}

bool insideView(HWND dialog, HWND window) { return window == dialog || IsChild(dialog, window); }

void clearDropTarget(BrowserContext& context, int pane) {
  Pane& p = paneAt(context, pane);
  if (p.dropTargetRow != -1) listOf(context, pane).select(p.dropTargetRow, false);
  p.dropTargetRow = -1;
}

void clearDropTargets(BrowserContext& context) {
  clearDropTarget(context, 0);
  if (twoLists(context)) clearDropTarget(context, 1);
}

void showNoDrop() { SetCursor(LoadCursorW(nullptr, IDC_NO)); }
void showDrop(const BrowserContext& context) {
  if (context.dropCursor) SetCursor(context.dropCursor);
}

// Drops the parent row and position rows from the source's selection (they
// are never moved); the count of the rows that are dragged. It runs on every
// move of the pointer, so it walks the selection, not every row.
int draggedRows(BrowserContext& context) {
  const int source = context.view->dragSource;
  ListControl& list = listOf(context, source);
  const Pane& pane = paneAt(context, source);
  const EntryList& rows = paneRows(pane);
  int dragged = 0;
  for (int row = list.nextSelected(-1); row >= 0; row = list.nextSelected(row)) {
    if (row == pane.dropTargetRow) continue;
    const FileEntry* e = rows.at(row);
    if (e && e->kind != EntryKind::Parent && !e->isPosition())
      ++dragged;
    else
      list.select(row, false);
  }
  return dragged;
}

DragRecord record(BrowserContext& context, const DragPoint& d, bool dropped) {
  DragRecord r{};
  r.kind = 6;
  r.data = dropped ? nullptr : &paneAt(context, 0).visible;
  r.flag = dropped ? 0 : 1;
  r.x = d.screen.x;
  r.y = d.screen.y;
  r.dropped = dropped ? 1 : 0;
  return r;
}

// The folder a drop onto row `row` of the target pane goes into: a folder
// row's own path, the parent of the pane's folder for "..", nothing else.
std::optional<std::u16string> rowDestination(BrowserContext& context, int target, int row) {
  const FileEntry* e = paneRows(paneAt(context, target)).at(row);
  if (!e) return std::nullopt;
  if (e->kind == EntryKind::Folder) return e->path;
  if (e->kind == EntryKind::Parent) return parentFolder(paneAt(context, target).folder);
  return std::nullopt;
}

bool sameFolder(std::u16string_view a, std::u16string_view b) {
  while (!a.empty() && a.back() == u'\\') a.remove_suffix(1);
  while (!b.empty() && b.back() == u'\\') b.remove_suffix(1);
  return a == b;
}

void moveCopy(BrowserContext& context, const std::u16string& destination, bool copy) {
  if (context.owner) context.owner->startMoveCopy(destination, copy, context.view->dragSource);
}

void deselectAll(BrowserContext& context, int pane) {
  if (HWND list = paneList(context, pane)) ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
}

// The drop menu at the pointer: 0 for "Cancel" or no choice.
int dropMenu(const BrowserContext& context, HWND dialog, POINT at) {
  const int command = trackPopup(context, dialog, kPopupDrop, at);
  return command == IDM_MOVE_HERE || command == IDM_COPY_HERE ? command : 0;
}

// The plugin node the library reported under a drop outside the view.
const NavNode* dropNode(const BrowserContext& context, bool& none) {
  const int index = context.nodes->find(context.nav->dropTargetNode);
  none = index < 0;
  if (index <= 0) return nullptr;  // none, or the root node
  return &(*context.nodes)[static_cast<std::size_t>(index)];
}

// The tree node the drag lit goes out, when it is still the one lit (the
// library may have lit a node of its own there since).
void unlightNode(BrowserView& v) {
  if (v.litTree && IsWindow(v.litTree) && TreeView_GetDropHilight(v.litTree) == v.litNode)
    TreeView_SelectDropTarget(v.litTree, nullptr);
  v.litTree = nullptr;
  v.litNode = nullptr;
}

bool isTree(HWND window) {
  wchar_t name[32] = {};
  return window && GetClassNameW(window, name, 32) && lstrcmpiW(name, WC_TREEVIEWW) == 0;
}

// While the pointer is over a node of the library's tree that takes the
// drop (a drive or mapped-folder node, as the library has just reported),
// that node is lit as the drop target, as a list's folder row is.
void lightNode(BrowserContext& context, const DragPoint& d) {
  BrowserView& v = *context.view;
  bool none = false;
  HTREEITEM item = nullptr;
  if (dropNode(context, none) && isTree(d.under) && IsChild(context.host.library, d.under)) {
    TVHITTESTINFO hit{};
    hit.pt = d.screen;
    ScreenToClient(d.under, &hit.pt);
    item = TreeView_HitTest(d.under, &hit);
    if (!(hit.flags & TVHT_ONITEM)) item = nullptr;
  }
  if (item && item == v.litNode && d.under == v.litTree) return;
  unlightNode(v);
  if (!item) return;
  TreeView_SelectDropTarget(d.under, item);
  v.litTree = d.under;
  v.litNode = item;
}

void enqueueDragged(BrowserContext& context) {
  const int source = context.view->dragSource;
  const ListControl& list = listOf(context, source);
  playEntries(context.host, *context.passes, paneAt(context, source),
              [&list](std::int32_t r) { return list.isSelected(r); }, PlayMode::Enqueue);
}

void releaseOutside(BrowserContext& context, HWND dialog, const DragPoint& d, bool rightButton) {
  DragRecord r = record(context, d, true);
  sendDragOver(context.host, r);
  // A right drop where the library takes nothing is no drop at all.
  if (rightButton && r.flag <= 0) return;
  bool none = false;
  if (const NavNode* node = dropNode(context, none)) {
    if (!rightButton) {
      moveCopy(context, node->path, false);
    } else if (const int command = dropMenu(context, dialog, d.screen)) {
      moveCopy(context, node->path, command == IDM_COPY_HERE);
    }
  } else if (none) {
    enqueueDragged(context);
  }
  sendDragDropped(context.host, r);
}

void releaseInside(BrowserContext& context, HWND dialog, const DragPoint& d, bool rightButton) {
  if (d.target < 0) return;
  const int source = context.view->dragSource;
  Pane& target = paneAt(context, d.target);
  const std::u16string sourceFolder = paneAt(context, source).folder;
  if (target.dropTargetRow != -1) {
    const std::optional<std::u16string> destination = rowDestination(context, d.target, target.dropTargetRow);
    if (!destination) {
      if (rightButton) clearDropTarget(context, d.target);
      return;
    }
    if (!rightButton) {
      if (sameFolder(*destination, sourceFolder)) return;
      moveCopy(context, *destination, false);
      deselectAll(context, source);
      return;
    }
    if (const int command = dropMenu(context, dialog, d.screen)) {
      moveCopy(context, *destination, command == IDM_COPY_HERE);
      deselectAll(context, source);
    }
    clearDropTarget(context, d.target);
    return;
  }
  if (d.target == source) return;
  if (!rightButton) {
    if (!sameFolder(target.folder, sourceFolder)) moveCopy(context, target.folder, false);
  } else if (const int command = dropMenu(context, dialog, d.screen)) {
    if (!sameFolder(target.folder, sourceFolder)) moveCopy(context, target.folder, command == IDM_COPY_HERE);
  }
  target.dropTargetRow = -1;
}

}  // namespace

void startDrag(BrowserContext& context, HWND dialog, int pane) {
  hideLabelTip(context);
  SetCapture(dialog);
  context.view->dragging = GetCapture() == dialog;
  context.view->dragSource = pane;
  if (twoLists(context)) deselectAll(context, pane == 0 ? 1 : 0);
}

void dragMove(BrowserContext& context, HWND dialog, LPARAM point) {
  if (!context.view->dragging || GetCapture() != dialog) return;
  const DragPoint d = locate(context, dialog, point);
  if (context.owner) context.owner->forgetDropTarget();
  const int source = context.view->dragSource;
  const bool outside = d.under && !insideView(dialog, d.under);
  if (!outside) unlightNode(*context.view);
  if (draggedRows(context) == 0) {
    unlightNode(*context.view);
    return showNoDrop();
  }
  if (!d.under) {
    clearDropTargets(context);
    return showNoDrop();
  }
  if (outside) {
    clearDropTargets(context);
    DragRecord r = record(context, d, false);
    sendDragOver(context.host, r);
    lightNode(context, d);
    return;  // the library shows its own cursor
  }
  if (d.target < 0) return showNoDrop();
  if (twoLists(context)) clearDropTarget(context, d.target == 0 ? 1 : 0);
  ListControl& list = listOf(context, d.target);
  POINT client = d.screen;
  ScreenToClient(list.window(), &client);
  const int row = list.hitTest(10, client.y);
  Pane& target = paneAt(context, d.target);
  if (row < 0) {
    clearDropTarget(context, d.target);
    // The empty part of the other list: a drop into the folder it shows.
    return d.target == source ? showNoDrop() : showDrop(context);
  }
  if (row == target.dropTargetRow) return;
  if (list.isSelected(row)) {
    clearDropTarget(context, d.target);
    return showNoDrop();
  }
  clearDropTarget(context, d.target);
  target.dropTargetRow = row;
  const FileEntry* e = paneRows(target).at(row);
  if (e && (e->kind == EntryKind::Folder || e->kind == EntryKind::Parent)) {
    showDrop(context);
    list.select(row, true);
  } else {
    showNoDrop();
  }
}

void dragRelease(BrowserContext& context, HWND dialog, LPARAM point, bool rightButton) {
  if (!context.view->dragging || GetCapture() != dialog) return;
  context.view->dragging = false;
  ReleaseCapture();
  const DragPoint d = locate(context, dialog, point);
  // With the right button a place under no window counts as outside.
  const bool outside = d.under ? !insideView(dialog, d.under) : rightButton;
  if (outside)
    releaseOutside(context, dialog, d, rightButton);
  else
    releaseInside(context, dialog, d, rightButton);
  paneAt(context, 0).dropTargetRow = -1;
  paneAt(context, 1).dropTargetRow = -1;
  unlightNode(*context.view);
}

void dragLost(BrowserContext& context, HWND) {
  // Another window took the mouse (a menu, a dialog): the drag ends without
  // a drop, and no row stays lit.
  if (!context.view->dragging) return;
  context.view->dragging = false;
  clearDropTargets(context);
  unlightNode(*context.view);
}

}  // namespace kestrune
