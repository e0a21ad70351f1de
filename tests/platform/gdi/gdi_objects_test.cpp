// tests/platform/gdi/gdi_objects_test.cpp - the handle table, selection, DC state, regions

#include "gdi_canvas.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/window.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include <gtest/gtest.h>

namespace gdi_objects_test {

using gdi_test::kBlackWhite;
using gdi_test::MemoryCanvas;

// These tests call the GDI functions directly and check return values, last-error codes and
// painted pixels. The handle tests follow an object from creation through selection into a DC to
// deletion, since a selected object can't be deleted until it is put back or its DC goes. Others
// read DC state back through its getters, or draw on a MemoryCanvas and probe the result. The host
// functions set the screen resolution, system colours and surface limit and count live objects;
// that state is shared, so SetUp resets it before each test.
class GdiObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(GdiObjectsTest, HandlesOfNoObjectFailWithInvalidHandle) {
  HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(0x1234));
  // The last error is cleared before a call, so the code read afterwards must come from that call
  // and not from an earlier failure.
  SetLastError(0);
  EXPECT_FALSE(DeleteObject(bogus));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(SelectObject(static_cast<HDC>(bogus), GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  SetLastError(0);
  EXPECT_EQ(GetObjectType(bogus), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

  // A deleted object's handle is no object any more, and a DC is no object to delete.
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  ASSERT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_FALSE(DeleteObject(brush));
  HDC dc = CreateCompatibleDC(nullptr);
  SetLastError(0);
  EXPECT_FALSE(DeleteObject(dc));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(DeleteDC(dc));
  SetLastError(0);
  // Drawing through the handle of a deleted DC has to fail in the same way as a handle that never
  // existed.
  EXPECT_FALSE(Rectangle(dc, 0, 0, 2, 2));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(GdiObjectsTest, StockObjectsHaveTheirKindsAndSurviveDeletion) {
  // Each index is paired with the kind its handle must report, both before and after DeleteObject,
  // which returns success for a stock object yet leaves it in place.
  const std::pair<int, DWORD> stock[] = {
      {WHITE_BRUSH, OBJ_BRUSH},   {NULL_BRUSH, OBJ_BRUSH}, {BLACK_PEN, OBJ_PEN},
      {NULL_PEN, OBJ_PEN},        {SYSTEM_FONT, OBJ_FONT}, {DEFAULT_GUI_FONT, OBJ_FONT},
      {DEFAULT_PALETTE, OBJ_PAL}, {DC_BRUSH, OBJ_BRUSH},   {DC_PEN, OBJ_PEN}};
  for (auto [index, type] : stock) {
    HGDIOBJ h = GetStockObject(index);
    ASSERT_NE(h, nullptr) << index;
    EXPECT_EQ(GetObjectType(h), type) << index;
    EXPECT_TRUE(DeleteObject(h)) << index;
    EXPECT_EQ(GetObjectType(h), type) << "still there: " << index;
  }
  EXPECT_EQ(GetStockObject(9), nullptr);  // no stock object has that index
  LOGBRUSH lb{};
  // GetObjectW returns the number of bytes it wrote, so comparing with the structure's size shows
  // that all of it was filled.
  ASSERT_EQ(GetObjectW(GetStockObject(GRAY_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
}

TEST_F(GdiObjectsTest, SystemColourBrushesFollowTheColourAndSurviveDeletion) {
  HBRUSH face = GetSysColorBrush(COLOR_3DFACE);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(GetSysColorBrush(COLOR_3DFACE), face);
  EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
  gdi_test::MemoryCanvas canvas(4, 4);
  // Counted after the canvas exists, so its DC and bitmap are included. The same count at the end
  // shows that neither the colour change nor DeleteObject made or removed an object.
  const size_t objects = host::gdiObjectCount();
  RECT all{0, 0, 4, 4};
  FillRect(canvas.dc(), &all, face);
  EXPECT_EQ(canvas.at(1, 1), GetSysColor(COLOR_3DFACE));
  // The brush handle stays the same while the colour changes, so the next fill and GetObjectW must
  // both give the new colour, not the one in force when the handle was obtained.
  host::setSysColor(COLOR_3DFACE, RGB(10, 20, 30));
  FillRect(canvas.dc(), &all, face);
  EXPECT_EQ(canvas.at(1, 1), RGB(10, 20, 30));
  LOGBRUSH lb{};
  ASSERT_EQ(GetObjectW(face, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(10, 20, 30));
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(host::gdiObjectCount(), objects);
  // The system colour indexes run from 0 to 30, so -1 and 31 test the first value beyond either
  // end.
  EXPECT_EQ(GetSysColorBrush(-1), nullptr);
  EXPECT_EQ(GetSysColorBrush(31), nullptr);
}

TEST_F(GdiObjectsTest, DefaultControlColoursAreTheSystemBrushes) {
  HWND w = CreateWindowExW(0, u"#32770", u"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(w, nullptr);
  gdi_test::MemoryCanvas canvas(2, 2);
  const std::pair<UINT, int> cases[] = {
      {WM_CTLCOLORSTATIC, COLOR_3DFACE},      {WM_CTLCOLORBTN, COLOR_3DFACE},
      {WM_CTLCOLORDLG, COLOR_3DFACE},         {WM_CTLCOLORMSGBOX, COLOR_3DFACE},
      {WM_CTLCOLOREDIT, COLOR_WINDOW},        {WM_CTLCOLORLISTBOX, COLOR_WINDOW},
      {WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR}};
  for (auto [msg, colour] : cases) {
    // The background is set to an unrelated colour before each message, so a match afterwards
    // proves that DefWindowProcW set it for this case.
    SetBkColor(canvas.dc(), RGB(1, 2, 3));
    LRESULT r = DefWindowProcW(w, msg, reinterpret_cast<WPARAM>(canvas.dc()), 0);
    EXPECT_EQ(reinterpret_cast<HBRUSH>(r), GetSysColorBrush(colour)) << msg;
    EXPECT_EQ(GetBkColor(canvas.dc()), GetSysColor(colour)) << msg;
    EXPECT_EQ(GetTextColor(canvas.dc()), GetSysColor(COLOR_WINDOWTEXT)) << msg;
  }
  DestroyWindow(w);
}

TEST_F(GdiObjectsTest, ASelectedObjectIsNotDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  // SelectObject returns the object it replaces. The three old handles are kept because putting
  // them back is what releases the new ones for deletion.
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  EXPECT_EQ(oldBrush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  for (HGDIOBJ h :
       {static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(bitmap)}) {
    // A refused deletion must also leave the object intact, so the handle's type is read again
    // right after.
    EXPECT_FALSE(DeleteObject(h));
    EXPECT_NE(GetObjectType(h), 0u);
  }
  // A bitmap is in one DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  // The refused selection gives null and takes nothing from the first DC, which still holds the
  // bitmap.
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);

  EXPECT_EQ(SelectObject(dc, oldBrush), brush);
  EXPECT_EQ(SelectObject(dc, oldPen), pen);
  // Putting the old bitmap back ends the first DC's hold, which is why the same selection into the
  // other DC succeeds on the next line.
  EXPECT_EQ(SelectObject(dc, oldBitmap), bitmap);
  EXPECT_NE(SelectObject(other, bitmap), nullptr);
  // The bitmap is still selected here and is never put back; its deletion three lines below works
  // only because this DC has gone.
  EXPECT_TRUE(DeleteDC(other));  // a deleted DC lets its objects go
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(bitmap));
  EXPECT_TRUE(DeleteDC(dc));
  // Everything the test created is deleted by now, so zero also shows that the stock objects it
  // used are not counted.
  EXPECT_EQ(host::gdiObjectCount(), 0u);
}

TEST_F(GdiObjectsTest, MemoryDcStartsMonochromeAndMakesBitmapsOfItsFormat) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm),
            static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);

  // Compatible with the memory DC's first bitmap: monochrome; with the screen: 32-bit.
  HBITMAP mono = CreateCompatibleBitmap(dc, 20, 3);
  HBITMAP colour = CreateCompatibleBitmap(GetDC(nullptr), 20, 3);
  ASSERT_EQ(GetObjectW(mono, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Twenty pixels of 1 bit need 20 bits, or 3 bytes, which round up to 4. The 32-bit bitmap below
  // needs 20 * 4 = 80 bytes and no padding.
  EXPECT_EQ(bm.bmWidthBytes, 4);  // device rows are padded to 16 bits
  ASSERT_EQ(GetObjectW(colour, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 32);
  EXPECT_EQ(bm.bmWidthBytes, 80);
  // Only a DIB section exposes its bits through this structure; for a device bitmap the pointer
  // stays null.
  EXPECT_EQ(bm.bmBits, nullptr);
  // With a null buffer, GetObjectW reports the size it would need instead of copying anything.
  EXPECT_EQ(GetObjectW(colour, 0, nullptr), static_cast<int>(sizeof(BITMAP)));

  SelectObject(dc, colour);
  // A memory DC has no fixed depth: it reports that of the selected bitmap, so the value changes
  // with each selection.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  SelectObject(dc, mono);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
  // The DC goes first since the monochrome bitmap is still selected in it and could not be deleted
  // before.
  DeleteDC(dc);
  DeleteObject(mono);
  DeleteObject(colour);
}

TEST_F(GdiObjectsTest, ScreenResolutionIsTheHostsSetting) {
  for (int dpi : {96, 120, 144}) {
    // The setting is changed before the DC is created, and both the screen DC and the new memory
    // DC must report it.
    host::setScreenDpi(dpi);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), LOGPIXELSX), dpi);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), dpi);
    DeleteDC(dc);
  }
  host::resetAll();
  EXPECT_EQ(GetDeviceCaps(GetDC(nullptr), LOGPIXELSX), 96);
}

TEST_F(GdiObjectsTest, SurfaceOverTheHostLimitIsRefused) {
  // The limit is in bytes and inclusive: 64 x 64 pixels at 4 bytes make exactly 16384, which is
  // accepted, while 64 x 65 make 16640 and are refused.
  host::setSurfaceLimit(64 * 64 * 4);
  HDC screen = GetDC(nullptr);
  HBITMAP fits = CreateCompatibleBitmap(screen, 64, 64);
  EXPECT_NE(fits, nullptr);
  SetLastError(0);
  EXPECT_EQ(CreateCompatibleBitmap(screen, 64, 65), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  // Sizes whose 32-bit product wraps are refused, not made small.
  host::resetAll();
  SetLastError(0);
  // 0x10000 * 0x10001 is 0x100010000, whose low 32 bits are just 0x10000, so a size computed in 32
  // bits would look small enough to pass.
  EXPECT_EQ(CreateCompatibleBitmap(screen, 0x10000, 0x10001), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  DeleteObject(fits);
}

TEST_F(GdiObjectsTest, RegionsCombineAndClipDrawing) {
  HRGN a = CreateRectRgn(0, 0, 4, 4);
  HRGN b = CreateRectRgn(2, 2, 6, 6);
  // CombineRgn writes into a region that must already exist, so an empty one is created to receive
  // each result.
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  // Two squares that overlap at a corner do not form a rectangle, hence a complex region. Its box
  // spans 0 to 6 both ways, yet (5, 0) lies in the box and outside both squares.
  EXPECT_EQ(CombineRgn(r, a, b, RGN_OR), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 6);
  EXPECT_TRUE(PtInRegion(r, 5, 5));
  EXPECT_FALSE(PtInRegion(r, 5, 0));
  // The overlap is the single rectangle from (2, 2) to (4, 4), so the result is a simple region.
  EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(r, 3, 3));
  EXPECT_FALSE(PtInRegion(r, 4, 4));  // right and bottom edges are out
  EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);

  MemoryCanvas canvas(6, 6);
  // XOR keeps what is in just one of the squares, so the shared 2 x 2 middle is left out.
  ASSERT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
  EXPECT_EQ(SelectClipRgn(canvas.dc(), r), COMPLEXREGION);
  RECT all{0, 0, 6, 6};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Rows 0 and 1 are the first square alone, rows 4 and 5 the second alone; rows 2 and 3 hold both
  // with the hole at columns 2 and 3.
  const std::vector<std::string> want = {"####..", "####..", "##..##",
                                         "##..##", "..####", "..####"};
  // The clip has to be removed before the pixels are read, because GetPixel gives CLR_INVALID
  // outside the clip region and the picture would show '?' there.
  SelectClipRgn(canvas.dc(), nullptr);
  EXPECT_EQ(canvas.picture(kBlackWhite), want);
  for (HRGN h : {a, b, r}) DeleteObject(h);
}

TEST_F(GdiObjectsTest, ModesAndColoursAreKeptAndOutOfRangeOnesRefused) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Each setter returns the previous value, so on a fresh DC these lines check the defaults as
  // well.
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), R2_COPYPEN);
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  // The raster operations run from 1 to 16. For 17 the call returns 0 and the mode set before must
  // remain.
  EXPECT_EQ(SetROP2(dc, 17), 0);
  EXPECT_EQ(GetROP2(dc), R2_XORPEN);
  EXPECT_EQ(SetPolyFillMode(dc, WINDING), ALTERNATE);
  EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetBkColor(dc, RGB(1, 2, 3)), RGB(255, 255, 255));
  EXPECT_EQ(SetTextColor(dc, RGB(4, 5, 6)), RGB(0, 0, 0));
  EXPECT_EQ(SetDCBrushColor(dc, RGB(7, 8, 9)), RGB(255, 255, 255));
  EXPECT_EQ(GetDCBrushColor(dc), RGB(7, 8, 9));
  DeleteDC(dc);
  EXPECT_EQ(GetBkColor(dc), CLR_INVALID);
}

