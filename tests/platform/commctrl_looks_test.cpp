// tests/platform/commctrl_looks_test.cpp - what the common controls of the sample's
// common-control dialog paint: pixels probed on the dialog's surface after the state
// changes a user or a message makes

#include "win/commctrl.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "host/window.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace commctrl_looks_test {

// Opens the sample's dialog on a simulated screen, changes the state of a control by message or by
// a simulated user action, and reads single pixels or counts pixels of a system colour.
// CommonLooksTest owns the resource library and the dialog, and supplies the probing and filling
// helpers; derived fixtures add a table of cases. A change has to be painted before it is probed:
// repaint() forces that, while UpdateWindow() paints only what the control itself marked as out of
// date. Rectangles are mostly asked of the controls, so the checks follow their layout.
constexpr char16_t kLibrary[] = u"C:\\Drivers\\TQ\\tq7140res.dll";
// These identifiers must match the dialog resource in the library, because the controls are found
// by them.
constexpr int kDialog = 1300;
constexpr int kSpin = 1302, kSlider = 1303, kProgress = 1304, kTab = 1305, kList = 1306,
              kTree = 1307, kTime = 1308, kOk = 1;

constexpr COLORREF kStaticBack = RGB(10, 200, 30);  // the dialog's WM_CTLCOLORSTATIC brush
// While this is null LooksProc() gives no brush and the default background applies. A test that
// sets it leaves the deletion to TearDown().
HBRUSH g_staticBrush = nullptr;
constexpr COLORREF kImage = RGB(220, 0, 0);

// For WM_CTLCOLORSTATIC a dialog procedure returns the brush itself instead of TRUE, hence the
// cast. It reads a global because the callback has no access to the fixture.
INT_PTR CALLBACK LooksProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_CTLCOLORSTATIC && g_staticBrush != nullptr)
    return reinterpret_cast<INT_PTR>(g_staticBrush);
  return FALSE;
}

COLORREF sys(int index) { return GetSysColor(index); }

