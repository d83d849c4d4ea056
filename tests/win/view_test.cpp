// The browser view through the real DLL: the lists it makes, the texts the
// list controls really show for a fixture folder, the skin's fallbacks, the
// hand layout of the two-list views, and pane 1 surviving a new view.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

#include "app/plugin_win.h"
#include "base/system_calls_win.h"
#include "browser/cells_win.h"
#include "resources/resource_ids.h"
#include "support.h"

namespace kestrune::test {
namespace {

using devhost::LogEntry;

// Opens a browser view on a small fixture folder and reads the results back from the real
// controls: cell texts, column widths, colours, positions and the status line. Options go into the
// file before the plugin starts, then open() selects the Music node and waits for the rows, since
// a list fills while messages are pumped. Most expectations rest on the fixture's four rows, which
// are the parent row, Sub, a.txt and b.mp3. What reaches the skin is checked through the host's
// log. A test that adds files to the folder removes them itself, after its plugin has gone.
class View : public ::testing::Test {
 protected:
  void SetUp() override {
    root = makeTempRoot(L"kestrune-view");
    music = root + L"Music\\";
    CreateDirectoryW(music.c_str(), nullptr);
    CreateDirectoryW((music + L"Sub").c_str(), nullptr);
    // b.mp3 is made first, yet the tests expect it after a.txt, so the row order comes from
    // sorting and not from creation. The sizes are whole kilobytes, 5 and 2, and need no rounding.
    file(L"b.mp3", 5 * 1024);
    file(L"a.txt", 2048);
    options.path = root + L"ml_kestrune_options.ini";
    options.mapped({{L"Music", music}});
    // These three switches give the columns Filename, #, Size and Length that the tests start
    // from. A test that wants others overrides them before it loads the plugin.
    options.set(L"showlength", L"1");
    options.set(L"shownumber", L"1");
    options.set(L"showcreated", L"0");
  }
  void TearDown() override {
    // Only the fixture's own entries are deleted here. Any other file left in the folder would
    // make RemoveDirectoryW fail for Music and then for the root.
    DeleteFileW((music + L"b.mp3").c_str());
    DeleteFileW((music + L"a.txt").c_str());
    RemoveDirectoryW((music + L"Sub").c_str());
    RemoveDirectoryW(music.c_str());
    options.remove();
    RemoveDirectoryW(root.c_str());
  }
  // Writes real content of the given length, because the size shown in the list is part of what is
  // tested.
  void file(const std::wstring& name, DWORD bytes) {
    HANDLE h = CreateFileW((music + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::vector<char> data(bytes, 'x');
    DWORD written = 0;
    WriteFile(h, data.data(), bytes, &written, nullptr);
    CloseHandle(h);
  }
  // Opens the mapped folder's view and waits until pane 0 shows `rows` rows.
  HWND open(LoadedPlugin& p, int rows, int listId = IDC_LIST0) {
    // Null comes back when the node is missing, cannot be selected, or the view has no such list.
    // If the rows never reach the wanted number, the list is still returned after 200 rounds, so
    // callers that depend on the count check it themselves.
    const devhost::Node* node = p.host.findNode(L"Music");
    if (!node || !p.host.selectNode(node->id)) return nullptr;
    HWND list = GetDlgItem(p.host.view(), listId);
    for (int i = 0; i < 200 && list && ListView_GetItemCount(list) != rows; ++i) p.host.pump(20);
    p.host.pump(300);  // the completion pass fills in the columns
    return list;
  }
  static std::wstring cell(HWND list, int row, int column) {
    wchar_t text[260] = {};
    ListView_GetItemText(list, row, column, text, 260);
    return text;
  }
  // Reads the titles from the header control by item index. The tests use the same index as the
  // column number for cells and widths.
  static std::vector<std::wstring> columnTitles(HWND list) {
    std::vector<std::wstring> out;
    HWND header = ListView_GetHeader(list);
    for (int i = 0; i < Header_GetItemCount(header); ++i) {
      wchar_t text[64] = {};
      HDITEMW item{};
      item.mask = HDI_TEXT;
      item.pszText = text;
      item.cchTextMax = 64;
      Header_GetItem(header, i, &item);
      out.push_back(text);
    }
    return out;
  }

  std::wstring root, music;
  OptionsFile options;
};

TEST_F(View, TheListShowsEveryColumnsText) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  // Tags are keyed by the folded full path. Here \"4\" ends up in the # column, and the length of
  // 125 seconds is shown as 2:05, since 125 = 2 * 60 + 5.
  p.host.model().tags[folded(music + L"b.mp3")] = {L"Bee", L"Band", L"", L"", L"", L"4", L"", 125};
  HWND list = open(p, 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(columnTitles(list), (std::vector<std::wstring>{L"Filename", L"#", L"Size", L"Length"}));
  ASSERT_EQ(ListView_GetItemCount(list), 4);
  // The parent row comes first, then the folder, then the files by name. Folders have no size, and
  // a.txt has no tags, so its # and Length cells stay empty.
  const std::vector<std::vector<std::wstring>> expected{
      {L"..", L"", L"", L""}, {L"Sub", L"", L"", L""}, {L"a.txt", L"", L"2 KB", L""}, {L"b.mp3", L"4", L"5 KB", L"2:05"}};
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_EQ(cell(list, row, column), expected[row][column]) << row << "," << column;
  wchar_t status[128] = {};
  GetDlgItemTextW(p.host.view(), IDC_STATUS, status, 128);
  // The two files come to 7 KB, which is 0.007 MB and prints as 0.0. The time is that of b.mp3
  // alone, the one file with a length.
  EXPECT_STREQ(status, L"1 folder, 2 files (0.0 MB) [0:02:05]");
  // Compared as a whole, so an additional extended style fails the test just as a missing one
  // does.
  EXPECT_EQ(ListView_GetExtendedListViewStyle(list), static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_UNDERLINEHOT));
  // The skin got the list, and the name column shows the sort mark.
  EXPECT_FALSE(p.host.logOf(LogEntry::Library, 0x500).empty());
  EXPECT_FALSE(p.host.logOf(LogEntry::Library, 0x504).empty());
  // One record means that filling the list did not set the sort mark a second time.
  EXPECT_EQ(p.host.logOf(LogEntry::Library, 0x505).size(), 1u);
}

// A file of `bytes` bytes that takes no room: its end is set, nothing written.
void sparseFile(const std::wstring& path, LONGLONG bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  LARGE_INTEGER at{};
  at.QuadPart = bytes;
  // SetEndOfFile puts the end where the file pointer stands, so the pointer has to be moved first.
  SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
  SetEndOfFile(h);
  CloseHandle(h);
}

// The Size column as Explorer's details view writes it: whole KB rounded
// up, grouped as the user's locale groups digits, standing right.
TEST_F(View, SizesReadAsExplorerWritesThem) {
  wchar_t separator[8] = {}, sizes[16] = {};
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8), 0);
  ASSERT_GT(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, sizes, 16), 0);
  // \"3;0\" is the locale's way to say groups of three, repeated. The expected texts below are
  // written for that grouping and hold for any separator, but not for other group sizes.
  if (std::wstring(sizes) != L"3;0") GTEST_SKIP() << "the user's locale does not group in threes";
  const std::wstring names[] = {L"c.mp3", L"d.mp3", L"e.mp3", L"f.mp3"};
  // 300 bytes past 17717 KB, so rounding up gives 17718. The next two files are the edges: 100
  // bytes become 1 KB, while an empty file stays at 0 KB.
  sparseFile(music + names[0], 17717 * 1024 + 300);
  sparseFile(music + names[1], 100);
  sparseFile(music + names[2], 0);
  sparseFile(music + names[3], 1234567LL * 1024);
  options.set(L"shownumber", L"0");
  options.set(L"showlength", L"0");
  {
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    // Eight rows: the parent row, Sub, the fixture's two files and the four made here.
    HWND list = open(p, 8);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(columnTitles(list), (std::vector<std::wstring>{L"Filename", L"Size"}));
    const std::wstring s(separator);
    const std::vector<std::pair<std::wstring, std::wstring>> expected{
        {L"a.txt", L"2 KB"}, {L"b.mp3", L"5 KB"},       {L"c.mp3", L"17" + s + L"718 KB"},
        {L"d.mp3", L"1 KB"}, {L"e.mp3", L"0 KB"}, {L"f.mp3", L"1" + s + L"234" + s + L"567 KB"}};
    for (const auto& [name, size] : expected) {
      // The row is found by name, so this test does not depend on the sort order. It stays -1 when
      // the name is missing, and the assertion then stops before a cell is read.
      int row = -1;
      for (int r = 0; r < ListView_GetItemCount(list); ++r)
        if (cell(list, r, 0) == name) row = r;
      ASSERT_GE(row, 0) << std::string(name.begin(), name.end());
      EXPECT_EQ(cell(list, row, 1), size) << std::string(name.begin(), name.end());
    }
    LVCOLUMNW column{};
    column.mask = LVCF_FMT;
    ASSERT_TRUE(ListView_GetColumn(list, 1, &column));
    // The format word can hold other flags too, so only the justification bits are compared.
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT) << "sizes stand right";
    // The status line keeps its total in MB of 1000 KiB, rounded down per file.
    wchar_t status[128] = {};
    GetDlgItemTextW(p.host.view(), IDC_STATUS, status, 128);
    // Rounded down per file, the sizes are 17717, 0, 0, 1234567, 2 and 5 KB, together 1252291.
    // Divided by 1000 that is 1252.291, shown as 1252.3.
    EXPECT_STREQ(status, L"1 folder, 6 files (1252.3 MB)");
  }
  // TearDown does not know these files. They are deleted after the block, once the plugin has
  // quit, so that the folder can be removed.
  for (const std::wstring& name : names) DeleteFileW((music + name).c_str());
}

