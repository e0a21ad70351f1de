// tests/platform/picture_test.cpp - window trees rendered through their paint messages,
// the non-client parts, and pictures kept as PNG files

#include "host/picture.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/printhost.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

namespace picture_test {

// Renders window trees into pictures through their own paint messages and checks the result pixel
// by pixel, then stores such pictures as PNG files and reads them back. The test class's window
// procedure logs the paint messages and fills a client area with the colour registered for that
// window, so a pixel tells which window painted it last. That colour table, the log and the
// special-case window handles are globals, because a window procedure has no access to the
// fixture; SetUp clears them before a test creates windows. File tests work in a folder of their
// own, which makes leftover files countable.
constexpr COLORREF kBack = RGB(10, 200, 30);  // the test class's background brush
HBRUSH g_back = nullptr;
// A window without an entry paints nothing in WM_PAINT and shows only the class brush from the
// erase.
std::map<HWND, COLORREF> g_fill;  // what a window's WM_PAINT fills its client with
// Paint messages in the order they arrive, each with its window; other messages are left out.
std::vector<std::pair<HWND, UINT>> g_log;
HWND g_destroyOnPaint = nullptr;  // its WM_PAINT destroys its top-level window
HWND g_ncPainter = nullptr;       // its WM_NCPAINT fills its whole window

// Window procedure of the test class. It logs a message before acting on it, so the WM_ERASEBKGND
// that BeginPaint sends is logged after the WM_PAINT that caused it. The erase itself is left to
// DefWindowProcW, which uses the class brush.
LRESULT CALLBACK PaintProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCPAINT || msg == WM_ERASEBKGND || msg == WM_PAINT) g_log.emplace_back(w, msg);
  if (msg == WM_NCPAINT && w == g_ncPainter) {
    HDC dc = GetWindowDC(w);
    RECT r{};
    GetWindowRect(w, &r);
    // A window DC has its origin at the window's corner, while GetWindowRect answers in screen
    // coordinates, so the rectangle is moved to start at 0, 0.
    const RECT all{0, 0, r.right - r.left, r.bottom - r.top};
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &all, b);
    DeleteObject(b);
    ReleaseDC(w, dc);
    return 0;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps{};
    // Called even when the window has no colour of its own, since this is what sends the erase
    // that fills the background.
    HDC dc = BeginPaint(w, &ps);
    auto it = g_fill.find(w);
    if (it != g_fill.end()) {
      RECT r{};
      GetClientRect(w, &r);
      HBRUSH b = CreateSolidBrush(it->second);
      FillRect(dc, &r, b);
      DeleteObject(b);
    }
    EndPaint(w, &ps);
    // Comes after EndPaint so that the window's own fill is finished first. Destroying the root
    // takes this window and its siblings with it in the middle of a rendering.
    if (w == g_destroyOnPaint) DestroyWindow(GetAncestor(w, GA_ROOT));
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

// The procedure that MagentaSubclass replaced; it must be set before the subclass passes a message
// on.
WNDPROC g_before = nullptr;
// Handles WM_PAINT alone and hands everything else to the earlier procedure. The erase sent by
// BeginPaint therefore still reaches PaintProc, while the WM_PAINT itself never appears in its
// log.
LRESULT CALLBACK MagentaSubclass(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return CallWindowProcW(g_before, w, msg, wp, lp);
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(w, &ps);
  RECT r{};
  GetClientRect(w, &r);
  HBRUSH b = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &r, b);
  DeleteObject(b);
  EndPaint(w, &ps);
  return 0;
}

