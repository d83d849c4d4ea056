// The DLL as the host first meets it: its export and import tables, and the
// record the export returns before init.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

#include "support.h"

namespace kestrune::test {
namespace {

// Parses a PE image straight from its bytes on disk, so the table checks run without loading the
// DLL, and compares the result with what a host may rely on. The parser fills one PeTables:
// headers first, then the section table, which turns the addresses in the export and import
// directories into file offsets. Two further tests ask the file system for the size and load the
// DLL to call its export.
struct PeTables {
  bool ok = false;
  WORD machine = 0;
  std::vector<std::string> exports;
  std::vector<std::string> imports;
};

// Reads the export names and imported DLL names of a PE file from disk.
PeTables readPeTables(const std::wstring& path) {
  PeTables t;
  std::ifstream in(path.c_str(), std::ios::binary);
  const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = [&](std::size_t offset, std::size_t size) -> const char* {
    // A range that passes the end of the file gives null, so each header is tested before it is
    // read.
    return offset + size <= file.size() ? file.data() + offset : nullptr;
  };
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0, sizeof(IMAGE_DOS_HEADER)));
  if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return t;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(at(dos->e_lfanew, sizeof(IMAGE_NT_HEADERS32)));
  if (!nt || nt->Signature != IMAGE_NT_SIGNATURE) return t;
  t.machine = nt->FileHeader.Machine;
  // The section table starts right after the optional header, whose length the file header states.
  const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
      at(dos->e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt->FileHeader.SizeOfOptionalHeader,
         sizeof(IMAGE_SECTION_HEADER) * nt->FileHeader.NumberOfSections));
  if (!sections) return t;
  // Turns an address in the loaded image into a file offset: with a section at 0x1000 whose data
  // starts at 0x400 in the file, 0x1234 becomes 0x634. An address in no section gives the file's
  // size, for which at() returns null and text() an empty string.
  auto offsetOf = [&](DWORD rva) -> std::size_t {
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const auto& s = sections[i];
      if (rva >= s.VirtualAddress && rva < s.VirtualAddress + std::max(s.Misc.VirtualSize, s.SizeOfRawData))
        return rva - s.VirtualAddress + s.PointerToRawData;
    }
    return file.size();
  };
  auto text = [&](DWORD rva) {
    const std::size_t o = offsetOf(rva);
    std::string s;
    while (o + s.size() < file.size() && file[o + s.size()]) s.push_back(file[o + s.size()]);
    return s;
  };
  const auto& dirs = nt->OptionalHeader.DataDirectory;
  if (dirs[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress) {
    const auto* ex = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(
        at(offsetOf(dirs[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress), sizeof(IMAGE_EXPORT_DIRECTORY)));
    if (!ex) return t;
    const auto* names = reinterpret_cast<const DWORD*>(at(offsetOf(ex->AddressOfNames), 4 * ex->NumberOfNames));
    for (DWORD i = 0; names && i < ex->NumberOfNames; ++i) t.exports.push_back(text(names[i]));
    // Functions exported by ordinal alone have no name to list. Two functions with one name add
    // this marker, and the exact comparison in the test then fails.
    if (ex->NumberOfFunctions != ex->NumberOfNames) t.exports.push_back("<unnamed>");
  }
  if (dirs[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress) {
    std::size_t o = offsetOf(dirs[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress);
    // The import table carries no count: a descriptor whose Name is zero ends it.
    for (;; o += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      const auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(o, sizeof(IMAGE_IMPORT_DESCRIPTOR)));
      if (!d || d->Name == 0) break;
      std::string name = text(d->Name);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      t.imports.push_back(name);
    }
  }
  // Set only here, so an early return leaves ok false, even when some fields are already filled.
  t.ok = true;
  return t;
}

TEST(Export, OneUndecoratedExportAndSystemImportsOnly) {
  const PeTables t = readPeTables(pluginDll());
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_EQ(t.exports, std::vector<std::string>{"winampGetMediaLibraryPlugin"});
  const std::vector<std::string> system = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll",
                                           "shell32.dll", "ole32.dll", "msvcrt.dll", "advapi32.dll",
                                           "comdlg32.dll", "shlwapi.dll"};
  // With no imports the loop below would pass without checking anything.
  ASSERT_FALSE(t.imports.empty());
  for (const std::string& name : t.imports)
    EXPECT_TRUE(std::find(system.begin(), system.end(), name) != system.end() ||
                name.rfind("api-ms-win-", 0) == 0)
        << "imports " << name;
}

// The DLL's size budget: 560 KiB. What most often breaks it is a part of the
// standard library pulled in whole by one use (base/library_throws.cpp says
// which); `bench dll-size-kib` reports the figure.
TEST(Export, TheDllStaysWithinItsSizeBudget) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(pluginDll().c_str(), GetFileExInfoStandard, &data));
  // The size comes in two 32-bit halves; with the high one zero, the low one is the whole size and
  // can be held against 573,440 bytes.
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_LE(data.nFileSizeLow, 560u * 1024u);
}

TEST(Export, SameRecordBeforeInitWithVersionAndDescription) {
  HMODULE dll = LoadLibraryW(pluginDll().c_str());
  ASSERT_NE(dll, nullptr);
  using GetRecord = PluginRecord* (*)();
  auto get = reinterpret_cast<GetRecord>(reinterpret_cast<void*>(GetProcAddress(dll, "winampGetMediaLibraryPlugin")));
  ASSERT_NE(get, nullptr);
  PluginRecord* first = get();
  ASSERT_NE(first, nullptr);
  // A second call must give the same address, not an equal copy.
  EXPECT_EQ(get(), first);
  EXPECT_EQ(first->version, 0x15);
  EXPECT_STREQ(first->description, "Kestrune 1.16");
  EXPECT_NE(first->init, nullptr);
  EXPECT_NE(first->quit, nullptr);
  EXPECT_NE(first->messageProc, nullptr);
  EXPECT_EQ(first->playerWindow, nullptr);
  FreeLibrary(dll);
}

}  // namespace
}  // namespace kestrune::test