// Another locale's grouping, and a change of it while the view is open:
// the sizes follow at once.
wchar_t kLocaleSeparator[4] = L".";
// Group sizes counted from the right, where a final 0 repeats the size before it. The test
// rewrites both strings while the view is open, so they are plain arrays with room for the longer
// \"3;2;0\".
wchar_t kLocaleSizes[8] = L"3;0";
// Follows GetLocaleInfoW in what it returns: the number of characters with the terminator, or 0
// when the buffer is too small. For \"3;0\" that is 4, so a buffer of 3 is refused. Any other
// locale type gets an empty text and the count 1.
int WINAPI standInLocale(LCID, LCTYPE type, LPWSTR out, int room) {
  const wchar_t* text = type == LOCALE_STHOUSAND ? kLocaleSeparator : type == LOCALE_SGROUPING ? kLocaleSizes : L"";
  const int n = static_cast<int>(wcslen(text)) + 1;
  if (room < n) return 0;
  wcscpy(out, text);
  return n;
}

TEST_F(View, SizesFollowAChangeOfTheUsersLocale) {
  // 12345678 * 1024 is 12641974272, more than 32 bits can hold, so the product has to be computed
  // as a 64-bit number.
  sparseFile(music + L"c.mp3", 12345678LL * 1024);
  options.set(L"shownumber", L"0");
  options.set(L"showlength", L"0");
  {
    const SavedSystemCalls saved;
    wcscpy(kLocaleSeparator, L".");
    wcscpy(kLocaleSizes, L"3;0");
    // Replacing this pointer affects the plugin code linked into the test program. That is why the
    // test adopts pluginRecord() in a host of its own here instead of using LoadedPlugin.
    cellCalls.localeInfo = standInLocale;
    devhost::Host host(shownHostSettings(root));
    host.adopt(&pluginRecord());
    host.init();
    ASSERT_TRUE(host.selectNode(host.findNode(L"Music")->id));
    HWND list = GetDlgItem(host.view(), IDC_LIST0);
    // Five rows now: c.mp3 joins the usual four and sorts last, which makes it row 4.
    for (int i = 0; i < 200 && ListView_GetItemCount(list) != 5; ++i) host.pump(20);
    ASSERT_EQ(ListView_GetItemCount(list), 5);
    ASSERT_EQ(cell(list, 4, 0), L"c.mp3");
    EXPECT_EQ(cell(list, 4, 1), L"12.345.678 KB");
    wcscpy(kLocaleSeparator, L",");
    wcscpy(kLocaleSizes, L"3;2;0");
    // \"intl\" names the regional settings as what changed. SendMessageW returns after the view
    // has handled it, so the next line can read the new text without pumping.
    SendMessageW(host.view(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    // With \"3;2;0\" the last three digits form a group and the rest go in twos: 678, then 45, 23
    // and the 1 that remains.
    EXPECT_EQ(cell(list, 4, 1), L"1,23,45,678 KB");
    host.quit();
  }
  DeleteFileW((music + L"c.mp3").c_str());
}

TEST_F(View, TheCreatedColumnShowsLocalTime) {
  options.set(L"showcreated", L"1");
  options.set(L"shownumber", L"0");
  options.set(L"showlength", L"0");
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  HWND list = open(p, 4);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(columnTitles(list), (std::vector<std::wstring>{L"Filename", L"Size", L"Created"}));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW((music + L"b.mp3").c_str(), GetFileExInfoStandard, &data));
  SYSTEMTIME utc{}, local{};
  ASSERT_TRUE(FileTimeToSystemTime(&data.ftCreationTime, &utc));
  TIME_ZONE_INFORMATION zone{};
  // Fetches the zone rules for the year of the file's creation, null meaning the current time
  // zone. The conversion below then applies the daylight saving time of that date and not of
  // today.
  ASSERT_TRUE(GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone));
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&zone, &utc, &local));
  wchar_t expected[64];
  // Month, day and year, two spaces, then hours and minutes on the 24-hour clock. The seconds are
  // dropped and not rounded.
  swprintf(expected, 64, L"%02d/%02d/%d  %02d:%02d", local.wMonth, local.wDay, local.wYear, local.wHour,
           local.wMinute);
  EXPECT_EQ(cell(list, 3, 0), L"b.mp3");
  EXPECT_EQ(cell(list, 3, 2), expected);
  EXPECT_EQ(cell(list, 0, 2), L"") << "the parent row shows no date";
}