class CommonLooksTest : public ::testing::Test {
 protected:
  // The order matters: the files must be installed before the library can be loaded from them, and
  // the fonts must be set before the dialog measures its texts.
  void SetUp() override {
    host::resetAll();
    host::setFontFamilies(host::systemFontFamilies());
    g_staticBrush = nullptr;
    ASSERT_TRUE(host::installSampleFiles(u"C:\\Drivers\\TQ"));
    // Loading as a data file is enough, since only the dialog resource is wanted and no code is
    // run.
    m_lib = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(m_lib, nullptr);
    open();
  }
  void TearDown() override {
    // The dialog goes first, because it uses the library's resource and may ask for the brush
    // while it still exists.
    if (IsWindow(m_dlg)) DestroyWindow(m_dlg);
    FreeLibrary(m_lib);
    if (g_staticBrush != nullptr) DeleteObject(g_staticBrush);
  }
  // May be called again to rebuild the dialog under new settings, as the resolution test does; the
  // earlier window is destroyed first.
  void open() {
    if (IsWindow(m_dlg)) DestroyWindow(m_dlg);
    m_dlg = CreateDialogParamW(m_lib, MAKEINTRESOURCEW(kDialog), nullptr, LooksProc, 0);
    // A failed ASSERT leaves this function only, not the test that called it.
    ASSERT_NE(m_dlg, nullptr);
    ShowWindow(m_dlg, SW_SHOW);
  }
  HWND item(int id) const { return GetDlgItem(m_dlg, id); }
  LRESULT send(int id, UINT msg, WPARAM wp = 0, LPARAM lp = 0) const {
    return SendDlgItemMessageW(m_dlg, id, msg, wp, lp);
  }
  // The control painted afresh through its WM_PAINT.
  void repaint(int id) const {
    // RDW_UPDATENOW makes the painting happen before the call returns, so pixels can be read
    // straight afterwards. RDW_FRAME includes the non-client border, which atWindow() probes.
    RedrawWindow(item(id), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  }
  RECT client(int id) const {
    RECT r{};
    GetClientRect(item(id), &r);
    return r;
  }
  // Coordinates are relative to the control's client area. The colour is that of the last
  // painting, as reading does not cause a new one.
  COLORREF at(int id, int x, int y) const {
    HDC dc = GetDC(item(id));
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(item(id), dc);
    return c;
  }
  // The same in the whole window, its non-client border included.
  COLORREF atWindow(int id, int x, int y) const {
    HDC dc = GetWindowDC(item(id));
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(item(id), dc);
    return c;
  }
  // How many pixels of \p r (in the control's client) have colour \p c.
  int count(int id, RECT r, COLORREF c) const {
    // One device context serves the whole scan. The right and bottom edges of the rectangle are
    // excluded, so an empty rectangle counts 0.
    HDC dc = GetDC(item(id));
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (GetPixel(dc, x, y) == c) ++n;
    ReleaseDC(item(id), dc);
    return n;
  }
  void addColumn(int i, const char16_t* text, int cx) const {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = const_cast<LPWSTR>(text);
    c.cx = cx;
    // The message answers with the index of the new column, so this also shows that it landed
    // where asked. The cast drops const because the structure is shared with calls that write to
    // the text.
    ASSERT_EQ(send(kList, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&c)),
              i);
  }
  void addRow(int i, const char16_t* text, const char16_t* sub) const {
    LVITEMW it{};
    it.mask = LVIF_TEXT;
    it.iItem = i;
    it.pszText = const_cast<LPWSTR>(text);
    ASSERT_EQ(send(kList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&it)), i);
    // The same structure is used again for the second column: the row now travels in WPARAM and
    // the column in iSubItem.
    it.iSubItem = 1;
    it.pszText = const_cast<LPWSTR>(sub);
    ASSERT_TRUE(
        send(kList, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&it)));
  }
  // A list of two columns ("Name" 60 pixels, "Size") and three rows.
  void fillList() const {
    addColumn(0, u"Name", 60);
    addColumn(1, u"Size", 40);
    addRow(0, u"Letter", u"8.5");
    addRow(1, u"Legal", u"14");
    addRow(2, u"A4", u"297");
  }
  RECT listRow(int i, int part) const {
    RECT r{};
    // LVM_GETITEMRECT takes its input in the rectangle: left says which part of the row is wanted
    // and is then overwritten with the result.
    r.left = part;
    send(kList, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  HTREEITEM addTreeItem(HTREEITEM parent, const char16_t* text) const {
    TVINSERTSTRUCTW in{};
    in.hParent = parent;
    // Items go in at the end of their parent's children, so the order on screen is the order of
    // the calls.
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT;
    in.item.pszText = const_cast<LPWSTR>(text);
    return reinterpret_cast<HTREEITEM>(
        send(kTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
  }
  RECT treeRow(HTREEITEM h) const {
    RECT r{};
    // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it fills.
    // memcpy puts it there without reading a RECT through a pointer of another type.
    std::memcpy(&r, &h, sizeof h);
    // TRUE asks for the rectangle of the text alone, not the whole line. If the message fails, an
    // empty rectangle is returned, in which no pixel can be counted.
    if (!send(kTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) return RECT{};
    return r;
  }
  void addTabs() const {
    for (int i = 0; i < 3; ++i) {
      const char16_t* texts[] = {u"Paper", u"Finish", u"Quality"};
      TCITEMW t{};
      t.mask = TCIF_TEXT;
      t.pszText = const_cast<LPWSTR>(texts[i]);
      // TCM_INSERTITEMW answers with the tab's index, so the loop also proves that the tabs stand
      // in order from 0.
      ASSERT_EQ(send(kTab, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&t)),
                i);
    }
  }
  RECT tabRect(int i) const {
    RECT r{};
    send(kTab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // An image list of one 13 x 13 image all of \p colour (its bitmap in \p bitmap).
  static HIMAGELIST solidImages(COLORREF colour, HBITMAP& bitmap) {
    HIMAGELIST images = ImageList_Create(13, 13, ILC_COLOR32, 1, 0);
    // Without initial bits the bitmap's contents are undefined, so the fill below has to cover it
    // completely.
    bitmap = CreateBitmap(13, 13, 1, 32, nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, bitmap);
    HBRUSH brush = CreateSolidBrush(colour);
    RECT all{0, 0, 13, 13};
    FillRect(mem, &all, brush);
    // The bitmap must be out of the device context before it is added to the list, since a
    // selected bitmap cannot be used freely elsewhere.
    SelectObject(mem, old);
    DeleteObject(brush);
    DeleteDC(mem);
    // The list copies the picture, so the caller has two things to free: the list with
    // ImageList_Destroy() and the bitmap with DeleteObject(). The first image must have index 0;
    // otherwise null is returned.
    return ImageList_Add(images, bitmap, nullptr) == 0 ? images : nullptr;
  }
  HMODULE m_lib = nullptr;
  HWND m_dlg = nullptr;
};

// --- Progress ------------------------------------------------------------------------------------

struct ProgressCase {
  const char* name;
  DWORD style;
  int pos;
  int percentFilled;  // of the inside, along the bar
};

class ProgressLooksTest : public CommonLooksTest,
                          public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressLooksTest, FillsTheInsideUpToThePosition) {
  const ProgressCase& c = GetParam();
  // The style is replaced as a whole, so whatever bar style the dialog resource asked for does not
  // leak into a case.
  SetWindowLongPtrW(item(kProgress), GWL_STYLE,
                    static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | c.style));
  send(kProgress, PBM_SETPOS, static_cast<WPARAM>(c.pos));
  repaint(kProgress);
  const RECT r = client(kProgress);
  const bool vert = (c.style & PBS_VERTICAL) != 0;
  // The thin sunken frame, then the inside.
  EXPECT_EQ(at(kProgress, 0, 0), sys(COLOR_3DSHADOW));
  EXPECT_EQ(at(kProgress, r.right - 1, r.bottom - 1), sys(COLOR_3DHILIGHT));
  // Takes one pixel of frame off each end. An inside of 100 pixels at 25 per cent has 25 filled;
  // the division on the next line rounds down.
  const int inside = vert ? r.bottom - 2 : r.right - 2;
  const int filled = inside * c.percentFilled / 100;
  const COLORREF bar = sys(COLOR_HIGHLIGHT);
  // Nothing of the bar past the filled part.
  const RECT rest = vert ? RECT{1, 1, r.right - 1, r.bottom - 1 - filled}
                         : RECT{1 + filled, 1, r.right - 1, r.bottom - 1};
  EXPECT_EQ(count(kProgress, rest, bar), 0);
  // A vertical bar grows from the bottom, a horizontal one from the left. Together with rest this
  // covers the whole inside without overlap.
  const RECT part = vert ? RECT{1, r.bottom - 1 - filled, r.right - 1, r.bottom - 1}
                         : RECT{1, 1, 1 + filled, r.bottom - 1};
  const int area = (part.right - part.left) * (part.bottom - part.top);
  if ((c.style & PBS_SMOOTH) != 0) {
    // A smooth bar has no gaps, so each pixel of the filled part must have the bar colour.
    EXPECT_EQ(count(kProgress, part, bar), area);
  } else if (filled > 0) {
    // Blocks: most of the part, not all of it (gaps between the blocks).
    const int n = count(kProgress, part, bar);
    // The bounds are loose so that the width of the blocks is left open: more than half the area
    // is coloured, but the gaps keep it below the full area.
    EXPECT_GT(n, area / 2);
    EXPECT_LT(n, area);
  }
}

const ProgressCase kProgressCases[] = {
    {"SmoothHalf", PBS_SMOOTH, 50, 50},   {"SmoothEmpty", PBS_SMOOTH, 0, 0},
    {"SmoothFull", PBS_SMOOTH, 100, 100}, {"BlocksHalf", 0, 50, 50},
    {"BlocksQuarter", 0, 25, 25},         {"VerticalSmoothHalf", PBS_SMOOTH | PBS_VERTICAL, 50, 50},
};
// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressLooksTest, ::testing::ValuesIn(kProgressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonLooksTest, ProgressTakesItsBarColour) {
  SetWindowLongPtrW(item(kProgress), GWL_STYLE,
                    static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | PBS_SMOOTH));
  send(kProgress, PBM_SETPOS, 100);
  send(kProgress, PBM_SETBARCOLOR, 0, RGB(200, 0, 0));
  // Not repaint(): UpdateWindow() does nothing when no area is out of date, so the new colour
  // shows up only if the message itself asked for a redraw.
  UpdateWindow(item(kProgress));
  const RECT r = client(kProgress);
  // At position 100 the smooth bar covers the centre, so one pixel is enough.
  EXPECT_EQ(at(kProgress, r.right / 2, r.bottom / 2), RGB(200, 0, 0));
}

// --- Up-down -------------------------------------------------------------------------------------

TEST_F(CommonLooksTest, UpDownArrowsLookPushedWhileHeldAndGreyWhenDisabled) {
  const RECT r = client(kSpin);
  repaint(kSpin);
  // Two raised buttons, each with its arrow.
  EXPECT_EQ(at(kSpin, 0, 0), sys(COLOR_3DLIGHT));
  // The down button begins at half the height, so its top-left corner is probed there.
  EXPECT_EQ(at(kSpin, 0, r.bottom / 2), sys(COLOR_3DLIGHT));
  EXPECT_GT(count(kSpin, RECT{0, 0, r.right, r.bottom / 2}, sys(COLOR_BTNTEXT)), 0);
  EXPECT_GT(count(kSpin, RECT{0, r.bottom / 2, r.right, r.bottom}, sys(COLOR_BTNTEXT)), 0);
  // The down button held: its frame turns to the shadow colour; the up one stays raised.
  const LPARAM down = MAKELONG(r.right / 2, r.bottom * 3 / 4);
  // The press is sent straight to the control, with 1 as the flag for the left button. Three
  // quarters of the height lies well inside the lower button.
  SendMessageW(item(kSpin), WM_LBUTTONDOWN, 1, down);
  UpdateWindow(item(kSpin));
  EXPECT_EQ(at(kSpin, 0, r.bottom / 2), sys(COLOR_3DSHADOW));
  EXPECT_EQ(at(kSpin, 0, 0), sys(COLOR_3DLIGHT));
  // Released over the same button, which must return to its raised look.
  SendMessageW(item(kSpin), WM_LBUTTONUP, 0, down);
  UpdateWindow(item(kSpin));
  EXPECT_EQ(at(kSpin, 0, r.bottom / 2), sys(COLOR_3DLIGHT));

  EnableWindow(item(kSpin), FALSE);
  UpdateWindow(item(kSpin));
  // The whole control is counted, so neither arrow may keep the normal text colour.
  EXPECT_EQ(count(kSpin, r, sys(COLOR_BTNTEXT)), 0);
  EXPECT_GT(count(kSpin, r, sys(COLOR_GRAYTEXT)), 0);
}

TEST_F(CommonLooksTest, HorizontalUpDownHasLeftAndRightButtons) {
  SetWindowLongPtrW(item(kSpin), GWL_STYLE,
                    static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | UDS_HORZ));
  const RECT r = client(kSpin);
  // Three quarters of the width lies in the right button, which starts at r.right / 2, where the
  // pushed frame is probed next.
  const LPARAM right = MAKELONG(r.right * 3 / 4, r.bottom / 2);
  SendMessageW(item(kSpin), WM_LBUTTONDOWN, 1, right);
  UpdateWindow(item(kSpin));
  EXPECT_EQ(at(kSpin, r.right / 2, 0), sys(COLOR_3DSHADOW));  // the right one, pushed
  EXPECT_EQ(at(kSpin, 0, 0), sys(COLOR_3DLIGHT));
  // Ends the press, so the control is not left holding the button when the dialog is destroyed.
  SendMessageW(item(kSpin), WM_LBUTTONUP, 0, right);
}

