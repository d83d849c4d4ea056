// The browser view at the system's larger text sizes: Wine takes the DPI
// from its LogPixels setting as each process starts, so each view here is
// shown by a stand-in host of its own (devhost.exe) started with the
// setting at 96, 120 or 144, which writes where every visible control of
// the view stands. No control may overlap another or leave the view, and
// no line of text may be cut, in the one-list view and in both two-list
// views. The setting goes back to
// what it was before the test ends; the tests of this program run alone,
// so that no other test's process starts at the larger size meanwhile.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
constexpr wchar_t kLogPixels[] = L"LogPixels";

// Puts LogPixels at `dpi` while it lives, then back as it was (or away,
// when there was none).
class LogPixelsAt {
 public:
  explicit LogPixelsAt(DWORD dpi) {
    DWORD size = sizeof before_;
    had_ = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, kLogPixels, RRF_RT_REG_DWORD, nullptr, &before_, &size) ==
           ERROR_SUCCESS;
    set_ = set(dpi);
  }
  ~LogPixelsAt() {
    if (had_) {
      (void)set(before_);
    } else if (HKEY key; RegOpenKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, kLogPixels);
      RegCloseKey(key);
    }
  }
  LogPixelsAt(const LogPixelsAt&) = delete;
  LogPixelsAt& operator=(const LogPixelsAt&) = delete;
  bool ok() const { return set_; }

 private:
  static bool set(DWORD dpi) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return false;
    const bool done = RegSetValueExW(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                                     sizeof dpi) == ERROR_SUCCESS;
    RegCloseKey(key);
    return done;
  }
  DWORD before_ = 96;
  bool had_ = false;
  bool set_ = false;
};

struct Control {
  int id;
  RECT r;
};

// What devhost.exe --controls wrote.
struct Shown {
  int dpi = 0, unitsX = 0, unitsY = 0, width = 0, height = 0;
  std::vector<Control> controls;
};

Shown readShown(const std::wstring& file) {
  Shown shown;
  std::istringstream in(fileBytes(file));
  std::string what;
  while (in >> what) {
    if (what == "dpi") {
      in >> shown.dpi;
    } else if (what == "units") {
      in >> shown.unitsX >> shown.unitsY;
    } else if (what == "view") {
      in >> shown.width >> shown.height;
    } else {
      Control c{std::stoi(what), {}};
      in >> c.r.left >> c.r.top >> c.r.right >> c.r.bottom;
      shown.controls.push_back(c);
    }
  }
  return shown;
}

// Runs devhost.exe on the plugin folder with the view of node `node` open,
// and reads what it wrote; false when it did not run to its end.
bool showView(const std::wstring& pluginFolder, const std::wstring& node, const std::wstring& file) {
  // A backslash before a closing quote would escape it: the folder's final one is doubled.
  std::wstring folder = pluginFolder;
  if (!folder.empty() && folder.back() == L'\\') folder += L'\\';
  std::wstring command = L"\"" + binFolder() + L"\\devhost.exe\" --plugin \"" + pluginDll() +
                         L"\" --plugin-folder \"" + folder + L"\" --select " + node + L" --controls \"" + file +
                         L"\" --wait 1500";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
    return false;
  const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
  DWORD code = 1;
  if (ended) GetExitCodeProcess(process.hProcess, &code);
  if (!ended) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return ended && code == 0;
}

// The controls that show a line of text: the path and search boxes, the
// "Search:" labels, the status lines and the Config button. (The one-list
// view's label has the id of the stacked view's line between its lists.)
bool showsText(int id, bool oneList) {
  if (id == IDC_SEARCH_LABEL) return oneList;
  for (int text : {IDC_PATH0, IDC_PATH1, IDC_SEARCH0, IDC_SEARCH1, IDC_SEARCH_LABEL0, IDC_SEARCH_LABEL1, IDC_STATUS,
                   IDC_STATUS0, IDC_STATUS1, IDC_CONFIG})
    if (id == text) return true;
  return false;
}

std::string describe(const Control& c) {
  std::ostringstream out;
  out << c.id << " (" << c.r.left << ", " << c.r.top << ")-(" << c.r.right << ", " << c.r.bottom << ")";
  return out.str();
}

TEST(LargerText, NoControlOverlapsAnotherOrLeavesTheView) {
  MadeTree tree;
  tree.root = makeTempRoot(L"kestrune-dpi");
  const std::wstring music = tree.dir(L"Music\\");
  for (const wchar_t* name : {L"01 - Intro.mp3", L"02 - Song.mp3", L"cover.jpg"}) tree.file(L"Music\\" + std::wstring(name));
  TempPluginFolder plugins;
  const std::wstring ini = plugins.path + L"\\ml_kestrune_options.ini";
  const std::wstring file = tree.root + L"controls.txt";
  struct Layout {
    const wchar_t* name;
    const wchar_t* multiple;
  };
  int base96 = 0;  // the view's base units at 96, which the larger sizes pass
  for (const DWORD dpi : {96u, 120u, 144u}) {
    for (const Layout layout : {Layout{L"one-list", L"0"}, Layout{L"side-by-side", L"1"}, Layout{L"stacked", L"2"}}) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI, " << layout.name);
      OptionsFile{ini}.mapped({{L"Music", music}});
      ASSERT_TRUE(WritePrivateProfileStringW(L"ml_ex", L"multiple", layout.multiple, ini.c_str()));
      Shown shown;
      {
        LogPixelsAt pixels(dpi);
        ASSERT_TRUE(pixels.ok());
        ASSERT_TRUE(showView(plugins.path, L"Music", file));
      }
      shown = readShown(file);
      DeleteFileW(file.c_str());
      ASSERT_EQ(shown.dpi, static_cast<int>(dpi));
      if (dpi == 96) base96 = shown.unitsY;
      EXPECT_GT(shown.unitsY, dpi == 96 ? 0 : base96);  // the view's text is larger
      ASSERT_GT(shown.width, 0);
      ASSERT_GE(shown.controls.size(), 7u);  // the lists, their boxes, the status lines, Config
      for (std::size_t i = 0; i < shown.controls.size(); ++i) {
        const Control& a = shown.controls[i];
        EXPECT_TRUE(a.r.left >= 0 && a.r.top >= 0 && a.r.right <= shown.width && a.r.bottom <= shown.height &&
                    a.r.right > a.r.left && a.r.bottom > a.r.top)
            << describe(a) << " in a view of " << shown.width << " x " << shown.height;
        // A line of the view's text is about its vertical base unit high (a
        // 12-pixel box holds the 13 of 96 DPI): none of it is cut off.
        if (showsText(a.id, layout.multiple[0] == L'0')) {
          EXPECT_GE((a.r.bottom - a.r.top) * 13, shown.unitsY * 12) << describe(a);
        }
        for (std::size_t j = i + 1; j < shown.controls.size(); ++j) {
          const Control& b = shown.controls[j];
          RECT both{};
          EXPECT_FALSE(IntersectRect(&both, &a.r, &b.r)) << describe(a) << " overlaps " << describe(b);
        }
      }
    }
  }
  tree.removeAll();
}

}  // namespace
}  // namespace kestrune::test
