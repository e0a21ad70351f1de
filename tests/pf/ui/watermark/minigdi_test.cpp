// tests/pf/ui/watermark/minigdi_test.cpp - the mini drawing layer on a screen context
// A CPaintDC over a white 32-bit memory bitmap: the start token, figures recorded by GDI,
// rings, transforms, bitmaps read from small BMP files, and the printer context's choice
// of writer over the sample printer.
#include "qvui/watermark/minigdi.h"

#include "qvpf/devicemodelmgr.h"
#include "support/bmp_file.h"
#include "support/sample_manager.h"

#include "host/gdi.h"
#include "host/host.h"
#include "host/printhost.h"
#include "win/gdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace minigdi_test {
namespace {

using Qvpf::CBitmap;
using Qvpf::CGraphics;
using Qvpf::CPath;

constexpr COLORREF kWhite = RGB(255, 255, 255);
// Not a grey and far from white, so that a pixel either matches exactly or was not filled.
constexpr COLORREF kInk = RGB(0, 0, 200);

/// A white \p w x \p h memory surface with a screen context on it.
class MemorySurface {
 public:
  // The negative height makes the rows run from the top down, and 32 bits need no palette.
  MemorySurface(int w, int h) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The DC's first bitmap is kept, because it has to be put back before the new one can be
    // deleted.
    old = SelectObject(dc, bitmap);
    // A new DIB section is filled with zeros, which is black and would count as ink everywhere.
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~MemorySurface() {
    // The order matters: GDI does not delete a bitmap that is still selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  /// The box of every pixel that is not white; empty when none.
  RECT InkBox() const {
    // Starts inside out, so the first inked pixel sets all four sides. Without ink, right and
    // bottom stay 0, which is what tests look at. Right and bottom lie one past the last inked
    // pixel.
    RECT box{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y) != kWhite) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }

  int width, height;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

// A negative height asks for the size of the characters and a positive one for the whole cell. The
// face is copied with its terminator and must fit the fixed array of LOGFONTW.
LOGFONTW SansFont(int height) {
  LOGFONTW f{};
  f.lfHeight = height;
  f.lfWeight = 400;
  const std::u16string face = u"DejaVu Sans";
  std::memcpy(f.lfFaceName, face.c_str(), (face.size() + 1) * sizeof(char16_t));
  return f;
}

class MiniGdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first, since it would undo the settings made below.
    host::resetAll();
    host::setScreenDpi(96);
    host::setFontFamilies(host::systemFontFamilies());
    m_surface = std::make_unique<MemorySurface>(200, 160);
    // The context draws on the surface's DC, so the surface is made before it and in TearDown
    // released after it.
    m_context = std::make_unique<Qvpf::CPaintDC>(m_surface->dc, nullptr);
  }
  void TearDown() override {
    m_context.reset();
    m_surface.reset();
  }
  /// Writes \p bytes as C:\<name> and gives its Windows path.
  static std::u16string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    // An existing file of the same name is replaced. The stream closes when the function returns,
    // so the whole file is there once the caller has the path.
    const std::u16string path = u"C:\\" + host::fromUtf8(name);
    const auto real = host::hostPath(path);
    std::filesystem::create_directories(real.parent_path());
    std::ofstream out(real, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    return path;
  }

  std::unique_ptr<MemorySurface> m_surface;
  std::unique_ptr<Qvpf::CPaintDC> m_context;
  MemorySurface& surface() { return *m_surface; }
};

// The drawing objects can be made only while a CGraphics exists. The inner block ends its life,
// and the last check shows that the permission ends with it.
TEST_F(MiniGdiTest, DrawingObjectsNeedALiveGraphics) {
  try {
    Qvpf::CSolidBrush brush(kInk);
    FAIL() << "made without a graphics object";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Mini-GDI module is not started!");
  }
  {
    CGraphics graphics(m_context.get());
    EXPECT_NO_THROW(Qvpf::CSolidBrush{kInk});
    EXPECT_NO_THROW(CPath{});
    // Making a bitmap only takes the path; the missing file matters first at Load.
    EXPECT_NO_THROW(CBitmap{u"C:\\none.bmp"});
  }
  EXPECT_THROW(Qvpf::CHatchBrush(1, kInk), std::runtime_error) << "stopped with the graphics";
}