// --- Trackbar ------------------------------------------------------------------------------------

TEST_F(CommonLooksTest, TrackbarThumbFollowsThePositionOnTheParentsBrush) {
  // Set before the slider is painted below, because LooksProc() hands out the brush only while
  // this is not null.
  g_staticBrush = CreateSolidBrush(kStaticBack);
  const RECT r = client(kSlider);
  // Asks again on each use, because the rectangle moves with the position.
  auto thumb = [&] {
    RECT t{};
    send(kSlider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&t));
    return t;
  };
  send(kSlider, TBM_SETPOS, TRUE, 10);
  UpdateWindow(item(kSlider));
  const RECT before = thumb();
  EXPECT_EQ(at(kSlider, before.left, 2), sys(COLOR_3DLIGHT));  // the raised thumb's light side
  EXPECT_EQ(at(kSlider, before.right - 1, 2), sys(COLOR_3DDKSHADOW));
  // A pixel near the top-right corner, away from the thumb, shows the parent's brush.
  EXPECT_EQ(at(kSlider, r.right - 2, 1), kStaticBack);

  send(kSlider, TBM_SETPOS, TRUE, 80);
  UpdateWindow(item(kSlider));
  const RECT after = thumb();
  // The two places must not overlap, or the check of the old place would hit the new thumb.
  ASSERT_GT(after.left, before.right);
  EXPECT_EQ(at(kSlider, after.left, 2), sys(COLOR_3DLIGHT));
  EXPECT_EQ(at(kSlider, before.left, 2), kStaticBack);  // the old place is background again

  // A user's drag moves it too.
  ASSERT_TRUE(host::slide(item(kSlider), 30));
  UpdateWindow(item(kSlider));
  // The thumb is looked up again rather than computed from 30, so the test does not depend on how
  // the drag is rounded.
  EXPECT_EQ(at(kSlider, thumb().left, 2), sys(COLOR_3DLIGHT));
  EXPECT_EQ(at(kSlider, after.left, 2), kStaticBack);
}

