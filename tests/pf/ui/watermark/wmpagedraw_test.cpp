// tests/pf/ui/watermark/wmpagedraw_test.cpp - the watermark drawn on a printer DC
// The sample printer (tq7140_wmprint.vnfi merged on top) and a printer DC of its job at
// 600 dpi, whose escapes a scripted responder answers. What the drawing did is read from
// the DC's journal: the texts, borders and bitmaps and the paper-offset escapes before them.
#include "qvui/watermark/wmpagedraw.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/watermark.h"
#include "support/sample_manager.h"

#include "host/file.h"
#include "host/gdi.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "win/file.h"
#include "win/memory.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace wmpagedraw_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low n bytes of v with the lowest byte first, the order BMP headers and the page info
// use: Put(b, 0x4D42, 2) appends 0x42 then 0x4D, the letters "BM". n must not exceed 8, since a
// shift by 64 or more is undefined.
void Put(Bytes& b, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The defaults describe a valid file of 78 bytes: 14 + 40 of headers and two rows of 12 bytes. A
// test changes only the field it is about, and fields may contradict each other on purpose.
struct BmpSpec {
  int32_t width = 4, height = 2;
  uint16_t bits = 24;
  bool core = false;
  int32_t pelsPerMetre = 3780;
  uint32_t colours = 0;  ///< palette entries written
  int32_t offBits = -1;  ///< -1: right after the palette
  uint32_t sizeImage = 0;
  // Goes into the header as it stands, independent of colours, so a header can claim palette
  // entries that the file does not hold.
  uint32_t clrUsed = 0;
  uint8_t fill = 0x40;  ///< every pixel byte
};

/// A BMP file of \p s: its headers, a grey palette and rows of \p s.fill.
Bytes MakeBmp(const BmpSpec& s) {
  const uint32_t header = s.core ? 12 : 40;
  const uint32_t entry = s.core ? 3 : 4;
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits give (72 + 31) >> 5 = 3 words,
  // so 12 bytes for 9 bytes of colour.
  const uint32_t stride = ((s.bits * static_cast<uint32_t>(s.width) + 31) >> 5) * 4;
  // A BMP height may be negative for rows stored top down; the byte count needs its magnitude.
  const uint32_t image = stride * static_cast<uint32_t>(std::abs(s.height));
  const uint32_t off =
      s.offBits >= 0 ? static_cast<uint32_t>(s.offBits) : 14 + header + s.colours * entry;
  Bytes b;
  Put(b, 0x4D42, 2);
  Put(b, off + image, 4);
  Put(b, 0, 4);
  Put(b, off, 4);
  Put(b, header, 4);
  if (s.core) {
    Put(b, static_cast<uint32_t>(s.width), 2);
    Put(b, static_cast<uint32_t>(s.height), 2);
    Put(b, 1, 2);
    Put(b, s.bits, 2);
  } else {
    Put(b, static_cast<uint32_t>(s.width), 4);
    Put(b, static_cast<uint32_t>(s.height), 4);
    Put(b, 1, 2);
    Put(b, s.bits, 2);
    Put(b, 0, 4);
    Put(b, s.sizeImage, 4);
    Put(b, static_cast<uint32_t>(s.pelsPerMetre), 4);
    Put(b, static_cast<uint32_t>(s.pelsPerMetre), 4);
    Put(b, s.clrUsed, 4);
    Put(b, 0, 4);
  }
  for (uint32_t i = 0; i < s.colours; ++i) {
    // Entry i: blue i, green 0, red 255 - i (three bytes that differ), then a 0.
    b.push_back(static_cast<uint8_t>(i));
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(255 - i));
    if (!s.core) b.push_back(0);
  }
  while (b.size() < off) b.push_back(0);
  // The fill also covers the padding at the end of each row, so a test can tell whether the reader
  // touched the padding.
  b.insert(b.end(), image, s.fill);
  return b;
}

// One escape the responder saw. The input is copied out of the request, so it can be decoded after
// the drawing has returned.
struct Escape {
  int code;
  Bytes input;
};

