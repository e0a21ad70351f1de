// tests/pf/ui/watermark/watermark_pictures_test.cpp - the sample's watermarks as pictures
// Each watermark is stored into the sample printer's wm* settings and read back as the job
// reads it. It is painted on an A4 page at 96 dpi through a screen context, and rendered
// by CWMJobGenerator on the sample printer as PostScript, which Ghostscript turns into a
// picture of the same page at 96 dpi. Both are held against reviewed goldens
// (tests/fixtures/pictures/watermark; tests/fixtures/README.md says how to remake them).
#include "qvui/watermark/watermarkpainter.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/watermark.h"
#include "support/bmp_file.h"
#include "golden_picture.h"
#include "ps_page_harness.h"
#include "support/sample_manager.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace watermark_pictures_test {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kWhite = RGB(255, 255, 255);
// A4 at 96 dpi, the imageable area 4 mm in from each edge.
constexpr Qvpf::WMPaperSize kA4{210000, 297000};
constexpr RECT kImageable{4000, 4000, 206000, 293000};
// A4 is 793.7 x 1122.5 pixels at 96 dpi, rounded up to 794 x 1123. The PostScript picture must
// come out at just this size, or the pixel comparisons below mean nothing.
constexpr int kPageW = 794, kPageH = 1123;

// Adding 0.5 before the cast rounds to the nearest pixel for lengths of zero or more: 4000 gives
// 15.1 and so 15, 206000 gives 778.6 and so 779.
int ToPixels(int micrometres) { return static_cast<int>(micrometres * 96 / 25400.0 + 0.5); }
// Gives {15, 15, 779, 1107}, the imageable area in the painter's units.
RECT PaperRect() {
  return {ToPixels(kImageable.left), ToPixels(kImageable.top), ToPixels(kImageable.right),
          ToPixels(kImageable.bottom)};
}

// One watermark and the job option that goes with it. The name ends up in the test's name and in
// the golden's, so it must be unique and hold only letters, digits or underscores.
struct PictureCase {
  const char* name;
  int type;  ///< 0 text, 1 bitmap
  const char16_t* text;
  // Border 1 is the circle and 2 the square. Position counts a 3 x 3 grid row by row, so 4 is the
  // centre and 8 the right bottom. The offsets are in tenths of a millimetre, and a positive
  // vertical one moves the mark up.
  int border, angle, position, horizontal, vertical;
  bool repeat;
  COLORREF color;
  int density, scale;
  const char* placement;  ///< "WatermarkOptions"
};

// The square and transparency cases need their offsets: the painter reports a placed rectangle
// only for a mark that has offsets and isn't repeated, and the PostScript test scans along that
// rectangle.
const PictureCase kPictures[] = {
    {"text45", 0, u"Sample", 0, 45, 4, 0, 0, false, RGB(128, 128, 128), 50, 100, "Foreground"},
    {"square", 0, u"Confidential", 2, 0, 1, 150, -200, false, RGB(255, 0, 0), 80, 100,
     "Foreground"},
    {"circle", 0, u"Draft", 1, 30, 4, 0, 0, false, RGB(0, 0, 255), 100, 100, "Foreground"},
    {"tiledtext", 0, u"Copy", 2, 30, 4, 0, 0, true, RGB(0, 128, 0), 60, 100, "Foreground"},
    {"transparency", 0, u"Draft", 2, 0, 4, 100, 100, false, RGB(0, 0, 255), 100, 100,
     "Transparency"},
    {"bitmap", 1, u"", 0, 0, 8, -100, 100, false, 0, 100, 300, "Foreground"},
    {"tiledbitmap", 1, u"", 0, 0, 4, 0, 0, true, 0, 70, 200, "Foreground"},
};