TEST_F(MiniGdiTest, ScreenResolutionAndRefusedScale) {
  // The resolution is read when the graphics is made, so this has to come before it; it replaces
  // the 96 of SetUp.
  host::setScreenDpi(120);
  CGraphics graphics(m_context.get());
  EXPECT_EQ(graphics.m_resolution[0], 120);
  EXPECT_EQ(graphics.m_resolution[1], 120);
  EXPECT_EQ(Qvpf::GDIInfo().dpiX, 120);
  ASSERT_TRUE(graphics.TranslateTransform(5, 7));
  // A zero factor in either direction would make the matrix impossible to invert. It is refused
  // and the world stays as it was, with eM11 at 1 and eDx at 5.
  EXPECT_FALSE(graphics.ScaleTransform(0, 2));
  EXPECT_FALSE(graphics.ScaleTransform(2, 0));
  EXPECT_EQ(graphics.m_world.eM11, 1);
  EXPECT_EQ(graphics.m_world.eDx, 5);
  // Appending applies the new step after the old: translate, then scale scales it too.
  ASSERT_TRUE(graphics.ScaleTransform(2, 3));
  // The earlier offset is scaled as well: 5 * 2 = 10 and 7 * 3 = 21. Had the new step been applied
  // first, they would still be 5 and 7.
  EXPECT_EQ(graphics.m_world.eDx, 10);
  EXPECT_EQ(graphics.m_world.eDy, 21);
}

TEST_F(MiniGdiTest, ARecordingWithoutPointsKeepsThePath) {
  CGraphics graphics(m_context.get());
  CPath path;
  ASSERT_TRUE(path.AddRectangle({10, 10, 50, 40}));
  // A copy, so that it cannot change together with the path.
  const std::vector<Qvpf::PathPoint> before = path.m_points;
  ASSERT_FALSE(before.empty());
  // Empty text records no points. The call reports failure but must not replace the rectangle
  // recorded earlier.
  EXPECT_FALSE(path.AddText(Qvpf::CFont(SansFont(-20)), u"", {0, 0}));
  ASSERT_EQ(path.m_points.size(), before.size());
  ASSERT_TRUE(path.AddEllipse({60, 10, 90, 40}));
  EXPECT_GT(path.m_points.size(), before.size()) << "figures accumulate";
}

TEST_F(MiniGdiTest, AReversedFigureAndAnInnerOneFillAsARing) {
  CGraphics graphics(m_context.get());
  CPath ring;
  ASSERT_TRUE(ring.AddRectangle({20, 20, 120, 100}));
  // Reverse turns round what the path holds at that moment, so it comes before the inner rectangle
  // is added. The two figures then run in opposite directions, and their turns cancel out inside
  // the inner one.
  ASSERT_TRUE(ring.Reverse());
  // After reversing, the list must still open with a move; otherwise the figure would be joined to
  // whatever came before.
  EXPECT_EQ(ring.m_points.front().type, PT_MOVETO);
  ASSERT_TRUE(ring.AddRectangle({40, 40, 100, 80}));
  ASSERT_TRUE(graphics.FillPath(Qvpf::CSolidBrush(kInk), ring));
  EXPECT_EQ(surface().At(30, 60), kInk) << "the ring";
  EXPECT_EQ(surface().At(110, 30), kInk);
  EXPECT_EQ(surface().At(70, 60), kWhite) << "the hole";
  EXPECT_EQ(surface().At(10, 10), kWhite) << "outside";

  // Lies to the right of the first ring, from x = 130 on, so both fit on one surface without a
  // wipe. Curves have to be reversed with their control points, which the hole at the centre
  // confirms.
  CPath ellipses;
  ASSERT_TRUE(ellipses.AddEllipse({130, 20, 190, 80}));
  ellipses.Reverse();
  ASSERT_TRUE(ellipses.AddEllipse({150, 40, 170, 60}));
  ASSERT_TRUE(graphics.FillPath(Qvpf::CSolidBrush(kInk), ellipses));
  EXPECT_EQ(surface().At(135, 50), kInk);
  EXPECT_EQ(surface().At(160, 50), kWhite) << "the ellipse's hole";
}

