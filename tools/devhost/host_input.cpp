// What the user does in the stand-in host's own windows: clicks and keys in
// the tree, rows dragged out of the view over the tree or the library, and
// the message loops that deliver them (the view's dialog keys included).
#include <windows.h>
#include <commctrl.h>

#include "devhost/host_impl.h"
#include "devhost/text.h"

namespace devhost {

// Rows dragged out of the view: the library asks the plugin whether its
// node under the pointer takes them (message 0x102), and at a release it
// raises the record's flag when it takes the drop.
INT_PTR Host::Impl::dragRecord(LPARAM code, WPARAM wparam, std::wstring& detail) {
  auto* record = reinterpret_cast<kestrune::DragRecord*>(wparam);
  if (record == nullptr) {
    detail = L"no record";
    return 0;
  }
  detail = L"kind=" + dec(record->kind) + L" data=" + hex(record->data) + L" flag=" + dec(record->flag) +
           L" x=" + dec(record->x) + L" y=" + dec(record->y) + L" dropped=" + dec(record->dropped);
  if (code != kestrune::library::kDragOver) return 0;
  const INT_PTR node = idAt(POINT{record->x, record->y});
  bool taken = false;
  if (node != 0) {
    taken = send(kestrune::plugin_msg::kDropQuery, node, 0, 0) != 0;
    detail += L" node=" + dec(node);
  } else {
    taken = settings.acceptDrops;
  }
  if (record->dropped) {
    record->flag = taken ? 1 : 0;
    detail += taken ? L" -> taken" : L" -> refused";
  }
  return 0;
}

INT_PTR Host::Impl::idAt(POINT screen) const {
  if (tree == nullptr) return 0;
  TVHITTESTINFO hit{};
  hit.pt = screen;
  ScreenToClient(tree, &hit.pt);
  const HTREEITEM item = TreeView_HitTest(tree, &hit);
  if (item == nullptr || (hit.flags & TVHT_ONITEM) == 0) return 0;
  TVITEMW fields{};
  fields.mask = TVIF_PARAM;
  fields.hItem = item;
  return TreeView_GetItem(tree, &fields) ? fields.lParam : 0;
}

LRESULT Host::Impl::onTreeNotify(const NMHDR& header) {
  switch (header.code) {
    case TVN_SELCHANGEDW: {
      // A user's click or key selects as code 0x105 would; other changes
      // (our own select, a deleted item) do not.
      const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
      if (!selecting && (change.action == TVC_BYMOUSE || change.action == TVC_BYKEYBOARD) &&
          find(change.itemNew.lParam) != nullptr)
        showView(change.itemNew.lParam);
      return 0;
    }
    case NM_CLICK:
    case NM_RCLICK: {
      const DWORD pos = GetMessagePos();
      const INT_PTR id = idAt(POINT{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))});
      if (id == 0) return 0;
      const int kind = header.code == NM_CLICK ? 1 : 0;
      const INT_PTR handled = send(kestrune::plugin_msg::kNodeClick, id, kind, reinterpret_cast<INT_PTR>(library));
      // Nonzero from NM_CLICK would stop the tree from selecting the item;
      // from NM_RCLICK it stops the default context menu, which is the point.
      return header.code == NM_RCLICK && handled != 0;
    }
    default:
      return 0;
  }
}

void Host::Impl::pump(int milliseconds) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(milliseconds < 0 ? 0 : milliseconds);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      if (view != nullptr && IsWindow(view) && IsDialogMessageW(view, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

void Host::pump(int milliseconds) { impl_->pump(milliseconds); }

void Host::run() {
  MSG msg;
  while (impl_->library != nullptr && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (impl_->view != nullptr && IsWindow(impl_->view) && IsDialogMessageW(impl_->view, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace devhost
