// tests/pf/ui/pagewriter_gdi_test.cpp - CXDriverDisp drawing with GDI
// On a memory DC the pixels are probed inside and outside what was drawn; on a printer DC
// of the sample device the recorded calls show the path, the paint and the restored pen
// and brush.
#include "qvui/pagewriter/xdriver.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/picture.h"
#include "host/sample_device.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

namespace {

using Qvpf::XColor;
using Qvpf::XPathPoint;
using Qvpf::XPen;

// Draws through CXDriverDisp and checks the outcome in two ways. The fixture's tests select a 64 x
// 64 bitmap into a memory DC, draw on it and then probe single pixels. The printer test opens a DC
// on the sample device and compares the list of GDI calls recorded for it. Both kinds call
// host::resetAll before and after, and both check that the pen and brush selected beforehand are
// selected again.
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Four points give four sides, because PT_CLOSEFIGURE on the last one adds the left edge. (30, 30)
// lies inside, while (30, 10) and (10, 30) lie on the outline.
constexpr XPathPoint kSquare[] = {{10, 10, PT_MOVETO},
                                  {50, 10, PT_LINETO},
                                  {50, 50, PT_LINETO},
                                  {10, 50, PT_LINETO | PT_CLOSEFIGURE}};

class DispWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 64;
    // A positive height makes the rows bottom-up in memory. Drawing and probing go by DC
    // coordinates, so y still runs down from the top.
    info.bmiHeader.biHeight = 64;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap that came with the DC is kept, since TearDown has to put it back before the new
    // one can be deleted.
    oldBitmap = SelectObject(dc, bitmap);
    // Painted white so that pixels the driver leaves alone compare equal to kWhite.
    PatBlt(dc, 0, 0, 64, 64, WHITENESS);
    target.dc = dc;
  }
  void TearDown() override {
    // The order matters: GDI does not delete a bitmap while it is selected into a DC.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    host::resetAll();
  }
  host::Picture picture() { return *host::pictureOfBitmap(bitmap); }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  Qvpf::XDrawTarget target;
  Qvpf::XDrawState state;
  Qvpf::CXDriverDisp disp;
};

TEST_F(DispWriterTest, FillsAndStrokesTheExpectedPixels) {
  const XColor red{XColor::kSolid, RGB(255, 0, 0), 0};
  const XColor blue{XColor::kSolid, RGB(0, 0, 255), 0};
  const XPen pen{PS_SOLID, 3};
  // Taken before any drawing and compared at the end, so a pen or brush the driver makes and does
  // not delete shows up as a difference.
  const size_t objects = host::gdiObjectCount();
  HGDIOBJ pen0 = GetCurrentObject(dc, OBJ_PEN), brush0 = GetCurrentObject(dc, OBJ_BRUSH);

  ASSERT_TRUE(disp.FillFigure(&target, &state, kSquare, &red));
  // A 3-wide line at y = 58 covers about rows 57 to 59, so (30, 58) is on it and (30, 62) is
  // clear.
  const XPathPoint line[] = {{5, 58, PT_MOVETO}, {58, 58, PT_LINETO}};
  ASSERT_TRUE(disp.StrokeFigure(&target, &state, line, &blue, &pen));

  const host::Picture p = picture();
  EXPECT_EQ(p.at(30, 30), RGB(255, 0, 0));
  EXPECT_EQ(p.at(5, 5), kWhite);
  EXPECT_EQ(p.at(58, 30), kWhite);
  EXPECT_EQ(p.at(30, 58), RGB(0, 0, 255));
  EXPECT_EQ(p.at(30, 62), kWhite);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush0);
  EXPECT_EQ(host::gdiObjectCount(), objects) << "the pen made is deleted";
}

TEST_F(DispWriterTest, FigureStrokesAndFills) {
  const XColor green{XColor::kSolid, RGB(0, 255, 0), 0};
  const XColor black{XColor::kSolid, RGB(0, 0, 0), 0};
  const XPen pen{PS_SOLID, 5};
  // Black and the pen make the outline, green the inside. The 5-wide pen reaches about 2 pixels to
  // either side of the edge, which leaves (30, 30) to the fill. (10, 30) is on the side that
  // exists only through PT_CLOSEFIGURE.
  ASSERT_TRUE(disp.DrawFigure(&target, &state, kSquare, &black, &pen, &green));
  const host::Picture p = picture();
  EXPECT_EQ(p.at(30, 30), RGB(0, 255, 0));
  EXPECT_EQ(p.at(30, 10), RGB(0, 0, 0));  // on the outline
  EXPECT_EQ(p.at(10, 30), RGB(0, 0, 0));
  EXPECT_EQ(p.at(30, 60), kWhite);
}