// Runs each test on a fresh manager and printer DC. Store() and Set() choose the watermark, Draw()
// draws it, and Calls() and Offsets() read back what happened. Both records grow over the whole
// test, so a test that draws more than once must compare counts from before and after.
class WmPageDrawTest : public pftest::SampleManagerTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_wmprint.vnfi"}; }

  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so it has to be checked here
    // before the manager is used.
    if (HasFatalFailure()) return;
    host::setFontFamilies(host::systemFontFamilies());
    m_mgr.Description()->devmodeHoldsCurrent = true;
    // Must be set before CreateDCW below, which takes its settings from this DEVMODE; the pixel
    // sizes expected in the tests assume 600 dpi.
    Job()->dmPrintQuality = 600;
    host::setEscapeResponder([this](const host::EscapeRequest& r) {
      m_escapes.push_back({r.escape, Bytes(r.input.begin(), r.input.end())});
      // The count rises only for paper-offset escapes, because the code is compared first. It is
      // at least 1 when compared with m_failOffset, so the default 0 makes none of them fail. A
      // failing escape is still recorded.
      if (r.escape == Qvpf::kEscSetPaperOffsetCode && ++m_offsets == m_failOffset) return -1;
      return 1;
    });
    m_dc = CreateDCW(u"WINSPOOL", host::kSamplePrinterName, nullptr, Job());
    ASSERT_NE(m_dc, nullptr);
    // A known starting state: one upright, centred copy without a border. Each test then changes
    // only the options it is about.
    Set("WatermarkOptions", "Foreground");
    Set("wmBorder", "Off");
    Set("wmPosition", "Center");
    Set("wmRepeatOnWholePage", "Off");
    ASSERT_EQ(m_mgr.SetOptionInt("wmAngle", 0), S_OK);
  }
  void TearDown() override {
    // The handle is still null when SetUp stopped early. The DC goes before the base class tears
    // down its part.
    if (m_dc != nullptr) DeleteDC(m_dc);
    pftest::SampleManagerTest::TearDown();
  }
  DEVMODEW* Job() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }

  /// A "Draft" text watermark (or a bitmap of \p bitmap), 36 points, bold, blue.
  void Store(int type, const std::u16string& bitmap = u"") {
    Qvpf::WatermarkRecord r{};
    r.type = type;
    // 12 bytes are the five UTF-16 units of "Draft" and the terminator; the face name below is 11
    // units and a terminator, 24 bytes.
    std::memcpy(r.text, u"Draft", 12);
    std::memcpy(r.bitmapPath, bitmap.c_str(), (bitmap.size() + 1) * 2);
    // The record holds the height in points. TextSize() does the conversion to pixels itself, so
    // the tests compare against an independent measurement.
    r.logFont.lfHeight = 36;
    r.logFont.lfWeight = 700;
    std::memcpy(r.logFont.lfFaceName, u"DejaVu Sans", 24);
    r.color = RGB(0, 0, 255);
    r.density = 100;
    r.scale = 100;
    r.position = 4;
    ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(r));
  }
  static Qvpf::PageInfo Info() {
    Qvpf::PageInfo i;
    // The two rectangles differ in size on purpose: a result computed from 4800 x 6600 or from
    // 5000 x 7000 shows which one the drawing used.
    const int32_t placement[4] = {0, 0, 4800, 6600}, tiling[4] = {0, 0, 5000, 7000};
    std::memcpy(i.placement, placement, sizeof placement);
    std::memcpy(i.tiling, tiling, sizeof tiling);
    return i;
  }
  bool Draw() { return Qvpf::DrawWatermarkOnPage({&m_mgr, Job(), m_dc}, Info()); }
  // Picks the journal entries of one function, in the order they were made since the DC was
  // created.
  std::vector<host::PrinterDcCall> Calls(const std::string& name) const {
    std::vector<host::PrinterDcCall> out;
    const host::PrinterDc record = *host::printerDc(m_dc);
    for (const auto& c : record.calls)
      if (c.name == name) out.push_back(c);
    return out;
  }
  /// The paper offsets sent, in order.
  std::vector<std::pair<int32_t, int32_t>> Offsets() const {
    // Each 8-byte input is read as two 32-bit values, x then y. Escapes of earlier draws stay in
    // the list, and so does one that was answered with a failure.
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const Escape& e : m_escapes)
      if (e.code == Qvpf::kEscSetPaperOffsetCode && e.input.size() == 8) {
        int32_t v[2];
        std::memcpy(v, e.input.data(), 8);
        out.emplace_back(v[0], v[1]);
      }
    return out;
  }
  /// The text's size in the drawn font (600 dpi, 36 points bold), measured on the DC.
  void TextSize(float& w, float& h) {
    LOGFONTW lf{};
    // 36 points at 600 dpi are 36 x 600 / 72 = 300 pixels. The minus sign asks GDI for that
    // character height rather than the cell height, which would give a smaller font.
    lf.lfHeight = -MulDiv(36, 600, 72);
    lf.lfWeight = 700;
    std::memcpy(lf.lfFaceName, u"DejaVu Sans", 24);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(m_dc, f);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only fills in the rectangle and draws no text.
    DrawTextW(m_dc, u"Draft", 5, &r, DT_CALCRECT | DT_NOCLIP);
    // The old font goes back first, because a font must not be deleted while it is selected into a
    // DC.
    SelectObject(m_dc, old);
    DeleteObject(f);
    w = static_cast<float>(r.right - r.left);
    h = static_cast<float>(r.bottom - r.top);
    // The tiling test divides by this width, so a font that measures as nothing is reported here.
    ASSERT_GT(w, 0);
  }
  std::u16string WriteFile(const char16_t* name, const Bytes& bytes) {
    const std::u16string path = std::u16string(u"C:\\wm\\") + name;
    CreateDirectoryW(u"C:\\wm", nullptr);
    // The bytes go to the host file behind the Windows path, while the caller gets the Windows
    // path. The stream is a temporary that closes at the end of this statement, so the file is
    // complete before anyone reads it.
    std::ofstream(host::hostPath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  HDC m_dc = nullptr;
  std::vector<Escape> m_escapes;
  // Paper-offset escapes so far. A test sets it back to 0 before it uses m_failOffset after an
  // earlier draw.
  int m_offsets = 0;
  int m_failOffset = 0;  ///< the paper-offset escape (from 1) that fails; 0 none
};

TEST_F(WmPageDrawTest, CentredTextIsDrawnOnceAtTheWindowOrigin) {
  Store(0);
  float w = 0, h = 0;
  TextSize(w, h);
  // A non-zero origin with different x and y shows that it is added to the centred position, each
  // part to its own axis. A text 1000 wide would start at 1900 + 10 = 1910.
  SetWindowOrgEx(m_dc, 10, 20, nullptr);
  ASSERT_TRUE(Draw());
  const auto texts = Calls("TextOutW");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, u"Draft");
  // The sum is cut to a whole number once, after the origin is added.
  EXPECT_EQ(texts[0].args[0], static_cast<int>((4800 - w) * 0.5 + 10)) << "placement width";
  EXPECT_EQ(texts[0].args[1], static_cast<int>((6600 - h) * 0.5 + 20));
  EXPECT_TRUE(Offsets().empty()) << "a placed copy needs no paper offset";
  EXPECT_TRUE(Calls("Ellipse").empty());
  EXPECT_TRUE(Calls("Polygon").empty());
  // Blue at full density, the font turned by nothing.
  const auto colours = Calls("SetTextColor");
  ASSERT_FALSE(colours.empty());
  EXPECT_EQ(colours.back().args[0], RGB(0, 0, 255));
  // Each saved DC state must be restored, or the page's own drawing would go on with the
  // watermark's settings.
  EXPECT_EQ(Calls("SaveDC").size(), Calls("RestoreDC").size());
}

