#include "fileops/bin_win.h"

#include "base/ascii.h"
#include "base/local_time_win.h"
#include "base/text_win.h"
#include "fileops/disk_win.h"
#include "fileops/shell_win.h"

namespace kestrune {

namespace {

// The property set of a deleted item's original place (2) and time (3).
constexpr GUID kDisplaced{0x9B174B33, 0x40FF, 0x11D2, {0xA2, 0x7E, 0x00, 0xC0, 0x4F, 0xC3, 0x08, 0x71}};
constexpr DWORD kDisplacedFrom = 2, kDisplacedDate = 3;
// The interfaces asked for, here rather than from the whole of libuuid.
constexpr GUID kShellFolder2{0x93F2F68C, 0x1D1B, 0x11D3, {0xA3, 0x0E, 0x00, 0xC0, 0x4F, 0x79, 0xAB, 0xD1}};
constexpr GUID kContextMenu{0x000214E4, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

std::u16string taken(STRRET& s) {
  std::u16string out;
  if (s.uType == STRRET_WSTR && s.pOleStr) {
    out = asU16(s.pOleStr);
    CoTaskMemFree(s.pOleStr);
  } else if (s.uType == STRRET_CSTR) {
    out = fromAnsi(boundedAnsi(s.cStr, MAX_PATH));
  }
  return out;
}

std::u16string digitsOf(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text)
    if (c >= u'0' && c <= u'9') out.push_back(c);
  return out;
}

// The digits of a time as the bin's column shows it: the local date and
// the time without seconds, in the user's format (whatever marks and
// separators each system puts between them).
std::u16string minuteDigits(std::uint64_t fileTime) {
  SYSTEMTIME t;
  wchar_t date[80] = {}, time[80] = {};
  if (!localSystemTime(fileTime, t)) return {};
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, date, 80);
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, time, 80);
  return digitsOf(asU16(date)) + digitsOf(asU16(time));
}

// The restore command of an item's menu: the one whose verb is "undelete",
// or where no command tells its verb (Wine), the first.
UINT restoreCommand(IContextMenu* menu, HMENU popup) {
  UINT first = 0;
  bool toldVerbs = false;
  for (int i = 0; i < GetMenuItemCount(popup); ++i) {
    const UINT id = GetMenuItemID(popup, i);
    if (id == 0 || id == UINT(-1)) continue;
    wchar_t verb[32] = {};
    if (SUCCEEDED(menu->GetCommandString(id - 1, GCS_VERBW, nullptr, reinterpret_cast<LPSTR>(verb), 32))) {
      if (lstrcmpiW(verb, L"undelete") == 0) return id;
      toldVerbs = true;
    } else if (!first) {
      first = id;
    }
  }
  return toldVerbs ? 0 : first;
}

}  // namespace

RecycleBin::RecycleBin() {
  IShellFolder* desktop = nullptr;
  PIDLIST_ABSOLUTE bin = nullptr;
  if (FAILED(SHGetDesktopFolder(&desktop))) return;
  if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin))) {
    desktop->BindToObject(bin, nullptr, kShellFolder2, reinterpret_cast<void**>(&folder_));
    CoTaskMemFree(bin);
  }
  desktop->Release();
  if (!folder_) return;
  for (int i = 0; i < 16; ++i) {
    SHCOLUMNID id{};
    if (FAILED(folder_->MapColumnToSCID(i, &id))) break;
    if (!IsEqualGUID(id.fmtid, kDisplaced)) continue;
    if (id.pid == kDisplacedFrom) from_ = i;
    if (id.pid == kDisplacedDate) when_ = i;
  }
  IEnumIDList* list = nullptr;
  if (folder_->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &list) != S_OK)
    return;
  PITEMID_CHILD child = nullptr;
  while (list->Next(1, &child, nullptr) == S_OK) {
    STRRET name{};
    Item item{{}, child};
    if (SUCCEEDED(folder_->GetDisplayNameOf(child, SHGDN_INFOLDER, &name))) item.name = taken(name);
    try {
      items_.push_back(std::move(item));
    } catch (...) {
      CoTaskMemFree(child);
    }
  }
  list->Release();
}

RecycleBin::~RecycleBin() {
  for (Item& item : items_) CoTaskMemFree(item.child);
  if (folder_) folder_->Release();
}

std::u16string RecycleBin::column(PCUITEMID_CHILD child, int index) const {
  SHELLDETAILS details{};
  if (index < 0 || FAILED(folder_->GetDetailsOf(child, static_cast<UINT>(index), &details))) return {};
  return taken(details.str);
}

bool RecycleBin::restore(const std::u16string& path, std::uint64_t deletedAt, const DiskFacts& was) {
  const std::size_t cut = path.rfind(u'\\');
  if (!folder_ || cut == std::u16string::npos) return false;
  const std::u16string_view place(path.data(), cut), name(path.data() + cut + 1, path.size() - cut - 1);
  // Windows may show a name without its extension.
  const std::u16string_view bare(name.data(), std::min(name.size(), name.rfind(u'.')));
  // The deletion began at `deletedAt`, and may have ended in the next minute.
  const std::u16string at = minuteDigits(deletedAt), next = minuteDigits(deletedAt + 600000000ull);
  // Its own name first, then (where Windows hides the extension) without
  // it; each time those deleted then first.
  for (int pass = 0; pass < 4; ++pass)
    for (Item& item : items_) {
      if (!item.child || !equalsFolded(item.name, pass < 2 ? name : bare) || (pass >= 2 && bare == name)) continue;
      std::u16string from = column(item.child, from_);
      while (!from.empty() && from.back() == u'\\') from.pop_back();
      const std::u16string when = digitsOf(column(item.child, when_));
      if (!equalsFolded(from, place) || (pass % 2 == 0) != (when == at || when == next)) continue;
      // Where it comes back when it is another item of the name shown.
      const std::u16string elsewhere = from + u'\\' + item.name;
      const bool taken = diskFacts(elsewhere).present;
      IContextMenu* menu = nullptr;
      PCUITEMID_CHILD one = item.child;
      if (FAILED(folder_->GetUIObjectOf(nullptr, 1, &one, kContextMenu, nullptr, reinterpret_cast<void**>(&menu))))
        continue;
      HMENU popup = CreatePopupMenu();
      UINT command = 0;
      if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL)))
        command = restoreCommand(menu, popup);
      CMINVOKECOMMANDINFO invoke{};
      invoke.cbSize = sizeof invoke;
      invoke.lpVerb = MAKEINTRESOURCEA(command - 1);
      invoke.fMask = CMIC_MASK_FLAG_NO_UI;
      invoke.nShow = SW_SHOWNORMAL;
      if (command) (void)menu->InvokeCommand(&invoke);
      if (popup) DestroyMenu(popup);
      menu->Release();
      // It is out of the bin, or will not come out: it is not tried again.
      CoTaskMemFree(item.child);
      item.child = nullptr;
      const DiskFacts back = diskFacts(path);
      if (back.present && back.folder == was.folder && back.writeTime == was.writeTime &&
          (was.folder || back.size == was.size))
        return true;
      // Another item came back: it goes to the bin again.
      if (back.present || (!taken && diskFacts(elsewhere).present))
        shellCall(FO_DELETE, back.present ? path : elsewhere, nullptr, FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT);
    }
  return false;
}

}  // namespace kestrune
