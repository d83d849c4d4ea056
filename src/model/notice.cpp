#include "model/notice.h"

#include <utility>

namespace kestrune {

void PaneNotice::set(std::string text, bool reloadFollows) {
  text_ = std::move(text);
  life_ = text_.empty() ? Life::None : reloadFollows ? Life::UntilReload : Life::UntilRefresh;
}

void PaneNotice::clear() {
  text_.clear();
  life_ = Life::None;
}

void PaneNotice::loadStarted(std::uint32_t generation) {
  if (life_ == Life::UntilReload) {
    life_ = Life::UntilRows;
    generation_ = generation;
  } else {
    clear();  // a load the job did not cause: the pane shows another folder, or the same one anew
  }
}

bool PaneNotice::standsAtRefresh(std::uint32_t generation, bool loading) {
  switch (life_) {
    case Life::None:
      return false;
    case Life::UntilReload:
      return true;
    case Life::UntilRows:
      // The rows of the awaited load have arrived (they move the generation
      // on) or it has ended without them: they show with the notice, and
      // the next refresh writes the pane's line.
      if (generation != generation_ || !loading) life_ = Life::UntilRefresh;
      return true;
    case Life::UntilRefresh:
      clear();
      return false;
  }
  return false;
}

}  // namespace kestrune