TEST_F(View, WithoutTheSkinsColoursTheListsAreWhiteOnBlack) {
  devhost::Settings s = shownHostSettings(root);
  // Without the skin's colour function and font the plugin has to fall back on its own values:
  // white text, 0xFFFFFF, on black, 0.
  s.colourFunction = false;
  s.font = false;
  LoadedPlugin p(s);
  ASSERT_TRUE(p.ok);
  HWND list = open(p, 4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ListView_GetTextColor(list), 0xFFFFFFu);
  EXPECT_EQ(ListView_GetBkColor(list), 0u);
  // A display change makes the view set up its lists anew, so the fallback has to hold a second
  // time. The background behind the text is checked here as well.
  SendMessageW(p.host.view(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  EXPECT_EQ(ListView_GetTextColor(list), 0xFFFFFFu);
  EXPECT_EQ(ListView_GetTextBkColor(list), 0u);
}

// The one-list view leaves its layout to the host's anchor functions: the
// search box keeps its distance from the right edge. Without them the
// controls keep their template places.
TEST_F(View, TheOneListViewFollowsTheHostsLayout) {
  for (const bool layout : {true, false}) {
    devhost::Settings s = shownHostSettings(root);
    s.layoutFunctions = layout;
    LoadedPlugin p(s);
    ASSERT_TRUE(p.ok);
    ASSERT_NE(open(p, 4), nullptr);
    HWND v = p.host.view();
    // Measures the box at the moment of the call, in the view's client coordinates. Mapping two
    // points converts both corners of the rectangle at once.
    auto searchBox = [&] {
      RECT rc{};
      GetWindowRect(GetDlgItem(v, IDC_SEARCH0), &rc);
      MapWindowPoints(nullptr, v, reinterpret_cast<POINT*>(&rc), 2);
      return rc;
    };
    // The first resize only sets a known starting point. From 600 to 700 the view grows by 100, so
    // an anchored box moves by 100 and one without layout functions by 0, while its width stays
    // the same in both cases.
    SetWindowPos(v, nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER);
    const RECT before = searchBox();
    SetWindowPos(v, nullptr, 0, 0, 700, 400, SWP_NOMOVE | SWP_NOZORDER);
    const RECT after = searchBox();
    EXPECT_EQ(after.left - before.left, layout ? 100 : 0) << layout;
    EXPECT_EQ(after.right - after.left, before.right - before.left) << layout;
  }
}

TEST_F(View, TheHostsMessage8800) {
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  ASSERT_NE(open(p, 4), nullptr);
  // The message passes a pointer to this record of three 32-bit fields in wParam, and the view
  // answers by writing into result. It starts at 0, so an unanswered request is recognised by its
  // unchanged value.
  struct Record {
    std::int32_t kind, data, result;
  };
  // Kind 6 with data 0 under code 0x100 is answered with 1. Kind 5 with data 1 under the same code
  // leaves the result alone.
  Record asked{6, 0, 0}, other{5, 1, 0};
  EXPECT_EQ(SendMessageW(p.host.view(), 0x8800, reinterpret_cast<WPARAM>(&asked), 0x100), 0);
  EXPECT_EQ(asked.result, 1);
  SendMessageW(p.host.view(), 0x8800, reinterpret_cast<WPARAM>(&other), 0x100);
  EXPECT_EQ(other.result, 0);
  Record wrongCode{6, 1, 0};
  SendMessageW(p.host.view(), 0x8800, reinterpret_cast<WPARAM>(&wrongCode), 0x101);
  EXPECT_EQ(wrongCode.result, 0);
  SendMessageW(p.host.view(), 0x8800, 0, 0x100);  // no record: nothing happens
}

TEST_F(View, SideBySideListsAreLaidOutByHand) {
  options.set(L"multiple", L"1");
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  ASSERT_NE(open(p, 4), nullptr);
  HWND v = p.host.view();
  // An odd width tests the halving: with a client width of 701, h is 350, the right list runs from
  // 350 to 700 and one pixel column is left over.
  SetWindowPos(v, nullptr, 0, 0, 701, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  GetClientRect(v, &client);
  const int h = client.right / 2;
  RECT right{};
  GetWindowRect(GetDlgItem(v, IDC_LIST1), &right);
  MapWindowPoints(nullptr, v, reinterpret_cast<POINT*>(&right), 2);
  EXPECT_EQ(right.left, h);
  EXPECT_EQ(right.right - right.left, h);
  EXPECT_EQ(right.top, 18);
  // The list starts at 18 and is 35 lower than the view, so it ends 17 above the bottom edge. A
  // client height of 400 gives a height of 365 and a lower edge at 383.
  EXPECT_EQ(right.bottom - right.top, client.bottom - 35);
  // Minimising changes nothing.
  SendMessageW(v, WM_SIZE, SIZE_MINIMIZED, 0);
  RECT again{};
  GetWindowRect(GetDlgItem(v, IDC_LIST1), &again);
  MapWindowPoints(nullptr, v, reinterpret_cast<POINT*>(&again), 2);
  EXPECT_EQ(again.left, right.left);
  EXPECT_EQ(again.right, right.right);
}

// The two-list views at the widths where they once failed, and more: the
// real controls, in the view's own font, lie on no other control, stay in
// the view, and the search boxes, their labels and Config show whole.
TEST_F(View, TheTwoListViewsShowEveryControlWholeAndApartAtEveryWidth) {
  for (const wchar_t* multiple : {L"1", L"2"}) {
    SCOPED_TRACE(testing::Message() << "multiple=" << multiple);
    options.set(L"multiple", multiple);
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    ASSERT_NE(open(p, 4), nullptr);
    HWND v = p.host.view();
    // Reads the control's current rectangle in client coordinates, so it can be compared directly
    // with the client area and with other controls after each resize.
    auto place = [&](int id) {
      RECT rc{};
      GetWindowRect(GetDlgItem(v, id), &rc);
      MapWindowPoints(nullptr, v, reinterpret_cast<POINT*>(&rc), 2);
      return rc;
    };
    auto inkWidth = [&](int id) {
      HWND control = GetDlgItem(v, id);
      wchar_t text[32] = {};
      const int n = GetWindowTextW(control, text, 32);
      HDC dc = GetDC(control);
      // A fresh device context holds the system font, so the control's own font is selected before
      // measuring. The old one goes back in before the context is released.
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
      SIZE size{};
      GetTextExtentPoint32W(dc, text, n, &size);
      SelectObject(dc, old);
      ReleaseDC(control, dc);
      return size.cx;
    };
    // The dividing line depends on the layout: side by side has the vertical one, stacked the
    // horizontal one.
    const int ids[] = {IDC_LIST0,     IDC_LIST1,         IDC_PATH0,         IDC_PATH1,  IDC_SEARCH0,
                       IDC_SEARCH1,   IDC_SEARCH_LABEL0, IDC_SEARCH_LABEL1, IDC_CONFIG, IDC_REFRESH,
                       IDC_STATUS0,   IDC_STATUS1,       multiple[0] == L'1' ? IDC_LISTS_VLINE : IDC_LISTS_HLINE};
    for (const int width : {380, 420, 640, 1000, 1600}) {
      SCOPED_TRACE(testing::Message() << "width " << width);
      SetWindowPos(v, nullptr, 0, 0, width, 480, SWP_NOMOVE | SWP_NOZORDER);
      RECT client{};
      GetClientRect(v, &client);
      for (const int a : ids) {
        const RECT ra = place(a);
        // The right and bottom edges of a rectangle lie just outside it, so a control may reach
        // exactly to the client size.
        EXPECT_TRUE(ra.left >= 0 && ra.top >= 0 && ra.right <= client.right && ra.bottom <= client.bottom)
            << "control " << a << " leaves the view";
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(v, a))) << a;
        for (const int b : ids) {
          RECT both{};
          const RECT rb = place(b);
          // Takes each pair once and never a control with itself. Rectangles that merely touch at
          // an edge do not count as intersecting.
          if (a < b) {
            EXPECT_FALSE(IntersectRect(&both, &ra, &rb)) << "control " << a << " lies on " << b;
          }
        }
      }
      for (const int id : {IDC_SEARCH0, IDC_SEARCH1}) EXPECT_GE(place(id).right - place(id).left, 80) << id;
      for (const int id : {IDC_SEARCH_LABEL0, IDC_SEARCH_LABEL1}) {
        wchar_t text[16] = {};
        GetDlgItemTextW(v, id, text, 16);
        EXPECT_STREQ(text, L"Search:");
        EXPECT_LE(inkWidth(id), place(id).right - place(id).left) << "the label is cut";
        // The label has to end before its own search box begins, with at least a pixel between
        // them.
        EXPECT_LT(place(id).right, place(id == IDC_SEARCH_LABEL0 ? IDC_SEARCH0 : IDC_SEARCH1).left);
      }
      // A button needs room around its text, so Config must be at least 16 pixels wider than the
      // text it shows.
      EXPECT_LE(inkWidth(IDC_CONFIG) + 16, place(IDC_CONFIG).right - place(IDC_CONFIG).left) << "Config is cut";
    }
  }
}

TEST_F(View, ANewViewShowsPane1AsItWas) {
  options.set(L"multiple", L"2");
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  // Waits on pane 1 instead of pane 0, because its rows are the ones that must survive the switch.
  HWND list = open(p, 4, IDC_LIST1);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(ListView_GetItemCount(list), 4);
  const devhost::Node* node = p.host.findNode(L"Music");
  ASSERT_NE(node, nullptr);
  // The id is copied while the node is at hand, and the way back below goes by that number.
  const INT_PTR id = node->id;
  // Another node, then back: pane 1 comes back without a new load.
  const INT_PTR rootId = p.host.nodes().at(0).id;
  ASSERT_TRUE(p.host.selectNode(rootId));
  p.host.clearLog();
  ASSERT_TRUE(p.host.selectNode(id));
  // Selecting the node again has made a new view, so the list is fetched anew; the earlier handle
  // belonged to the old window.
  HWND again = GetDlgItem(p.host.view(), IDC_LIST1);
  for (int i = 0; i < 100 && ListView_GetItemCount(again) != 4; ++i) p.host.pump(20);
  EXPECT_EQ(ListView_GetItemCount(again), 4);
  EXPECT_EQ(cell(again, 3, 0), L"b.mp3");
}

// The sort mark goes to the sort column's display index, with the flag of
// the direction; a sort key whose column is not shown, or cannot be sorted
// by a click, gets none.
TEST_F(View, TheSortMarkNamesTheSortColumnAndItsDirection) {
  // With the fixture's options the display order is Filename 0, # 1, Size 2 and Length 3. For
  // example, sort key 2 descending must give \"column=2 ascending=0\".
  struct Case {
    const wchar_t* sortcol;
    const wchar_t* sortdir;
    const wchar_t* expected;  // the record's column and flag, or empty for no mark
  } cases[] = {
      {L"0", L"0", L"column=0 ascending=1"},
      {L"2", L"1", L"column=2 ascending=0"},  // Filename, #, Size, Length
      {L"3", L"0", L"column=3 ascending=1"},
      {L"8", L"0", L""},                      // Created is not shown here
      {L"13", L"0", L""},                     // rating has no column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "sortcol=" << c.sortcol << " sortdir=" << c.sortdir);
    // Both values are written before the plugin is loaded in this round, so each case starts with
    // its own sort order.
    options.set(L"sortcol", c.sortcol);
    options.set(L"sortdir", c.sortdir);
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    HWND list = open(p, 4);
    ASSERT_NE(list, nullptr);
    const auto marks = p.host.logOf(LogEntry::Library, 0x505);
    // For a key without a column, the skin must get no mark at all, and not one for some other
    // column.
    if (c.expected[0] == 0) {
      EXPECT_TRUE(marks.empty());
      continue;
    }
    ASSERT_EQ(marks.size(), 1u);
    wchar_t listText[32];
    // The log writes the list's handle as a 32-bit hexadecimal number, so the same text is built
    // here. Comparing the whole record also shows that the mark went to this list.
    swprintf(listText, 32, L"list=0x%x ", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(list)));
    EXPECT_EQ(marks[0].detail, std::wstring(listText) + c.expected);
  }
}

