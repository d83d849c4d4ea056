// The options and positions files through the real profile functions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <new>

#include "base/limits.h"
#include "base/system_calls_win.h"
#include "base/text_win.h"
#include "persist/options_file.h"
#include "persist/profile_win.h"
#include "app/plugin_win.h"
#include "positions/positions_file.h"
#include "positions/positions_text_win.h"
#include "support.h"

namespace kestrune::test {
namespace {

// A folder that is removed with its files at the end of a test. `path` has no trailing backslash;
// file() adds it. The destructor deletes files but no subfolders, so a folder made inside another
// must be destroyed first, which declaring it after the outer one ensures.
struct TempFolder {
  TempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + L"kestrune-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(GetTickCount());
    CreateDirectoryW(path.c_str(), nullptr);
  }
  // A folder in `parent` whose path has `length` characters.
  TempFolder(const std::wstring& parent, std::size_t length) : path(parent + L"\\") {
    while (path.size() < length) path += L'd';
    // The length counts the parent and the backslash too: a parent of 40 characters and a length
    // of 250 give a name of 209 letters.
    CreateDirectoryW(path.c_str(), nullptr);
  }
  ~TempFolder() {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring file = path + L"\\" + data.cFileName;
        // DeleteFileW refuses a read-only file, so the attribute goes first, in case a test
        // stopped before taking it off again. For the "." and ".." entries that the search also
        // returns, the deletion simply fails.
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
      } while (FindNextFileW(find, &data));
      // The search handle is closed before the folder is removed, as an open one can keep the
      // folder in use.
      FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
  }
  std::wstring file(const wchar_t* name) const { return path + L"\\" + name; }
  std::string ansi() const { return toAnsi(toU16(path)); }
  // Counts files and not folders, so "." and ".." are left out. The tests use it to notice a
  // temporary file that a save left behind; a folder that cannot be searched counts as 0.
  int count() const {
    int n = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return n;
  }
  std::wstring path;
};

