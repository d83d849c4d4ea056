// The stand-in host's library: its answers to the library codes (message
// 0x1400): nodes, tree images, the skin's services, play requests, the drag
// records and the list skinning the plugin asks for.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {
namespace {

// Caps the entries taken from one play request, for path lists and item lists alike.
constexpr std::size_t kMaxPlayItems = 4096;

}  // namespace

// Returns the image's index in the host's image list, or -1 when there is no record or the bitmap
// cannot be loaded or added.
INT_PTR Host::Impl::addTreeImage(WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::TreeImageRecord*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return -1;
  }
  // Recorded before loading, so treeImages lists what the plugin asked for, failed loads included.
  treeImages.push_back(record->resourceId);
  int index = -1;
  if (HANDLE bitmap = LoadImageW(static_cast<HINSTANCE>(record->instance), MAKEINTRESOURCEW(record->resourceId),
                                 IMAGE_BITMAP, 16, 16, LR_CREATEDIBSECTION)) {
    index = ImageList_Add(images, static_cast<HBITMAP>(bitmap), nullptr);
    // ImageList_Add copies the bitmap's pixels, so the host still owns this handle and must delete
    // it.
    DeleteObject(bitmap);
  }
  detail = L"instance=" + hex(record->instance) + L" resource=" + dec(record->resourceId) + L" -> index=" +
           dec(index);
  return index;
}

// Library code 0x302: kind 7 carries paths, each ended by a NUL and the list
// by a second one; kind 6 an item list. The detail names the kind, the flag
// and every path (and item's title and length) in order.
void Host::Impl::playRequest(WPARAM wparam, std::wstring& detail) {
  const auto* record = reinterpret_cast<const kestrune::PlayRequestRecord*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return;
  }
  detail = L"kind=" + dec(record->kind) + L" enqueue=" + dec(record->enqueue);
  // Entries are gathered here first and the playlist is changed only at the end, so an unknown
  // kind or a missing item list leaves the playlist as it was.
  std::vector<Model::PlaylistItem> added;
  if (record->kind == kestrune::play_payload::kPathList) {
    const auto* list = static_cast<const char16_t*>(record->payload);
    // Steps over each path and its NUL: for "a", NUL, "b", NUL, NUL the paths start at 0 and 2,
    // and the NUL found at 4 ends the loop. A null payload adds nothing.
    for (std::size_t at = 0; list != nullptr && list[at] != u'\0' && added.size() < kMaxPlayItems;) {
      std::wstring path = boundedWide(list + at);
      at += path.size() + 1;
      detail += L" path=" + path;
      added.push_back(Model::PlaylistItem{std::move(path), {}, 0});
    }
  } else if (record->kind == kestrune::play_payload::kItemList) {
    const auto* list = static_cast<const kestrune::PlayItemList*>(record->payload);
    if (list == nullptr || list->items == nullptr) {
      detail += L" no items";
      return;
    }
    detail += L" count=" + dec(list->count) + L" allocated=" + dec(list->allocated);
    // Bounded by both numbers in the list, so a count of 5 with 3 allocated reads 3 items.
    for (std::int32_t n = 0; n < list->count && n < list->allocated && added.size() < kMaxPlayItems; ++n) {
      const kestrune::PlayItemRecord& item = list->items[n];
      Model::PlaylistItem entry{boundedWide(item.path), boundedWide(item.title), item.lengthSeconds};
      detail += L" path=" + entry.path + L" title=" + entry.title + L" length=" + dec(entry.length);
      // The player reads nothing else of the record: every other word is 0.
      const auto zero = [](std::int32_t w) { return w == 0; };
      const bool clean = std::all_of(std::begin(item.reserved1), std::end(item.reserved1), zero) &&
                         std::all_of(std::begin(item.reserved2), std::end(item.reserved2), zero);
      // Only noted in the log for tests to see; the item is still added.
      if (!clean) detail += L" (other words set)";
      added.push_back(std::move(entry));
    }
  } else {
    detail += L" -> unknown kind";
    return;
  }
  if (record->enqueue == 0) model.playlist.clear();
  // Taken after the clearing and before the insert, so it is the index of the first new entry: 0
  // when the list is replaced, 3 when two items are enqueued behind three.
  const std::size_t firstAdded = model.playlist.size();
  model.playlist.insert(model.playlist.end(), added.begin(), added.end());
  // Told last, when the playlist already holds the new entries that firstAdded points to.
  if (simulated) simulated->onPlayRequest(record->enqueue == 0, firstAdded);
}