// Each call leaves out one piece and keeps the others usable, so a false result can be put down to
// that piece.
TEST_F(DispWriterTest, MissingPiecesDrawNothing) {
  const XColor red{XColor::kSolid, RGB(255, 0, 0), 0};
  const XPen pen{PS_SOLID, 1};
  const Qvpf::XDrawTarget noDc{};
  EXPECT_FALSE(disp.FillFigure(nullptr, &state, kSquare, &red));
  EXPECT_FALSE(disp.FillFigure(&noDc, &state, kSquare, &red));
  EXPECT_FALSE(disp.FillFigure(&target, nullptr, kSquare, &red));
  EXPECT_FALSE(disp.FillFigure(&target, &state, {}, &red));
  EXPECT_FALSE(disp.FillFigure(&target, &state, kSquare, nullptr));
  EXPECT_FALSE(disp.StrokeFigure(&target, &state, kSquare, nullptr, &pen));
  EXPECT_FALSE(disp.StrokeFigure(&target, &state, kSquare, &red, nullptr));
  EXPECT_FALSE(disp.DrawFigure(&target, &state, kSquare, &red, &pen, nullptr));
  EXPECT_EQ(picture().at(30, 30), kWhite);
}

TEST_F(DispWriterTest, ImageIsStretchedOntoTheRectangle) {
  // 2 x 1 pixels, blue then red, stretched over 40 x 20.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 1;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // The row needs 2 x 3 = 6 bytes and is padded to 8, as DIB rows are DWORD-aligned. Bytes run
  // blue, green, red, so FF 0 0 is the blue pixel.
  const uint8_t bits[8] = {0xFF, 0, 0, 0, 0, 0xFF, 0, 0};
  // Each source pixel spreads over 20 columns: blue from x = 10 to 29, red from 30 to 49. The
  // probes at 15 and 45 keep away from the seam.
  ASSERT_TRUE(disp.DrawImage(&target, &state, {10, 10, 50, 30}, &info, bits, 0, SRCCOPY));
  const host::Picture p = picture();
  EXPECT_EQ(p.at(15, 20), RGB(0, 0, 255));
  EXPECT_EQ(p.at(45, 20), RGB(255, 0, 0));
  EXPECT_EQ(p.at(30, 40), kWhite);
  info.bmiHeader.biBitCount = 7;  // no such DIB: GDI_ERROR
  EXPECT_FALSE(disp.DrawImage(&target, &state, {10, 10, 50, 30}, &info, bits, 0, SRCCOPY));
}

TEST_F(DispWriterTest, ResolutionIsTheScreens) {
  // Differs from the usual 96, so a fixed default would not pass.
  host::setScreenDpi(120);
  int32_t x = 0, y = 0;
  // Unlike the drawing calls, this one accepts a null target.
  EXPECT_TRUE(disp.GetResolution(nullptr, &x, &y));
  EXPECT_EQ(x, 120);
  EXPECT_EQ(y, 120);
}

TEST(DispWriterPrinterTest, RecordsThePathAndRestoresPenAndBrush) {
  host::resetAll();
  const std::u16string printer = host::installSampleDevice();
  HDC dc = CreateDCW(nullptr, printer.c_str(), nullptr, nullptr);
  ASSERT_NE(dc, nullptr);
  HGDIOBJ pen0 = GetCurrentObject(dc, OBJ_PEN), brush0 = GetCurrentObject(dc, OBJ_BRUSH);
  const XColor red{XColor::kSolid, RGB(255, 0, 0), 0};
  const XPen pen{PS_SOLID, 2};
  // One Bezier segment takes three points, two controls and the end, and they are recorded as a
  // single PolyBezierTo. The close flag on the last becomes CloseFigure.
  const XPathPoint curve[] = {{0, 0, PT_MOVETO},
                              {10, 0, PT_BEZIERTO},
                              {10, 10, PT_BEZIERTO},
                              {0, 10, PT_BEZIERTO | PT_CLOSEFIGURE}};
  Qvpf::CXDriverDisp disp;
  const Qvpf::XDrawTarget target{dc, nullptr};
  const Qvpf::XDrawState state;
  ASSERT_TRUE(disp.DrawFigure(&target, &state, curve, &red, &pen, &red));
  ASSERT_TRUE(disp.FillFigure(&target, &state, kSquare, &red));

  const auto rec = host::printerDc(dc);
  ASSERT_TRUE(rec.has_value());
  // The path is finished before anything is selected. DrawFigure then swaps in two objects, paints
  // and swaps two back; FillFigure swaps just one. Five path calls come first, so index 5 below is
  // the first SelectObject, the one for the pen.
  EXPECT_EQ(
      rec->callNames(),
      (std::vector<std::string>{"BeginPath",    "MoveToEx",     "PolyBezierTo", "CloseFigure",
                                "EndPath",      "SelectObject", "SelectObject", "StrokeAndFillPath",
                                "SelectObject",
                                "SelectObject",  //
                                "BeginPath",    "MoveToEx",     "LineTo",       "LineTo",
                                "LineTo",       "CloseFigure",  "EndPath",      "SelectObject",
                                "FillPath",     "SelectObject"}));
  // The pen selected carries the given style, width and colour.
  EXPECT_EQ(rec->calls[5].args, (std::vector<int64_t>{OBJ_PEN, PS_SOLID, 2, RGB(255, 0, 0)}));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush0);
  DeleteDC(dc);
  host::resetAll();
}

}  // namespace