// The sample points lie near an edge of the moved figure, so a step left out or done in the wrong
// order misses them. ScaledAndTurned: 40 x 20 becomes 80 x 40, turned it spans x -40 to 0 and y 0
// to 80, moved it spans x 60 to 100 and y 10 to 90; 65, 85 is inside and 105, 85 outside.
struct TransformCase {
  const char* name;
  float scale, angle, dx, dy;
  POINT inside, outside;  ///< device pixels: on the figure and off it
};

// A 40 x 20 rectangle at the origin, scaled, turned (degrees, y down: clockwise on the
// screen), then moved.
constexpr TransformCase kTransforms[] = {
    {"Plain", 1, 0, 10, 10, {45, 25}, {55, 25}},
    {"Scaled", 2, 0, 10, 10, {85, 45}, {95, 45}},
    {"Turned", 1, 90, 100, 10, {90, 45}, {105, 45}},
    {"ScaledAndTurned", 2, 90, 100, 10, {65, 85}, {105, 85}},
};

class MiniGdiTransformTest : public MiniGdiTest,
                             public ::testing::WithParamInterface<TransformCase> {
 protected:
  void Place(CGraphics& g) {
    // Each step is appended after the ones before it, so the move comes last: done earlier, the
    // offset would be scaled and turned too.
    const TransformCase& c = GetParam();
    ASSERT_TRUE(g.ScaleTransform(c.scale, c.scale));
    const float t = c.angle / 180 * 3.1415925f;
    // With 90 degrees this sends x, y to -y, x. The sine and cosine are rounded, so results can be
    // a tiny fraction off whole pixels.
    ASSERT_TRUE(g.AppendTransform({std::cos(t), std::sin(t), -std::sin(t), std::cos(t), 0, 0}));
    ASSERT_TRUE(g.TranslateTransform(c.dx, c.dy));
  }
};