TEST_F(WmPageDrawTest, RepeatedCopiesAreCopyZeroMovedByTheirDistance) {
  // The layout: 4800 x 6600 of 1000 x 1000 copies.
  Qvpf::PageTextLayout layout;
  // 4800 / 1000 rounds up to 5 columns and 6600 / 1000 to 7 rows, so the last ones run past the
  // edge and no strip stays empty.
  EXPECT_EQ(
      Qvpf::ComputePageTextLayout(4800, 6600, 1000, 1000, 0, Qvpf::kBorderNone, 0, 0, 0, layout),
      35u);
  EXPECT_EQ(layout.columns, 5);
  EXPECT_EQ(layout.rows, 7);
  float x = 0, y = 0;
  // Copies count along a row first: 34 is column 34 % 5 = 4 and row 34 / 5 = 6. Valid indexes run
  // from 0 to 34.
  ASSERT_TRUE(Qvpf::PageTextPosition(layout, 34, 0, 0, x, y));
  EXPECT_EQ(x, 4000);
  EXPECT_EQ(y, 6000);
  EXPECT_FALSE(Qvpf::PageTextPosition(layout, 35, 0, 0, x, y)) << "past the last copy";

  // Drawn: every copy at copy 0's place after an escape with its distance, over the
  // tiling rectangle (5000 x 7000).
  Store(0);
  Set("wmRepeatOnWholePage", "On");
  float w = 0, h = 0;
  TextSize(w, h);
  ASSERT_TRUE(Draw());
  const int columns = static_cast<int>(std::ceil(5000 / w)),
            rows = static_cast<int>(std::ceil(7000 / h));
  const auto texts = Calls("TextOutW");
  const auto offsets = Offsets();
  ASSERT_EQ(texts.size(), static_cast<size_t>(columns * rows));
  ASSERT_EQ(offsets.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    // The text coordinates stay the same for each copy; only the paper offset sent before it moves
    // it.
    EXPECT_EQ(texts[i].args, texts[0].args) << "copy " << i;
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    // The offsets are whole pixels while the measured width times the column is a float, hence the
    // tolerance of one.
    EXPECT_NEAR(offsets[i].first, col * w, 1) << "copy " << i;
    EXPECT_NEAR(offsets[i].second, row * h, 1) << "copy " << i;
  }
  // Each escape comes before its copy's text.
  const host::PrinterDc record = *host::printerDc(m_dc);
  const auto& calls = record.calls;
  size_t seen = 0;
  bool escapeFirst = true;
  for (const auto& c : calls) {
    // The name is tested before args[0], since the meaning of the arguments depends on the call.
    if (c.name == "ExtEscape" && c.args[0] == Qvpf::kEscSetPaperOffsetCode) ++seen;
    if (c.name == "TextOutW" && seen == 0) escapeFirst = false;
  }
  EXPECT_TRUE(escapeFirst);
}