/// A 64 x 40 picture: four coloured quarters with a black diagonal, 2835 pels per metre.
std::vector<uint8_t> LogoBmp() {
  qvtest::Bmp bmp(64, 40, 24);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = bmp.line(y) + 3 * x;
      const bool right = x >= 32, low = y >= 20;
      // The diagonal covers the rows within one of x * 40 / 64: at x = 32 that is row 20, so rows
      // 19 to 21 are black.
      const COLORREF c = std::abs(x * 40 / 64 - y) < 2 ? RGB(0, 0, 0)
                         : right                       ? (low ? RGB(255, 200, 0) : RGB(0, 160, 255))
                                 : (low ? RGB(40, 180, 60) : RGB(220, 30, 30));
      // A 24-bit BMP stores each pixel as blue, green, red.
      p[0] = GetBValue(c);
      p[1] = GetGValue(c);
      p[2] = GetRValue(c);
    }
  std::vector<uint8_t> file = bmp.file();
  const int32_t ppm = 2835;
  // Bytes 38 and 42 are the horizontal and vertical pels per metre, 24 bytes into the info header
  // that follows the 14-byte file header. At 2835, about 72 dpi, the 64 pixels are 22.6 mm wide,
  // which fixes the mark's size before scaling.
  for (int at : {38, 42}) std::memcpy(file.data() + at, &ppm, 4);
  return file;
}

class WatermarkPictureTest : public pftest::SampleManagerTest,
                             public ::testing::WithParamInterface<PictureCase> {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here before its devmode is used.
    if (HasFatalFailure()) return;
    host::setScreenDpi(96);
    host::setFontFamilies(host::systemFontFamilies());
    m_devmodeCopy = m_devmode;
    // The print quality is changed in a copy, so the base fixture's devmode stays as it was. It
    // has to agree with the 600 handed to psPage in the PostScript test.
    reinterpret_cast<DEVMODEW*>(m_devmodeCopy.data())->dmPrintQuality = 600;
    const auto logo = host::hostPath(u"C:\\Pictures\\logo.bmp");
    fs::create_directories(logo.parent_path());
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before a test reads it.
    std::ofstream(logo, std::ios::binary)
        .write(reinterpret_cast<const char*>(LogoBmp().data()),
               static_cast<long>(LogoBmp().size()));
    Store(GetParam());
  }
  // Points into m_devmodeCopy, so it holds only as long as that vector isn't resized.
  DEVMODEW* Devmode() { return reinterpret_cast<DEVMODEW*>(m_devmodeCopy.data()); }

  /// The case into the sample's settings, as the editor would leave them.
  void Store(const PictureCase& c) {
    // Starts from zeros, so the fields not set below, such as the bitmap path of a text mark, are
    // empty.
    Qvpf::WatermarkRecord r{};
    r.type = c.type;
    std::u16string text = c.text;
    // Copies two bytes per character and the closing zero; a case's text must fit r.text together
    // with that zero.
    std::memcpy(r.text, text.c_str(), (text.size() + 1) * 2);
    const std::u16string bitmap = u"C:\\Pictures\\logo.bmp";
    if (c.type == 1) std::memcpy(r.bitmapPath, bitmap.c_str(), (bitmap.size() + 1) * 2);
    // The height is in points: 48 points are 64 pixels at 96 dpi.
    r.logFont.lfHeight = 48;
    r.logFont.lfWeight = 700;
    const std::u16string face = u"DejaVu Sans";
    std::memcpy(r.logFont.lfFaceName, face.c_str(), (face.size() + 1) * 2);
    r.color = c.color;
    r.angle = static_cast<int16_t>(c.angle);
    r.scale = static_cast<int16_t>(c.scale);
    r.density = static_cast<int16_t>(c.density);
    r.position = c.position;
    r.horizontal = c.horizontal;
    r.vertical = c.vertical;
    r.border = c.border;
    r.repeatOnWholePage = c.repeat ? 1 : 0;
    // On failure this returns from Store at once, and the failure then keeps the test body from
    // running.
    ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(r));
    // The placement is an option of its own, outside the record, so Paint has to read it back
    // separately.
    Set("WatermarkOptions", c.placement);
  }

  /// The stored watermark painted on a white A4 page through a screen context; \p placed
  /// receives the painter's placed rectangle (false when it has none).
  host::Picture Paint(RECT* placed, bool* hasPlace) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so row 0 is the top of the page.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kPageW, -kPageH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP page = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, page);
    // A new DIB section is all zeros, which is black; without this fill InkBox would take the
    // whole page for ink.
    PatBlt(dc, 0, 0, kPageW, kPageH, WHITENESS);
    {
      // The inner scope ends the painter, the graphics and the context before the bitmap under
      // them is taken out of the DC.
      Qvpf::CPaintDC context(dc, &m_mgr);
      Qvpf::CGraphics graphics(&context);
      Qvpf::CWatermarkPainter painter(&graphics, dc, kPageW, kPageH, PaperRect(), {0, 0, 0, 0});
      // EXPECT is used because ASSERT can't return from a function that has a result.
      EXPECT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).GetWatermark(&painter.m_record));
      std::string placement;
      m_mgr.GetOptionString("WatermarkOptions", placement);
      // GetWatermark fills only the record; the hatch is switched on through this separate flag.
      painter.m_transparency = placement == "Transparency";
      *hasPlace = painter.GetPlacedRect(placed);
      EXPECT_TRUE(painter.m_record.type == 1 ? painter.DrawBitmap() : painter.DrawText());
    }
    // GDI won't delete a bitmap that is still selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    auto picture = host::pictureOfBitmap(page, u"Watermark " + host::fromUtf8(GetParam().name));
    DeleteObject(page);
    DeleteDC(dc);
    return *picture;
  }

  // The box is half-open: a single inked pixel at (5, 7) gives {5, 7, 6, 8}. It starts inside out,
  // so a white page leaves left above right, which the callers test with ASSERT_LT before using
  // it.
  static RECT InkBox(const host::Picture& p) {
    RECT box{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) != kWhite) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }
  static void ExpectBox(const RECT& ink, const RECT& placed, int within) {
    EXPECT_NEAR(ink.left, placed.left, within);
    EXPECT_NEAR(ink.top, placed.top, within);
    EXPECT_NEAR(ink.right, placed.right, within);
    EXPECT_NEAR(ink.bottom, placed.bottom, within);
  }
  static fs::path GoldenDir() { return host::fixturesDir() / "pictures" / "watermark"; }

  std::vector<uint8_t> m_devmodeCopy;
};

