#include "fileops/clipboard_win.h"

#include <shlobj.h>

#include <cstring>
#include <new>

#include "base/text_win.h"
#include "fileops/clipboard.h"

namespace kestrune {

namespace {

// Another program may hold the clipboard for a moment.
constexpr int kOpenTries = 5;
constexpr DWORD kOpenPause = 10;

UINT dropEffectFormat() { return RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT); }

// The clipboard, open for as long as this lives.
class OpenClipboardFor {
 public:
  explicit OpenClipboardFor(HWND owner) {
    for (int i = 0; i < kOpenTries && !open_; ++i) {
      open_ = OpenClipboard(owner) != FALSE;
      if (!open_) Sleep(kOpenPause);
    }
  }
  ~OpenClipboardFor() {
    if (open_) CloseClipboard();
  }
  OpenClipboardFor(const OpenClipboardFor&) = delete;
  OpenClipboardFor& operator=(const OpenClipboardFor&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_ = false;
};

// Hands a copy of `bytes` to the clipboard under `format`.
bool putBytes(UINT format, const void* bytes, std::size_t size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return false;
  void* at = GlobalLock(block);
  if (!at) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(at, bytes, size);
  GlobalUnlock(block);
  if (SetClipboardData(format, block)) return true;  // the clipboard owns it now
  GlobalFree(block);
  return false;
}

// The bytes of a clipboard format, within the block's own size.
bool takeBytes(UINT format, std::string& bytes) {
  HANDLE data = GetClipboardData(format);
  if (!data) return false;
  const SIZE_T size = GlobalSize(data);
  const void* at = GlobalLock(data);
  if (!at) return false;
  try {
    bytes.assign(static_cast<const char*>(at), size);
  } catch (const std::bad_alloc&) {
    GlobalUnlock(data);
    return false;
  }
  GlobalUnlock(data);
  return true;
}

}  // namespace

bool putFilesOnClipboard(HWND owner, const std::vector<std::u16string>& paths, bool move) {
  std::string block;
  try {
    block = dropFilesBlock(paths);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const OpenClipboardFor clipboard(owner);
  if (!clipboard || !EmptyClipboard()) return false;
  const DWORD effect = move ? kDropEffectMove : kDropEffectCopy;
  return putBytes(CF_HDROP, block.data(), block.size()) && putBytes(dropEffectFormat(), &effect, sizeof effect);
}

bool filesOnClipboard(HWND owner, std::vector<std::u16string>& paths, bool& move) {
  paths.clear();
  move = false;
  std::string block, effect;
  {
    const OpenClipboardFor clipboard(owner);
    if (!clipboard || !takeBytes(CF_HDROP, block)) return false;
    (void)takeBytes(dropEffectFormat(), effect);
  }
  try {
    if (!readDropFiles(block, &fromAnsi, paths) || paths.empty()) return false;
  } catch (const std::bad_alloc&) {
    paths.clear();
    return false;
  }
  if (effect.size() >= sizeof(DWORD)) {
    DWORD value = 0;
    std::memcpy(&value, effect.data(), sizeof value);
    move = (value & kDropEffectMove) != 0 && (value & kDropEffectCopy) == 0;
  }
  return true;
}

bool clipboardHasFiles() { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }

void emptyClipboard(HWND owner) {
  const OpenClipboardFor clipboard(owner);
  if (clipboard) EmptyClipboard();
}

}  // namespace kestrune
