// tests/twain/preview_window_test.cpp - the preview window under a stand-in main dialog:
// layout, frame on the screen, hit codes and cursors, a user's drags, keys, zoom clicks
// and wheel turns, the marching ants, the real preview of the test page, and clean-up

#include "support/preview_parent.h"
#include "support/twain_session.h"

#include "host/gdi.h"
#include "host/messagebox.h"
#include "host/mmsystem.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/text.h"
#include "host/twain.h"
#include "host/window.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/dialog_messages.h"
#include "qvtwain/preview_window.h"
#include "qvtwain/scan_exec.h"
#include "qvtwain/transfer_image.h"
#include "win/gdi.h"
#include "win/power.h"
#include "win/resource.h"
#include "win/sync.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace preview;
using twaintest::PreviewMessages;
using twaintest::previewMessages;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlueDash = RGB(255, 255, 0);  // white XOR blue

class PreviewTest : public twaintest::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
    ResetScanDialogs();
    SetScanProgressDialog(&HeadlessProgressDialog());
    open();
    ds().PreviewZoomMode = kFrameMode;
    ds().PreviewZoomed = 100;
    ds().PreviewButtonEnabled = 1;
    ds().UnitsUI = TWUN_INCHES;
    ds().XResolution = ds().YResolution = 300;
    ds().Frame = DsFrame{0.9, 2, 3.5, 6};
    ds().EdgesLeft = ds().EdgesTop = ds().EdgesBinding = 0;
    setPaperSize(TWSS_A4);
  }
  void TearDown() override {
    if (IsWindow(parent_.dialog)) DestroyWindow(parent_.dialog);
    ResetScanDialogs();
    SessionTest::TearDown();
  }
  /// The stand-in dialog with a preview client of \p w x \p h (the page 8.5 x 11.69 in).
  void make(int w = 400, int h = 300, bool rtl = false) {
    parent_ = twaintest::makePreviewParent(ds(), w, h, rtl);
    ASSERT_NE(parent_.preview, nullptr);
    host::pump();
    previewMessages().clear();
  }
  HWND pw() const { return parent_.preview; }
  void zoomTo(int zoom) {
    ds().PreviewZoomed = zoom;
    SendMessageW(pw(), kWmPreviewScrollBars, 0, 0);
    host::pump();
  }
  void setPaperSize(TW_UINT16 size) {
    SetCurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES), size);
  }
  TW_UINT16 paperSize() {
    return static_cast<TW_UINT16>(CurrentNumber(FindCapability(ds(), ICAP_SUPPORTEDSIZES)));
  }
  /// The window's client area as drawn now (the picture less the one-pixel border).
  host::Picture picture() {
    auto p = host::renderWindow(pw());
    EXPECT_TRUE(p.has_value());
    return p.value_or(host::Picture{});
  }
  static COLORREF at(const host::Picture& p, int x, int y) { return p.at(x + 1, y + 1); }
  /// A drag with the left button from \p from to \p to in \p steps moves.
  void drag(POINT from, POINT to, int steps = 6) {
    ASSERT_TRUE(host::mousePress(pw(), from));
    for (int i = 1; i <= steps; ++i)
      host::mouseMove(
          pw(), POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps},
          MK_LBUTTON);
    host::mouseRelease(pw(), to);
  }
  std::vector<WPARAM> dialogPosts(UINT msg) {
    return PreviewMessages::params(previewMessages().dialog, msg);
  }
  std::vector<WPARAM> pagePosts(UINT msg) {
    return PreviewMessages::params(previewMessages().basicPage, msg);
  }
  void expectFrame(const DsFrame& f, double tolerance = 1e-9) {
    EXPECT_NEAR(ds().Frame.left, f.left, tolerance);
    EXPECT_NEAR(ds().Frame.top, f.top, tolerance);
    EXPECT_NEAR(ds().Frame.right, f.right, tolerance);
    EXPECT_NEAR(ds().Frame.bottom, f.bottom, tolerance);
  }
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      host::advanceClock(700);
      host::settleTimeEvents();
    }
  }

  twaintest::PreviewParent parent_;
};

const WPARAM kMinusTwo = kRefreshWithoutPreview;

// ---- Creation and layout ----

TEST_F(PreviewTest, CreatedOverThePlaceholderWithTheClassOfTheProduct) {
  make();
  EXPECT_EQ(ds().className, u"PrvCtl.TV M318t for Ravelline TQ7140");
  WCHAR cls[80] = {};
  GetClassNameW(pw(), cls, 80);
  EXPECT_EQ(std::u16string(cls), ds().className);
  EXPECT_EQ(GetDlgCtrlID(pw()), kPreviewControl);
  EXPECT_EQ(ds().hPreviewWnd, pw());
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(pw(), GWL_STYLE));
  for (DWORD bit : {WS_CHILD, WS_VISIBLE, WS_BORDER, WS_TABSTOP}) EXPECT_NE(style & bit, 0u) << bit;
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), 0u);  // hidden at zoom 100
  RECT placeholder{}, window{};
  GetWindowRect(GetDlgItem(parent_.dialog, kPlaceholder), &placeholder);
  GetWindowRect(pw(), &window);
  EXPECT_EQ(window.left, placeholder.left);
  EXPECT_EQ(window.top, placeholder.top);
  EXPECT_EQ(window.right, placeholder.right);
  EXPECT_EQ(window.bottom, placeholder.bottom);
}