// Gives a test a reset host, a registered window class with a known background and an empty folder
// for files.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    g_fill.clear();
    g_log.clear();
    g_destroyOnPaint = g_ncPainter = nullptr;
    // The class refers to this brush for its background, so the brush is kept until TearDown.
    g_back = CreateSolidBrush(kBack);
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintProc;
    wc.hbrBackground = g_back;
    wc.lpszClassName = u"QvPictureTest";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // The process id in the name keeps test processes running at the same time out of each other's
    // folders. Anything left under that name is removed first, because some tests count the files.
    m_dir = host::rootDir().parent_path() / ("qv-picture-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    std::filesystem::remove_all(m_dir);
    DeleteObject(g_back);
  }
  // Makes a visible top-level window titled "Sample". It stands at 30, 40 and not at the screen's
  // corner, so mixing up screen and picture coordinates shows in the pixels.
  HWND top(DWORD style, int cx = 200, int cy = 120, DWORD ex = 0) {
    return CreateWindowExW(ex, u"QvPictureTest", u"Sample", style | WS_VISIBLE, 30, 40, cx, cy,
                           nullptr, nullptr, nullptr, nullptr);
  }
  // Makes a child and registers its fill colour. WS_CHILD is always added; passing 0 as the style
  // gives a hidden child. The position counts from the parent's client area, not from its frame.
  HWND child(HWND parent, int x, int y, int cx, int cy, COLORREF fill, DWORD style = WS_VISIBLE) {
    HWND c = CreateWindowExW(0, u"QvPictureTest", u"", WS_CHILD | style, x, y, cx, cy, parent,
                             nullptr, nullptr, nullptr);
    g_fill[c] = fill;
    return c;
  }
  // Where a window's client area begins in a picture of its top-level window, whose pixel 0, 0 is
  // the outer corner of the frame.
  static POINT clientOrigin(HWND w) {
    RECT wr{};
    GetWindowRect(GetAncestor(w, GA_ROOT), &wr);
    POINT p{0, 0};
    ClientToScreen(w, &p);
    return POINT{p.x - wr.left, p.y - wr.top};
  }
  std::filesystem::path m_dir;
};

// --- Non-client parts -------------------------------------------------------------------