TEST_F(WmPageDrawTest, BordersCircleUprightSquareTurned) {
  struct Case {
    const char* border;
    int angle;
    size_t ellipses, polygons;
  };
  // Circle and Square share the 45 degree angle, so the difference in how they treat it comes from
  // the border alone.
  for (const Case& c : {Case{"Circle", 45, 1, 0}, Case{"Square", 45, 0, 1}, Case{"Frame", 0, 0, 1},
                        Case{"Off", 45, 0, 0}}) {
    SCOPED_TRACE(c.border);
    Store(0);
    Set("wmBorder", c.border);
    ASSERT_EQ(m_mgr.SetOptionInt("wmAngle", c.angle), S_OK);
    // The journal still holds the shapes of the earlier cases, so only the growth is compared.
    const size_t ellipses = Calls("Ellipse").size(), polygons = Calls("Polygon").size();
    ASSERT_TRUE(Draw());
    const auto e = Calls("Ellipse");
    const auto p = Calls("Polygon");
    ASSERT_EQ(e.size() - ellipses, c.ellipses);
    ASSERT_EQ(p.size() - polygons, c.polygons);
    if (c.ellipses != 0) {
      const auto& a = e.back().args;
      EXPECT_NEAR(a[2] - a[0], a[3] - a[1], 1) << "a circle, not turned";
    }
    if (c.polygons != 0) {
      const auto& a = p.back().args;
      // Four corners as x, y pairs; the first two give the edge measured below.
      ASSERT_EQ(a.size(), 8u);
      const double dx = static_cast<double>(a[2] - a[0]), dy = static_cast<double>(a[3] - a[1]);
      // Device y grows downwards, so dy is negated to count the angle anticlockwise. An edge with
      // dx = 100 and dy = -100 gives atan2(100, 100), 45 degrees.
      const double turned = std::atan2(-dy, dx) * 180 / 3.14159265358979;
      EXPECT_NEAR(turned, c.angle, 1) << "the square's top edge turns with the text";
    }
  }
  const auto fonts = Calls("SelectObject");
  bool turnedFont = false;
  // GDI gives the escapement in tenths of a degree, so 450 is 45 degrees. The size check comes
  // first, before args[3] is read.
  for (const auto& f : fonts)
    if (f.args.size() > 3 && f.args[0] == OBJ_FONT && f.args[3] == 450) turnedFont = true;
  EXPECT_TRUE(turnedFont) << "escapement 45 degrees";
}

TEST_F(WmPageDrawTest, APlacedWatermarkWithoutAKnownPlaceIsCentred) {
  Store(0);
  Set("wmPosition", "Middle");
  float w = 0, h = 0;
  TextSize(w, h);
  ASSERT_TRUE(Draw());
  const auto texts = Calls("TextOutW");
  ASSERT_EQ(texts.size(), 1u);
  // The same formula as for "Center", without an added term because this test leaves the window
  // origin at zero.
  EXPECT_EQ(texts[0].args[0], static_cast<int>((4800 - w) * 0.5));
  EXPECT_TRUE(Offsets().empty());
}