TEST_F(PreviewTest, RightToLeftLayoutMirrorsTheWindowOverThePlaceholder) {
  make(400, 300, true);
  const auto ex = static_cast<DWORD>(GetWindowLongPtrW(pw(), GWL_EXSTYLE));
  EXPECT_NE(ex & WS_EX_LAYOUTRTL, 0u);
  EXPECT_NE(ex & WS_EX_RTLREADING, 0u);
  RECT placeholder{}, window{};
  GetWindowRect(GetDlgItem(parent_.dialog, kPlaceholder), &placeholder);
  GetWindowRect(pw(), &window);
  EXPECT_EQ(window.left, placeholder.left);
  EXPECT_EQ(window.right, placeholder.right);
}

struct LayoutCase {
  const char* name;
  int width, height;
  LONG hRulerRight, vRulerBottom;
  double scale;
};
// The rulers start at 12 and end 2 before the client's edge less SM_CXEDGE (2); the page
// (8.5 x 11.69 in) fills the side that runs out first and shortens the other ruler.
constexpr LayoutCase kLayouts[] = {
    {"Wide", 400, 300, 12 + 206, 296, 284 / 11.69},   // int(284 x 8.5 / 11.69)
    {"Tall", 300, 600, 296, 12 + 390, 284 / 8.5},     // int(284 x 11.69 / 8.5)
    {"Large", 600, 800, 12 + 570, 796, 784 / 11.69},  // int(784 x 8.5 / 11.69)
};

class PreviewLayoutTest : public PreviewTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PreviewLayoutTest, PageFillsTheSideThatRunsOutFirst) {
  const LayoutCase& c = GetParam();
  for (bool glass : {true, false}) {
    SCOPED_TRACE(glass ? "glass" : "feeder");
    ds().PreviewButtonEnabled = glass ? 1 : 0;
    make(c.width, c.height);
    const View v = PreviewView();
    EXPECT_EQ(v.horizontalRuler.left, 12);
    EXPECT_EQ(v.horizontalRuler.top, 0);
    EXPECT_EQ(v.horizontalRuler.bottom, 12);
    EXPECT_EQ(v.horizontalRuler.right, c.hRulerRight);
    EXPECT_EQ(v.verticalRuler.left, 0);
    EXPECT_EQ(v.verticalRuler.top, 12);
    EXPECT_EQ(v.verticalRuler.right, 12);
    EXPECT_EQ(v.verticalRuler.bottom, c.vRulerBottom);
    EXPECT_NEAR(v.scale, c.scale, 1e-9);
    EXPECT_DOUBLE_EQ(v.pageWidth, 8.5);
    EXPECT_DOUBLE_EQ(v.pageHeight, 11.69);
    // The page is white on the glass and grey from the feeder; white beyond it.
    const host::Picture p = picture();
    const int midX = (12 + c.hRulerRight) / 2, midY = (12 + c.vRulerBottom) / 2;
    EXPECT_EQ(at(p, midX, 12 + 3), glass ? kWhite : kGrey);
    EXPECT_EQ(at(p, c.width - 3, midY), kWhite);
    if (c.hRulerRight < c.width - 4) {
      EXPECT_EQ(at(p, c.hRulerRight + 2, midY), kWhite);
    }
    // Showing the scroll bars at another zoom leaves the layout as it was.
    zoomTo(200);
    EXPECT_TRUE(PreviewView().scrollBarsShown);
    EXPECT_EQ(PreviewView().horizontalRuler.right, c.hRulerRight);
    EXPECT_EQ(PreviewView().verticalRuler.bottom, c.vRulerBottom);
    EXPECT_EQ(PreviewView().zoomedWidth, (c.hRulerRight - 12) * 2);
    zoomTo(100);
    EXPECT_FALSE(PreviewView().scrollBarsShown);
    DestroyWindow(parent_.dialog);
  }
}

INSTANTIATE_TEST_SUITE_P(ClientSizes, PreviewLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& i) { return std::string(i.param.name); });