TEST_P(MiniGdiTransformTest, RectangleEllipseAndTextFollowTheWorld) {
  const TransformCase& c = GetParam();
  CGraphics graphics(m_context.get());
  Place(graphics);
  CPath rect;
  ASSERT_TRUE(rect.AddRectangle({0, 0, 40, 20}));
  ASSERT_TRUE(graphics.FillPath(Qvpf::CSolidBrush(kInk), rect));
  EXPECT_EQ(surface().At(c.inside.x, c.inside.y), kInk);
  EXPECT_EQ(surface().At(c.outside.x, c.outside.y), kWhite);
  // The world is applied while filling and not stored in the path, so the same path can be filled
  // again below.
  EXPECT_EQ(rect.m_points.front().x, 0) << "the path keeps its logical points";

  // An ellipse in the same box inks its centre but not the box's corner.
  PatBlt(surface().dc, 0, 0, surface().width, surface().height, WHITENESS);
  CPath ellipse;
  ASSERT_TRUE(ellipse.AddEllipse({0, 0, 40, 20}));
  ASSERT_TRUE(graphics.FillPath(Qvpf::CSolidBrush(kInk), ellipse));
  const RECT box = surface().InkBox();
  // Wipes the surface and fills the rectangle again to get its box as the measure for the ellipse.
  // It leaves the rectangle on the surface, hence the wipe and the second ellipse after the
  // comparison.
  const RECT whole = [&] {
    PatBlt(surface().dc, 0, 0, surface().width, surface().height, WHITENESS);
    graphics.FillPath(Qvpf::CSolidBrush(kInk), rect);
    return surface().InkBox();
  }();
  // Two pixels of room for the rounding of curve points.
  EXPECT_NEAR(box.left, whole.left, 2);
  EXPECT_NEAR(box.bottom, whole.bottom, 2);
  PatBlt(surface().dc, 0, 0, surface().width, surface().height, WHITENESS);
  graphics.FillPath(Qvpf::CSolidBrush(kInk), ellipse);
  EXPECT_EQ(surface().At(whole.left, whole.top), kWhite) << "an ellipse leaves the corner";
  // The centre must be filled, or an empty surface would pass the corner check.
  EXPECT_EQ(surface().At((whole.left + whole.right) / 2, (whole.top + whole.bottom) / 2), kInk);

  // Text: a wide word is wider than tall unturned and taller than wide turned.
  PatBlt(surface().dc, 0, 0, surface().width, surface().height, WHITENESS);
  CPath text;
  ASSERT_TRUE(text.AddText(Qvpf::CFont(SansFont(-12)), u"MMMM", {0, 0}));
  ASSERT_TRUE(graphics.FillPath(Qvpf::CSolidBrush(kInk), text));
  const RECT ink = surface().InkBox();
  // Without ink the box is inside out and the comparisons below would mean nothing.
  ASSERT_LT(ink.left, ink.right);
  const bool turned = c.angle != 0;
  // Four wide letters make a word clearly wider than tall; a quarter turn swaps the two, and the
  // scale does not matter.
  EXPECT_EQ(ink.right - ink.left > ink.bottom - ink.top, !turned);
  EXPECT_GE(ink.left, whole.left - 2);
  EXPECT_GE(ink.top, whole.top - 2);
}

INSTANTIATE_TEST_SUITE_P(World, MiniGdiTransformTest, ::testing::ValuesIn(kTransforms),
                         [](const auto& i) { return std::string(i.param.name); });

/// A 2 x 2 picture: top row red, green; bottom row blue, black.
std::vector<uint8_t> FourColours() {
  qvtest::Bmp bmp(2, 2, 24);
  // Each pixel is stored blue, green, red, so 0, 0, 255 is red and 255, 0, 0 is blue.
  const uint8_t top[6] = {0, 0, 255, 0, 255, 0}, bottom[6] = {255, 0, 0, 0, 0, 0};
  std::memcpy(bmp.line(0), top, 6);
  std::memcpy(bmp.line(1), bottom, 6);
  return bmp.file();
}

TEST_F(MiniGdiTest, ATurnedBitmapStaysUpright) {
  const std::u16string path = WriteFile("four.bmp", FourColours());
  CGraphics graphics(m_context.get());
  CBitmap bitmap(path);
  ASSERT_TRUE(bitmap.Load());
  ASSERT_TRUE(bitmap.Loaded());
  // The 60 x 40 box turns to x -40 to 0 and y 0 to 60, and after the move covers x 60 to 100 and y
  // 20 to 80. The picture is fitted to that box without being turned itself.
  ASSERT_TRUE(graphics.AppendTransform({0, 1, -1, 0, 0, 0}));  // 90 degrees
  ASSERT_TRUE(graphics.TranslateTransform(100, 20));
  ASSERT_TRUE(graphics.DrawImage(bitmap, {0, 0, 60, 40}));
  const RECT ink = surface().InkBox();
  ASSERT_LT(ink.left, ink.right);
  const int midY = (ink.top + ink.bottom) / 2;
  // Rows stay rows: red and green share the upper half, blue and black the lower one.
  std::vector<COLORREF> upper, lower;
  // Samples every fourth pixel, two or three in from the edges, where rounding could pick up the
  // background. None of the four colours is white, so the ink box covers the whole picture.
  for (int x = ink.left + 2; x < ink.right - 2; x += 4) {
    upper.push_back(surface().At(x, ink.top + 2));
    lower.push_back(surface().At(x, ink.bottom - 3));
  }
  // Looks for exact colours, so the stretching must not blend neighbouring pixels.
  auto has = [](const std::vector<COLORREF>& v, COLORREF c) {
    return std::find(v.begin(), v.end(), c) != v.end();
  };
  EXPECT_TRUE(has(upper, RGB(255, 0, 0)) && has(upper, RGB(0, 255, 0)));
  EXPECT_TRUE(has(lower, RGB(0, 0, 255)) && has(lower, RGB(0, 0, 0)));
  EXPECT_FALSE(has(upper, RGB(0, 0, 255)));
  EXPECT_GT(midY, ink.top);
}