struct FrameCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  DWORD style;
  DWORD ex;
  RECT insets;  // left, top, right, bottom
};
// Caption 23, dialog frame 3, sizing frame 4, border 1, client edge 2, scroll bars 17.
const FrameCase kFrames[] = {
    {"Popup", WS_POPUP, 0, {0, 0, 0, 0}},
    {"Border", WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
    {"Caption", WS_POPUP | WS_CAPTION, 0, {3, 26, 3, 3}},
    {"ModalFrame", WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
    {"Sizing", WS_OVERLAPPEDWINDOW, 0, {4, 27, 4, 4}},
    {"ClientEdge", WS_POPUP | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
    {"Scrolled", WS_POPUP | WS_CAPTION | WS_VSCROLL | WS_HSCROLL, 0, {3, 26, 20, 20}},
    {"ChildKeepsItsEdgeAndScrollBars",
     WS_CHILD | WS_BORDER | WS_CAPTION | WS_VSCROLL,
     WS_EX_CLIENTEDGE,
     {2, 2, 19, 2}},
};

// The expected insets add up from the part sizes: a caption window has 3 + 23 = 26 at the top, and
// scroll bars raise its right and bottom from 3 to 3 + 17 = 20. The child has neither border nor
// caption counted, only the client edge of 2, and 2 + 17 = 19 on the right.
class FrameTest : public PictureTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, ClientAreaLiesInsideTheNonClientParts) {
  const FrameCase& c = GetParam();
  // Used as the parent only by the child case. Being a bare popup, it has no frame that would
  // shift the child.
  HWND parent = top(WS_POPUP, 400, 300);
  HWND w = CreateWindowExW(c.ex, u"QvPictureTest", u"", c.style, 10, 20, 200, 120,
                           (c.style & WS_CHILD) != 0 ? parent : nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  RECT wr{}, cr{};
  GetWindowRect(w, &wr);
  GetClientRect(w, &cr);
  POINT o{0, 0};
  ClientToScreen(w, &o);
  // The client's origin against the window's corner gives the left and top insets; the client size
  // then fixes the right and bottom ones. For the caption case that is 200 - 6 = 194 by 120 - 29 =
  // 91.
  EXPECT_EQ(o.x - wr.left, c.insets.left);
  EXPECT_EQ(o.y - wr.top, c.insets.top);
  EXPECT_EQ(cr.right, 200 - c.insets.left - c.insets.right);
  EXPECT_EQ(cr.bottom, 120 - c.insets.top - c.insets.bottom);
  // Converting the origin back must undo the first conversion exactly.
  POINT back = o;
  ScreenToClient(w, &back);
  EXPECT_EQ(back.x, 0);
  EXPECT_EQ(back.y, 0);
  if ((c.style & (WS_CHILD | WS_VSCROLL | WS_HSCROLL)) == 0) {
    // AdjustWindowRectEx gives back the window for the client (scroll bars not counted).
    RECT adjusted = cr;
    ASSERT_TRUE(AdjustWindowRectEx(&adjusted, c.style, FALSE, c.ex));
    EXPECT_EQ(adjusted.right - adjusted.left, 200);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 120);
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, FrameTest, ::testing::ValuesIn(kFrames),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PictureTest, ChildrenSitInTheirParentsClientArea) {
  HWND w = top(WS_POPUP | WS_CAPTION);
  HWND c = child(w, 5, 7, 20, 10, RGB(0, 0, 255));
  RECT wr{}, cr{};
  GetWindowRect(w, &wr);
  GetWindowRect(c, &cr);
  // The parent's frame comes before the child's own offset: 3 at the left, and 26 at the top for
  // frame and caption.
  EXPECT_EQ(cr.left - wr.left, 3 + 5);
  EXPECT_EQ(cr.top - wr.top, 26 + 7);
  POINT p{0, 0};
  // Both sides are client areas here, so the frame drops out and only the offset of 5, 7 is left.
  MapWindowPoints(c, w, &p, 1);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 7);
}

TEST_F(PictureTest, CaptionFrameAndScrollBarsInTheSystemColours) {
  // The title is drawn as text, so fonts are set up before rendering. The colours set below are
  // strong ones that make the caption, its text and the scroll bar track easy to tell apart.
  host::setFontFamilies(host::systemFontFamilies());
  host::setSysColor(COLOR_ACTIVECAPTION, RGB(0, 0, 128));
  host::setSysColor(COLOR_CAPTIONTEXT, RGB(255, 255, 0));
  host::setSysColor(COLOR_SCROLLBAR, RGB(90, 80, 70));
  HWND w = top(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VSCROLL, 200, 150);
  auto p = host::renderWindow(w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->at(0, 0), GetSysColor(COLOR_3DLIGHT));  // the raised frame's outer ring
  EXPECT_EQ(p->at(199, 149), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(p->at(100, 4), RGB(0, 0, 128));  // the caption bar, right of the title
  int titlePixels = 0;
  // The caption fills rows 3 to 25 below the frame. Counting pixels of the text colour avoids
  // depending on the exact shape of the letters.
  for (int y = 3; y < 26; ++y)
    for (int x = 3; x < 100; ++x) titlePixels += p->at(x, y) == RGB(255, 255, 0) ? 1 : 0;
  EXPECT_GT(titlePixels, 10);                                // "Sample" in the caption text colour
  // Inside the 3-pixel frame the bar covers x 180 to 196, so 188 is its middle column. Row 80 lies
  // in the track and row 28 in the arrow button, which begins right under the caption at 26.
  EXPECT_EQ(p->at(196 - 8, 80), RGB(90, 80, 70));            // the vertical bar's track
  EXPECT_EQ(p->at(196 - 8, 28), GetSysColor(COLOR_3DFACE));  // its up arrow's button face
  EXPECT_EQ(p->at(50, 80), kBack);                           // the client: the class brush
}

// --- Rendering ----------------------------------------------------------------------------

TEST_F(PictureTest, PaintsTheTreeInZOrderThroughItsMessages) {
  HWND w = top(WS_POPUP | WS_BORDER);
  HWND first = child(w, 10, 10, 50, 40, RGB(255, 0, 0));
  HWND second = child(w, 40, 30, 50, 40, RGB(0, 0, 255));
  HWND hidden = child(w, 120, 10, 30, 30, RGB(255, 255, 0), 0);
  auto p = host::renderWindow(w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 200);
  EXPECT_EQ(p->height, 120);
  EXPECT_EQ(p->title, u"Sample");
  EXPECT_EQ(p->at(0, 0), GetSysColor(COLOR_WINDOWFRAME));  // the border
  EXPECT_EQ(p->at(5, 5), kBack);                           // erased with the class brush
  // The added 1 is the window's border: children are placed in the client area, the picture starts
  // at the frame.
  EXPECT_EQ(p->at(1 + 20, 1 + 20), RGB(255, 0, 0));
  // The point 45, 35 belongs to both children, as the first covers 10 to 59 by 10 to 49 and the
  // second 40 to 89 by 30 to 69. The red shows that the later child does not cover the earlier
  // one.
  EXPECT_EQ(p->at(1 + 45, 1 + 35), RGB(255, 0, 0));  // the first made lies on top
  EXPECT_EQ(p->at(1 + 80, 1 + 60), RGB(0, 0, 255));
  EXPECT_EQ(p->at(1 + 130, 1 + 20), kBack);  // a hidden child is not painted
  // Each window: non-client, then its paint with the erase that BeginPaint sends.
  std::vector<std::pair<HWND, UINT>> want = {
      {w, WM_NCPAINT},      {w, WM_PAINT},      {w, WM_ERASEBKGND},
      {second, WM_NCPAINT}, {second, WM_PAINT}, {second, WM_ERASEBKGND},
      {first, WM_NCPAINT},  {first, WM_PAINT},  {first, WM_ERASEBKGND}};
  // The parent comes first and the children follow from the bottom of the z-order up, so a window
  // on top paints over what lies below. That is why second is logged before first.
  EXPECT_EQ(g_log, want);
  for (const auto& [h, m] : g_log) EXPECT_NE(h, hidden);
}

TEST_F(PictureTest, SetWindowPosMovesAChildInTheZOrder) {
  HWND w = top(WS_POPUP);
  HWND first = child(w, 0, 0, 40, 40, RGB(255, 0, 0));
  HWND second = child(w, 20, 0, 40, 40, RGB(0, 0, 255));
  HWND third = child(w, 40, 0, 40, 40, RGB(0, 255, 0));
  ASSERT_TRUE(SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  // The list runs from top to bottom. New children go below the existing ones, so it was first,
  // second, third before this move.
  EXPECT_EQ(host::childWindows(w), (std::vector<HWND>{second, first, third}));
  auto p = host::renderWindow(w);
  ASSERT_TRUE(p);
  // At x 30 only the first (0 to 39) and the second (20 to 59) overlap, so the colour tells which
  // of them is higher.
  EXPECT_EQ(p->at(30, 10), RGB(0, 0, 255));  // now above the first
  ASSERT_TRUE(SetWindowPos(second, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  // The window given as the second argument ends up directly above the moved one. With second at
  // the bottom the order was first, third, second, and putting first after third gives third,
  // first, second.
  ASSERT_TRUE(SetWindowPos(first, third, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(host::childWindows(w), (std::vector<HWND>{third, first, second}));
  ASSERT_TRUE(SetWindowPos(third, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
  EXPECT_EQ(host::childWindows(w), (std::vector<HWND>{third, first, second}));
  p = host::renderWindow(w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->at(30, 10), RGB(255, 0, 0));
  // The point 50, 10 is shared by the second and the third, which covers 40 to 79, so green
  // confirms that the third is above.
  EXPECT_EQ(p->at(50, 10), RGB(0, 255, 0));
}

TEST_F(PictureTest, SubclassAndOwnNonClientPaintTakePart) {
  HWND w = top(WS_POPUP | WS_CAPTION);
  HWND c = child(w, 0, 0, 30, 30, RGB(255, 0, 0));
  // The call returns the procedure it replaces, which the subclass needs to forward messages.
  g_before = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(c, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MagentaSubclass)));
  auto p = host::renderWindow(w);
  ASSERT_TRUE(p);
  const POINT o = clientOrigin(c);
  // Rendering sends its messages through the window's current procedure, so the magenta wins over
  // the red that is still registered for this child.
  EXPECT_EQ(p->at(o.x + 10, o.y + 10), RGB(255, 0, 255));
  g_ncPainter = w;  // a window that paints its own frame
  p = host::renderWindow(w);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->at(0, 0), RGB(1, 2, 3));
  // This point lies in the caption bar, so the window's own handling has replaced the default
  // caption as well as the frame's outer ring.
  EXPECT_EQ(p->at(100, 10), RGB(1, 2, 3));
}

TEST_F(PictureTest, ChildWindowAloneIsItsOwnRectangle) {
  HWND w = top(WS_POPUP | WS_CAPTION);
  HWND c = child(w, 10, 10, 30, 20, RGB(0, 0, 255));
  auto p = host::renderWindow(c);
  ASSERT_TRUE(p);
  // The picture takes the size of the child and has its origin at the child's corner; nothing of
  // the parent's caption or frame is included.
  EXPECT_EQ(p->width, 30);
  EXPECT_EQ(p->height, 20);
  EXPECT_EQ(p->at(0, 0), RGB(0, 0, 255));
  EXPECT_EQ(p->at(29, 19), RGB(0, 0, 255));
}

TEST_F(PictureTest, WindowDestroyedWhilePaintedStopsThereWithWhatWasPainted) {
  HWND w = top(WS_POPUP);
  HWND below = child(w, 0, 0, 50, 50, RGB(255, 0, 0));    // painted first (made last below)
  HWND closer = child(w, 60, 0, 50, 50, RGB(0, 0, 255));  // its paint closes the window
  HWND later = child(w, 120, 0, 50, 50, RGB(0, 255, 0));
  // Made in the order below, closer, later: painted later, closer, below.
  (void)below;
  // Set only after the windows exist, because the handle is what PaintProc compares with.
  g_destroyOnPaint = closer;
  auto p = host::renderWindow(w);
  // Losing the window halfway is no failure: the picture painted up to then is still returned.
  ASSERT_TRUE(p);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(p->at(140, 20), RGB(0, 255, 0));  // painted before
  EXPECT_EQ(p->at(80, 20), RGB(0, 0, 255));   // the closing window's own paint
  // The parent had erased its client area before any child was painted, so its background shows
  // where this child would have been.
  EXPECT_EQ(p->at(20, 20), kBack);            // never reached
  for (const auto& [h, m] : g_log) EXPECT_NE(h, below);
  (void)later;
}

TEST_F(PictureTest, RefusesNoWindowAndOversizedOnes) {
  EXPECT_FALSE(host::renderWindow(nullptr));
  HWND gone = top(WS_POPUP);
  DestroyWindow(gone);
  EXPECT_FALSE(host::renderWindow(gone));
  // Counted before the oversized window is made, so neither creating it nor the refused rendering
  // may leave a GDI object behind.
  const size_t before = host::gdiObjectCount();
  HWND wide = top(WS_POPUP, host::kPictureSideLimit + 1, 10);
  EXPECT_FALSE(host::renderWindow(wide));
  EXPECT_TRUE(g_log.empty());  // refused before any paint, no surface made
  EXPECT_EQ(host::gdiObjectCount(), before);
  // The limit itself is still allowed. A height of 1 keeps the picture small while its width is
  // tested.
  HWND widest = top(WS_POPUP, host::kPictureSideLimit, 1);
  auto p = host::renderWindow(widest);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, host::kPictureSideLimit);
}

// --- PNG files ------------------------------------------------------------------------------

host::Picture threeByTwo() {
  host::Picture p;
  p.width = 3;
  p.height = 2;
  p.title = u"Tr\u00e9s";
  // Rows from top to bottom, left to right. The six colours all differ, so swapped channels, rows
  // or columns would show after reading back.
  p.pixels = {RGB(255, 0, 0), RGB(0, 255, 0),     RGB(0, 0, 255),
              RGB(1, 2, 3),   RGB(254, 253, 252), RGB(128, 128, 128)};
  return p;
}

// Reads the file unchanged, line ends included. A file that cannot be opened gives an empty
// string.
std::string fileBytes(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PictureTest, PngKeepsPixelsTitleAndSize) {
  const auto file = m_dir / "three.png";
  ASSERT_TRUE(host::writePng(threeByTwo(), file));
  const std::string bytes = fileBytes(file);
  // The explicit length keeps the comparison to the 8 signature bytes that open a PNG file.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // IHDR: 3 x 2, 8 bits, colour type 2 (RGB).
  EXPECT_EQ(bytes.substr(12, 4), "IHDR");
  // The header's data follows the signature, a 4-byte chunk length and the 4-byte type, hence
  // offset 16. Width and height are stored high byte first. The length of 10 is needed because the
  // literal contains zero bytes.
  EXPECT_EQ(bytes.substr(16, 10), std::string("\0\0\0\x03\0\0\0\x02\x08\x02", 10));
  // A text chunk holds a keyword, a zero byte and the text. The accented letter takes two bytes in
  // UTF-8, which makes 15 bytes from the chunk type on.
  EXPECT_NE(bytes.find(std::string("tEXtTitle\0Tr\xc3\xa9s", 15)), std::string::npos);
  // The literal is split after the zero byte: written together, the 3 would be read as part of the
  // octal escape.
  EXPECT_NE(bytes.find(std::string("tEXtSize\0"
                                   "3x2",
                                   12)),
            std::string::npos);
  auto back = host::readPng(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->height, 2);
  EXPECT_EQ(back->pixels, threeByTwo().pixels);
  EXPECT_EQ(back->title, u"Tr\u00e9s");
  // Nothing else left in the folder (no temporary file).
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

TEST_F(PictureTest, OversizedOrBrokenPicturesAreRefusedAndWriteNothing) {
  struct Size {
    int w, h;
    bool fits;
  };
  // Each side is checked by itself, the limit is included, and zero or negative sides do not fit.
  for (Size s :
       {Size{1, 1, true}, Size{host::kPictureSideLimit, 1, true},
        Size{host::kPictureSideLimit + 1, 1, false}, Size{1, host::kPictureSideLimit + 1, false},
        Size{0, 5, false}, Size{5, -1, false}})
    EXPECT_EQ(host::pictureSizeFits(s.w, s.h), s.fits) << s.w << "x" << s.h;
  host::Picture huge;
  huge.width = host::kPictureSideLimit + 1;
  huge.height = 1;  // no pixels: refused before they are looked at
  EXPECT_FALSE(host::writePng(huge, m_dir / "huge.png"));
  host::Picture short3 = threeByTwo();
  // Five pixels are left for a size of 3 by 2. The count has to match the size, otherwise writing
  // would read past the end of the pixels.
  short3.pixels.pop_back();
  EXPECT_FALSE(host::writePng(short3, m_dir / "short.png"));
  host::PrinterPage page;
  page.width = host::kPictureSideLimit + 1;
  page.height = 2;
  // Printer pages pass the same size check as pictures.
  EXPECT_FALSE(host::writePng(page, m_dir / "page.png"));
  EXPECT_TRUE(std::filesystem::is_empty(m_dir));
}

TEST_F(PictureTest, FailedWriteLeavesNoFileUnderTheName) {
  // A folder that is not there; a name that is a folder (the rename fails at the end).
  EXPECT_FALSE(host::writePng(threeByTwo(), m_dir / "missing" / "x.png"));
  std::filesystem::create_directory(m_dir / "taken.png");
  // A folder with something in it cannot be replaced by renaming a file over it, so the failure
  // comes at the last step.
  std::filesystem::create_directory(m_dir / "taken.png" / "inside");
  EXPECT_FALSE(host::writePng(threeByTwo(), m_dir / "taken.png"));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir / "taken.png"));
  // Only the taken folder is left, so the temporary file was removed after the failed rename.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
  // An earlier good file stays whole when a later write of the same name fails.
  const auto file = m_dir / "kept.png";
  ASSERT_TRUE(host::writePng(threeByTwo(), file));
  const std::string before = fileBytes(file);
  host::Picture bad = threeByTwo();
  bad.pixels.clear();
  // The picture is refused for its missing pixels, and the good file of that name keeps its bytes.
  EXPECT_FALSE(host::writePng(bad, file));
  EXPECT_EQ(fileBytes(file), before);
}

TEST_F(PictureTest, ReadPngRefusesWhatIsNoPng) {
  const auto file = m_dir / "text.png";
  std::ofstream(file) << "not a picture";
  EXPECT_FALSE(host::readPng(file));
  EXPECT_FALSE(host::readPng(m_dir / "none.png"));
  // A real PNG cut short.
  ASSERT_TRUE(host::writePng(threeByTwo(), m_dir / "whole.png"));
  // Half the file still begins with a valid signature, so the refusal has to come from the missing
  // rest and not from the first bytes.
  const std::string bytes = fileBytes(m_dir / "whole.png");
  std::ofstream(m_dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  EXPECT_FALSE(host::readPng(m_dir / "cut.png"));
}

TEST_F(PictureTest, BitmapsDibSectionsAndPrinterPagesWriteTheSameWay) {
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 3);
  HGDIOBJ old = SelectObject(mem, bmp);
  SetPixel(mem, 1, 2, RGB(9, 99, 199));
  // The bitmap is taken out of the memory DC before it is read, and the DC gets back the one it
  // started with.
  SelectObject(mem, old);
  auto p = host::pictureOfBitmap(bmp, u"memory");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 4);
  EXPECT_EQ(p->height, 3);
  EXPECT_EQ(p->at(1, 2), RGB(9, 99, 199));
  ASSERT_TRUE(host::writePng(*p, m_dir / "memory.png"));
  EXPECT_EQ(host::readPng(m_dir / "memory.png")->at(1, 2), RGB(9, 99, 199));

  // An 8-bit bottom-up DIB section with its own colour table.
  struct {
    // BITMAPINFO declares room for a single colour. An 8-bit bitmap has a table of 256 entries
    // right after the header, so this struct lays out both and is passed in its place.
    BITMAPINFOHEADER h;
    RGBQUAD colours[256];
  } info{};
  info.h.biSize = sizeof(BITMAPINFOHEADER);
  info.h.biWidth = 2;
  info.h.biHeight = 2;  // bottom-up
  info.h.biPlanes = 1;
  info.h.biBitCount = 8;
  info.colours[1] = RGBQUAD{30, 20, 10, 0};  // blue, green, red
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                 &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  // Stores colour index 1 in the bottom left pixel, which is row 1 of a picture counted from the
  // top. The other pixels keep index 0, whose table entry is black.
  static_cast<BYTE*>(bits)[0] = 1;  // the first stored row is the bottom one
  p = host::pictureOfBitmap(dib);
  ASSERT_TRUE(p);
  // The table entry was given as blue 30, green 20, red 10, so the picture must show red 10, green
  // 20, blue 30.
  EXPECT_EQ(p->at(0, 1), RGB(10, 20, 30));
  EXPECT_EQ(p->at(0, 0), RGB(0, 0, 0));
  EXPECT_FALSE(host::pictureOfBitmap(nullptr));

  host::PrinterPage page;
  page.width = 2;
  page.height = 1;
  page.pixels = {RGB(255, 255, 255), RGB(0, 0, 0)};
  // A printer page brings no title of its own here; the one passed along is stored in the file and
  // read back below.
  ASSERT_TRUE(host::writePng(page, m_dir / "page.png", u"Page 1"));
  auto back = host::readPng(m_dir / "page.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, page.pixels);
  EXPECT_EQ(back->title, u"Page 1");
  DeleteObject(dib);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

}  // namespace picture_test