struct ScreenCase {
  const char* name;
  int zoom;
  bool rtl;
  RECT expected;
};
// Frame 0.9, 2, 3.5, 6 in at 284 / 11.69 pixels an inch: x = int(int(scale x in) x zoom /
// 100) + 12, y = int(in x scale x zoom / 100) + 12; right to left from 8.5 - in.
constexpr ScreenCase kScreens[] = {
    {"Zoom100", 100, false, {33, 60, 97, 157}},
    // int(21 x 1.5) = 31, where int(21.86 x 1.5) would give 32.
    {"Zoom150", 150, false, {43, 84, 139, 230}},
    {"Zoom400", 400, false, {96, 206, 352, 595}},
    {"RightToLeft", 100, true, {133, 60, 196, 157}},
};

class PreviewScreenTest : public PreviewTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(PreviewScreenTest, FrameToScreen) {
  const ScreenCase& c = GetParam();
  make(400, 300, c.rtl);
  if (c.zoom != 100) zoomTo(c.zoom);
  const RECT r = PreviewFrameToScreen(ds(), ds().Frame);
  EXPECT_EQ(r.left, c.expected.left);
  EXPECT_EQ(r.top, c.expected.top);
  EXPECT_EQ(r.right, c.expected.right);
  EXPECT_EQ(r.bottom, c.expected.bottom);
  if (c.zoom == 100) {
    // Drawn there: the frame's edges in blue or its yellow dashes, the page beside them.
    const host::Picture p = picture();
    const int midY = (r.top + r.bottom) / 2;
    for (int x : {static_cast<int>(r.left), static_cast<int>(r.right) - 1}) {
      const COLORREF edge = at(p, x, midY);
      EXPECT_TRUE(edge == kBlue || edge == kBlueDash) << x << " " << std::hex << edge;
    }
    EXPECT_EQ(at(p, r.left - 2, midY), kWhite);
    EXPECT_EQ(at(p, r.right + 1, midY), kWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, PreviewScreenTest, ::testing::ValuesIn(kScreens),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Hit codes and cursors ----

struct HitCase {
  POINT point;
  int code;
};
// The frame at 33, 60, 97, 157 on the screen; 3 pixels of tolerance.
constexpr HitCase kHits[] = {
    {{33, 60}, kHitTopLeft},     {{36, 57}, kHitTopLeft},       {{97, 60}, kHitTopRight},
    {{33, 157}, kHitBottomLeft}, {{100, 160}, kHitBottomRight}, {{30, 100}, kHitLeft},
    {{100, 100}, kHitRight},     {{60, 57}, kHitTop},           {{60, 160}, kHitBottom},
    {{60, 100}, kHitMove},       {{37, 100}, kHitMove},         {{29, 100}, kHitNewFrame},
    {{60, 161}, kHitNewFrame},   {{200, 200}, kHitNewFrame},
};

TEST_F(PreviewTest, HitCodesWithThreePixelsOfTolerance) {
  make();
  for (const HitCase& h : kHits)
    EXPECT_EQ(PreviewHitTest(ds(), h.point), h.code) << h.point.x << "," << h.point.y;
  for (TW_INT32 mode : {kZoomIn, kZoomOut}) {
    ds().PreviewZoomMode = mode;
    EXPECT_EQ(PreviewHitTest(ds(), POINT{60, 100}), kHitNone);
  }
}

struct CursorCase {
  const char* name;
  bool rtl;
  TW_INT32 mode;
  POINT point;
  LPCWSTR system;  ///< null: the resource cursor
  int resource;
};
const CursorCase kCursors[] = {
    {"TopLeft", false, kFrameMode, {33, 60}, IDC_SIZENWSE, 0},
    {"BottomRight", false, kFrameMode, {97, 157}, IDC_SIZENWSE, 0},
    {"TopRight", false, kFrameMode, {97, 60}, IDC_SIZENESW, 0},
    {"BottomLeft", false, kFrameMode, {33, 157}, IDC_SIZENESW, 0},
    {"LeftEdge", false, kFrameMode, {31, 100}, IDC_SIZEWE, 0},
    {"BottomEdge", false, kFrameMode, {60, 158}, IDC_SIZENS, 0},
    {"Inside", false, kFrameMode, {60, 100}, nullptr, kCursorMove},
    {"OutsideTheFrame", false, kFrameMode, {200, 200}, IDC_ARROW, 0},
    {"OnTheRuler", false, kFrameMode, {5, 100}, IDC_ARROW, 0},
    {"ZoomIn", false, kZoomIn, {60, 100}, nullptr, kCursorZoomIn},
    {"ZoomOut", false, kZoomOut, {60, 100}, nullptr, kCursorZoomOut},
    // Right to left the frame is at 133, 60, 196, 157 and the diagonals change places.
    {"RtlTopLeft", true, kFrameMode, {133, 60}, IDC_SIZENESW, 0},
    {"RtlTopRight", true, kFrameMode, {196, 60}, IDC_SIZENWSE, 0},
};

class PreviewCursorTest : public PreviewTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(PreviewCursorTest, FollowsTheHitCode) {
  const CursorCase& c = GetParam();
  make(400, 300, c.rtl);
  ds().PreviewZoomMode = c.mode;
  ASSERT_TRUE(host::mouseMove(pw(), c.point));
  const HCURSOR expected = c.system != nullptr ? LoadCursorW(nullptr, c.system)
                                               : ds().resource.LoadResourceCursor(c.resource);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(GetCursor(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cursors, PreviewCursorTest, ::testing::ValuesIn(kCursors),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PreviewTest, TheButtonDownOverTheFrameShowsTheDraggingCursor) {
  make();
  ASSERT_TRUE(host::mousePress(pw(), POINT{60, 100}));
  EXPECT_EQ(GetCursor(), ds().resource.LoadResourceCursor(kCursorMoving));
  EXPECT_EQ(GetCapture(), pw());
  EXPECT_EQ(GetFocus(), pw());
  EXPECT_TRUE(PreviewView().dragging);
  host::mouseRelease(pw(), POINT{60, 100});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(PreviewView().dragging);
}

// ---- The mouse in frame mode ----

TEST_F(PreviewTest, ClickAndReleaseOutsideTheFrameLeavesItAsItWas) {
  make();
  const DsFrame before = ds().Frame;
  ASSERT_TRUE(host::mousePress(pw(), POINT{200, 200}));
  EXPECT_EQ(PreviewView().dragMode, kHitNewFrame);
  host::mouseRelease(pw(), POINT{200, 200});
  expectFrame(before);
  EXPECT_TRUE(pagePosts(kWmScanAreaChanged).empty());
  EXPECT_TRUE(dialogPosts(kWmRefreshArea).empty());
  EXPECT_EQ(paperSize(), TWSS_A4);
}

TEST_F(PreviewTest, ANewFrameIsTheRectangleBetweenPressAndRelease) {
  make();
  const View v = PreviewView();
  // Right of the old frame, drawn from its bottom-right corner up and left.
  drag(POINT{200, 200}, POINT{120, 120});
  EXPECT_NEAR(ds().Frame.left, (120 - 12) / v.scale, 1e-9);
  EXPECT_NEAR(ds().Frame.top, (120 - 12) / v.scale, 1e-9);
  EXPECT_NEAR(ds().Frame.right, (200 - 12) / v.scale, 1e-9);
  EXPECT_NEAR(ds().Frame.bottom, (200 - 12) / v.scale, 1e-9);
  EXPECT_EQ(dialogPosts(kWmRefreshArea), std::vector<WPARAM>(6, kMinusTwo));
  // The paper size was A4: it is reset and the page refills its list.
  EXPECT_EQ(paperSize(), TWSS_NONE);
  EXPECT_EQ(pagePosts(kWmScanAreaChanged), std::vector<WPARAM>{0});
}

TEST_F(PreviewTest, ACornerDraggedPastTheOppositeEdgeStopsAtTheMinimumSize) {
  make();
  drag(POINT{97, 157}, POINT{20, 30}, 8);
  expectFrame(DsFrame{0.9, 2, 0.9 + 0.4, 2 + 0.4});
  EXPECT_FALSE(dialogPosts(kWmRefreshArea).empty());
  EXPECT_EQ(pagePosts(kWmScanAreaChanged), std::vector<WPARAM>{0});
  // Once the size is none already, the change keeps the list.
  previewMessages().clear();
  drag(POINT{43, 69}, POINT{80, 100});  // the same corner out again
  EXPECT_GT(ds().Frame.right, 1.3);
  EXPECT_EQ(pagePosts(kWmScanAreaChanged), std::vector<WPARAM>{1});
}

TEST_F(PreviewTest, AnEdgeNeverRunsAheadOfThePointer) {
  make();
  const double scale = PreviewView().scale;
  // The left edge (0.9 in, drawn at 33) dragged 20 pixels right ends under the pointer.
  ASSERT_TRUE(host::mousePress(pw(), POINT{33, 100}));
  host::mouseMove(pw(), POINT{53, 100}, MK_LBUTTON);
  EXPECT_NEAR(ds().Frame.left, (53 - 12) / scale, 1e-9);
  // Moving right while the pointer is left of the edge moves nothing.
  ds().Frame.left = 2.5;
  host::mouseMove(pw(), POINT{56, 100}, MK_LBUTTON);
  EXPECT_DOUBLE_EQ(ds().Frame.left, 2.5);
  // Moving left with the pointer beyond it does.
  host::mouseMove(pw(), POINT{50, 100}, MK_LBUTTON);
  EXPECT_NEAR(ds().Frame.left, 2.5 - 6 / scale, 1e-9);
  host::mouseRelease(pw(), POINT{50, 100});
}

TEST_F(PreviewTest, AMovedFrameStopsAtThePageEndsAndKeepsItsSize) {
  make();
  setPaperSize(0x8003);
  drag(POINT{60, 100}, POINT{0 + 40, 100 - 80}, 4);  // up and left, past the top
  EXPECT_DOUBLE_EQ(ds().Frame.top, 0);
  EXPECT_NEAR(ds().Frame.right - ds().Frame.left, 2.6, 1e-9);
  EXPECT_NEAR(ds().Frame.bottom - ds().Frame.top, 4, 1e-9);
  // A move resets only the private size, and tells the page in any case.
  EXPECT_EQ(paperSize(), TWSS_NONE);
  EXPECT_EQ(pagePosts(kWmScanAreaChanged), std::vector<WPARAM>{0});
  EXPECT_TRUE(dialogPosts(kWmRefreshArea).empty());
  previewMessages().clear();
  setPaperSize(TWSS_A4);
  const RECT r = PreviewFrameToScreen(ds(), ds().Frame);
  drag(POINT{r.left + 20, r.top + 20}, POINT{r.left + 400, r.top + 20}, 20);
  EXPECT_NEAR(ds().Frame.right, 8.5, 1e-9);
  EXPECT_NEAR(ds().Frame.right - ds().Frame.left, 2.6, 1e-9);
  EXPECT_EQ(paperSize(), TWSS_A4);
  EXPECT_EQ(pagePosts(kWmScanAreaChanged), std::vector<WPARAM>{1});
}

TEST_F(PreviewTest, TheFeederPageIsGreyWithoutPreviewAndFramesAtLeastFiveInches) {
  ds().PreviewButtonEnabled = 0;
  ds().Frame = DsFrame{0.5, 0.5, 6.5, 7.5};
  make();
  // A red preview bitmap is not drawn on the feeder's page.
  std::vector<BYTE> red(20 * 20 * 3);
  for (size_t i = 0; i < red.size(); i += 3) red[i + 2] = 255;
  SendMessageW(pw(), kWmPreviewBitmap, 0,
               reinterpret_cast<LPARAM>(MakePreviewBitmap(red.data(), 20, 20)));
  const host::Picture p = picture();
  EXPECT_EQ(at(p, 16, 16), kGrey);
  EXPECT_EQ(at(p, 100, 100), kGrey);
  // The bottom-right corner (169, 194) dragged far up and left.
  drag(POINT{169, 194}, POINT{20, 20}, 8);
  expectFrame(DsFrame{0.5, 0.5, 5.5, 5.5});
}

TEST_F(PreviewTest, EdgeEraseMakesTheMinimumAndRendersThePreviewAgain) {
  ds().EdgesLeft = 1;
  ds().EdgesLeft_mm = 20;  // at least 2 x 20 / 25.4 in wide
  ds().EdgesTop = 1;
  ds().EdgesTop_mm = 10;
  ds().EdgesBinding = 1;
  ds().EdgesBinding_mm = 15;  // 15 / 25.4 + 2 x 10 / 25.4 high
  ASSERT_TRUE(ScanImageToHandlePreview(ds()));
  make();
  const int processed = host::twainOutside().filter.processCalls;
  drag(POINT{97, 157}, POINT{20, 30}, 8);
  EXPECT_NEAR(ds().Frame.right - ds().Frame.left, 40 / 25.4, 1e-9);
  EXPECT_NEAR(ds().Frame.bottom - ds().Frame.top, 35 / 25.4, 1e-9);
  EXPECT_EQ(host::twainOutside().filter.processCalls, processed + 1);
  EXPECT_NE(PreviewView().bitmap, nullptr);
}

// ---- Keys ----

TEST_F(PreviewTest, ArrowKeysAreTheWindowsOwn) {
  make();
  MSG m{pw(), WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
  EXPECT_EQ(SendMessageW(pw(), WM_GETDLGCODE, VK_RIGHT, reinterpret_cast<LPARAM>(&m)), 0x85);
  m.wParam = VK_TAB;
  EXPECT_EQ(SendMessageW(pw(), WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&m)), 0);
}

TEST_F(PreviewTest, CtrlRightAtThePageEdgeStaysAndShiftRightGrowsLeftward) {
  ds().Frame = DsFrame{3.5, 1, 8.5, 4};
  make();
  ASSERT_TRUE(host::key(pw(), VK_RIGHT, false, true));
  expectFrame(DsFrame{3.5, 1, 8.5, 4});
  EXPECT_EQ(dialogPosts(kWmRefreshArea), std::vector<WPARAM>{kMinusTwo});
  EXPECT_EQ(pagePosts(kWmScanAreaChanged), std::vector<WPARAM>{1});  // at the release
  EXPECT_EQ(paperSize(), TWSS_A4);
  previewMessages().clear();
  // Shift: the right edge grows by one scan pixel; the frame is pushed back to the edge.
  ASSERT_TRUE(host::key(pw(), VK_RIGHT, true));
  expectFrame(DsFrame{3.5 - 1.0 / 300, 1, 8.5, 4});
  EXPECT_EQ(paperSize(), TWSS_NONE);
  EXPECT_EQ(pagePosts(kWmScanAreaChanged), (std::vector<WPARAM>{0, 1}));
  // With Ctrl too, by ten.
  ASSERT_TRUE(host::key(pw(), VK_RIGHT, true, true));
  expectFrame(DsFrame{3.5 - 11.0 / 300, 1, 8.5, 4});
}

TEST_F(PreviewTest, ArrowKeysMoveByScanPixelsAndStopAtThePage) {
  ds().Frame = DsFrame{0.01, 1, 2, 3};
  make();
  ASSERT_TRUE(host::key(pw(), VK_LEFT, false, true));  // 10 pixels, only 3 left
  expectFrame(DsFrame{0, 1, 1.99, 3});
  ASSERT_TRUE(host::key(pw(), VK_DOWN));
  expectFrame(DsFrame{0, 1 + 1.0 / 300, 1.99, 3 + 1.0 / 300});
  // Shift+Up shrinks from the bottom, down to the minimum of 0.4 in.
  ds().Frame = DsFrame{0, 1, 2, 1.41};
  ASSERT_TRUE(host::key(pw(), VK_UP, true, true));
  expectFrame(DsFrame{0, 1, 2, 1.4});
  // Held keys keep the ants still until the last one is released.
  EXPECT_FALSE(PreviewView().dragging);
}

// ---- Zoom and scrolling ----

TEST_F(PreviewTest, FiveZoomClicksReach350AndTheSixthReturnsToFrameMode) {
  make();
  ds().PreviewZoomMode = kZoomIn;
  const POINT click{100, 100};
  for (int i = 1; i <= 6; ++i) {
    const View before = PreviewView();
    const double page = (before.verticalPosition + click.y - 12) * 100.0 / ds().PreviewZoomed;
    ASSERT_TRUE(host::mousePress(pw(), click));
    host::mouseRelease(pw(), click);
    EXPECT_EQ(ds().PreviewZoomed, 100 + 50 * i);
    EXPECT_EQ(ds().PreviewZoomMode, i < 6 ? kZoomIn : kFrameMode);
    const View after = PreviewView();
    EXPECT_TRUE(after.scrollBarsShown);
    // The clicked point stays under the pointer (across, the page still fits at 150).
    EXPECT_NEAR((after.verticalPosition + click.y - 12) * 100.0 / ds().PreviewZoomed, page, 1.0);
    EXPECT_LE(after.horizontalPosition, std::max(0, after.zoomedWidth - after.visibleWidth));
  }
  EXPECT_EQ(dialogPosts(kWmPreviewZoomed).size(), 6u);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(pw(), GWL_STYLE));
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);
  // Zooming out to 100 hides the scroll bars and returns to frame mode.
  ds().PreviewZoomMode = kZoomOut;
  for (int i = 0; i < 6; ++i) {
    host::mousePress(pw(), click);
    host::mouseRelease(pw(), click);
  }
  EXPECT_EQ(ds().PreviewZoomed, 100);
  EXPECT_EQ(ds().PreviewZoomMode, kFrameMode);
  EXPECT_FALSE(PreviewView().scrollBarsShown);
  EXPECT_EQ(PreviewView().horizontalPosition, 0);
}

TEST_F(PreviewTest, TheWheelAndTheScrollBarsMoveTheZoomedPage) {
  make();
  // At zoom 100 there is nothing to scroll.
  host::wheel(pw(), POINT{100, 100}, -WHEEL_DELTA);
  EXPECT_EQ(PreviewView().verticalPosition, 0);
  zoomTo(200);
  host::wheel(pw(), POINT{100, 100}, -WHEEL_DELTA);
  EXPECT_EQ(PreviewView().verticalPosition, 20);  // 10 x int(200 / 100)
  host::wheel(pw(), POINT{100, 100}, -3 * WHEEL_DELTA);
  EXPECT_EQ(PreviewView().verticalPosition, 40);  // whatever the delta
  host::wheel(pw(), POINT{100, 100}, WHEEL_DELTA);
  EXPECT_EQ(PreviewView().verticalPosition, 20);
  host::wheel(pw(), POINT{100, 100}, WHEEL_DELTA, true);
  EXPECT_EQ(PreviewView().horizontalPosition, 20);
  host::wheel(pw(), POINT{100, 100}, -2 * WHEEL_DELTA, true);
  EXPECT_EQ(PreviewView().horizontalPosition, 0);
  SendMessageW(pw(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(PreviewView().verticalPosition, 22);
  const View v = PreviewView();
  SendMessageW(pw(), WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(PreviewView().verticalPosition, 22 + v.visibleHeight);
  SendMessageW(pw(), WM_VSCROLL, MAKELONG(SB_THUMBTRACK, 30000), 0);
  EXPECT_EQ(PreviewView().verticalPosition, v.zoomedHeight - v.visibleHeight);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(pw(), SB_VERT, &si);
  EXPECT_EQ(si.nPos, v.zoomedHeight - v.visibleHeight);
  EXPECT_EQ(si.nMax, v.zoomedHeight);
}

TEST_F(PreviewTest, NothingIsHandledWhilePreviewIsDisabled) {
  make();
  EnableWindow(parent_.previewButton, FALSE);
  const DsFrame before = ds().Frame;
  drag(POINT{97, 157}, POINT{200, 250});
  host::key(pw(), VK_LEFT, true);
  expectFrame(before);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(previewMessages().dialog.empty());
  EXPECT_TRUE(previewMessages().basicPage.empty());
}

// ---- Animation ----

TEST_F(PreviewTest, TheDashPhaseRunsAndStandsStillDuringAScanADragOrAHeldMutex) {
  make();
  ASSERT_NE(PreviewView().timer, 0u);
  EXPECT_EQ(host::pendingTimeEvents(), 1u);
  std::vector<int> phases{PreviewView().dashPhase};
  for (int i = 0; i < 5; ++i) {
    tick();
    phases.push_back(PreviewView().dashPhase);
  }
  EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 4, 0}));
  EXPECT_EQ(host::threadExecutionState(), ES_SYSTEM_REQUIRED);
  // The dashes move with the phase: the frame's top edge differs between two ticks.
  const host::Picture a = picture();
  tick();
  const host::Picture b = picture();
  int differ = 0;
  for (int x = 34; x < 96; ++x) differ += at(a, x, 60) != at(b, x, 60) ? 1 : 0;
  EXPECT_GT(differ, 0);

  ds().fStopDash = 1;  // a scan runs
  tick(3);
  EXPECT_EQ(PreviewView().dashPhase, 1);
  ds().fStopDash = 0;
  ASSERT_TRUE(host::mousePress(pw(), POINT{60, 100}));
  tick(2);
  EXPECT_EQ(PreviewView().dashPhase, 1);
  host::mouseRelease(pw(), POINT{60, 100});
  // A handler holds the mutex: the tick is skipped, the system kept awake all the same.
  HANDLE mutex = PreviewView().mutex;
  ASSERT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  tick();
  ReleaseMutex(mutex);
  EXPECT_EQ(PreviewView().dashPhase, 1);
  tick();
  EXPECT_EQ(PreviewView().dashPhase, 2);
}

TEST_F(PreviewTest, TicksWhileTheUserDragsAndHovers) {
  make();
  std::atomic<bool> done{false};
  std::thread ticker([&] {
    for (int i = 0; i < 40 && !done; ++i) {
      host::advanceClock(700);
      host::settleTimeEvents();
    }
  });
  for (int round = 0; round < 4; ++round) {
    for (int x = 40; x < 300; x += 13) host::mouseMove(pw(), POINT{x, 120});
    drag(POINT{97, 157}, POINT{140 + 10 * round, 200}, 10);
  }
  done = true;
  ticker.join();
  EXPECT_LT(ds().Frame.left, ds().Frame.right);
  EXPECT_LT(ds().Frame.top, ds().Frame.bottom);
  EXPECT_LE(ds().Frame.right, 8.5);
}

TEST_F(PreviewTest, DestroyingTheWindowWhileItTicksLeavesNoTimerAndNoGdiObject) {
  const size_t objects = host::gdiObjectCount();
  make();
  ASSERT_TRUE(ScanImageToHandlePreview(ds()));
  SendMessageW(pw(), kWmPreviewBitmap, 0, reinterpret_cast<LPARAM>(RenderStoredPreview(ds())));
  tick(3);
  host::mouseMove(pw(), POINT{50, 50});
  EXPECT_EQ(host::pendingTimeEvents(), 1u);
  DestroyWindow(parent_.dialog);
  EXPECT_EQ(host::pendingTimeEvents(), 0u);
  tick(2);
  EXPECT_EQ(host::gdiObjectCount(), objects);
}

// ---- The real preview ----

// The pixel of the test page at \p x, \p y inches, blue, green, red as the DIB holds it.
COLORREF testPage(double x, double y) {
  uint8_t rgb[3];
  host::twainTestPagePixel(x, y, rgb);
  return RGB(rgb[0], rgb[1], rgb[2]);
}

int distance(COLORREF a, COLORREF b) {
  return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
         std::abs(GetBValue(a) - GetBValue(b));
}

TEST_F(PreviewTest, ThePreviewScanShowsTheTestPageWhereItLies) {
  SetColourMode(ds(), 5);
  ds().Frame = DsFrame{0.5, 0.5, 1, 1};
  make(600, 800);
  ASSERT_TRUE(ScanImageToHandlePreview(ds()));
  ASSERT_EQ(ds().previewWidth, 425);
  ASSERT_EQ(ds().previewHeight, 584);
  PostMessageW(pw(), kWmPreviewBitmap, 0, reinterpret_cast<LPARAM>(RenderStoredPreview(ds())));
  host::pump();
  // Stripes, patches and paper at points that differ from each other.
  const struct {
    double x, y;
  } probes[] = {{0.25, 3.5}, {1.5, 1.5}, {3.5, 1.5}, {2.5, 3.5}, {5, 1.95}, {6, 7.5}, {3.5, 2.5}};
  const double scale = PreviewView().scale;
  for (int zoom : {100, 200}) {
    SCOPED_TRACE(zoom);
    zoomTo(zoom);
    const host::Picture p = picture();
    for (const auto& probe : probes) {
      const int x = 12 + 1 + static_cast<int>(probe.x * scale * zoom / 100);
      const int y = 12 + 1 + static_cast<int>(probe.y * scale * zoom / 100);
      if (x >= p.width - 20 || y >= p.height - 20) continue;
      EXPECT_LE(distance(at(p, x, y), testPage(probe.x, probe.y)), 30)
          << probe.x << "," << probe.y << " " << std::hex << at(p, x, y);
    }
  }
  // The histogram is the raw preview's: red, green and blue counts, each capped.
  TW_INT32 expected[4][256] = {};
  const long long n = 425LL * 584;
  for (long long i = 0; i < n; ++i) {
    const BYTE* px = ds().previewImage + 3 * i;
    for (int k = 0; k < 3; ++k) ++expected[0][px[k]];
    ++expected[3][px[0]];
    ++expected[2][px[1]];
    ++expected[1][px[2]];
  }
  for (int t = 0; t < 4; ++t)
    for (int v = 0; v < 256; ++v) {
      const auto cap = static_cast<TW_INT32>(static_cast<double>(n) * (t == 0 ? 3 : 1) * 0.02);
      ASSERT_EQ(ds().histogram[t][v], std::min(expected[t][v], cap)) << t << " " << v;
    }
  EXPECT_GT(ds().histogram[0][128], 0);  // the grey patch
}

TEST_F(PreviewTest, RenderingGivesTheLibraryThePreviewRecord) {
  ASSERT_TRUE(ScanImageToHandlePreview(ds()));
  ds().XResolution = 600;
  ds().Horizontal = 1;
  const int calls = host::twainOutside().filter.processCalls;
  HBITMAP b = RenderStoredPreview(ds());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(host::twainOutside().filter.processCalls, calls + 1);
  EXPECT_EQ(ds().fStopDash, 0);
  BITMAP bm{};
  ASSERT_NE(GetObjectW(b, sizeof bm, &bm), 0);
  EXPECT_EQ(bm.bmWidth, 425);
  EXPECT_EQ(bm.bmHeight, 584);
  DeleteObject(b);
  // The record as the library saw it: the preview variant over one buffer.
  const auto& bytes = host::twainOutside().filter.lastProcessRecord;
  ASSERT_EQ(bytes.size(), sizeof(TwainFilterRecord));
  TwainFilterRecord r{};
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(r.source, r.target);
  EXPECT_EQ(r.sourceWidth, 425);
  EXPECT_EQ(r.targetHeight, 584);
  EXPECT_EQ(r.preview, 1);
  EXPECT_EQ(r.destination, 2);
  EXPECT_EQ(r.progress, nullptr);
  EXPECT_EQ(r.xResolution, 50);
  EXPECT_EQ(r.yResolution, 50);
  EXPECT_EQ(r.horizontal, 0);
  EXPECT_EQ(r.scale, 100);
}

TEST_F(PreviewTest, NoPixelsGiveNoBitmapAndTheLowMemoryMessage) {
  ds().ShowUI = 1;
  host::clearMessageBoxes();
  EXPECT_EQ(RenderPreviewImage(ds(), nullptr, 10, 10), nullptr);
  const auto boxes = host::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  std::u16string text;
  ds().language.GetStringTo(60212, text);
  EXPECT_EQ(boxes[0].text, text);
  EXPECT_EQ(RenderStoredPreview(ds()), nullptr);  // nothing stored: nothing to say
  EXPECT_EQ(host::messageBoxes().size(), 1u);
}

TEST(MakePreviewBitmapTest, RowsFromTheTopBecomeAPaddedBottomUpBitmap) {
  host::resetAll();
  // 3 x 2 pixels, blue, green, red: top row red, green, blue; bottom row white, black, grey.
  const BYTE pixels[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 128};
  HBITMAP b = MakePreviewBitmap(pixels, 3, 2);
  ASSERT_NE(b, nullptr);
  auto p = host::pictureOfBitmap(b);
  ASSERT_TRUE(p.has_value());
  ASSERT_EQ(p->width, 3);
  ASSERT_EQ(p->height, 2);
  const COLORREF expected[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                   {RGB(255, 255, 255), RGB(0, 0, 0), RGB(128, 128, 128)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(p->at(x, y), expected[y][x]) << x << "," << y;
  DeleteObject(b);
  EXPECT_EQ(MakePreviewBitmap(pixels, 0, 2), nullptr);
  host::resetAll();
}

}  // namespace