TEST_F(MiniGdiTest, AnUnloadedBitmapIsNotDrawn) {
  CGraphics graphics(m_context.get());
  CBitmap missing(u"C:\\missing.bmp");
  EXPECT_FALSE(missing.Load());
  EXPECT_FALSE(graphics.DrawImage(missing, {0, 0, 10, 10}));
  // The right side stays 0 when not one pixel was touched.
  EXPECT_EQ(surface().InkBox().right, 0);
}

/// The same 4 x 3 picture of black and white (two greys too where the palette has room)
/// in each bit count.
std::vector<uint8_t> Pattern(uint16_t bits, bool clrUsedZero = false) {
  constexpr int kW = 4, kH = 3;
  // Rows run from the top of the picture down; 0 is black and 1 white in every palette used here.
  const uint8_t index[kH][kW] = {{0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 0, 0}};
  qvtest::Bmp bmp(kW, kH, bits);
  // The third entry is not used by a pixel. It makes the palette shorter than the 16 entries
  // possible, so the count must come from the file.
  if (bits == 4) bmp.palette = {0x000000u, 0xFFFFFFu, 0x808080u};
  if (bits == 8) {
    // The grey filler would show up in the rows if an index were read wrongly.
    bmp.palette.assign(256, 0x404040u);
    bmp.palette[0] = 0x000000u;
    bmp.palette[1] = 0xFFFFFFu;
  }
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t i = index[y][x];
      uint8_t* l = bmp.line(y);
      switch (bits) {
        // The leftmost pixel sits in the highest bit: the top row 0, 1, 1, 0 becomes 0x60.
        case 1: l[x / 8] |= static_cast<uint8_t>(i << (7 - x % 8)); break;
        // Two pixels share a byte, the left one in the upper half: the top row becomes 0x01, 0x10.
        case 4: l[x / 2] |= static_cast<uint8_t>(i << (x % 2 == 0 ? 4 : 0)); break;
        case 8: l[x] = i; break;
        // Index 1 gives three bytes of 255 and index 0 three of 0, the same colours as the
        // palettes.
        default: std::memset(l + 3 * x, i * 255, 3); break;
      }
    }
  std::vector<uint8_t> file = bmp.file();
  // The field lies 32 bytes into the info header, which follows the 14-byte file header. Zero
  // there means a full palette for the bit count, 256 entries for 8 bits.
  if (clrUsedZero) std::memset(file.data() + 46, 0, 4);  // biClrUsed
  return file;
}

