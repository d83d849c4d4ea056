#include "model/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

// One step of a pane's life as the view drives it, and whether the job's
// notice shows after it (a refresh writes the line; the other steps do not).
struct Step {
  enum Kind { JobWithReload, JobAlone, LoadStarts, RowsArrive, LoadEnds, Refresh } kind;
  bool shows;
};

struct PaneState {
  // A full load raises this twice, at its start and when its rows arrive; a plain refresh leaves
  // it alone.
  std::uint32_t generation = 0;
  bool loading = false;
};

bool run(PaneNotice& n, PaneState& pane, Step::Kind kind) {
  switch (kind) {
    case Step::JobWithReload:
      n.set("Moved 1 file", true);
      break;
    case Step::JobAlone:
      n.set("1 item was left alone", false);
      break;
    case Step::LoadStarts:
      // Raised before loadStarted, so the notice is told the new load's number: 1 for the first
      // load, not 0.
      ++pane.generation;
      pane.loading = true;
      n.loadStarted(pane.generation);
      break;
    case Step::RowsArrive:
      ++pane.generation;  // the load's rows are in: the refresh that shows them follows
      // Loading is still true here, since only LoadEnds clears it; a first load passes 2 and true.
      return n.standsAtRefresh(pane.generation, pane.loading);
    case Step::LoadEnds:
      pane.loading = false;  // the completion pass's end writes the line again, no refresh
      break;
    case Step::Refresh:
      return n.standsAtRefresh(pane.generation, pane.loading);
  }
  return !n.empty();
}

TEST(PaneNotice, AJobsNoticeStandsUntilItsReloadHasShownThenGivesWay) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
  };
  using S = Step;
  // The answer depends on earlier calls too: in the reload without rows, both refreshes pass
  // generation 1 and loading false, yet the first expects true and the second false. Ask once per
  // refresh.
  const Case cases[] = {
      {"a move: its reload shows the notice with the rows, the search after it the pane's line",
       {{S::JobWithReload, true}, {S::LoadStarts, true}, {S::RowsArrive, true}, {S::LoadEnds, true},
        {S::Refresh, false}, {S::Refresh, false}}},
      {"a search while the job runs keeps its notice",
       {{S::JobWithReload, true}, {S::Refresh, true}, {S::Refresh, true}, {S::LoadStarts, true}, {S::RowsArrive, true},
        {S::Refresh, false}}},
      {"a search while the job's reload lists the folder keeps it too",
       {{S::JobWithReload, true}, {S::LoadStarts, true}, {S::Refresh, true}, {S::RowsArrive, true}, {S::Refresh, false}}},
      {"a reload that ends without rows shows the notice once",
       {{S::JobWithReload, true}, {S::LoadStarts, true}, {S::LoadEnds, true}, {S::Refresh, true}, {S::Refresh, false}}},
      {"a job that reloads nothing gives way at the next refresh",
       {{S::JobAlone, true}, {S::Refresh, false}}},
      {"a job that reloads nothing gives way at the next load",
       {{S::JobAlone, true}, {S::LoadStarts, false}, {S::RowsArrive, false}}},
      {"another load before the reload's rows came ends it",
       {{S::JobWithReload, true}, {S::LoadStarts, true}, {S::LoadStarts, false}, {S::RowsArrive, false}}},
      {"a load after the reload has shown ends it",
       {{S::JobWithReload, true}, {S::LoadStarts, true}, {S::RowsArrive, true}, {S::LoadStarts, false}}},
      {"a second job's notice takes the first one's place and life",
       {{S::JobWithReload, true}, {S::LoadStarts, true}, {S::RowsArrive, true}, {S::JobWithReload, true},
        {S::Refresh, true}, {S::LoadStarts, true}, {S::RowsArrive, true}, {S::Refresh, false}}},
      {"no job: nothing shows", {{S::Refresh, false}, {S::LoadStarts, false}, {S::RowsArrive, false}}},
  };
  for (const Case& c : cases) {
    // A fresh notice and pane per case restart the generation at 0 and carry no text over.
    PaneNotice n;
    PaneState pane;
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(run(n, pane, c.steps[i].kind), c.steps[i].shows) << c.what << ", step " << i;
  }
}

TEST(PaneNotice, AnEmptyTextIsNoNotice) {
  PaneNotice n;
  // The reload flag alone does not keep a notice alive when the text is empty.
  n.set("", true);
  EXPECT_TRUE(n.empty());
  EXPECT_FALSE(n.standsAtRefresh(0, false));
  n.set("Copied 3 files", true);
  EXPECT_EQ(n.text(), "Copied 3 files");
  n.clear();
  EXPECT_TRUE(n.empty());
}

}  // namespace
}  // namespace kestrune
