// tests/platform/gdi/window_dc_test.cpp - window DCs draw on their top-level window's pixels

#include "host/host.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <thread>
#include <vector>

namespace window_dc_test {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class WindowDcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    root_ = CreateWindowExW(0, u"Static", u"", WS_POPUP, 100, 50, 10, 8, nullptr, nullptr, nullptr,
                            nullptr);
    ASSERT_NE(root_, nullptr);
    child_ =
        CreateWindowExW(0, u"Static", u"", WS_CHILD, 2, 3, 4, 3, root_, nullptr, nullptr, nullptr);
    ASSERT_NE(child_, nullptr);
    HDC dc = GetDC(root_);
    RECT all{0, 0, 10, 8};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(root_, dc);
  }
  void TearDown() override { DestroyWindow(root_); }

  // The top-level window's pixels, one letter each.
  std::vector<std::string> rootPicture() const {
    HDC dc = GetDC(root_);
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
      std::string row;
      for (int x = 0; x < 10; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        row.push_back(c == kBlack ? '#' : c == kWhite ? '.' : '?');
      }
      rows.push_back(row);
    }
    ReleaseDC(root_, dc);
    return rows;
  }

  HWND root_ = nullptr;
  HWND child_ = nullptr;
};

using Picture = std::vector<std::string>;

TEST_F(WindowDcTest, ChildDrawsAtItsClientOriginAndStopsAtItsEdges) {
  HDC dc = GetDC(child_);
  ASSERT_NE(dc, nullptr);
  RECT everything{-5, -5, 50, 50};
  EXPECT_EQ(FillRect(dc, &everything, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 4);
  EXPECT_EQ(box.bottom, 3);
  EXPECT_EQ(ReleaseDC(child_, dc), 1);
  EXPECT_EQ(rootPicture(), (Picture{"..........", "..........", "..........", "..####....",
                                    "..####....", "..####....", "..........", ".........."}));
  // The pixels stay: a new DC reads them back, and a blit copies them out.
  dc = GetDC(child_);
  EXPECT_EQ(GetPixel(dc, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, 2, 1);
  HGDIOBJ old = SelectObject(mem, bm);
  HDC rootDc = GetDC(root_);
  ASSERT_TRUE(BitBlt(mem, 0, 0, 2, 1, rootDc, 1, 3, SRCCOPY));
  ReleaseDC(root_, rootDc);
  EXPECT_EQ(GetPixel(mem, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mem, 1, 0), kBlack);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(child_, dc);
}

TEST_F(WindowDcTest, PaintIsHeldToTheUpdateArea) {
  RECT spot{1, 1, 2, 2};
  ASSERT_TRUE(InvalidateRect(child_, &spot, FALSE));
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(child_, &ps);
  ASSERT_NE(dc, nullptr);
  RECT all{0, 0, 4, 3};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(EndPaint(child_, &ps));
  EXPECT_EQ(rootPicture()[4], "...#......");
  EXPECT_EQ(rootPicture()[3], "..........");
}

TEST_F(WindowDcTest, RefusesWhatIsNoWindowDc) {
  SetLastError(0);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x4444)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  HDC dc = GetDC(child_);
  // A window DC takes no bitmap and is released by its own window only.
  HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
  EXPECT_EQ(SelectObject(dc, bm), nullptr);
  EXPECT_EQ(ReleaseDC(root_, dc), 0);
  EXPECT_EQ(ReleaseDC(child_, dc), 1);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // released: no DC any more
  DeleteObject(bm);
  // The screen's DC is still the one without pixels.
  EXPECT_EQ(GetPixel(GetDC(nullptr), 0, 0), CLR_INVALID);
}

// Runs \p a and \p b on two threads, \p rounds times each. Two that wait on each other
// hold the window table and the drawing lock for good: nothing after could run, so the
// failure ends the process.
void runTogether(int rounds, const std::function<void()>& a, const std::function<void()>& b) {
  std::atomic<int> doneA{0}, doneB{0};
  std::thread ta([&] {
    for (int i = 0; i < rounds; ++i, ++doneA) a();
  });
  std::thread tb([&] {
    for (int i = 0; i < rounds; ++i, ++doneB) b();
  });
  int lastA = -1, lastB = -1;
  auto still = std::chrono::steady_clock::now();
  while (doneA < rounds || doneB < rounds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (doneA != lastA || doneB != lastB) {
      lastA = doneA;
      lastB = doneB;
      still = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - still > std::chrono::seconds(10)) {
      ADD_FAILURE() << "the threads wait on each other after " << lastA << " and " << lastB
                    << " rounds";
      std::fflush(nullptr);
      std::_Exit(1);
    }
  }
  ta.join();
  tb.join();
}

class WindowDcThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    drawn_ = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(drawn_, nullptr);
    child_ = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 60, 50, drawn_,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(child_, nullptr);
  }
  void TearDown() override { DestroyWindow(drawn_); }

  // A drawing on the child: each call holds the drawing lock while it asks for the window.
  void draw() const {
    HDC dc = GetDC(child_);
    IntersectClipRect(dc, 0, 0, 40, 30);
    Rectangle(dc, 1, 1, 20, 20);
    ReleaseDC(child_, dc);
  }

  HWND drawn_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(WindowDcThreadsTest, CaptionedWindowsAreAskedForTheirPlaceWhileAnotherThreadDraws) {
  HWND top = CreateWindowExW(0, u"Static", u"top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  runTogether(
      4000, [&] { draw(); },
      [&] {
        RECT r{};
        GetWindowRect(top, &r);
        GetClientRect(top, &r);
      });
  DestroyWindow(top);
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST_F(WindowDcThreadsTest, ChildDialogsGoWithTheirParentWhileAnotherThreadDraws) {
  // A child dialog with its own font (DS_SETFONT), which it frees as it goes.
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | DS_SETFONT;
  std::vector<WORD> bytes{LOWORD(kStyle), HIWORD(kStyle), 0, 0, 0, 0, 0, 40, 30};
  bytes.insert(bytes.end(), {0, 0, 0, 8});  // no menu, the dialog class, no title; 8 points
  for (char16_t c : std::u16string_view(u"Arial")) bytes.push_back(c);
  bytes.push_back(0);
  const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(bytes.data());
  runTogether(
      1500, [&] { draw(); },
      [&] {
        HWND top = CreateWindowExW(0, u"Static", u"top", WS_POPUP, 0, 0, 200, 150, nullptr, nullptr,
                                   nullptr, nullptr);
        HWND page = CreateDialogIndirectParamW(nullptr, dialogTemplate, top, PlainDialogProc, 0);
        EXPECT_NE(SendMessageW(page, WM_GETFONT, 0, 0), 0);
        DestroyWindow(top);
      });
}

}  // namespace window_dc_test