TEST_F(MiniGdiTest, EveryBitCountGivesTheSame24BitRows) {
  CGraphics graphics(m_context.get());
  CBitmap reference(WriteFile("p24.bmp", Pattern(24)));
  ASSERT_TRUE(reference.Load());
  ASSERT_TRUE(reference.Loaded());
  const auto* info = reference.Info();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->bmiHeader.biSize, 40u);
  EXPECT_EQ(info->bmiHeader.biBitCount, 24);
  // Four pixels of three bytes make 12, already a multiple of 4, so the rows carry no padding and
  // 36 bytes hold the whole picture.
  EXPECT_EQ(info->bmiHeader.biSizeImage, 3u * 12u) << "three rows of 12 bytes";
  const std::vector<uint8_t> rows(reference.Rows(), reference.Rows() + 36);
  EXPECT_EQ(rows[0], 255) << "the bottom row's first pixel is white";
  // The bottom row is 1, 1, 0, 0, so bytes 0 to 5 are white and byte 6 starts the third pixel,
  // black.
  EXPECT_EQ(rows[6], 0);

  struct Case {
    const char* name;
    uint16_t bits;
    bool clrUsedZero;
    uint16_t palette;
  };
  for (const Case& c : {Case{"p1", 1, false, 2}, Case{"p4", 4, false, 3}, Case{"p8", 8, false, 256},
                        Case{"p8zero", 8, true, 256}}) {
    CBitmap bitmap(WriteFile(std::string(c.name) + ".bmp", Pattern(c.bits, c.clrUsedZero)));
    ASSERT_TRUE(bitmap.Load()) << c.name;
    ASSERT_TRUE(bitmap.Loaded()) << c.name;
    EXPECT_EQ(bitmap.PaletteCount(), c.palette) << c.name;
    // All depths are turned into 24-bit rows on loading, which lets the later steps work on one
    // format.
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Rows(), bitmap.Rows() + 36), rows) << c.name;
  }
}

TEST_F(MiniGdiTest, MalformedFilesStayUnloaded) {
  const std::vector<uint8_t> good = Pattern(8);
  // Overwrites bytes of a copy, so every case differs from the valid file in one place only; the
  // bytes must fit behind at.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> f = good;
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
    return f;
  };
  // File fields are stored low byte first.
  auto le = [](uint32_t v) {
    return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // The offsets are those of the BMP headers: 0 the signature, 18 the width, 22 the height, 28 the
  // bit count. The 30-byte file ends inside the headers, a height of -3 would mean rows from the
  // top down, the huge width would overflow a 32-bit row size, and the last file lacks 5 bytes of
  // its pixels.
  const std::vector<Case> cases = {
      {"short", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"magic", with(0, {'B', 'X'})},
      {"bitcount0", with(28, {0, 0})},
      {"width0", with(18, le(0))},
      {"negativeheight", with(22, le(static_cast<uint32_t>(-3)))},
      {"huge", with(18, le(0x7FFFFFFF))},
      {"pixelscut", std::vector<uint8_t>(good.begin(), good.end() - 5)},
  };
  CGraphics graphics(m_context.get());
  for (const Case& c : cases) {
    CBitmap bitmap(WriteFile(std::string(c.name) + ".bmp", c.file));
    EXPECT_FALSE(bitmap.Load()) << c.name;
    // Checked apart from Load's result, since drawing depends on this state.
    EXPECT_FALSE(bitmap.Loaded()) << c.name;
  }
  // A palette count above what 8 bits can index is read as 256 entries, not 5000.
  CBitmap capped(WriteFile("capped.bmp", with(46, le(5000))));
  // The result is left open, because the case is only about the palette count.
  capped.Load();
  EXPECT_EQ(capped.PaletteCount(), 256);
}

/// A one-row 24-bit file of the pixels \p bgr (three bytes each, stored order).
std::vector<uint8_t> Row(std::vector<uint8_t> bgr) {
  // The width follows from the bytes, so their number must be a multiple of three. Padding is left
  // to the file helper.
  qvtest::Bmp bmp(static_cast<int>(bgr.size() / 3), 1, 24);
  std::copy(bgr.begin(), bgr.end(), bmp.line(0));
  return bmp.file();
}

