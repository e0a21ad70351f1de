// tests/platform/sysmenu_test.cpp - the window menu, window icons, the combo box's list
// width and the input method manager

#include "win/user.h"

#include "host/host.h"
#include "host/imm.h"
#include "host/window.h"
#include "win/module.h"
#include "win/resource.h"

#include <gtest/gtest.h>

namespace {

// Resets the host before and after each test, since the windows made here are mostly left open and
// neither they nor the recorded calls should outlive the test.
class SystemMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  void TearDown() override { host::resetAll(); }
  // A plain window, which WM_CLOSE destroys.
  static HWND topLevel() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"QvMenuWindow";
    RegisterClassW(&wc);
    // WS_SYSMENU together with WS_CAPTION gives the window the system menu and close box that the
    // first test works on.
    return CreateWindowExW(0, u"QvMenuWindow", u"Box",
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
  }
};

TEST_F(SystemMenuTest, WithoutCloseTheCloseBoxLeavesTheWindowOpen) {
  HWND w = topLevel();
  HMENU menu = GetSystemMenu(w, FALSE);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetSystemMenu(w, FALSE), menu);  // kept
  EXPECT_EQ(GetMenuItemCount(menu), 7);
  // GetMenuState returns -1 for an item that is not there, so this shows that Close exists before
  // it is deleted.
  EXPECT_NE(GetMenuState(menu, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND), static_cast<UINT>(-1));
  ASSERT_TRUE(DeleteMenu(menu, static_cast<UINT>(SC_CLOSE), MF_BYCOMMAND));
  // True here does not mean that the window has gone, so IsWindow is asked as well.
  EXPECT_TRUE(host::close(w));
  EXPECT_TRUE(IsWindow(w));
  // Reverted, the window closes again.
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  // GetSystemMenu with TRUE put the standard menu back, Close included, and returned null. The
  // same call now reaches WM_CLOSE and destroys the window.
  EXPECT_TRUE(host::close(w));
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(SystemMenuTest, WindowsKeepTheirIcons) {
  HWND w = topLevel();
  HICON big = LoadIconW(nullptr, IDI_QUESTION), small = LoadIconW(nullptr, IDI_EXCLAMATION);
  // WM_SETICON returns the icon it replaces, and a new window has none. The big and small icons
  // are kept apart, so setting one leaves the other.
  EXPECT_EQ(SendMessageW(w, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  SendMessageW(w, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
  EXPECT_EQ(SendMessageW(w, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
}

TEST_F(SystemMenuTest, ComboListIsAtLeastAsWideAsTheComboBox) {
  HWND w = topLevel();
  HWND combo = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0,
                               80, 100, w, reinterpret_cast<HMENU>(1), nullptr, nullptr);
  // With no width set the list is as wide as the 80 pixel box.
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), 80);
  EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 150, 0), 150);
  // The return value is the width in effect: 150 is taken as it is, but 20 is less than the box,
  // so the list gets 80.
  EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 20, 0), 80);
}

TEST_F(SystemMenuTest, ImmAssociateContextRecordsWindowAndContext) {
  HWND w = topLevel();
  HMODULE imm = LoadLibraryW(u"imm32.dll");
  ASSERT_NE(imm, nullptr);
  // The function is looked up by name at run time, so the module must stay loaded while the
  // pointer is used.
  auto associate =
      reinterpret_cast<ImmAssociateContextProc>(GetProcAddress(imm, "ImmAssociateContext"));
  ASSERT_NE(associate, nullptr);
  // Each call returns the context it replaces: first the default, then the null set by the first
  // call.
  EXPECT_EQ(associate(w, nullptr), host::kDefaultInputContext);
  EXPECT_EQ(associate(w, host::kDefaultInputContext), nullptr);
  EXPECT_EQ(host::inputContextOf(w), host::kDefaultInputContext);
  auto calls = host::immAssociateCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].window, w);
  EXPECT_EQ(calls[0].context, nullptr);
  EXPECT_EQ(calls[1].previous, nullptr);
  FreeLibrary(imm);
  // The reset also empties the list of recorded calls.
  host::resetAll();
  EXPECT_TRUE(host::immAssociateCalls().empty());
}

}  // namespace