struct TickCase {
  const char* name;
  DWORD style;
  int freq;
  std::vector<int> ticked;    // positions that have a tick
  std::vector<int> unticked;  // positions that have none
};

class TrackbarTickTest : public CommonLooksTest, public ::testing::WithParamInterface<TickCase> {};

// Finds where a tick would stand by asking the control for its thumb at that position, then paints
// once and probes those points. This ties the ticks to the thumb's own geometry without repeating
// the layout sums here.
TEST_P(TrackbarTickTest, TicksStandBelowTheThumbWhereTheStyleAsks) {
  const TickCase& c = GetParam();
  const bool vert = (c.style & TBS_VERT) != 0;
  SetWindowLongPtrW(item(kSlider), GWL_STYLE,
                    static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | c.style));
  // A vertical slider needs height for its ticks to stand apart, so the control is made 30 wide
  // and 160 high; its place stays as it was.
  if (vert) SetWindowPos(item(kSlider), nullptr, 0, 0, 30, 160, SWP_NOMOVE | SWP_NOZORDER);
  send(kSlider, TBM_SETTICFREQ, static_cast<WPARAM>(c.freq));
  send(kSlider, TBM_SETTIC, 0, 60);  // kept, drawn only without TBS_AUTOTICKS
  const RECT r = client(kSlider);
  // The tick of position v: at the thumb's centre when the thumb stands at v, next to the
  // bottom (right) edge.
  auto tickAt = [&](int v) {
    // FALSE means no redraw: the thumb is moved only to be measured.
    send(kSlider, TBM_SETPOS, FALSE, v);
    RECT t{};
    send(kSlider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&t));
    // The centre is halfway along the thumb; one spanning 40 to 51 would give 45. The other
    // coordinate is 2 pixels in from the edge.
    return vert ? POINT{r.right - 2, (t.top + t.bottom) / 2}
                : POINT{(t.left + t.right) / 2, r.bottom - 2};
  };
  // The points are gathered before painting, because each tickAt() call moves the thumb.
  std::vector<POINT> ticked, unticked;
  for (int v : c.ticked) ticked.push_back(tickAt(v));
  for (int v : c.unticked) unticked.push_back(tickAt(v));
  // Brings the thumb to one known position for all cases before the single repaint.
  send(kSlider, TBM_SETPOS, FALSE, 100);
  repaint(kSlider);
  for (size_t i = 0; i < ticked.size(); ++i)
    EXPECT_EQ(at(kSlider, ticked[i].x, ticked[i].y), sys(COLOR_WINDOWTEXT)) << c.ticked[i];
  for (size_t i = 0; i < unticked.size(); ++i)
    EXPECT_NE(at(kSlider, unticked[i].x, unticked[i].y), sys(COLOR_WINDOWTEXT)) << c.unticked[i];
  // Disabled, the ticks turn grey.
  if (ticked.empty()) return;
  // Reached only by cases with at least one tick. The first one stands for the others.
  EnableWindow(item(kSlider), FALSE);
  UpdateWindow(item(kSlider));
  EXPECT_EQ(at(kSlider, ticked[0].x, ticked[0].y), sys(COLOR_GRAYTEXT));
}

