// Going places: back and forward through a pane's folders, and to the
// folder of the song the player plays, its row selected. Where a step lands
// and what spelling the playing song's folder has on disk is looked at off
// the UI thread; the folder left, or the song, is selected once the new
// folder's rows show.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "base/ascii.h"
#include "base/numbers.h"
#include "base/texts.h"
#include "browser/folder_look_win.h"
#include "browser/navigation.h"
#include "browser/view_parts_win.h"
#include "resources/resource_ids.h"

namespace kestrune {

namespace {

std::string skippedText(std::size_t gone) {
  const std::u16string line =
      formatText(gone == 1 ? IDS_SKIPPED_GONE_ONE : IDS_SKIPPED_GONE, {decimalText(static_cast<std::int64_t>(gone))});
  return std::string(line.begin(), line.end());  // the table keeps the status line's texts to ASCII
}

void settleHistoryStep(BrowserContext& context, int pane, const FolderLook& look) {
  Pane& p = paneAt(context, pane);
  const LookAsked& asked = context.view->asked[static_cast<std::size_t>(pane)];
  if (asked.historyRevision != p.history.revision) return;  // a folder opened meanwhile: the step is moot
  const bool back = look.purpose == LookFor::Back;
  const std::u16string left = p.folder;
  settleStep(p.history, asked.historyFrom, back, look.gone, look.found);
  // The word on the folders passed over stands with the rows of the one
  // the step lands on, until the next refresh.
  if (look.gone > 0) showPaneNotice(context, pane, skippedText(look.gone), look.found);
  if (look.found) {
    goTo(context, pane, look.folder);
    selectAfterLoad(context, pane, folderRowPath(left));
  }
}

void showPlaying(BrowserContext& context, int pane, const FolderLook& look) {
  if (!look.found) return showPaneAnswer(context, pane, StatusText{IDS_FOLDER_NOT_FOUND});
  goTo(context, pane, look.folder);
  selectAfterLoad(context, pane, look.song);
}

}  // namespace

void stepHistory(BrowserContext& context, HWND dialog, int pane, bool back) {
  if (pane == 1 && !twoLists(context)) return;
  const Pane& p = paneAt(context, pane);
  const LookFor purpose = back ? LookFor::Back : LookFor::Forward;
  // A step asked while the one before still looks goes on from where that
  // one would land.
  const LookAsked& asked = context.view->asked[static_cast<std::size_t>(pane)];
  std::size_t from = p.history.at;
  if (asked.purpose == static_cast<std::uint8_t>(purpose) && asked.historyRevision == p.history.revision)
    from = back ? asked.historyFrom - 1 : asked.historyFrom + 1;
  const std::size_t steps = stepCount(p.history, from, back);
  if (steps == 0) return;  // nothing that way
  // The folders as the pane spelled them, nearest first: the disk is asked
  // only whether each is still there.
  std::unique_ptr<FolderLook> look = newLook(purpose, pane, std::u16string());
  look->candidates.clear();
  for (std::size_t k = 1; k <= steps; ++k) look->candidates.push_back(p.history.folders[back ? from - k : from + k]);
  if (!startLook(context, dialog, std::move(look))) return;
  LookAsked& now = context.view->asked[static_cast<std::size_t>(pane)];
  now.historyFrom = from;
  now.historyRevision = p.history.revision;
}

void goToPlaying(BrowserContext& context, HWND dialog, int pane) {
  if (pane == 1 && !twoLists(context)) return;
  const std::u16string path = askPlayingPath(context.host);
  const std::size_t slash = path.find_last_of(u"\\/");
  std::optional<std::u16string> folder;
  if (slash != std::u16string::npos && slash + 1 < path.size()) folder = readTypedPath(path.substr(0, slash + 1));
  // Nothing plays, or a stream: no folder to go to.
  if (!folder) return showPaneAnswer(context, pane, StatusText{IDS_NOTHING_PLAYING});
  std::unique_ptr<FolderLook> look = newLook(LookFor::Playing, pane, std::move(*folder));
  look->song = path.substr(slash + 1);
  if (!startLook(context, dialog, std::move(look))) showPaneAnswer(context, pane, StatusText{IDS_FOLDER_NOT_FOUND});
}

void onPlaceLooked(BrowserContext& context, int pane, const FolderLook& look) {
  if (look.purpose == LookFor::Playing)
    showPlaying(context, pane, look);
  else
    settleHistoryStep(context, pane, look);
}

void selectAfterLoad(BrowserContext& context, int pane, const std::u16string& key) {
  BrowserView::KeptRows& slot = context.view->kept[static_cast<std::size_t>(pane)];
  slot.loadId = paneAt(context, pane).load->current.load();
  slot.pending = slot.reveal = !key.empty() && slot.loadId != 0;
  slot.selected.assign(1, key);
  slot.focused = key;
  slot.top.clear();
}

}  // namespace kestrune