TEST_F(MiniGdiTest, GreyWeightsRunOverTheStoredBytes) {
  CGraphics graphics(m_context.get());
  CBitmap bitmap(WriteFile("grey.bmp", Row({255, 0, 0, 0, 0, 255, 10, 20, 30})));
  ASSERT_TRUE(bitmap.Load());
  ASSERT_TRUE(bitmap.ToGrey());
  const uint8_t* p = bitmap.Rows();
  // The values fit weights of 0.3, 0.6 and 0.1 on the first, second and third stored byte, with
  // the fraction cut: 255 * 0.3 = 76.5 gives 76, 255 * 0.1 = 25.5 gives 25, and 3 + 12 + 3 = 18.
  // All three bytes of a pixel get the same value.
  EXPECT_EQ(std::vector<uint8_t>(p, p + 9),
            (std::vector<uint8_t>{76, 76, 76, 25, 25, 25, 18, 18, 18}));
}

TEST_F(MiniGdiTest, LightenMovesEachByteTowardsWhite) {
  CGraphics graphics(m_context.get());
  struct Case {
    uint16_t density;
    std::vector<uint8_t> expected;
  };
  // c + (255 - c) * (100 - d) / 100 for c = 0, 100, 255.
  for (const Case& c :
       {Case{100, {0, 100, 255}}, Case{40, {153, 193, 255}}, Case{0, {255, 255, 255}}}) {
    // Loaded afresh for each case, because Lighten changes the rows in place. With density 40, 0
    // becomes 255 * 60 / 100 = 153 and 100 becomes 100 + 155 * 60 / 100 = 193.
    CBitmap bitmap(WriteFile("light.bmp", Row({0, 100, 255})));
    ASSERT_TRUE(bitmap.Load());
    ASSERT_TRUE(bitmap.Lighten(c.density));
    EXPECT_EQ(std::vector<uint8_t>(bitmap.Rows(), bitmap.Rows() + 3), c.expected) << c.density;
  }
  CBitmap unloaded(u"C:\\none.bmp");
  EXPECT_FALSE(unloaded.Lighten(50));
}

TEST_F(MiniGdiTest, ResampleTakesTheNearestPixels) {
  qvtest::Bmp bmp(3, 3, 24);
  // Numbers the pixels 10 to 90 line by line, so each value names the place it came from.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) std::memset(bmp.line(y) + 3 * x, 10 * (3 * y + x + 1), 3);
  const std::u16string path = WriteFile("nine.bmp", bmp.file());
  CGraphics graphics(m_context.get());
  CBitmap half(path);
  ASSERT_TRUE(half.Load());
  // Three pixels at 0.5 are 1.5, rounded to 2 each way. Two pixels take 6 bytes, padded to 8.
  ASSERT_TRUE(half.Resample(0.5));
  EXPECT_EQ(half.Width(), 2);
  EXPECT_EQ(half.Height(), 2);
  EXPECT_EQ(half.Info()->bmiHeader.biWidth, 2);
  EXPECT_EQ(half.Info()->bmiHeader.biSizeImage, 16u) << "two rows of 8 bytes";
  // Memory rows run bottom up: row 0 is the picture's last line (70 80 90).
  const uint8_t* r = half.Rows();
  EXPECT_EQ(r[0], 70);
  EXPECT_EQ(r[3], 90) << "pixel 1 takes source pixel (int)(1 / 0.5 + 0.5) = 2";
  EXPECT_EQ(r[8], 10) << "row 1 takes source row 2";

  CBitmap same(path);
  ASSERT_TRUE(same.Load());
  // A factor above 1 succeeds but leaves the picture as it is: bitmaps are made smaller here, not
  // larger. Byte 3 is the second pixel of the bottom row, still 80.
  ASSERT_TRUE(same.Resample(2.0));
  EXPECT_EQ(same.Width(), 3);
  EXPECT_EQ(same.Height(), 3);
  EXPECT_EQ(same.Rows()[3], 80);
}