// Widths belong to display positions: with Size and Created hidden, the
// Length column stands third and takes cwids2.
TEST_F(View, EachColumnTakesTheWidthOfItsDisplayPosition) {
  // With # and Length already on from SetUp, this leaves five columns: Filename, #, Length, Year
  // and Created.
  options.set(L"showsize", L"0");
  options.set(L"showcreated", L"1");
  options.set(L"showyear", L"1");
  options.set(L"cwids0", L"210");
  options.set(L"cwids1", L"31");
  options.set(L"cwids2", L"47");
  options.set(L"cwids3", L"58");
  options.set(L"cwids4", L"88");
  LoadedPlugin p(shownHostSettings(root));
  ASSERT_TRUE(p.ok);
  HWND list = open(p, 4);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(columnTitles(list), (std::vector<std::wstring>{L"Filename", L"#", L"Length", L"Year", L"Created"}));
  const int widths[] = {210, 31, 47, 58, 88};
  // The widths follow in the order of the cwids numbers: Length gets 47 although Size would
  // normally stand before it, Year gets 58 and Created 88.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ListView_GetColumnWidth(list, i), widths[i]) << i;
}

// A click of the kind that may open a popup (param2 0) on a folder node
// opens it in pane 1 when two lists are shown; pane 0 stays.
TEST_F(View, AMenuClickOnAFolderNodeInATwoListViewOpensItInPane1) {
  options.set(L"multiple", L"1");
  const std::wstring other = root + L"Other\\";
  CreateDirectoryW(other.c_str(), nullptr);
  // Replaces the fixture's mapping, so Music has to be listed again beside the new folder. This
  // happens before the plugin loads.
  options.mapped({{L"Music", music}, {L"Other", other}});
  {
    LoadedPlugin p(shownHostSettings(root));
    ASSERT_TRUE(p.ok);
    ASSERT_NE(open(p, 4), nullptr);
    HWND right = GetDlgItem(p.host.view(), IDC_LIST1);
    // open() waited for pane 0 only, so pane 1 gets its own wait. Without it the row count after
    // the click could not be told from a late first load.
    for (int i = 0; i < 100 && ListView_GetItemCount(right) != 4; ++i) p.host.pump(20);
    ASSERT_EQ(ListView_GetItemCount(right), 4) << "pane 1 starts in pane 0's folder";
    const devhost::Node* node = p.host.findNode(L"Other");
    ASSERT_NE(node, nullptr);
    // The answer 1 differs from the 0 that an ordinary click with param2 1 gets in the view switch
    // tests.
    EXPECT_EQ(p.host.clickNode(node->id, 0), 1);
    for (int i = 0; i < 100 && ListView_GetItemCount(right) != 1; ++i) p.host.pump(20);
    EXPECT_EQ(ListView_GetItemCount(right), 1) << "only the parent row of the empty folder";
    wchar_t path[MAX_PATH] = {};
    GetDlgItemTextW(p.host.view(), IDC_PATH1, path, MAX_PATH);
    EXPECT_EQ(std::wstring(path), other);
    EXPECT_EQ(ListView_GetItemCount(GetDlgItem(p.host.view(), IDC_LIST0)), 4) << "pane 0 stays";
  }
  // Removed after the plugin has gone and before TearDown, which does not know this folder and
  // could not remove the root with it inside.
  RemoveDirectoryW(other.c_str());
}

}  // namespace
}  // namespace kestrune::test
