// tests/platform/user_test.cpp - window tree, titles and window values

#include "win/user.h"

#include "host/host.h"
#include "win/error.h"

#include <gtest/gtest.h>

namespace user_test {

// Each case starts from a reset host, so none has to destroy the windows it made, and no case may
// count on a window from another one.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }

  // All windows share one class and size, so a case varies only title, style, parent and instance.
  // The parent argument means the real parent for a WS_CHILD window and the owner for the others.
  static HWND make(LPCWSTR title, DWORD style, HWND parent, HINSTANCE inst = nullptr) {
    return CreateWindowExW(0, u"#32770", title, style, 0, 0, 100, 100, parent, nullptr, inst,
                           nullptr);
  }
};

TEST_F(WindowTest, ParentIsChildsParentOrTopLevelOwner) {
  HWND app = make(u"App", WS_OVERLAPPEDWINDOW, nullptr);
  HWND dialog = make(u"Print", WS_POPUP | WS_CAPTION, app);
  HWND child = make(u"", WS_CHILD, dialog);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), dialog);
  EXPECT_EQ(GetParent(dialog), app);
  EXPECT_EQ(GetParent(app), nullptr);
  EXPECT_EQ(GetWindowLongPtrW(child, GWLP_HWNDPARENT), reinterpret_cast<LONG_PTR>(dialog));
}

TEST_F(WindowTest, RefusesChildWithoutParentAndUnknownParent) {
  EXPECT_EQ(make(u"x", WS_CHILD, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // 0x4 is a handle that no window was created with. It is refused with a different error from the
  // missing parent above, so the two causes stay distinguishable.
  EXPECT_EQ(make(u"x", WS_CHILD, reinterpret_cast<HWND>(0x4)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(GetParent(reinterpret_cast<HWND>(0x4)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(WindowTest, TitleIsCutToTheBufferAndTerminated) {
  HWND w = make(u"Printing Defaults", WS_OVERLAPPED, nullptr);
  WCHAR buf[9];
  // The size counts the terminator but the result doesn't: 9 units hold the 8 letters of
  // "Printing" and the null, out of a title of 17.
  EXPECT_EQ(GetWindowTextW(w, buf, 9), 8);
  EXPECT_EQ(std::u16string(buf), u"Printing");
  EXPECT_EQ(GetWindowTextLengthW(w), 17);
  EXPECT_TRUE(SetWindowTextW(w, u"New"));
  EXPECT_EQ(GetWindowTextW(w, buf, 9), 3);
  EXPECT_EQ(std::u16string(buf), u"New");
  EXPECT_EQ(GetClassNameW(w, buf, 9), 6);
  EXPECT_EQ(std::u16string(buf), u"#32770");
}

TEST_F(WindowTest, KeepsWindowValues) {
  auto inst = reinterpret_cast<HINSTANCE>(0x7000);
  HWND w = make(u"", WS_POPUP, nullptr, inst);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_HINSTANCE), reinterpret_cast<LONG_PTR>(inst));
  // The value comes back as a signed pointer-sized integer. The cast keeps the low 32 bits, so the
  // top bit of WS_POPUP compares equal whether or not it was sign-extended.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE)), WS_POPUP);
  // Setting a value returns the one it replaces: 0 for a fresh window, then 42.
  EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(SetWindowLongPtrW(w, GWLP_USERDATA, 43), 42);
  EXPECT_EQ(GetWindowLongPtrW(w, GWLP_USERDATA), 43);
  // 0 is also a legal stored value, so only the last error shows that the index was refused.
  EXPECT_EQ(GetWindowLongPtrW(w, 12345), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
}

TEST_F(WindowTest, DestroyTakesChildrenAndOwnedWindows) {
  HWND app = make(u"App", WS_OVERLAPPEDWINDOW, nullptr);
  HWND owned = make(u"Sheet", WS_POPUP, app);
  // This window sits two levels below app, as a child of an owned window, so destruction has to
  // follow both kinds of link and repeat for what it finds.
  HWND child = make(u"", WS_CHILD, owned);
  HWND other = make(u"Other", WS_OVERLAPPEDWINDOW, nullptr);
  EXPECT_TRUE(DestroyWindow(app));
  EXPECT_FALSE(IsWindow(app));
  EXPECT_FALSE(IsWindow(owned));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_TRUE(IsWindow(other));
  EXPECT_FALSE(DestroyWindow(app));
}

}  // namespace user_test