// A tick set at 60 is ignored with TBS_AUTOTICKS, so the first case lists 60 as blank. Without
// that style the frequency has no effect: the ends 0 and 100 and the set 60 are drawn, while 25,
// 50 and 75 are not.
const TickCase kTickCases[] = {
    {"AutoEveryQuarter", TBS_AUTOTICKS, 25, {0, 25, 50, 75, 100}, {10, 60, 90}},
    {"SetTicksAndEnds", 0, 25, {0, 60, 100}, {25, 50, 75}},
    {"NoTicks", TBS_NOTICKS, 25, {}, {0, 50, 100}},
    {"VerticalAuto", TBS_VERT | TBS_AUTOTICKS, 50, {0, 50, 100}, {25, 75}},
};
INSTANTIATE_TEST_SUITE_P(Cases, TrackbarTickTest, ::testing::ValuesIn(kTickCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Tabs ----------------------------------------------------------------------------------------

struct TabCase {
  const char* name;
  // Chooses between a simulated user's click and the plain message; both must end in the same
  // picture.
  bool byUser;
};

class TabLooksTest : public CommonLooksTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabLooksTest, TheSelectedTabStandsTallerAndJoinsThePage) {
  addTabs();
  repaint(kTab);
  // Asked only after the tabs are in, since the frame's place comes from a tab's rectangle.
  const int frameTop = tabRect(0).bottom;  // the page frame's top line
  auto centre = [&](int i) { return (tabRect(i).left + tabRect(i).right) / 2; };
  // Tab 0 selected: its top line at the very top, the frame open below it; tab 1 lower.
  EXPECT_EQ(at(kTab, centre(0), 0), sys(COLOR_3DHILIGHT));
  // Face colour at the frame's height means that the line is interrupted under the selected tab.
  EXPECT_EQ(at(kTab, centre(0), frameTop), sys(COLOR_3DFACE));
  EXPECT_EQ(at(kTab, centre(1), 0), sys(COLOR_3DFACE));
  EXPECT_EQ(at(kTab, centre(1), tabRect(1).top), sys(COLOR_3DHILIGHT));
  EXPECT_EQ(at(kTab, centre(1), frameTop), sys(COLOR_3DLIGHT));

  if (GetParam().byUser)
    ASSERT_TRUE(host::choose(item(kTab), 1));
  else
    send(kTab, TCM_SETCURSEL, 1);
  // No forced repaint here: changing the selection has to mark both the old and the new tab as out
  // of date.
  UpdateWindow(item(kTab));
  EXPECT_EQ(at(kTab, centre(1), 0), sys(COLOR_3DHILIGHT));
  EXPECT_EQ(at(kTab, centre(1), frameTop), sys(COLOR_3DFACE));
  EXPECT_EQ(at(kTab, centre(0), 0), sys(COLOR_3DFACE));
  EXPECT_EQ(at(kTab, centre(0), frameTop), sys(COLOR_3DLIGHT));
  // Every tab shows its text.
  for (int i = 0; i < 3; ++i) EXPECT_GT(count(kTab, tabRect(i), sys(COLOR_BTNTEXT)), 0) << i;
}

const TabCase kTabCases[] = {{"ByMessage", false}, {"ByUser", true}};
INSTANTIATE_TEST_SUITE_P(Cases, TabLooksTest, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonLooksTest, TabsAreAsWideAsTheirTextsUnlessFixed) {
  addTabs();  // "Paper", "Finish", "Quality"
  auto width = [&](int i) { return tabRect(i).right - tabRect(i).left; };
  EXPECT_GT(width(2), width(0));
  // Each tab must start exactly where the one before it ends, with neither gap nor overlap.
  for (int i = 1; i < 3; ++i) EXPECT_EQ(tabRect(i).left, tabRect(i - 1).right) << i;
  // The new style is added to the present bits, so the tab's other settings survive.
  SetWindowLongPtrW(item(kTab), GWL_STYLE,
                    GetWindowLongPtrW(item(kTab), GWL_STYLE) | TCS_FIXEDWIDTH);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(width(i), 60) << i;
}

TEST_F(CommonLooksTest, FocusedTabHasTheFocusRectangle) {
  addTabs();
  send(kTab, TCM_SETCURSEL, 2);
  // Moves the focus to the button first, so that the count of 0 below is a true starting point.
  host::focus(item(kOk));
  repaint(kTab);
  const RECT t = tabRect(2);
  // Inside the selected tab, the focus rectangle's dots invert the face colour.
  const COLORREF face = sys(COLOR_3DFACE);
  // Each channel is turned over on its own: a face value of 192 would become 63.
  const COLORREF inverted =
      RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face));
  // Four rows from the tab's top are enough to meet the upper edge of the focus rectangle.
  const RECT band{t.left, t.top, t.right, t.top + 4};
  EXPECT_EQ(count(kTab, band, inverted), 0);
  ASSERT_TRUE(host::focus(item(kTab)));
  UpdateWindow(item(kTab));
  EXPECT_GT(count(kTab, band, inverted), 0);
}

// --- List view -----------------------------------------------------------------------------------

