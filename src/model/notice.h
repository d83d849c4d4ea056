// What a file job has to say on a pane's status line (what it did, how far
// it has got, why it refused), and how long that stands there instead of
// the pane's own line of counts and totals: until the reload the job caused
// has shown its rows, so that the person sees the folder and the result
// together; the refresh after that (a search, a sort) writes the pane's own
// line again. A notice whose job reloads nothing gives way at the next
// refresh, and any other load of the pane ends it.
#pragma once

#include <cstdint>
#include <string>

namespace kestrune {

class PaneNotice {
 public:
  // `reloadFollows`: the job's own reload of the pane is still to come.
  void set(std::string text, bool reloadFollows);
  void clear();
  // The pane has started a load; `generation` is the pane's after the start.
  void loadStarted(std::uint32_t generation);
  // A refresh of the pane is about to write its line, the pane at
  // `generation` and `loading` now: true while the notice stands, false
  // (and the notice gone) once it has given way to the pane's line.
  bool standsAtRefresh(std::uint32_t generation, bool loading);

  const std::string& text() const { return text_; }
  bool empty() const { return text_.empty(); }

 private:
  enum class Life : std::uint8_t { None, UntilReload, UntilRows, UntilRefresh };
  std::string text_;
  Life life_ = Life::None;
  std::uint32_t generation_ = 0;  // the pane's just after the awaited load started
};

}  // namespace kestrune