TEST_P(WatermarkPictureTest, PaintedOnTheScreen) {
  RECT placed{};
  bool hasPlace = false;
  const host::Picture picture = Paint(&placed, &hasPlace);
  const RECT ink = InkBox(picture);
  ASSERT_LT(ink.left, ink.right) << "nothing painted";
  if (hasPlace) ExpectBox(ink, placed, 2);
  // An empty result means the picture matches its golden; otherwise the text says why not.
  const std::string why = qvtest::matchReviewedPicture(
      picture, std::string("paint_") + GetParam().name, GoldenDir(), QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

TEST_P(WatermarkPictureTest, RenderedAsPostScript) {
  if (!pftest::hasGhostscript()) GTEST_SKIP() << "Ghostscript missing";
  Set("PDLKind", "PS");
  Qvpf::CWMJobGenerator<Qvpf::CDeviceModelMgr> generator;
  std::string text;
  generator.RenderWatermark(text, &m_mgr, kA4, kImageable, m_printer, Devmode());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.find('\0'), std::string::npos);

  // The process id and the case name keep parallel runs out of each other's directory.
  const fs::path dir =
      fs::temp_directory_path() / ("qv_wmps_" + std::to_string(::getpid()) + "_" + GetParam().name);
  // The page size is passed in points, 595.3 x 841.9 for A4. 600 is the resolution of the job, 96
  // that of the picture.
  const auto rendering =
      pftest::renderPsPage(pftest::psPage(text, 600, 210 / 25.4 * 72, 297 / 25.4 * 72), dir, 96);
  ASSERT_TRUE(rendering.picture.has_value()) << rendering.messages;
  host::Picture picture = *rendering.picture;
  picture.title = u"Watermark " + host::fromUtf8(GetParam().name) + u" (PostScript)";
  ASSERT_EQ(picture.width, kPageW);
  ASSERT_EQ(picture.height, kPageH);
  // Reached only when the assertions above hold; a failed rendering leaves its directory in place.
  fs::remove_all(dir);

  const RECT ink = InkBox(picture);
  ASSERT_LT(ink.left, ink.right) << "no ink";
  RECT placed{};
  bool hasPlace = false;
  // Paints the same stored settings again, for the placed rectangle and for a second ink box to
  // compare with.
  const host::Picture painted = Paint(&placed, &hasPlace);
  if (hasPlace) ExpectBox(ink, placed, 2);
  // Painted and printed agree on where the ink lies.
  ExpectBox(ink, InkBox(painted), 3);

  if (std::string(GetParam().placement) == "Transparency" ||
      std::string(GetParam().name) == "square") {
    // Along the top side of the border ring: a hatch leaves every other spot white.
    const int y = placed.top + 2;
    int inked = 0, white = 0;
    // Skips 20 pixels at each end to stay clear of the corners. The row lies 2 pixels below the
    // top edge, within a bold pen of 64 * 0.07, or about 4.5 pixels.
    for (int x = placed.left + 20; x < placed.right - 20; ++x)
      (picture.at(x, y) == kWhite ? white : inked)++;
    if (std::string(GetParam().placement) == "Transparency") {
      // A ring 240 pixels wide gives 200 scanned spots, of which more than 50 must be white and
      // more than 50 inked.
      EXPECT_GT(white, (placed.right - placed.left - 40) / 4) << "the hatch shows";
      EXPECT_GT(inked, (placed.right - placed.left - 40) / 4);
    } else {
      EXPECT_EQ(white, 0) << "a solid ring";
    }
  }
  const std::string why = qvtest::matchReviewedPicture(
      picture, std::string("ps_") + GetParam().name, GoldenDir(), QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

INSTANTIATE_TEST_SUITE_P(Sample, WatermarkPictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& i) { return std::string(i.param.name); });

// The generator's failures give the empty text.
class WatermarkRenderTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
  }
};