// Writes the mark FF FE and then each character with its low byte first: U+66F2 becomes F2 66.
std::string utf16File(std::wstring_view text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// The default value tells a key that is absent from one that is there but empty. The profile
// functions strip blanks and one pair of quotes from what they return, so this is the value as
// other programs see it, not the raw text.
std::wstring profile(const std::wstring& file, const wchar_t* key, const wchar_t* section = L"ml_ex") {
  wchar_t value[2048] = {};
  GetPrivateProfileStringW(section, key, L"<missing>", value, 2048, file.c_str());
  return value;
}

// Every key of every section, as the profile functions list and read them.
std::vector<std::wstring> everything(const std::wstring& file) {
  std::vector<std::wstring> out;
  std::vector<wchar_t> sections(1 << 16), keys(1 << 16);
  GetPrivateProfileSectionNamesW(sections.data(), static_cast<DWORD>(sections.size()), file.c_str());
  // The profile functions return a list as names that each end in a null, with one more null after
  // the last. Stepping by the length plus one reaches the next name, and an empty name ends the
  // loop.
  for (const wchar_t* s = sections.data(); *s; s += wcslen(s) + 1) {
    // A null key asks for the names of the keys in the section instead of a value.
    GetPrivateProfileStringW(s, nullptr, L"", keys.data(), static_cast<DWORD>(keys.size()), file.c_str());
    for (const wchar_t* k = keys.data(); *k; k += wcslen(k) + 1)
      out.push_back(std::wstring(s) + L"/" + k + L"=" + profile(file, k, s));
  }
  return out;
}

TEST(Settings, FirstStartWritesTheDefaultsAsUtf16) {
  TempFolder folder;
  {
    devhost::Settings settings;
    settings.pluginFolder = folder.ansi();
    LoadedPlugin p(settings);
    ASSERT_TRUE(p.ok);
  }
  const std::wstring options = folder.file(L"ml_kestrune_options.ini");
  EXPECT_EQ(fileBytes(options).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(profile(options, L"showhd"), L"1");
  EXPECT_EQ(profile(options, L"showlength"), L"0");
  EXPECT_EQ(profile(options, L"multiple"), L"0");
  EXPECT_EQ(profile(options, L"exclude"), L"");
  EXPECT_EQ(profile(options, L"cwids0"), L"<missing>");  // widths did not change
  EXPECT_EQ(profile(options, L"numofm"), L"<missing>");
  // The positions did not change: no positions file.
  EXPECT_EQ(GetFileAttributesW(folder.file(L"ml_kestrune_parts.ini").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(folder.count(), 1);  // no temporary file left behind
}

TEST(Settings, HandWrittenValuesComeBackNormalisedAndSkippedKeysStay) {
  TempFolder folder;
  const std::wstring options = folder.file(L"ml_kestrune_options.ini");
  writeFileBytes(options,
             "[other]\r\nx=1\r\n[ml_ex]\r\nmultiple=5\r\nshowhd=7\r\ncwids0=222\r\nnumofm=1\r\n"
             "mappath0=D:\\Music\\\r\nmapname0=Music\r\nmappath1=D:\\Old\\\r\nfuture=keep\r\n");
  {
    devhost::Settings settings;
    settings.pluginFolder = folder.ansi();
    LoadedPlugin p(settings);
    ASSERT_TRUE(p.ok);
  }
  EXPECT_EQ(profile(options, L"multiple"), L"5");
  EXPECT_EQ(profile(options, L"showhd"), L"1");
  EXPECT_EQ(profile(options, L"cwids0"), L"222");
  EXPECT_EQ(profile(options, L"mappath1"), L"D:\\Old\\");
  EXPECT_EQ(profile(options, L"future"), L"keep");
  EXPECT_EQ(profile(options, L"x", L"other"), L"1");
  EXPECT_EQ(fileBytes(options).substr(0, 2), "\xFF\xFE");  // an ANSI file comes back as UTF-16
}

TEST(Settings, OldHostsAndAbsurdFoldersWriteNothing) {
  TempFolder folder;
  struct Case {
    int version;
    std::string folder;
  };
  // The first two hosts are older than 0x5011 and are not even asked for the plugin folder. The
  // last two are asked, but answer with an empty path and with one of more than 300 characters,
  // and neither leads to a file.
  const Case cases[] = {{0x5010, folder.ansi()}, {0, folder.ansi()}, {0x5031, ""},
                        {0x5031, folder.ansi() + "\\" + std::string(300, 'x')}};
  for (const Case& c : cases) {
    devhost::Settings settings;
    settings.version = c.version;
    settings.pluginFolder = c.folder;
    {
      LoadedPlugin p(settings);
      ASSERT_TRUE(p.ok);
      EXPECT_EQ(p.host.logOf(devhost::LogEntry::Player, player::kPluginFolder).empty(), c.version < 0x5011);
    }
    EXPECT_EQ(folder.count(), 0) << std::hex << c.version << " " << c.folder.size();
  }
}

TEST(Settings, NonAnsiTextSurvivesASaveAndARead) {
  TempFolder folder;
  const std::u16string path = toU16(folder.file(L"ml_kestrune_parts.ini"));
  const std::u16string song = u"\u041C\u0443\u0437\u044B\u043A\u0430\\\u65E5\u672C\\\u66F2.mp3";  // Музыка\日本\曲.mp3
  ASSERT_TRUE(saveIniSection(path, u"ml_ex", {{u"total", u"1"}, {u"song0path", song}, {u"song0parts", u"5|\u00E9t\u00E9"}}));
  EXPECT_EQ(toU16(profile(toW(path), L"song0path")), song);
  EXPECT_EQ(toU16(profile(toW(path), L"song0parts")), u"5|\u00E9t\u00E9");
  const IniSection read = readIniFile(path).section(u"ml_ex");
  EXPECT_EQ(read.text(u"song0path", u"", 260), song);
  // A second save through the profile functions keeps the encoding.
  WritePrivateProfileStringW(L"ml_ex", L"other", L"\u66F2", toW(path).c_str());
  EXPECT_EQ(readIniFile(path).section(u"ml_ex").text(u"other", u"", 10), u"\u66F2");
  EXPECT_EQ(readIniFile(path).section(u"ml_ex").text(u"song0path", u"", 260), song);
  // A UTF-16 file that another program wrote reads the same.
  const std::wstring other = folder.file(L"other.ini");
  writeFileBytes(other, utf16File(L"[ml_ex]\r\nsong0path=" + toW(song) + L"\r\n"));
  EXPECT_EQ(readIniFile(toU16(other)).section(u"ml_ex").text(u"song0path", u"", 260), song);
}

TEST(Settings, SaveReadsBackAsTheKeyByKeyWritesWould) {
  TempFolder folder;
  const std::string messy =
      "; kept\r\n[ML_EX]\r\n sortdir = 4 \r\nsortdir=5\r\nunknown=\"quoted\"\r\nexclude=old\r\n\r\n"
      "[other]\r\nsortdir=9\r\n[ml_ex]\r\nlate=1\r\n";
  const std::wstring ours = folder.file(L"ours.ini"), theirs = folder.file(L"theirs.ini");
  writeFileBytes(ours, messy);
  writeFileBytes(theirs, messy);
  const std::vector<std::pair<std::u16string, std::u16string>> values = {
      {u"sortdir", u"1"}, {u"exclude", u""}, {u"path", u"C:\\a b\\c.mp3"}, {u"inner", u"a \"q\" b"},
      {u"total", u"0"}};
  // Values that the profile functions would not give back as written (a
  // write drops leading blanks, a read drops blanks at both ends and one
  // pair of quotes): ours come back exactly, through the same reads.
  const std::vector<std::pair<std::u16string, std::u16string>> exact = {
      {u"newkey", u"  padded  "}, {u"quoted", u"\"q\""}, {u"unknown", u"'x' "}, {u"tab", u"\tx"}};
  std::vector<std::pair<std::u16string, std::u16string>> all = values;
  all.insert(all.end(), exact.begin(), exact.end());
  ASSERT_TRUE(saveIniSection(toU16(ours), u"ml_ex", all));
  for (const auto& [k, v] : values) WritePrivateProfileStringW(L"ml_ex", asW(k), asW(v), theirs.c_str());
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, theirs.c_str());  // flush the profile cache
  auto without = [&](std::vector<std::wstring> lines) {
    std::erase_if(lines, [&](const std::wstring& line) {
      for (const auto& kv : exact) {
        const std::wstring start = L"ml_ex/" + toW(kv.first) + L"=";
        if (_wcsnicmp(line.c_str(), start.c_str(), start.size()) == 0) return true;
      }
      return false;
    });
    return lines;
  };
  EXPECT_EQ(without(everything(ours)), without(everything(theirs)));
  for (const auto& [k, v] : exact) EXPECT_EQ(toU16(profile(ours, asW(k))), v) << toAnsi(k);
  const IniSection read = readIniFile(toU16(ours)).section(u"ml_ex");
  for (const auto& [k, v] : exact) EXPECT_EQ(read.text(k, u"", 100), v) << toAnsi(k);
}

// Text that a read would change if it were written as it stands, through a
// real quit and a real start: a song in a drive's root whose name starts
// with a blank, a song in quotes, a mapped folder named in quotes, position names
// that end in a blank or are a tab, and an empty position name followed by
// another position.
TEST(Settings, BlanksAndQuotesAtTheEndsSurviveAQuitAndAStart) {
  TempPluginFolder plugins;
  const std::wstring options = plugins.path + L"\\ml_kestrune_options.ini";
  const std::wstring parts = plugins.path + L"\\ml_kestrune_parts.ini";
  // positionKey leaves out the drive and the root's backslash. For a song in the root, a blank or
  // quote that starts the file name therefore starts the stored value, where a profile read would
  // strip it.
  const std::u16string leading = positionKey(u"M:\\ song.mp3"), quoted = positionKey(u"M:\\'Live'");
  ASSERT_EQ(leading, u" song.mp3");
  ASSERT_EQ(quoted, u"'Live'");
  // The first path is a folder that exists, and its node is looked for after the restart; for the
  // second only the stored path and name are compared.
  const std::vector<MappedFolder> mapped = {{toU16(plugins.path) + u"\\", u" Music"},
                                            {u" D:\\Old\\", u"\"Mix\""}};
  const std::vector<SongPosition> leadingPositions = {{60, u""}, {90, u"tail "}, {120, u"\t"}};
  devhost::Settings settings;
  settings.pluginFolder = plugins.ansi();
  {
    devhost::Host host(settings);
    host.adopt(&pluginRecord());
    host.init();
    Plugin& s = plugin();
    s.options.mappedFolders = mapped;
    // The list was replaced directly, so the flag has to be set by hand: a save leaves out mapped
    // folders that have not changed, as the first start shows with its missing numofm.
    s.options.mappedChanged = true;
    s.options.excludedDrives = u" z ";
    for (const SongPosition& p : leadingPositions) ASSERT_TRUE(s.positions.addPosition(leading, p.seconds, p.name));
    ASSERT_TRUE(s.positions.addPosition(quoted, 5, u"\"quoted\""));
    host.quit();
  }
  // The profile functions, as other programs read the files, read them too.
  EXPECT_EQ(profile(options, L"mapname0"), L" Music");
  EXPECT_EQ(profile(options, L"mappath1"), L" D:\\Old\\");
  EXPECT_EQ(profile(options, L"mapname1"), L"\"Mix\"");
  EXPECT_EQ(profile(options, L"exclude"), L" z ");
  // Collected by song path, so the test does not depend on which of the two songs was saved as
  // number 0.
  std::map<std::u16string, std::u16string> songs;
  for (const wchar_t* n : {L"0", L"1"})
    songs[toU16(profile(parts, (std::wstring(L"song") + n + L"path").c_str()))] =
        toU16(profile(parts, (std::wstring(L"song") + n + L"parts").c_str()));
  // The empty name is stored as a single blank, "60| |90|...", which keeps numbers and names
  // alternating. readParts turns it back into an empty name in the second half of the test.
  EXPECT_EQ(songs, (std::map<std::u16string, std::u16string>{{leading, u"60| |90|tail |120|\t"},
                                                              {quoted, u"5|\"quoted\""}}));
  {
    devhost::Host host(settings);
    host.adopt(&pluginRecord());
    host.init();
    const Plugin& s = plugin();
    ASSERT_EQ(s.options.mappedFolders.size(), mapped.size());
    for (std::size_t i = 0; i < mapped.size(); ++i) {
      EXPECT_EQ(s.options.mappedFolders[i].path, mapped[i].path);
      EXPECT_EQ(s.options.mappedFolders[i].name, mapped[i].name);
    }
    EXPECT_NE(host.findNode(L" Music"), nullptr) << "the mapped folder has its node under its own name";
    EXPECT_EQ(s.options.excludedDrives, u" z ");
    const auto song = s.positions.lookup(leading);
    ASSERT_TRUE(song.has_value()) << "the song keeps its positions";
    EXPECT_EQ(readParts(*song), leadingPositions);
    EXPECT_EQ(s.positions.lookup(quoted), u"5|\"quoted\"");
    host.quit();
  }
}

// Fails as WriteFile does on a full disk: no bytes written, the error set, FALSE returned. It
// stores the count without a check, so a caller has to pass a pointer for it.
BOOL WINAPI diskFullWrite(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) {
  *written = 0;
  SetLastError(ERROR_DISK_FULL);
  return FALSE;
}

TEST(Settings, AFailedSaveLeavesTheOldFile) {
  TempFolder folder;
  const std::wstring file = folder.file(L"ml_kestrune_options.ini");
  writeFileBytes(file, "[ml_ex]\r\nsortdir=1\r\n");
  const std::string before = fileBytes(file);

  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(saveIniSection(toU16(file), u"ml_ex", {{u"sortdir", u"2"}}));
  EXPECT_EQ(fileBytes(file), before);
  SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);

  // A full disk: the write of the temporary file fails half-way.
  {
    const SavedSystemCalls saved;
    systemCalls.writeFile = &diskFullWrite;
    EXPECT_FALSE(saveIniSection(toU16(file), u"ml_ex", {{u"sortdir", u"3"}}));
  }
  EXPECT_EQ(fileBytes(file), before);
  EXPECT_EQ(folder.count(), 1);  // the temporary file is gone

  EXPECT_TRUE(saveIniSection(toU16(file), u"ml_ex", {{u"sortdir", u"4"}}));
  EXPECT_EQ(profile(file, L"sortdir"), L"4");
}

}  // namespace
}  // namespace kestrune::test