TEST_F(WmPageDrawTest, OffsetsFollowTheImageableArea) {
  // 100 tenths of a millimetre right over 2020 across 4800 pixels, 50 up over 2890 of 6600.
  Store(0);
  ASSERT_EQ(m_mgr.SetOptionInt("wmHorizontal", 100), S_OK);
  ASSERT_EQ(m_mgr.SetOptionInt("wmVertical", 50), S_OK);
  float x = 0, y = 0;
  // Asked directly first, so the scaling is checked by itself: about 237.6 pixels right and 114.2
  // up. The same x and y then serve to check the drawn text.
  Qvpf::PlacedOffsets({&m_mgr, Job(), 0}, 4800, 6600, x, y);
  EXPECT_NEAR(x, 100 * 4800 / 2020.0, 0.01);
  EXPECT_NEAR(y, 50 * 6600 / 2890.0, 0.01);
  float w = 0, h = 0;
  TextSize(w, h);
  ASSERT_TRUE(Draw());
  const auto texts = Calls("TextOutW");
  ASSERT_EQ(texts.size(), 1u);
  // Here the expected value keeps its fraction while the drawn coordinate is whole, so they may
  // differ by up to one pixel.
  EXPECT_NEAR(texts[0].args[0], (4800 - w) * 0.5 + x, 1);
  EXPECT_NEAR(texts[0].args[1], (6600 - h) * 0.5 - y, 1) << "a positive vertical offset moves up";
}

TEST_F(WmPageDrawTest, BitmapSizeAndRasterOperation) {
  // 300 pixels at 3780 per metre are 79.37 mm: 1874.6 pixels at 600 dpi.
  BmpSpec s;
  s.width = s.height = 300;
  const std::u16string path = WriteFile(u"logo.bmp", MakeBmp(s));
  Store(1, path);
  Set("wmType", "Bitmap");
  ASSERT_EQ(m_mgr.SetOptionWide("wmBitmap", path), S_OK);
  for (const char* options : {"Foreground", "Transparency"}) {
    SCOPED_TRACE(options);
    Set("WatermarkOptions", options);
    const size_t before = Calls("StretchDIBits").size();
    ASSERT_TRUE(Draw());
    const auto blits = Calls("StretchDIBits");
    ASSERT_EQ(blits.size(), before + 1);
    const auto& a = blits.back().args;
    // The fraction is cut off, not rounded, and the centring below uses the cut size: (4800 -
    // 1874) / 2 = 1463.
    EXPECT_EQ(a[2], 1874);
    EXPECT_EQ(a[3], 1874);
    EXPECT_EQ(a[0], (4800 - 1874) / 2);
    EXPECT_EQ(a[1], (6600 - 1874) / 2);
    // The source width stays the file's 300 pixels; the scaling is left to StretchDIBits.
    EXPECT_EQ(a[6], 300);
    // SRCAND combines the bitmap with what is on the page, so white pixels leave the page as it
    // is; SRCCOPY replaces it.
    EXPECT_EQ(a[9], std::string(options) == "Transparency" ? SRCAND : SRCCOPY);
  }
  EXPECT_TRUE(Offsets().empty());

  // Tiled over 5000 x 7000: 3 columns of 4, each after its offset; the third escape fails.
  Set("wmRepeatOnWholePage", "On");
  const size_t before = Calls("StretchDIBits").size();
  ASSERT_TRUE(Draw());
  const auto offsets = Offsets();
  ASSERT_EQ(offsets.size(), 12u);
  // Bitmaps are tiled down a column first, unlike the text copies: index 1 is one row down, index
  // 4 starts the second column and index 11 is column 2, row 3, at 2 x 1874 and 3 x 1874.
  EXPECT_EQ(offsets[1], std::make_pair(0, 1874));
  EXPECT_EQ(offsets[4], std::make_pair(1874, 0));
  EXPECT_EQ(offsets[11], std::make_pair(3748, 5622));
  EXPECT_EQ(Calls("StretchDIBits").size(), before + 12);
  // The draw above already counted twelve escapes; without the reset, the third one of the next
  // draw would be number 15 and would not fail.
  m_offsets = 0;
  m_failOffset = 3;
  EXPECT_FALSE(Draw()) << "a failed escape while tiling";
  // Two more than the 12: copies one and two are drawn, then the failed third escape ends the
  // tiling before its bitmap.
  EXPECT_EQ(Calls("StretchDIBits").size(), before + 14);

  // No bitmap: nothing drawn, and that is no failure.
  ASSERT_EQ(m_mgr.SetOptionWide("wmBitmap", u""), S_OK);
  EXPECT_TRUE(Draw());
  EXPECT_EQ(Calls("StretchDIBits").size(), before + 14);
  // A file that does not read draws nothing either.
  ASSERT_EQ(m_mgr.SetOptionWide("wmBitmap", u"C:\\wm\\missing.bmp"), S_OK);
  EXPECT_TRUE(Draw());
  EXPECT_EQ(Calls("StretchDIBits").size(), before + 14);
}

