// The clipboard's file lists, as the browser's keys and menus ask for them:
// Copy and Cut put the pane's items there, Paste copies or moves what any
// program put there into a folder, as a drop does.
#include "app/fileops_glue_win.h"

#include "app/plugin_win.h"
#include "base/texts.h"
#include "fileops/clipboard_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

void copyToClipboard(Plugin& p, int pane, bool cut) {
  if (!validPane(pane) || !browserOpen(p)) return;
  BrowserContext& context = p.browserContext;
  std::int32_t refused = 0;
  std::vector<std::u16string> paths;
  for (const FileEntry* e : takenRows(context, pane, refused)) paths.push_back(e->path);
  if (paths.empty()) {
    if (refused > 0) showPaneNotice(context, pane, unreachableNotice(refused), false);
    return;
  }
  if (!putFilesOnClipboard(p.view, paths, cut)) {
    showPaneNotice(context, pane, utf8Text(IDS_CLIPBOARD_BUSY), false);
    return;
  }
  std::string notice = clipboardNotice(static_cast<std::int32_t>(paths.size()), cut);
  if (refused > 0) notice += "; " + unreachableNotice(refused);
  showPaneNotice(context, pane, notice, false);
}

void pasteFiles(Plugin& p, int pane, const std::u16string& folder) {
  if (!validPane(pane) || !browserOpen(p)) return;
  BrowserContext& context = p.browserContext;
  // A list of drives has no folder to paste into.
  const std::u16string into = folder.empty() ? p.panes[static_cast<std::size_t>(pane)].folder : folder;
  if (into.empty()) return;
  auto job = std::make_unique<MoveCopyJob>();
  std::vector<std::u16string> paths;
  bool move = false;
  if (!filesOnClipboard(p.view, paths, move) || paths.empty()) {
    showPaneNotice(context, pane, utf8Text(IDS_NOTHING_TO_PASTE), false);
    return;
  }
  // The paths may be on a slow share: what each item is, the worker finds.
  for (const std::u16string& path : paths) {
    if (unreachableByPlainPath(path)) {
      ++job->leftAlone;
      continue;
    }
    auto entry = std::make_unique<FileEntry>();
    entry->path = path;
    job->entries.push_back(std::move(entry));
  }
  // A cut's items are no longer where the list says once they are pasted.
  if (move) emptyClipboard(p.view);
  job->pasted = true;
  job->copy = !move;
  startMoveCopyJob(p, pane, into, std::move(job));
}

}  // namespace kestrune
