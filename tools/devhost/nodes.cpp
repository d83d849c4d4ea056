// The stand-in host's tree: the plugin's nodes as tree items (added in the
// older 8-bit form or the wide one, removed with their children), and the
// selection of a node, which asks the plugin for its view and shows it in
// the content area.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {
namespace {

constexpr int kMaxTitle = 259;

// The record's UTF-16 title, copied unit by unit rather than viewed as
// wchar_t. A length that is not positive or too long for a tree item means
// "terminated": read up to the terminator, at most kMaxTitle units.
std::wstring wideTitle(const char16_t* title, int length) {
  std::wstring out;
  if (title == nullptr) return out;
  if (length <= 0 || length > kMaxTitle) {
    for (int i = 0; i < kMaxTitle && title[i] != u'\0'; ++i) out.push_back(static_cast<wchar_t>(title[i]));
  } else {
    for (int i = 0; i < length; ++i) out.push_back(static_cast<wchar_t>(title[i]));
  }
  return out;
}

}  // namespace

INT_PTR Host::Impl::insertNode(INT_PTR parent, std::wstring title, int image, bool hasChildren, bool wide) {
  HTREEITEM parentItem = TVI_ROOT;
  if (parent != 0) {
    Item* p = find(parent);
    if (p == nullptr) return 0;
    parentItem = p->item;
  }
  const INT_PTR id = nextId++;
  TVINSERTSTRUCTW insert{};
  insert.hParent = parentItem;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  insert.item.pszText = title.data();
  insert.item.lParam = id;
  insert.item.cChildren = hasChildren ? 1 : 0;
  // Without an image of its own a node would show image 0. (-1 would be
  // I_IMAGECALLBACK, asking us for the image.)
  insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.iImage = insert.item.iSelectedImage = image >= 0 ? image : I_IMAGENONE;
  const HTREEITEM item = tree != nullptr ? TreeView_InsertItem(tree, &insert) : nullptr;
  if (parentItem != TVI_ROOT) {
    // A parent added without the children flag gets its button now.
    TVITEMW parentFields{};
    parentFields.mask = TVIF_CHILDREN;
    parentFields.hItem = parentItem;
    parentFields.cChildren = 1;
    TreeView_SetItem(tree, &parentFields);
    TreeView_Expand(tree, parentItem, TVE_EXPAND);
  }
  items.push_back(Item{Node{id, parent, std::move(title), image, hasChildren, wide}, item});
  return id;
}

INT_PTR Host::Impl::addNodeA(WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::AddNodeRecordA*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return 0;
  }
  std::wstring title = fromAnsi(record->title);
  detail = L"parent=" + dec(record->parentId) + L" title=" + title + L" children=" + dec(record->hasChildren);
  const INT_PTR id = insertNode(record->parentId, std::move(title), -1, record->hasChildren != 0, false);
  if (id != 0) record->nodeId = id;
  detail += id != 0 ? L" -> id=" + dec(id) : L" -> unknown parent";
  return id;
}

INT_PTR Host::Impl::addNodeW(WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::AddNodeRecordW*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return 0;
  }
  if (record->size != static_cast<std::int32_t>(sizeof(kestrune::AddNodeRecordW))) {
    detail = L"size=" + dec(record->size) + L" -> refused";
    return 0;
  }
  std::wstring title = wideTitle(record->title, record->titleLength);
  detail = L"parent=" + dec(record->parentId) + L" title=" + title + L" length=" + dec(record->titleLength) +
           L" image=" + dec(record->image);
  const INT_PTR id = insertNode(record->parentId, std::move(title), record->image, false, true);
  if (id != 0) record->nodeId = id;
  detail += id != 0 ? L" -> id=" + dec(id) : L" -> unknown parent";
  return id;
}

void Host::Impl::removeNode(INT_PTR id) {
  Item* item = find(id);
  if (item == nullptr) return;
  if (tree != nullptr) TreeView_DeleteItem(tree, item->item);  // its children go with it
  // Drop the node and every node below it; children always follow their parent.
  std::vector<INT_PTR> gone;
  std::vector<Item> kept;
  for (auto& i : items) {
    if (i.node.id == id || std::find(gone.begin(), gone.end(), i.node.parent) != gone.end())
      gone.push_back(i.node.id);
    else
      kept.push_back(std::move(i));
  }
  items = std::move(kept);
}

bool Host::Impl::select(INT_PTR id) {
  Item* item = find(id);
  if (item == nullptr) return false;
  if (tree != nullptr) {
    // Our own select raises TVN_SELCHANGED; the flag keeps it from showing the view twice.
    selecting = true;
    TreeView_SelectItem(tree, item->item);
    selecting = false;
  }
  showView(id);
  return true;
}

void Host::Impl::showView(INT_PTR id) {
  shownId = id;
  if (settings.destroyViewFirst) destroyView();
  const INT_PTR result = send(kestrune::plugin_msg::kCreateView, id, reinterpret_cast<INT_PTR>(content), 0);
  const HWND window = reinterpret_cast<HWND>(result);
  if (window == nullptr || !IsWindow(window) || content == nullptr) return;
  if (view != window) destroyView();
  view = window;
  if (GetParent(window) != content) SetParent(window, content);
  RECT rc{};
  GetClientRect(content, &rc);
  MoveWindow(window, 0, 0, rc.right, rc.bottom, TRUE);
  ShowWindow(window, SW_SHOW);
}

void Host::Impl::destroyView() {
  if (view != nullptr && IsWindow(view)) DestroyWindow(view);
  view = nullptr;
}

HTREEITEM Host::treeItem(const std::wstring& title) const {
  HWND tree = impl_->tree;
  for (HTREEITEM item = TreeView_GetRoot(tree); item != nullptr; item = TreeView_GetNextVisible(tree, item)) {
    wchar_t text[260] = {};
    TVITEMW fields{};
    fields.mask = TVIF_TEXT;
    fields.hItem = item;
    fields.pszText = text;
    fields.cchTextMax = 260;
    TreeView_GetItem(tree, &fields);
    if (title == text) return item;
  }
  return nullptr;
}

std::vector<Node> Host::nodes() const {
  std::vector<Node> out;
  out.reserve(impl_->items.size());
  for (const auto& i : impl_->items) out.push_back(i.node);
  return out;
}

const Node* Host::findNode(const std::wstring& title) const {
  for (const auto& i : impl_->items)
    if (i.node.title == title) return &i.node;
  return nullptr;
}

bool Host::selectNode(INT_PTR id) { return impl_->select(id); }
INT_PTR Host::shownNode() const { return impl_->shownId; }

}  // namespace devhost