// Answers one library message and logs it. The code decides how wparam is read: as a node id, a
// list's handle or a pointer to a record. The entry is opened before the switch, so what a handler
// sends to the plugin meanwhile, such as the drop query in dragRecord(), follows it in the log. An
// unknown code is logged as unanswered and gives 0.
LRESULT Host::Impl::onLibraryCode(WPARAM wparam, LPARAM code) {
  const std::size_t i = beginLog(LogEntry::Library, kestrune::kLibraryMessage, code, static_cast<INT_PTR>(wparam));
  namespace l = kestrune::library;
  std::wstring detail;
  INT_PTR result = 0;
  const auto id = static_cast<INT_PTR>(wparam);
  switch (code) {
    case l::kAddNodeA:
      result = addNodeA(wparam, detail);
      break;
    case l::kAddNodeW:
      result = addNodeW(wparam, detail);
      break;
    case l::kRemoveNode:
      // The text is built before the removal, while find() can still tell a known node from an
      // unknown one.
      detail = L"id=" + dec(id) + (find(id) != nullptr ? L" removed" : L" unknown");
      removeNode(id);
      break;
    case l::kSelectNode:
      detail = L"id=" + dec(id);
      result = select(id) ? 1 : 0;
      if (result == 0) detail += L" unknown";
      break;
    case l::kAddTreeImage:
      result = addTreeImage(wparam, detail);
      break;
    // Only written to the log: the callback is not called and the result stays 0.
    case l::kItemCache:
      if (const auto* record = reinterpret_cast<const kestrune::ItemCacheRecord*>(wparam)) {
        detail = L"name=" + fromAnsi(record->name) + L" param=" + dec(record->param) +
                 L" callback=" + hex(reinterpret_cast<std::uintptr_t>(record->callback));
      } else {
        detail = L"no record";
      }
      break;
    case l::kService:
      result = service(wparam, detail);
      break;
    case l::kPlayRequest:
      playRequest(wparam, detail);
      break;
    // The result is 0 for both codes; whether a drop is taken goes back through the record's flag,
    // which is written for kDragOver with `dropped` set.
    case l::kDragOver:
    case l::kDragDropped:
      result = dragRecord(code, wparam, detail);
      break;
    // This code and the next two only record what the plugin asked for; the list itself is not
    // touched here.
    case l::kSkinList:
      detail = L"list=" + hex(static_cast<std::uintptr_t>(wparam));
      break;
    case l::kSkinListColumns:
      if (const auto* record = reinterpret_cast<const kestrune::SkinListRecord*>(wparam))
        detail = L"list=" + hex(record->list) + L" flag=" + dec(record->flag);
      else
        detail = L"no record";
      break;
    case l::kSortMark:
      if (const auto* record = reinterpret_cast<const kestrune::SortMarkRecord*>(wparam))
        detail = L"list=" + hex(record->list) + L" column=" + dec(record->column) + L" ascending=" +
                 dec(record->ascending);
      else
        detail = L"no record";
      break;
    default:
      detail = L"unanswered";
      break;
  }
  // Goes by index because handling may have made the log grow and move its entries; endLog() skips
  // an index that is past the end after a clear.
  return endLog(i, result, std::move(detail));
}

}  // namespace devhost