/// The block's header, colour table and rows.
struct Packed {
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> table, rows;
};
// Takes over the block and frees it, so the caller must not use the handle afterwards.
Packed Unpack(HGLOBAL block) {
  Packed p;
  // EXPECT and not ASSERT, because ASSERT needs a function that returns void. The empty result
  // then makes the caller's own checks fail.
  EXPECT_NE(block, nullptr);
  if (block == nullptr) return p;
  const auto* b = static_cast<const uint8_t*>(GlobalLock(block));
  std::memcpy(&p.header, b, 40);
  // The lengths come from the block's own header, so biClrUsed and biSizeImage must be filled in
  // by the reader even where the file leaves them at 0 or has no such field.
  const size_t table = size_t{p.header.biClrUsed} * 4;
  p.table.assign(b + 40, b + 40 + table);
  p.rows.assign(b + 40 + table, b + 40 + table + p.header.biSizeImage);
  GlobalUnlock(block);
  GlobalFree(block);
  return p;
}

TEST(WmBitmapReaderTest, CoreEightAndTwentyFourBitFiles) {
  // A core header: 3-byte entries spread to 4 bytes, the header widened to 40 bytes.
  BmpSpec core;
  core.core = true;
  core.bits = 8;
  core.colours = 256;
  // With grey off and a density of 100 the colours come through unchanged, so entry 1 can be
  // checked byte for byte.
  HGLOBAL b = Qvpf::ReadWatermarkBitmapBytes(MakeBmp(core), false, 100);
  ASSERT_NE(b, nullptr);
  Packed p = Unpack(b);
  EXPECT_EQ(p.header.biSize, 40u);
  EXPECT_EQ(p.header.biWidth, 4);
  EXPECT_EQ(p.header.biHeight, 2);
  EXPECT_EQ(p.header.biBitCount, 8);
  EXPECT_EQ(p.header.biClrUsed, 256u);
  EXPECT_EQ(p.header.biSizeImage, 8u) << "two rows of 4 bytes";
  ASSERT_EQ(p.table.size(), 1024u);
  EXPECT_EQ((std::vector<uint8_t>(p.table.begin() + 4, p.table.begin() + 8)),
            (std::vector<uint8_t>{1, 0, 254, 0}));

  // An 8-bit info header, greyed: (1, 0, 254) gives ((1 + 254) x 85 + 0 x 86) >> 8 = 84,
  // then lightened to half density: 84 + 171 x 50 / 100 = 169.
  BmpSpec eight;
  eight.bits = 8;
  eight.colours = 16;
  eight.clrUsed = 16;
  p = Unpack(Qvpf::ReadWatermarkBitmapBytes(MakeBmp(eight), true, 50));
  EXPECT_EQ(p.header.biClrUsed, 16u) << "the table's entries";
  EXPECT_EQ((std::vector<uint8_t>(p.table.begin() + 4, p.table.begin() + 8)),
            (std::vector<uint8_t>{169, 169, 169, 0}));

  // 24 bits, 3 pixels a row: 9 bytes and 3 of padding, which the lightening leaves alone.
  BmpSpec rgb;
  rgb.width = 3;
  // Black pixels make the lightening visible, and zero padding would turn into 127 if it were
  // treated as colour.
  rgb.fill = 0x00;
  p = Unpack(Qvpf::ReadWatermarkBitmapBytes(MakeBmp(rgb), false, 50));
  // Two rows of 12 bytes: 0 to 8 are colour, 9 to 11 padding, and 12 starts the second row.
  ASSERT_EQ(p.rows.size(), 24u);
  EXPECT_EQ(p.rows[0], 127) << "0 + 255 x 50 / 100";
  EXPECT_EQ(p.rows[8], 127);
  EXPECT_EQ(p.rows[9], 0) << "padding";
  EXPECT_EQ(p.rows[12], 127) << "second row";
}

