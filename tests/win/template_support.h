// What the tests of the dialog templates share: the built DLL loaded for its
// resources with a hidden popup to parent the dialogs made from them, a
// dialog procedure that does nothing, and a window's class and text.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "support.h"

namespace kestrune::test {

inline INT_PTR CALLBACK bareDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

inline std::wstring classOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}
inline bool isClass(HWND window, const wchar_t* name) { return lstrcmpiW(classOf(window).c_str(), name) == 0; }

inline std::wstring textOf(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&icc);
    dll = LoadLibraryW(pluginDll().c_str());
    ASSERT_NE(dll, nullptr);
    parent = CreateWindowExW(0, L"Static", L"template host", WS_POPUP, 0, 0, 1000, 800, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override {
    if (parent) DestroyWindow(parent);
    if (dll) FreeLibrary(dll);
  }
  HMODULE dll = nullptr;
  HWND parent = nullptr;
};

}  // namespace kestrune::test
