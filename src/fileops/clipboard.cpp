#include "fileops/clipboard.h"

namespace kestrune {

namespace {

void putLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t le32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

std::string dropFilesBlock(const std::vector<std::u16string>& paths) {
  std::string out;
  std::size_t size = kDropFilesHeader + 2;
  for (const std::u16string& p : paths) size += 2 * (p.size() + 1);
  out.reserve(size);
  putLe32(out, static_cast<std::uint32_t>(kDropFilesHeader));  // the list follows the header
  putLe32(out, 0);                                               // the point
  putLe32(out, 0);
  putLe32(out, 0);  // not in client coordinates
  putLe32(out, 1);  // UTF-16
  auto put = [&](char16_t c) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  };
  for (const std::u16string& p : paths) {
    for (char16_t c : p) put(c);
    put(u'\0');
  }
  put(u'\0');
  return out;
}

bool readDropFiles(std::string_view block, AnsiPathDecoder ansi, std::vector<std::u16string>& paths,
                   std::size_t limit) {
  paths.clear();
  if (block.size() < kDropFilesHeader) return false;
  const std::size_t start = le32(block, 0);
  const bool wide = le32(block, 16) != 0;
  if (start < kDropFilesHeader || start > block.size()) return false;
  std::size_t at = start;
  while (paths.size() < limit) {
    std::u16string path;
    bool ended = false;
    if (wide) {
      for (; at + 1 < block.size(); at += 2) {
        const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(block[at]) |
                                                 (static_cast<unsigned char>(block[at + 1]) << 8));
        if (c == u'\0') {
          at += 2;
          ended = true;
          break;
        }
        if (path.size() == kMaxClipboardPath) return true;  // no path is that long: the rest is not read
        path.push_back(c);
      }
    } else {
      const std::size_t end = block.find('\0', at);
      if (end != std::string_view::npos) {
        if (end - at > kMaxClipboardPath) return true;
        path = ansi(block.substr(at, end - at));
        at = end + 1;
        ended = true;
      }
    }
    // The list ends at an empty path, or with the block; a path the block
    // cuts short is no path.
    if (!ended || path.empty()) return true;
    paths.push_back(std::move(path));
  }
  return true;
}

}  // namespace kestrune