TEST(WmBitmapReaderTest, RefusesFilesThatDoNotHoldTheirImage) {
  struct Case {
    const char* name;
    BmpSpec spec;
    size_t cut;  ///< bytes taken off the end
  };
  // Each spec differs from a readable file in one respect. For example, a declared image size of 4
  // cannot hold the 24 bytes of the two default rows, and 300 palette entries exceed the 256 that
  // 8 bits can address.
  std::vector<Case> cases = {
      {"pixels cut short", BmpSpec{}, 1},
      {"palette larger than 8 bits index", BmpSpec{.bits = 8, .colours = 0, .clrUsed = 300}, 0},
      {"size smaller than the rows", BmpSpec{.sizeImage = 4}, 0},
      {"no width", BmpSpec{.width = 0}, 0},
  };
  for (const Case& c : cases) {
    Bytes f = MakeBmp(c.spec);
    f.resize(f.size() - c.cut);
    EXPECT_EQ(Qvpf::ReadWatermarkBitmapBytes(f, false, 100), nullptr) << c.name;
  }
  Bytes f = MakeBmp(BmpSpec{});
  const uint32_t far = static_cast<uint32_t>(f.size());
  // Bytes 10 to 13 hold the offset of the pixels. Set to the file's size, it leaves no byte for
  // them.
  std::memcpy(&f[10], &far, 4);
  EXPECT_EQ(Qvpf::ReadWatermarkBitmapBytes(f, false, 100), nullptr) << "pixels at the file's end";
  f = MakeBmp(BmpSpec{});
  f[14] = 64;  // a header of 64 bytes
  EXPECT_EQ(Qvpf::ReadWatermarkBitmapBytes(f, false, 100), nullptr) << "header size";
  f = MakeBmp(BmpSpec{});
  f[0] = 'X';
  EXPECT_EQ(Qvpf::ReadWatermarkBitmapBytes(f, false, 100), nullptr) << "no BM";
  // 40 bytes cannot hold the 14-byte file header and a 40-byte info header.
  EXPECT_EQ(Qvpf::ReadWatermarkBitmapBytes(Bytes(40, 0), false, 100), nullptr) << "too short";
  // A header that claims a 4 GiB image in a small file.
  f = MakeBmp(BmpSpec{.width = 4, .height = 2});
  uint32_t huge = 0x7FFFFFFF;
  // Bytes 18 to 21 hold the width. Its row size does not fit 32 bits: 0x7FFFFFFF x 24 + 31 would
  // wrap to 7 and give a row of 0 bytes, which any file could hold. The reader must refuse it all
  // the same.
  std::memcpy(&f[18], &huge, 4);
  EXPECT_EQ(Qvpf::ReadWatermarkBitmapBytes(f, false, 100), nullptr) << "rows beyond the file";
}

TEST(WmPageInfoTest, ReadAsTheRendererWritesIt) {
  // Flags at 0, 4, 8; placement 12-27; tiling 28-43.
  Bytes b;
  // Eleven 32-bit values make the 44 bytes. The negative ones show that the tiling corner is read
  // as signed.
  for (int32_t v : {1, 0, 1, 10, 20, 4810, 6620, -5, -6, 5000, 7000})
    Put(b, static_cast<uint32_t>(v), 4);
  const Qvpf::PageInfo i = Qvpf::ReadPageInfo(b);
  EXPECT_EQ(i.stampSide, 1);
  EXPECT_EQ(i.headerFooter, 1);
  EXPECT_EQ(i.placement[0], 10);
  EXPECT_EQ(i.placement[3], 6620);
  EXPECT_EQ(i.tiling[0], -5);
  EXPECT_EQ(i.tiling[3], 7000);
  uint8_t out[Qvpf::kPageInfoBytes];
  Qvpf::WritePageInfo(i, out);
  // Writing back must give the same bytes, which also covers the fields without a check of their
  // own, such as the second flag.
  EXPECT_EQ(Bytes(out, out + 44), b);
}

}  // namespace
}  // namespace wmpagedraw_test