TEST_F(CommonLooksTest, ListHeaderShowsTheColumnTexts) {
  fillList();
  // A third column without text, so the header can be shown to draw ink only where there is a
  // title.
  addColumn(2, u"", 30);
  repaint(kList);
  // A bordered control of a dialog: the sunken edge round the client, the header at the
  // client's top, the rows below.
  EXPECT_EQ(atWindow(kList, 0, 0), sys(COLOR_3DSHADOW));
  EXPECT_EQ(atWindow(kList, 1, 1), sys(COLOR_3DDKSHADOW));
  const RECT row = listRow(0, LVIR_BOUNDS);
  // The first row starts right under the header, so its top is also the header's height.
  const int x = row.left, header = row.top;
  // x must be 0 because the rectangles below also use it as the top of the header.
  ASSERT_EQ(x, 0);
  EXPECT_EQ(at(kList, x, x), sys(COLOR_3DLIGHT));  // the first header item, raised
  const COLORREF ink = sys(COLOR_BTNTEXT);
  // The limits follow the column widths: 60, then 60 + 40 = 100, then 100 + 30 = 130.
  EXPECT_GT(count(kList, RECT{x, x, x + 60, header}, ink), 0);
  EXPECT_GT(count(kList, RECT{x + 60, x, x + 100, header}, ink), 0);
  EXPECT_EQ(count(kList, RECT{x + 100, x, x + 130, header}, ink), 0);  // the column without text
  // The rows show item and sub-item texts under their columns.
  EXPECT_GT(count(kList, RECT{x, row.top, x + 60, row.bottom}, sys(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(count(kList, RECT{x + 60, row.top, x + 100, row.bottom}, sys(COLOR_WINDOWTEXT)), 0);
}

struct SelectCase {
  const char* name;
  DWORD view;  // LVS_TYPEMASK bits
  DWORD exStyle;
  bool subItemLit;  // the highlight reaches past the first column
};

class ListSelectTest : public CommonLooksTest, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(ListSelectTest, TheSelectedRowIsHighlightedWhileTheListHasTheFocus) {
  const LONG_PTR style = GetWindowLongPtrW(item(kList), GWL_STYLE);
  // The view is a number held in the LVS_TYPEMASK bits, not a set of separate flags, so the old
  // value is cleared before the new one goes in.
  SetWindowLongPtrW(item(kList), GWL_STYLE, (style & ~LONG_PTR{LVS_TYPEMASK}) | GetParam().view);
  fillList();
  // A WPARAM of 0 applies the whole style value instead of a masked part.
  send(kList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(GetParam().exStyle));
  // The selection is made as a user makes it. The list must end up with the focus, since the
  // highlight is expected at once.
  ASSERT_TRUE(host::choose(item(kList), 1));
  UpdateWindow(item(kList));
  const COLORREF lit = sys(COLOR_HIGHLIGHT);
  const RECT row0 = listRow(0, LVIR_BOUNDS), row1 = listRow(1, LVIR_BOUNDS);
  EXPECT_EQ(count(kList, RECT{0, row0.top, 100, row0.bottom}, lit), 0);
  EXPECT_GT(count(kList, RECT{10, row1.top, 60, row1.bottom}, lit), 0);
  // Samples only the inside of the second column, x from 62 to 97, to stay clear of the column
  // border and of the row's edges.
  EXPECT_EQ(count(kList, RECT{62, row1.top + 1, 98, row1.bottom - 1}, lit) > 0,
            GetParam().subItemLit);
  // The highlight text colour shows on the highlight.
  EXPECT_EQ(at(kList, 8, row1.top + 1), lit);

  // Without the focus (and without LVS_SHOWSELALWAYS) the row looks as the others.
  host::focus(item(kOk));
  // Losing the focus must itself mark the selected row for redrawing.
  UpdateWindow(item(kList));
  EXPECT_EQ(count(kList, RECT{0, row1.top, 100, row1.bottom}, lit), 0);
}

// Full-row selection widens the highlight in the report view, but has no such effect in the list
// view.
const SelectCase kSelectCases[] = {{"LabelOnly", LVS_REPORT, 0, false},
                                   {"FullRow", LVS_REPORT, LVS_EX_FULLROWSELECT, true},
                                   {"ListViewTextOnly", LVS_LIST, LVS_EX_FULLROWSELECT, false}};
INSTANTIATE_TEST_SUITE_P(Cases, ListSelectTest, ::testing::ValuesIn(kSelectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonLooksTest, ListDrawsItsSmallImagesBeforeTheText) {
  fillList();
  HBITMAP red = nullptr;
  HIMAGELIST images = solidImages(kImage, red);
  ASSERT_NE(images, nullptr);
  // The message returns the list that was set before: null here, and this one when it is taken out
  // again below.
  EXPECT_EQ(send(kList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images)), 0);
  EXPECT_EQ(send(kList, LVM_GETIMAGELIST, LVSIL_SMALL), reinterpret_cast<LRESULT>(images));
  UpdateWindow(item(kList));
  const RECT row = listRow(0, LVIR_BOUNDS);
  // Exactly 169 pixels: the image is drawn once, complete, and nothing covers it.
  EXPECT_EQ(count(kList, RECT{0, row.top, 20, row.bottom}, kImage), 13 * 13);
  // The text moves behind the image.
  EXPECT_EQ(count(kList, RECT{0, row.top, 15, row.bottom}, sys(COLOR_WINDOWTEXT)), 0);
  // Takes the images out of the control before they are destroyed, so it is not left with a dead
  // handle.
  EXPECT_EQ(send(kList, LVM_SETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(images));
  ImageList_Destroy(images);
  DeleteObject(red);
}

TEST_F(CommonLooksTest, ListCheckBoxesShowTheStateImage) {
  fillList();
  // The first value says which styles change and the second gives their new setting, so other
  // extended styles are untouched.
  send(kList, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  LVITEMW checked{};
  checked.stateMask = LVIS_STATEIMAGEMASK;
  // The state image number sits in bits 12 to 15, so 2 shifted left by 12 gives 0x2000.
  checked.state = 0x2000;  // state image 2: checked
  // WPARAM 0 names the first row; the second stays unchecked and serves as the contrast in the
  // loop.
  ASSERT_TRUE(send(kList, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&checked)));
  repaint(kList);
  const int side = 13;
  for (int i : {0, 1}) {
    const RECT row = listRow(i, LVIR_BOUNDS);
    // Centres the box in the row: a row 17 pixels high leaves 4 spare, so the box starts 2 down.
    const int top = row.top + (row.bottom - row.top - side) / 2;
    const RECT box{row.left + 2, top, row.left + 2 + side, top + side};
    EXPECT_EQ(at(kList, box.left, box.top), sys(COLOR_3DSHADOW)) << i;  // the sunken square
    // Leaves out the two-pixel sunken edge, so that only the mark can supply ink.
    const RECT inside{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
    EXPECT_EQ(count(kList, inside, sys(COLOR_WINDOWTEXT)) > 0, i == 0) << i;  // the mark
  }
}

// --- Tree view -----------------------------------------------------------------------------------

TEST_F(CommonLooksTest, CollapsedTreeItemShowsPlusAndHidesItsChildren) {
  HTREEITEM paper = addTreeItem(TVI_ROOT, u"Paper");
  HTREEITEM size = addTreeItem(paper, u"Size");
  addTreeItem(paper, u"Source");
  repaint(kTree);
  // Measured while the item is collapsed; the later checks rely on the row staying in place when
  // it opens.
  const RECT row = treeRow(paper);
  const int border = row.top, indent = row.left - border;  // the first row's text
  EXPECT_EQ(border, 0);                                    // the edge is non-client
  EXPECT_EQ(atWindow(kTree, 0, 0), sys(COLOR_3DSHADOW));
  // The box is centred in the column left of the text: an indent of 19 would give x = 9.
  const int cx = border + indent / 2, cy = (row.top + row.bottom) / 2;  // the expand box's centre
  const COLORREF ink = sys(COLOR_WINDOWTEXT);
  EXPECT_EQ(at(kTree, cx, cy), ink);
  EXPECT_EQ(at(kTree, cx - 2, cy), ink);  // the minus stroke
  EXPECT_EQ(at(kTree, cx, cy - 2), ink);  // and the plus stroke
  EXPECT_GT(count(kTree, row, ink), 0);   // the text
  // Everything under the first row is searched, so a child painted anywhere below would be found.
  const RECT below{0, row.bottom, client(kTree).right, client(kTree).bottom};
  EXPECT_EQ(count(kTree, below, ink), 0);  // no child painted

  send(kTree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(paper));
  // Expanding must mark the area for redrawing, as nothing else does so here.
  UpdateWindow(item(kTree));
  EXPECT_EQ(at(kTree, cx - 2, cy), ink);
  EXPECT_EQ(at(kTree, cx, cy - 2), sys(COLOR_WINDOW));  // now a minus
  const RECT child = treeRow(size);
  // The first child takes the row directly under its parent.
  EXPECT_EQ(child.top, row.bottom);
  EXPECT_GT(child.left, row.left);  // indented a level
  EXPECT_GT(count(kTree, child, ink), 0);
  // A dotted line runs down the child's column on to its next sibling; the root's line
  // stops at the root, which has none.
  const COLORREF line = sys(COLOR_3DSHADOW);
  // One level down, the same column lies one indent further to the right.
  const int childColumn = cx + indent;
  // A dotted line sets every second pixel, so a row 16 pixels high would hold 8.
  EXPECT_EQ(count(kTree, RECT{childColumn, child.top, childColumn + 1, child.bottom}, line),
            (child.bottom - child.top) / 2);
  EXPECT_EQ(count(kTree, RECT{cx, child.top, cx + 1, child.bottom}, line), 0);
}

TEST_F(CommonLooksTest, TreeSelectionIsHighlightedWithTheFocusAndGreyedOutWithout) {
  HTREEITEM paper = addTreeItem(TVI_ROOT, u"Paper");
  HTREEITEM size = addTreeItem(paper, u"Size");
  // The item starts inside a collapsed parent. Its row has to be visible after the pick, or
  // treeRow() would give nothing to count in.
  ASSERT_TRUE(host::pickTreeItem(item(kTree), size));
  UpdateWindow(item(kTree));
  const RECT row = treeRow(size);
  EXPECT_GT(count(kTree, row, sys(COLOR_HIGHLIGHT)), 0);
  EXPECT_EQ(count(kTree, treeRow(paper), sys(COLOR_HIGHLIGHT)), 0);
  // TVS_SHOWSELALWAYS: without the focus the selection stays, on the face colour.
  host::focus(item(kOk));
  UpdateWindow(item(kTree));
  EXPECT_EQ(count(kTree, row, sys(COLOR_HIGHLIGHT)), 0);
  EXPECT_GT(count(kTree, row, sys(COLOR_3DFACE)), 0);
}

TEST_F(CommonLooksTest, TreeImagesComeBeforeTheTextAndCutItemsAreGrey) {
  HTREEITEM paper = addTreeItem(TVI_ROOT, u"Paper");
  HTREEITEM duplex = addTreeItem(TVI_ROOT, u"Duplex");
  TVITEMW cut{};
  cut.mask = TVIF_STATE;
  cut.hItem = duplex;
  // The mask names the state bits to change and state gives their value; both need the bit for the
  // item to become cut.
  cut.state = cut.stateMask = TVIS_CUT;
  ASSERT_TRUE(send(kTree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&cut)));
  // Noted before the images are set, to measure how far they push the text.
  const int plainLeft = treeRow(paper).left;
  HBITMAP red = nullptr;
  HIMAGELIST images = solidImages(kImage, red);
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(send(kTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images)), 0);
  EXPECT_EQ(send(kTree, TVM_GETIMAGELIST, TVSIL_NORMAL), reinterpret_cast<LRESULT>(images));
  UpdateWindow(item(kTree));
  for (HTREEITEM h : {paper, duplex}) {
    const RECT text = treeRow(h);
    // The shift is the 13 pixels of the image plus a gap of 2.
    EXPECT_EQ(text.left, plainLeft + 13 + 2);  // the text makes room for the image
    EXPECT_EQ(count(kTree, RECT{plainLeft, text.top, text.left, text.bottom}, kImage), 13 * 13);
  }
  const RECT paperText = treeRow(paper), duplexText = treeRow(duplex);
  EXPECT_GT(count(kTree, paperText, sys(COLOR_WINDOWTEXT)), 0);
  // The cut item must have no ink in the normal text colour, while the uncut one above keeps it.
  EXPECT_EQ(count(kTree, duplexText, sys(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(count(kTree, duplexText, sys(COLOR_GRAYTEXT)), 0);
  // As with the list view, the control gives up the images before they are destroyed.
  send(kTree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
  ImageList_Destroy(images);
  DeleteObject(red);
}

// --- Date-time picker ----------------------------------------------------------------------------

TEST_F(CommonLooksTest, TimePickerShowsItsTextInASunkenFieldWithTheFocusedFieldLit) {
  SYSTEMTIME t{};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 5;
  t.wHour = 14;
  t.wMinute = 7;
  ASSERT_TRUE(send(kTime, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t)));
  repaint(kTime);
  const RECT r = client(kTime);
  EXPECT_EQ(at(kTime, 0, 0), sys(COLOR_3DSHADOW));
  EXPECT_EQ(at(kTime, 2, 2), sys(COLOR_WINDOW));
  // Covers the left half, inside the two-pixel edge, so the measurement stays on the text.
  const RECT field{2, 2, r.right / 2, r.bottom - 2};
  EXPECT_GT(count(kTime, field, sys(COLOR_WINDOWTEXT)), 0);
  // Without the focus no part is lit; this is the starting point for the check after the focus
  // moves in.
  EXPECT_EQ(count(kTime, field, sys(COLOR_HIGHLIGHT)), 0);
  ASSERT_TRUE(host::focus(item(kTime)));
  UpdateWindow(item(kTime));
  EXPECT_GT(count(kTime, field, sys(COLOR_HIGHLIGHT)), 0);
}

TEST_F(CommonLooksTest, DatePickerWithoutUpDownHasADropArrow) {
  // Made by hand, without the up-down style. The identifier 1400 goes in through the menu
  // parameter, as child windows take it, so that at() and count() can find the picker.
  HWND picker =
      CreateWindowExW(0, u"SysDateTimePick32", u"", WS_CHILD | WS_VISIBLE, 10, 10, 120, 22, m_dlg,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(1400)), nullptr, nullptr);
  ASSERT_NE(picker, nullptr);
  InvalidateRect(picker, nullptr, TRUE);
  UpdateWindow(picker);
  // No child window exists, so the arrow checked below is painted by the picker itself.
  EXPECT_EQ(GetWindow(picker, GW_CHILD), nullptr);
  // The picker is 120 by 22. Two pixels of edge leave a button 16 wide, from x = 102 to 117, and
  // 18 high.
  EXPECT_GT(count(1400, RECT{120 - 18, 2, 118, 20}, sys(COLOR_BTNTEXT)), 0);  // the arrow
  EXPECT_EQ(at(1400, 120 - 18, 2), sys(COLOR_3DLIGHT));                       // its button
}

// --- Disabled controls ---------------------------------------------------------------------------

struct DisabledCase {
  const char* name;
  int id;
};

class DisabledLooksTest : public CommonLooksTest,
                          public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledLooksTest, TextTurnsGrey) {
  const int id = GetParam().id;
  // The list, the tree and the tabs are filled whichever one the case picks, so the body needs no
  // branches.
  fillList();
  addTreeItem(TVI_ROOT, u"Paper");
  addTabs();
  EnableWindow(item(id), FALSE);
  repaint(id);
  const RECT r = client(id);
  // Not one pixel of normal text may remain; grey text must have replaced it completely.
  EXPECT_EQ(count(id, r, sys(COLOR_WINDOWTEXT)), 0);
  EXPECT_GT(count(id, r, sys(COLOR_GRAYTEXT)), 0);
  // A child part (the time picker's up-down) is disabled with it.
  if (HWND part = GetWindow(item(id), GW_CHILD)) {
    EXPECT_FALSE(IsWindowEnabled(part));
  }
  EnableWindow(item(id), TRUE);
  UpdateWindow(item(id));
  // Enabling again must restore the normal colour, and without a forced repaint.
  EXPECT_GT(count(id, r, sys(COLOR_WINDOWTEXT)), 0);
}

const DisabledCase kDisabledCases[] = {
    {"List", kList}, {"Tree", kTree}, {"Tab", kTab}, {"Time", kTime}};
INSTANTIATE_TEST_SUITE_P(Cases, DisabledLooksTest, ::testing::ValuesIn(kDisabledCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Tool tips -----------------------------------------------------------------------------------

TEST_F(CommonLooksTest, ShownTipIsSizedToItsTextOnTheInfoColour) {
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, u"tooltips_class32", nullptr, WS_POPUP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_dlg,
                             nullptr, nullptr, nullptr);
  ASSERT_NE(tip, nullptr);
  TOOLINFOW ti{};
  // The size tells the control which form of the structure it is given.
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_IDISHWND makes uId a window handle rather than a number, so the tool is the whole tree
  // control.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = m_dlg;
  ti.uId = reinterpret_cast<UINT_PTR>(item(kTree));
  ti.lpszText = const_cast<LPWSTR>(u"Favourites");
  ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  EXPECT_FALSE(IsWindowVisible(tip));
  // An empty result would mean that no tip could be shown for the control.
  ASSERT_TRUE(host::showTip(item(kTree)).has_value());
  EXPECT_TRUE(IsWindowVisible(tip));
  RECT r{}, tool{};
  GetClientRect(tip, &r);
  GetWindowRect(item(kTree), &tool);
  RECT placed{};
  GetWindowRect(tip, &placed);
  // Both rectangles are in screen coordinates, so they can be compared directly.
  EXPECT_GE(placed.top, tool.bottom);  // below its tool
  HDC dc = GetDC(tip);
  SIZE text{};
  // The text is measured with the system font to get a lower bound for the tip's size. The earlier
  // font goes back in before the context is used further.
  HFONT old = static_cast<HFONT>(SelectObject(dc, GetStockObject(SYSTEM_FONT)));
  GetTextExtentPoint32W(dc, u"Favourites", 10, &text);
  SelectObject(dc, old);
  EXPECT_GT(r.right, text.cx);
  EXPECT_GT(r.bottom, text.cy);
  UpdateWindow(tip);
  EXPECT_EQ(GetPixel(dc, 0, 0), sys(COLOR_WINDOWFRAME));
  EXPECT_EQ(GetPixel(dc, 1, 1), sys(COLOR_INFOBK));
  // Leaves out the one-pixel frame, so only the text can supply ink.
  int ink = 0;
  for (int y = 1; y < r.bottom - 1; ++y)
    for (int x = 1; x < r.right - 1; ++x) ink += GetPixel(dc, x, y) == sys(COLOR_INFOTEXT) ? 1 : 0;
  EXPECT_GT(ink, 0);
  ReleaseDC(tip, dc);
  // Popping the tip hides it but keeps its tool, so it can be shown again below.
  SendMessageW(tip, TTM_POP, 0, 0);
  EXPECT_FALSE(IsWindowVisible(tip));
  // Deleting the tool of a tip that is up takes the tip down.
  ASSERT_TRUE(host::showTip(item(kTree)).has_value());
  EXPECT_TRUE(IsWindowVisible(tip));
  // The tool is found by its window and uId, so the same structure serves again.
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(tip));
  DestroyWindow(tip);
}

// --- Screen resolution ---------------------------------------------------------------------------

TEST_F(CommonLooksTest, RowsAndTabsGrowWithTheScreensDpi) {
  // The resolution is set before open(), so that the dialog is built anew under it.
  host::setScreenDpi(144);
  open();
  fillList();
  addTabs();
  const RECT row = listRow(0, LVIR_BOUNDS);
  // 144 is 1.5 times 96, so 24 pixels become 36.
  EXPECT_EQ(row.top, 36);  // below a header of 24 pixels at 96 dpi
  EXPECT_EQ(row.bottom - row.top, 26);
  EXPECT_EQ(tabRect(0).bottom - tabRect(0).top, 27);
  HTREEITEM a = addTreeItem(TVI_ROOT, u"A");
  HTREEITEM b = addTreeItem(TVI_ROOT, u"B");
  // Two neighbouring root items, so the distance between their tops is the height of one row.
  EXPECT_EQ(treeRow(b).top - treeRow(a).top, 24);
  // Puts the usual resolution back, so the setting does not outlast the test.
  host::setScreenDpi(96);
}

}  // namespace commctrl_looks_test