TEST_F(GdiObjectsTest, FontsAndPalettesKeepWhatTheyWereMadeFrom) {
  HFONT font = CreateFontW(-16, 0, 900, 900, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 0, u"MS Shell Dlg");
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfEscapement, 900);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");

  // LOGPALETTE ends in an array of one entry, so the two further entries are placed right behind
  // it to give the three that the header announces.
  struct {
    LOGPALETTE head;
    PALETTEENTRY more[2];
  } pal{{0x300, 3, {{255, 0, 0, 0}}}, {{0, 255, 0, 0}, {0, 0, 255, 0}}};
  HPALETTE hpal = CreatePalette(&pal.head);
  ASSERT_NE(hpal, nullptr);
  PALETTEENTRY e[3]{};
  // Five entries are asked for from index 1, but only 1 and 2 exist, so two are copied and e[1]
  // holds entry 2, the blue one.
  EXPECT_EQ(GetPaletteEntries(hpal, 1, 5, e), 2u);
  EXPECT_EQ(e[1].peBlue, 255);
  HDC dc = CreateCompatibleDC(nullptr);
  HPALETTE old = SelectPalette(dc, hpal, FALSE);
  EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(dc), 3u);
  // A palette follows the same rule as other objects: it can't be deleted until SelectPalette has
  // put the old one back.
  EXPECT_FALSE(DeleteObject(hpal));
  SelectPalette(dc, old, FALSE);
  EXPECT_TRUE(DeleteObject(hpal));
  DeleteDC(dc);
  DeleteObject(font);
}

}  // namespace gdi_objects_test
