// Another program's side of the clipboard's file lists, for the tests:
//   kestrune_clipfiles get                  prints the effect ("copy" or
//                                           "move") and each path, a line
//                                           each, UTF-8, read by the shell's
//                                           own DragQueryFileW
//   kestrune_clipfiles set copy|move PATH... puts a file list there
// It exits 1 when there is no file list, or the clipboard cannot be had.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Converts in two passes, the first only measuring. The explicit length keeps a terminator out of
// the count, and empty text returns early because the API fails on a length of zero.
std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// Another process may hold the clipboard for a moment, so this tries 50 times, 20 ms apart, about
// a second in all. After true, the caller must call CloseClipboard.
bool open() {
  for (int i = 0; i < 50; ++i) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(20);
  }
  return false;
}

int get() {
  if (!open()) return 1;
  // The clipboard keeps ownership of this handle: it is read before CloseClipboard and not freed
  // here.
  HANDLE drop = GetClipboardData(CF_HDROP);
  if (!drop) {
    CloseClipboard();
    return 1;
  }
  DWORD effect = 0;
  if (HANDLE e = GetClipboardData(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT))) {
    if (const void* p = GlobalLock(e)) {
      // A missing or too short block leaves the effect 0, which prints as "copy".
      if (GlobalSize(e) >= sizeof effect) std::memcpy(&effect, p, sizeof effect);
      GlobalUnlock(e);
    }
  }
  std::printf("%s\n", effect == DROPEFFECT_MOVE ? "move" : "copy");
  HDROP files = static_cast<HDROP>(drop);
  const UINT count = DragQueryFileW(files, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length query leaves out the terminator, hence the extra character; the resize then cuts
    // it off again.
    std::wstring path(DragQueryFileW(files, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(files, i, path.data(), static_cast<UINT>(path.size())));
    std::printf("%s\n", utf8(path).c_str());
  }
  CloseClipboard();
  return 0;
}

// The block is moveable because SetClipboardData requires it, and the system owns it once that
// call succeeds.
HGLOBAL copyOf(const void* bytes, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block) {
    std::memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
  }
  return block;
}

int set(bool move, const std::vector<std::wstring>& paths) {
  std::vector<char> bytes(sizeof(DROPFILES));
  DROPFILES header{};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  std::memcpy(bytes.data(), &header, sizeof header);
  for (const std::wstring& p : paths) {
    const char* at = reinterpret_cast<const char*>(p.c_str());
    // Each path goes in with its terminator, two bytes a character: "C:\a" adds 2 * (4 + 1) = 10
    // bytes.
    bytes.insert(bytes.end(), at, at + 2 * (p.size() + 1));
  }
  // One more wide null, as two bytes, ends the list.
  bytes.push_back(0);
  bytes.push_back(0);
  const DWORD effect = move ? DROPEFFECT_MOVE : DROPEFFECT_COPY | DROPEFFECT_LINK;
  if (!open()) return 1;
  EmptyClipboard();
  SetClipboardData(CF_HDROP, copyOf(bytes.data(), bytes.size()));
  SetClipboardData(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT), copyOf(&effect, sizeof effect));
  CloseClipboard();
  return 0;
}

}  // namespace

// The wide command line keeps paths that the 8-bit code page cannot hold. Wrong usage exits 2,
// apart from the clipboard's 1.
int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argc >= 2 && std::wstring(argv[1]) == L"get") return get();
  if (argc >= 3 && std::wstring(argv[1]) == L"set") {
    std::vector<std::wstring> paths(argv + 3, argv + argc);
    return set(std::wstring(argv[2]) == L"move", paths);
  }
  std::fprintf(stderr, "usage: kestrune_clipfiles get | set copy|move PATH...\n");
  return 2;
}
