#include "dialogs/mapped_folders_win.h"

#include <utility>

#include "base/limits.h"
#include "base/text_win.h"
#include "base/thread_win.h"
#include "dialogs/dialog_parts_win.h"
#include "model/status.h"
#include "resources/resource_ids.h"
#include "tree/drives_win.h"

namespace kestrune {

namespace {

// Characters in a name without the terminator: init limits the field to this, and onAdd reads into
// a buffer one larger.
constexpr std::size_t kNameRoom = 39;

// The look for a typed folder answered: wparam 1 when it is there, lparam
// the look's number.
constexpr UINT kFolderLooked = WM_APP + 1;

// What the thread needs, copied for it, so that it does not touch the dialog's context.
struct FolderLook {
  HWND dialog = nullptr;
  std::uint32_t number = 0;
  std::u16string path;
};

// Runs off the UI thread and reports by a posted message, so the list and the controls are changed
// on the UI thread alone.
void folderLookMain(FolderLook& look) {
  const bool there = folderExists(look.path);
  PostMessageW(look.dialog, kFolderLooked, there ? 1 : 0, static_cast<LPARAM>(look.number));
}

void showMessage(HWND dialog, const std::string& text) { SetDlgItemTextW(dialog, IDC_MAPPED_MESSAGE, asW(fromUtf8(text))); }

LRESULT send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
  return SendDlgItemMessageW(dialog, id, message, wparam, lparam);
}

// Row i of both boxes must stand for mappedFolders[i]. CB_INSERTSTRING keeps the given place even
// in a sorted box.
void insertRow(HWND dialog, int row, const MappedFolder& folder) {
  send(dialog, IDC_MAPPED_NAMES, CB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(asW(folder.name)));
  send(dialog, IDC_MAPPED_PATHS, CB_INSERTSTRING, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(asW(folder.path)));
}

void deleteRow(HWND dialog, int row) {
  send(dialog, IDC_MAPPED_NAMES, CB_DELETESTRING, static_cast<WPARAM>(row));
  send(dialog, IDC_MAPPED_PATHS, CB_DELETESTRING, static_cast<WPARAM>(row));
}

// Row -1 clears the selection and the text fields of both boxes.
void selectRow(HWND dialog, int row) {
  send(dialog, IDC_MAPPED_NAMES, CB_SETCURSEL, static_cast<WPARAM>(row));
  send(dialog, IDC_MAPPED_PATHS, CB_SETCURSEL, static_cast<WPARAM>(row));
}

void changed(MappedFoldersContext& c) {
  c.options->mappedChanged = true;
  if (c.owner) c.owner->rebuildTree();
}

void fill(MappedFoldersContext& c, HWND dialog) {
  send(dialog, IDC_MAPPED_NAMES, CB_RESETCONTENT);
  send(dialog, IDC_MAPPED_PATHS, CB_RESETCONTENT);
  const std::vector<MappedFolder>& mapped = c.options->mappedFolders;
  for (std::size_t i = 0; i < mapped.size(); ++i) insertRow(dialog, static_cast<int>(i), mapped[i]);
  if (c.hasHandover) {
    std::u16string path = std::move(c.handover);
    if (path.empty() || path.back() != u'\\') path.push_back(u'\\');
    SetDlgItemTextW(dialog, IDC_MAPPED_PATHS, asW(path));
    // A moved-from string has no certain content, so it is emptied outright.
    c.handover.clear();
    c.hasHandover = false;
  }
}

void onAdd(MappedFoldersContext& c, HWND dialog) {
  std::vector<MappedFolder>& mapped = c.options->mappedFolders;
  if (mapped.size() >= kMaxMappedFolders) return;
  wchar_t name[kNameRoom + 1] = {};
  GetDlgItemTextW(dialog, IDC_MAPPED_NAMES, name, static_cast<int>(kNameRoom + 1));
  std::u16string path = windowText(GetDlgItem(dialog, IDC_MAPPED_PATHS));
  if (name[0] == L'\0' || path.empty()) return;
  if (path.back() != u'\\') path.push_back(u'\\');
  ++c.checkNumber;  // an earlier Add's look is overtaken
  // A path cut to fit would name another folder: one too long is refused,
  // as is one that names no folder wherever the player runs from.
  if (const std::string refusal = mappedPathRefusal(path); !refusal.empty()) {
    showMessage(dialog, refusal);
    return;
  }
  // A folder that is not there now is added all the same (a share that is
  // offline, a drive not plugged in): the tree shows it once it is there.
  // The look for it only tells the user, from a thread of its own, since a
  // share that has gone may take long to answer.
  auto look = std::make_unique<FolderLook>();
  look->dialog = dialog;
  look->number = c.checkNumber;
  look->path = path;
  showMessage(dialog, mappedPathCheckingText());
  if (!startPinnedThread(&folderLookMain, std::move(look))) showMessage(dialog, {});
  MappedFolder folder{std::move(path), asU16(name)};
  insertRow(dialog, static_cast<int>(mapped.size()), folder);
  mapped.push_back(std::move(folder));
  changed(c);
}

// The look for the folder of the last Add answered.
void onLooked(MappedFoldersContext& c, HWND dialog, WPARAM there, LPARAM number) {
  if (static_cast<std::uint32_t>(number) != c.checkNumber) return;
  showMessage(dialog, there ? std::string() : mappedPathUnreachableText());
}

void onRemove(MappedFoldersContext& c, HWND dialog) {
  std::vector<MappedFolder>& mapped = c.options->mappedFolders;
  // Without a selection this is CB_ERR, -1, which the range test below turns away.
  const auto row = static_cast<int>(send(dialog, IDC_MAPPED_NAMES, CB_GETCURSEL));
  if (row >= 0 && static_cast<std::size_t>(row) < mapped.size()) {
    deleteRow(dialog, row);
    mapped.erase(mapped.begin() + row);
  }
  selectRow(dialog, -1);
  changed(c);
}

// Moves the selected folder one place up (by -1) or down (by +1).
void onMove(MappedFoldersContext& c, HWND dialog, int by) {
  std::vector<MappedFolder>& mapped = c.options->mappedFolders;
  const auto row = static_cast<int>(send(dialog, IDC_MAPPED_NAMES, CB_GETCURSEL));
  const int other = row + by;
  if (row < 0 || other < 0 || static_cast<std::size_t>(row) >= mapped.size() ||
      static_cast<std::size_t>(other) >= mapped.size())
    return;
  std::swap(mapped[static_cast<std::size_t>(row)], mapped[static_cast<std::size_t>(other)]);
  // The list is already swapped, and each pass rewrites one row from it. Moving C up in A, B, C
  // makes the list A, C, B; the boxes go through A, B, B to A, C, B.
  for (int r : {row, other}) {
    deleteRow(dialog, r);
    insertRow(dialog, r, mapped[static_cast<std::size_t>(r)]);
  }
  // The selection follows the folder, so a repeated click moves it on.
  selectRow(dialog, other);
  changed(c);
}

void onCommand(MappedFoldersContext& c, HWND dialog, int id, int code) {
  if (code == CBN_SELCHANGE && (id == IDC_MAPPED_NAMES || id == IDC_MAPPED_PATHS)) {
    // Carries a choice in one box over to the other. CB_SETCURSEL sends no CBN_SELCHANGE, so the
    // two do not answer each other endlessly.
    const LRESULT row = send(dialog, id, CB_GETCURSEL);
    send(dialog, id == IDC_MAPPED_NAMES ? IDC_MAPPED_PATHS : IDC_MAPPED_NAMES, CB_SETCURSEL, static_cast<WPARAM>(row));
    return;
  }
  if (code != BN_CLICKED) return;
  switch (id) {
    case IDC_MAPPED_ADD: onAdd(c, dialog); break;
    case IDC_MAPPED_REMOVE: onRemove(c, dialog); break;
    case IDC_MAPPED_UP: onMove(c, dialog, -1); break;
    case IDC_MAPPED_DOWN: onMove(c, dialog, +1); break;
    case IDCANCEL: DestroyWindow(dialog); break;
    default: break;
  }
}

void init(MappedFoldersContext& c, HWND dialog) {
  ++c.checkNumber;  // no answer for an earlier dialog counts here
  // Only names are limited here; a path's length is judged when it is added.
  send(dialog, IDC_MAPPED_NAMES, CB_LIMITTEXT, kNameRoom);
  fill(c, dialog);
}

// The popup, with the answers of its folder looks.
class MappedFoldersPopup final : public Popup<MappedFoldersContext> {
 public:
  using Popup::Popup;