// The printer context over the sample printer: its "PDLKind" picks the writer.
class MiniGdiPrinterTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // The resolution is changed in a copy, so the devmode of the base fixture keeps its own. The
    // copy has to be made before Devmode() is used.
    m_devmodeCopy = m_devmode;
    Devmode()->dmPrintQuality = 600;
    m_surface = std::make_unique<MemorySurface>(50, 50);
  }
  void TearDown() override {
    m_surface.reset();
    pftest::SampleManagerTest::TearDown();
  }
  MemorySurface& surface() { return *m_surface; }
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmodeCopy.data()); }
  std::vector<uint8_t> m_devmodeCopy;
  std::unique_ptr<MemorySurface> m_surface;
};

TEST_F(MiniGdiPrinterTest, PdlKindChoosesTheWriter) {
  struct Case {
    const char* kind;
    bool draws;
    const char* starts;
  };
  for (const Case& c : {Case{"PS", true, "newpath\r\n"}, Case{"PCL", true, "\xC0\x02\xF8\x03"},
                        Case{"HBPL", false, ""}}) {
    // Set before the context and the graphics are made, as the writer is chosen then.
    Set("PDLKind", c.kind);
    // Declared before the context and the graphics, so it outlives both while they still write to
    // it.
    Qvpf::CXSpooler output;
    Qvpf::CPrintDC context(surface().dc, &m_mgr, Devmode());
    // The writer's output goes here, so it must be in place before the graphics is created.
    context.m_output = &output;
    CGraphics graphics(&context);
    EXPECT_EQ(graphics.Driver() != nullptr, c.draws) << c.kind;
    // Without a writer there is no printer resolution to take, and it stays 0.
    EXPECT_EQ(graphics.m_resolution[0], c.draws ? 600 : 0) << c.kind;
    CPath path;
    // Recording a path needs no writer, so this succeeds for every kind; only filling and stroking
    // are refused.
    ASSERT_TRUE(path.AddRectangle({1, 1, 10, 10}));
    EXPECT_EQ(graphics.FillPath(Qvpf::CSolidBrush(kInk), path), c.draws) << c.kind;
    Qvpf::CPen pen;
    pen.width = 3;
    EXPECT_EQ(graphics.StrokePath(pen, path), c.draws) << c.kind;
    // The length is passed along because the PCL output is binary and may contain zero bytes.
    const std::string text(reinterpret_cast<const char*>(output.Block().data()),
                           output.Block().used());
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(text.rfind(c.starts, 0), 0u) << c.kind;
    EXPECT_EQ(surface().InkBox().right, 0) << "a printer context draws nothing on its DC";
  }
}

TEST_F(MiniGdiPrinterTest, PrinterCoordinatesAreDevicePixels) {
  Set("PDLKind", "PS");
  Qvpf::CXSpooler output;
  Qvpf::CPrintDC context(surface().dc, &m_mgr, Devmode());
  context.m_output = &output;
  CGraphics graphics(&context);
  // 600 / 96 = 6.25 dots per unit, so a figure given in screen pixels keeps its size on paper.
  ASSERT_TRUE(graphics.ScaleTransform(600.0f / 96, 600.0f / 96));
  CPath path;
  // The far edges are at 95 * 6.25 = 593.75 and 47 * 6.25 = 293.75, and the writer rounds them to
  // 594 and 294.
  ASSERT_TRUE(path.AddRectangle({0, 0, 96, 48}));
  ASSERT_TRUE(graphics.FillPath(Qvpf::CHatchBrush(1, RGB(255, 0, 0)), path));
  const std::string text(reinterpret_cast<const char*>(output.Block().data()));
  // GDI records the rectangle's last column and row as 95 and 47: 593.75 and 293.75 dots.
  EXPECT_NE(text.find("0 0 moveto 594 0 lineto 594 294 lineto 0 294 lineto closepath"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("{< AA 55 AA 55 AA 55 AA 55 >}"), std::string::npos) << "hatch 1";
  // The colour is written as three divisions by 255, so red comes out as 1, 0, 0.
  EXPECT_NE(text.find("255 255 div 0 255 div 0 255 div specialpattern setcolor"),
            std::string::npos);
}

}  // namespace
}  // namespace minigdi_test
