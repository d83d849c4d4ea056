// The icons of the extensions a load meets before the shell has shown one
// in this process: under Wine the shell takes some 120 ms for the first
// file of each extension, so a first visit of a folder of seven kinds of
// file spent most of its time there. The listing does not wait for them: a
// helper thread asks the shell while the folder is listed, and the entries
// take their icons just before they are handed over.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/handles_win.h"
#include "model/entry.h"
#include "model/loader.h"

namespace kestrune::loading {

struct LateIconAsks;  // what the loader and the helper share

class LateIcons {
 public:
  explicit LateIcons(IconCache* cache);
  ~LateIcons();  // the helper stops after the shell call under way
  LateIcons(const LateIcons&) = delete;
  LateIcons& operator=(const LateIcons&) = delete;

  // The icon of `path` (a file with an extension the cache keys by) when the
  // cache knows it; else -1, and `ask` the number of the helper's question
  // for it. Without a helper the shell is asked here.
  std::int32_t iconOrAsk(std::u16string_view path, std::int32_t& ask);
  // `entry`, listed for good, takes the answer to `ask`.
  void waitFor(FileEntry& entry, std::int32_t ask);
  // Waits for the answers while `current()` holds, and gives each waiting
  // entry its icon (`fallback` of its kind where the shell had none). False
  // when the load was abandoned meanwhile.
  template <typename Current>
  bool finish(Current current) {
    return finishWhile(&current, [](void* c) { return (*static_cast<Current*>(c))(); });
  }

 private:
  bool finishWhile(void* context, bool (*current)(void*));
  void stop();

  IconCache* cache_;
  std::unique_ptr<LateIconAsks> asks_;  // the helper reads it until it is joined
  UniqueHandle helper_;
  bool noHelper_ = false;
  std::vector<std::pair<std::u16string, std::int32_t>> askedFor_;  // extension, question
  std::vector<std::pair<FileEntry*, std::int32_t>> waiting_;
};

}  // namespace kestrune::loading