namespace kestrune::test {
namespace {

TEST(Positions, UnchangedStoreLeavesTheFileAndAChangedOneKeepsStaleKeys) {
  TempFolder folder;
  const std::wstring parts = folder.file(L"ml_kestrune_parts.ini");
  const std::string original =
      "[ml_ex]\r\ntotal=99999999\r\nsong0path=Music\\a.mp3\r\nsong0parts=90|Intro|330|Drop\r\n"
      "song1path=Music\\b.mp3\r\nsong1parts=60|b\r\nsong2path=Music\\c.mp3\r\nsong2parts=5|c\r\n";
  writeFileBytes(parts, original);
  {
    devhost::Settings settings;
    settings.pluginFolder = folder.ansi();
    LoadedPlugin p(settings);
    ASSERT_TRUE(p.ok);
  }
  EXPECT_EQ(fileBytes(parts), original);  // read, not changed, not written

  PositionStore store;
  readPositions(readIniFile(toU16(parts)), store);
  ASSERT_EQ(store.count(), 3);
  store.deletePosition(u"Music\\b.mp3", 60);  // its only position: the song goes
  ASSERT_TRUE(saveIniSection(toU16(parts), u"ml_ex", positionValues(store)));
  EXPECT_EQ(profile(parts, L"total"), L"2");
  EXPECT_EQ(profile(parts, L"song2path"), L"Music\\c.mp3");  // stale, never read again
  PositionStore again;
  readPositions(readIniFile(toU16(parts)), again);
  EXPECT_EQ(again.count(), 2);
  EXPECT_EQ(again.lookup(u"Music\\a.mp3"), u"90|Intro|330|Drop");
  EXPECT_EQ(again.lookup(u"Music\\b.mp3"), std::nullopt);
}

}  // namespace
}  // namespace kestrune::test