TEST_F(WatermarkRenderTest, NoManagerNoPrinterOrNoWriterGiveNothing) {
  Qvpf::CWMJobGenerator<Qvpf::CDeviceModelMgr> generator;
  std::vector<uint8_t> devmode = m_devmode;
  auto* dm = reinterpret_cast<DEVMODEW*>(devmode.data());
  // Filled beforehand, so the first call has to clear the text and not merely leave it alone.
  std::string text = "stale";
  generator.RenderWatermark(text, nullptr, kA4, kImageable, m_printer, dm);
  EXPECT_EQ(text, "");
  Set("PDLKind", "PS");
  generator.RenderWatermark(text, &m_mgr, kA4, kImageable, nullptr, dm);
  EXPECT_EQ(text, "");
  Set("PDLKind", "HBPL");
  generator.RenderWatermark(text, &m_mgr, kA4, kImageable, m_printer, dm);
  EXPECT_EQ(text, "") << "no writer for this kind";
  // Back to a kind that has a writer, so the last call shows that the refusals above came from
  // their arguments and not from the setup.
  Set("PDLKind", "PS");
  Qvpf::WatermarkRecord r{};
  const std::u16string word = u"Draft";
  std::memcpy(r.text, word.c_str(), (word.size() + 1) * 2);
  r.logFont.lfHeight = 20;
  r.density = 100;
  r.position = 4;
  ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(r));
  generator.RenderWatermark(text, &m_mgr, kA4, kImageable, m_printer, dm);
  // Searching backwards from position 0 can match only at the very start, so this checks what the
  // text begins with.
  EXPECT_EQ(text.rfind("newpath\r\n", 0), 0u) << text.substr(0, 80);
  EXPECT_NE(text.find("fill\r\ngrestore\r\n"), std::string::npos);
  EXPECT_EQ(generator.Screen().dpiX, 96);
}

}  // namespace
}  // namespace watermark_pictures_test
