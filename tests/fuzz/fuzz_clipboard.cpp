// Fuzz target: a file list that another program put on the clipboard.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/clipboard.h"
#include "../core/latin1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view block(reinterpret_cast<const char*>(data), size);
  std::vector<std::u16string> paths;
  if (!kestrune::readDropFiles(block, &kestrune::latin1::decode, paths) && !paths.empty()) __builtin_trap();
  for (const std::u16string& p : paths) {
    if (p.empty() || p.size() > kestrune::kMaxClipboardPath || p.find(u'\0') != std::u16string::npos) __builtin_trap();
  }
  // What the plugin puts there reads back the same.
  std::vector<std::u16string> again;
  if (!kestrune::readDropFiles(kestrune::dropFilesBlock(paths), &kestrune::latin1::decode, again) || again != paths)
    __builtin_trap();
  return 0;
}