namespace kestrune::test {
namespace {

// Drops the two bytes of the mark and keeps the text.
std::string utf16LeBytes(std::wstring_view text) { return utf16File(text).substr(2); }

std::string utf8Bytes(std::wstring_view text) {
  // The first call only measures and the second converts. The length is passed explicitly, so no
  // terminating null is counted; an empty text gives n = 0 and an empty string.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

TEST(Settings, FilesInEveryCommonEncodingLoadTheirSettings) {
  struct Case {
    const char* encoding;
    std::string (*bytes)(std::wstring_view text);
  };
  const Case cases[] = {
      {"UTF-16LE without a mark", &utf16LeBytes},
      {"UTF-8 without a mark", &utf8Bytes},
      {"UTF-16BE with a mark",
       [](std::wstring_view text) {
         std::string bytes = "\xFE\xFF";
         for (wchar_t c : text) {
           bytes.push_back(static_cast<char>(c >> 8));
           bytes.push_back(static_cast<char>(c & 0xFF));
         }
         return bytes;
       }},
      {"UTF-8 with a mark", [](std::wstring_view text) { return "\xEF\xBB\xBF" + utf8Bytes(text); }},
  };
  const std::wstring name = L"M\u00FCsik \u65E5\u672C";  // Müsik 日本
  for (const Case& c : cases) {
    TempFolder folder;
    const std::wstring options = folder.file(L"ml_kestrune_options.ini");
    writeFileBytes(options, c.bytes(L"[ml_ex]\r\nshowhd=0\r\nnumofm=1\r\nmappath0=" + folder.path + L"\\\r\nmapname0=" +
                                name + L"\r\n[other]\r\nx=1\r\n"));
    {
      devhost::Settings settings;
      settings.pluginFolder = folder.ansi();
      LoadedPlugin p(settings);
      ASSERT_TRUE(p.ok);
      EXPECT_NE(p.host.findNode(name), nullptr) << c.encoding << ": the mapped folder has its node under its own name";
    }
    // Saved as UTF-16LE with a mark, which the profile functions read.
    EXPECT_EQ(fileBytes(options).substr(0, 2), "\xFF\xFE") << c.encoding;
    EXPECT_EQ(profile(options, L"showhd"), L"0") << c.encoding;
    EXPECT_EQ(profile(options, L"mapname0"), name) << c.encoding;
    EXPECT_EQ(profile(options, L"x", L"other"), L"1") << c.encoding;
  }
}

// The ways a file that is there can refuse to be read. A file held open
// without sharing is real; the tests run as root, for whom Wine ignores
// Unix permissions, so a denied open and a failing read come through the
// system calls table.
enum class Refusal { None, HeldOpen, Denied, ReadFails };

std::vector<std::wstring> deniedFiles;
bool readsFail = false;

HANDLE WINAPI denyingCreate(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                            DWORD disposition, DWORD flags, HANDLE templ) {
  for (const std::wstring& denied : deniedFiles) {
    // Only opens that ask for GENERIC_READ are refused, so opening the same path just for writing
    // still works. The name must match the listed path apart from letter case; another spelling of
    // the same file would get through.
    if ((access & GENERIC_READ) && _wcsicmp(denied.c_str(), name) == 0) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
  }
  return CreateFileW(name, access, share, security, disposition, flags, templ);
}

// The flag applies to every read that goes through the table, whatever the file, whereas denied
// opens are listed by path.
BOOL WINAPI failingRead(HANDLE file, LPVOID data, DWORD size, LPDWORD read, LPOVERLAPPED overlapped) {
  if (!readsFail) return ReadFile(file, data, size, read, overlapped);
  *read = 0;
  SetLastError(ERROR_READ_FAULT);
  return FALSE;
}

int messages = 0;
int WINAPI countedMessage(HWND, LPCWSTR, LPCWSTR, UINT) {
  ++messages;
  return IDOK;
}

int sleeps = 0;
DWORD slept = 0;
void (*onSleep)() = nullptr;
void WINAPI countedSleep(DWORD milliseconds) {
  ++sleeps;
  slept += milliseconds;
  // Runs inside the wait of the code under test, so a test can change something between a failed
  // try and the next one. No time passes; the milliseconds asked for are only added up.
  if (onSleep) onSleep();
}

// Swaps the file calls for the stand-ins above (no real sleeping) for the
// life of a test, and makes files refuse to be read on demand.
class Refusals {
 public:
  Refusals() {
    systemCalls.createFile = &denyingCreate;
    systemCalls.readFile = &failingRead;
    systemCalls.sleep = &countedSleep;
    systemCalls.messageBox = &countedMessage;
    sleeps = 0;
    slept = 0;
    messages = 0;
  }
  ~Refusals() {
    release();
    onSleep = nullptr;
  }
  void apply(Refusal refusal, const std::vector<std::wstring>& files) {
    release();
    switch (refusal) {
      case Refusal::None: break;
      case Refusal::HeldOpen:
        for (const std::wstring& f : files)
          held_.push_back(CreateFileW(f.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        break;
      case Refusal::Denied: deniedFiles = files; break;
      case Refusal::ReadFails: readsFail = true; break;
    }
  }
  void release() {
    for (HANDLE h : held_)
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    held_.clear();
    deniedFiles.clear();
    readsFail = false;
  }
  bool holding() const {
    for (HANDLE h : held_)
      if (h == INVALID_HANDLE_VALUE) return false;
    return !held_.empty();
  }

 private:
  const SavedSystemCalls saved_;  // put back after the destructor's body
  std::vector<HANDLE> held_;
};

TEST(Settings, TellsAMissingFileFromOneThatCannotBeRead) {
  TempFolder folder;
  const std::wstring file = folder.file(L"ml_kestrune_options.ini");
  writeFileBytes(file, "[ml_ex]\r\nsortdir=1\r\n");
  struct Case {
    const char* why;
    std::wstring path;
    Refusal refusal;
    ReadResult result;
  };
  const Case cases[] = {
      {"readable", file, Refusal::None, ReadResult::Read},
      {"no such file", folder.file(L"none.ini"), Refusal::None, ReadResult::Missing},
      {"no such folder", folder.file(L"none\\none.ini"), Refusal::None, ReadResult::Missing},
      {"held open without sharing", file, Refusal::HeldOpen, ReadResult::Unreadable},
      {"access denied", file, Refusal::Denied, ReadResult::Unreadable},
      {"the read fails", file, Refusal::ReadFails, ReadResult::Unreadable},
      {"a folder", folder.path, Refusal::None, ReadResult::Unreadable},
  };
  Refusals refusals;
  for (const Case& c : cases) {
    refusals.apply(c.refusal, {c.path});
    IniFile read = IniFile::parse(u"[stale]");
    EXPECT_EQ(readIniFile(toU16(c.path), read), c.result) << c.why;
    EXPECT_EQ(read.section(u"ml_ex").integer(u"sortdir", 0), c.result == ReadResult::Read ? 1 : 0) << c.why;
    EXPECT_EQ(read.lines().size(), c.result == ReadResult::Read ? 2u : 0u) << c.why;
    refusals.release();
  }
  // A file held open is waited for briefly, never for long.
  refusals.apply(Refusal::HeldOpen, {file});
  ASSERT_TRUE(refusals.holding());
  sleeps = 0;
  slept = 0;
  IniFile read;
  EXPECT_EQ(readIniFile(toU16(file), read), ReadResult::Unreadable);
  EXPECT_GT(sleeps, 0);
  EXPECT_LE(slept, 500u);
}

TEST(Settings, AFileLetGoWhileTheReadWaitsIsRead) {
  TempFolder folder;
  const std::wstring options = folder.file(L"ml_kestrune_options.ini");
  writeFileBytes(options, "[ml_ex]\r\nmultiple=2\r\n");
  static Refusals* refusals = nullptr;
  Refusals r;
  refusals = &r;
  r.apply(Refusal::HeldOpen, {options});
  ASSERT_TRUE(r.holding());
  onSleep = [] { refusals->release(); };  // the other program closes the file
  IniFile read;
  EXPECT_EQ(readIniFile(toU16(options), read), ReadResult::Read);
  EXPECT_EQ(read.section(u"ml_ex").integer(u"multiple", 0), 2);
  EXPECT_EQ(sleeps, 1);
  refusals = nullptr;
}

// The positions import reads its file as the settings files are read: a
// file that is there but refuses to be read is unreadable, and one that its
// other program lets go while the read waits is read.
TEST(PositionsImport, ReadsItsFileAsTheSettingsFilesAreRead) {
  TempFolder folder;
  const std::wstring text = folder.file(L"positions.txt");
  writeFileBytes(text, "a\r\n1|a\r\n");
  struct Case {
    const char* why;
    std::wstring path;
    Refusal refusal;
    PositionsFileRead result;
  };
  const Case cases[] = {
      {"readable", text, Refusal::None, PositionsFileRead::Read},
      {"no such file", folder.file(L"none.txt"), Refusal::None, PositionsFileRead::Unreadable},
      {"held open without sharing", text, Refusal::HeldOpen, PositionsFileRead::Unreadable},
      {"access denied", text, Refusal::Denied, PositionsFileRead::Unreadable},
      {"the read fails", text, Refusal::ReadFails, PositionsFileRead::Unreadable},
  };
  Refusals refusals;
  for (const Case& c : cases) {
    refusals.apply(c.refusal, {c.path});
    PositionSongs songs{{u"stale", u"1|stale"}};
    EXPECT_EQ(readPositionsTextFile(toU16(c.path), songs), c.result) << c.why;
    EXPECT_EQ(songs, c.result == PositionsFileRead::Read ? (PositionSongs{{u"a", u"1|a"}}) : PositionSongs())
        << c.why;
    refusals.release();
  }
  static Refusals* held = nullptr;
  held = &refusals;
  refusals.apply(Refusal::HeldOpen, {text});
  ASSERT_TRUE(refusals.holding());
  sleeps = 0;
  onSleep = [] { held->release(); };  // the other program closes the file
  PositionSongs songs;
  EXPECT_EQ(readPositionsTextFile(toU16(text), songs), PositionsFileRead::Read);
  EXPECT_EQ(songs, (PositionSongs{{u"a", u"1|a"}}));
  EXPECT_EQ(sleeps, 1);
  held = nullptr;
}

TEST(Settings, AFileThatCannotBeReadIsNeverOverwritten) {
  struct Case {
    const char* why;
    Refusal atInit, atQuit;
    bool saved;
  };
  const Case cases[] = {
      {"readable throughout: both files are saved", Refusal::None, Refusal::None, true},
      {"held open at init, let go before quit", Refusal::HeldOpen, Refusal::None, false},
      {"denied at init, readable at quit", Refusal::Denied, Refusal::None, false},
      {"the read fails at init", Refusal::ReadFails, Refusal::None, false},
      {"readable at init, held open at quit", Refusal::None, Refusal::HeldOpen, false},
      {"readable at init, denied at quit", Refusal::None, Refusal::Denied, false},
      {"readable at init, the read fails at quit", Refusal::None, Refusal::ReadFails, false},
      {"denied throughout", Refusal::Denied, Refusal::Denied, false},
  };
  for (const Case& c : cases) {
    TempPluginFolder plugins;
    const std::wstring options = plugins.path + L"\\ml_kestrune_options.ini";
    const std::wstring parts = plugins.path + L"\\ml_kestrune_parts.ini";
    const std::string optionsBefore =
        "[ml_ex]\r\nmultiple=1\r\ncwids0=222\r\nnumofm=1\r\nmappath0=D:\\Music\\\r\nmapname0=Music\r\n"
        "[other]\r\nx=1\r\n";
    const std::string partsBefore = "[ml_ex]\r\ntotal=1\r\nsong0path=Music\\a.mp3\r\nsong0parts=90|Intro\r\n";
    writeFileBytes(options, optionsBefore);
    writeFileBytes(parts, partsBefore);
    {
      Refusals refusals;
      devhost::Settings settings;
      settings.pluginFolder = plugins.ansi();
      devhost::Host host(settings);
      host.adopt(&pluginRecord());
      refusals.apply(c.atInit, {options, parts});
      ASSERT_EQ(refusals.holding(), c.atInit == Refusal::HeldOpen) << c.why;
      host.init();
      refusals.release();
      // Everything a save writes has changed in memory.
      Plugin& s = plugin();
      s.options.widthsChanged = true;
      s.options.mappedChanged = true;
      s.options.layout = Layout::Stacked;
      s.positions.set(u"Music\\b.mp3", u"5|b");
      refusals.apply(c.atQuit, {options, parts});
      host.quit();
    }
    EXPECT_EQ(fileBytes(options) != optionsBefore, c.saved) << c.why;
    EXPECT_EQ(fileBytes(parts) != partsBefore, c.saved) << c.why;
    if (c.saved) {
      EXPECT_EQ(profile(options, L"multiple"), L"2");
      EXPECT_EQ(profile(parts, L"total"), L"2");
    }
    // A positions file that could not be read at start is said once, and
    // the run's changes go beside it.
    const std::wstring unsaved = plugins.path + L"\\ml_kestrune_parts-unsaved.ini";
    EXPECT_EQ(messages, c.atInit == Refusal::None ? 0 : 1) << c.why;
    if (c.atInit != Refusal::None) {
      EXPECT_EQ(profile(unsaved, L"total"), L"1") << c.why;
      EXPECT_EQ(profile(unsaved, L"song0path"), L"Music\\b.mp3") << c.why;
    } else {
      EXPECT_EQ(GetFileAttributesW(unsaved.c_str()), INVALID_FILE_ATTRIBUTES) << c.why;
    }
  }
}

}  // namespace
}  // namespace kestrune::test

namespace kestrune::test {
namespace {

// The file calls make plain paths as Windows does, for the life of a test.
class PlainPathsAsWindows {
 public:
  PlainPathsAsWindows() {
    systemCalls.createFile = &createFileAsWindows;
    systemCalls.moveFile = &moveFileAsWindows;
  }

 private:
  const SavedSystemCalls saved_;
};

// A folder whose name leaves room for a file name of its own but not for
// the temporary file's: Windows cannot make a plain path of MAX_PATH
// characters (Wine can), so only the form without a limit reaches the
// temporary file. A target that does not fit a full path itself is refused
// whole, as every plain call on it would be.
TEST(Settings, ASaveWorksInEveryFolderWhoseFileFits) {
  TempFolder outer;
  const TempFolder deep(outer.path, 250);
  const PlainPathsAsWindows windows;
  struct Case {
    const wchar_t* name;
    bool saved;
  };
  // The folder has 250 characters. With the backslash, p.ini makes a path of 256, which fits, and
  // the longer name makes one of 274, which does not; the ASSERT below ties both to kMaxPath.
  const Case cases[] = {{L"p.ini", true}, {L"ml_kestrune_options.ini", false}};
  for (const Case& c : cases) {
    const std::wstring file = deep.file(c.name);
    ASSERT_EQ(file.size() <= kMaxPath, c.saved);
    // A new file, then one that replaces it.
    for (const char16_t* value : {u"1", u"2"}) {
      EXPECT_EQ(saveIniSection(toU16(file), u"ml_ex", {{u"sortdir", value}}), c.saved) << file.size();
      if (c.saved) {
        EXPECT_EQ(toU16(profile(file, L"sortdir")), value);
      }
      // Counted after each save, so a temporary file would show after a refused save as well as
      // after one that made or replaced the file.
      EXPECT_EQ(deep.count(), c.saved ? 1 : 0) << "no temporary file is left";
    }
    DeleteFileW(file.c_str());
  }
}

// The longest plugin folder whose files both fit a full path: the options
// and the positions are saved at quit and read at the next start.
TEST(Settings, BothFilesSaveAndLoadInTheLongestPluginFolder) {
  TempFolder outer;
  // The subtracted 1 is for the backslash, which makes the path of the options file exactly
  // kMaxPath long. The name of the positions file is two characters shorter, so it fits as well.
  const TempFolder plugins(outer.path, kMaxPath - 1 - kOptionsFileName.size());
  const std::wstring options = plugins.file(L"ml_kestrune_options.ini");
  const std::wstring parts = plugins.file(L"ml_kestrune_parts.ini");
  ASSERT_EQ(options.size(), kMaxPath);
  const PlainPathsAsWindows windows;
  devhost::Settings settings;
  settings.pluginFolder = plugins.ansi();
  {
    devhost::Host host(settings);
    host.adopt(&pluginRecord());
    host.init();
    Plugin& s = plugin();
    s.options.layout = Layout::Stacked;
    s.options.excludedDrives = u"q";
    ASSERT_TRUE(s.positions.set(u"Music\\a.mp3", u"90|Intro"));
    host.quit();
  }
  EXPECT_EQ(profile(options, L"multiple"), L"2");
  EXPECT_EQ(profile(parts, L"song0parts"), L"90|Intro");
  EXPECT_EQ(plugins.count(), 2) << "no temporary file is left";
  {
    devhost::Host host(settings);
    host.adopt(&pluginRecord());
    host.init();
    const Plugin& s = plugin();
    EXPECT_EQ(s.options.layout, Layout::Stacked);
    EXPECT_EQ(s.options.excludedDrives, u"q");
    EXPECT_EQ(s.positions.lookup(u"Music\\a.mp3"), u"90|Intro");
    host.quit();
  }
}

BOOL WINAPI deniedMove(LPCWSTR, LPCWSTR, DWORD) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}
// Windows reports this error for a file that another program holds open, while deniedMove gives
// the one for missing rights. A save may treat the two differently, but both have to end without a
// trace.
BOOL WINAPI heldMove(LPCWSTR, LPCWSTR, DWORD) {
  SetLastError(ERROR_SHARING_VIOLATION);
  return FALSE;
}
// What an allocation that fails while the save is under way does.
BOOL WINAPI throwingWrite(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED) { throw std::bad_alloc(); }
// A save that waits before it tries again then gives up without costing the test any time.
void WINAPI noSleep(DWORD) {}

// Saves at quit that fail once their temporary file exists: both files stay
// byte for byte as they were, and nothing else is left in the folder.
TEST(Settings, ASaveThatFailsAfterItsTemporaryFileWasMadeLeavesNoTrace) {
  struct Case {
    const char* why;
    decltype(&WriteFile) write;
    decltype(&MoveFileExW) move;
  };
  const Case cases[] = {
      {"the disk is full", &diskFullWrite, &MoveFileExW},
      {"the replace is denied", &WriteFile, &deniedMove},
      {"the old file stays held open", &WriteFile, &heldMove},
      {"memory runs out", &throwingWrite, &MoveFileExW},
  };
  const std::string optionsBefore = "[ml_ex]\r\nmultiple=1\r\n[other]\r\nx=1\r\n";
  const std::string partsBefore = "[ml_ex]\r\ntotal=1\r\nsong0path=Music\\a.mp3\r\nsong0parts=90|Intro\r\n";
  for (const Case& c : cases) {
    TempFolder plugins;
    const std::wstring options = plugins.file(L"ml_kestrune_options.ini");
    const std::wstring parts = plugins.file(L"ml_kestrune_parts.ini");
    writeFileBytes(options, optionsBefore);
    writeFileBytes(parts, partsBefore);
    devhost::Settings settings;
    settings.pluginFolder = plugins.ansi();
    {
      devhost::Host host(settings);
      host.adopt(&pluginRecord());
      host.init();
      Plugin& s = plugin();
      s.options.layout = Layout::Stacked;
      ASSERT_TRUE(s.positions.set(u"Music\\b.mp3", u"5|b"));
      const SavedSystemCalls saved;
      systemCalls.writeFile = c.write;
      systemCalls.moveFile = c.move;
      systemCalls.sleep = &noSleep;
      host.quit();
    }
    EXPECT_EQ(fileBytes(options), optionsBefore) << c.why;
    EXPECT_EQ(fileBytes(parts), partsBefore) << c.why;
    EXPECT_EQ(plugins.count(), 2) << c.why << ": no temporary file is left";
  }
}

}  // namespace
}  // namespace kestrune::test