 protected:
  INT_PTR onMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override {
    // Taken before the base class, which knows nothing of this message. Until WM_INITDIALOG has
    // come, an answer is swallowed unread.
    if (message == kFolderLooked) {
      if (started()) onLooked(context(), dialog, wparam, lparam);
      return TRUE;
    }
    return Popup::onMessage(dialog, message, wparam, lparam);
  }
};

}  // namespace

void showMappedFolders(MappedFoldersContext& context, HWND owner) {
  showPopup<MappedFoldersContext, MappedFoldersPopup>(context, IDD_MAPPED_FOLDERS, owner, &init, &onCommand);
}

void mapFolder(MappedFoldersContext& context, HWND owner, const std::u16string& path) {
  context.handover = path;
  context.hasHandover = true;
  // An open dialog uses up the handover here, and the call below merely brings it forward.
  // Otherwise that call creates the dialog, whose init fills it and takes the path.
  if (context.window && IsWindow(context.window)) fill(context, context.window);
  showMappedFolders(context, owner);
}

void closeMappedFolders(MappedFoldersContext& context) {
  if (context.window && IsWindow(context.window)) DestroyWindow(context.window);
  // Popup empties this itself on WM_DESTROY; the line matters for a handle whose window was
  // already gone.
  context.window = nullptr;
}

}  // namespace kestrune
