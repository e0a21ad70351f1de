// tests/pf/render/xl/xl_brush_test.cpp - pens, brushes, patterns and raster operations
// A job on the sample printer whose PDEV answers the resolution and pattern items a test
// sets; colours go through the colour matching with everything off (colour mode, or the
// graphics neutral switch for grey), so they reach the stream unchanged. The engine's
// brushes, surfaces and colour translations come from the host's DDI arena.

#include "output/output_test_base.h"
#include "render_pdev_base.h"
#include "xl_test_base.h"

#include "qvrender/color_match.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_emit.h"

#include "host/printhost.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace xl_brush_test {

using xltest::Bytes;
using xltest::Lines;

// Drives brush selection, brush realisation, alpha setup and line attributes against an open job,
// and compares the stream bytes they add with decoded lines. Calls that take a surface reach the
// same PDEV as those that take it directly, through the links made in setup. Each read consumes
// the output so far, so a test that makes several calls checks them one at a time. Resolution and
// pattern items must be set before the call that depends on them. The table and rotation tests at
// the start and end need no job and stand outside the fixture.
class BrushTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    m_job.open(m_printer, &m_pdev);
    ASSERT_EQ(XlResetGraphicsState(&m_pdev), 0);
    for (auto [id, v] : {std::pair<uint16_t, int32_t>{20, 600},
                         {348, 300},
                         {386, 0},
                         {467, 0},
                         {270, 2},
                         {454, 0},
                         {455, 0}})
      Mgr().items[id] = v;
    // GPTR zeroes the block, so the colour matching starts with all its fields 0. The fixture owns
    // the block and frees it in TearDown.
    m_cm = static_cast<ColorMatch*>(GlobalAlloc(GPTR, sizeof(ColorMatch)));
    ASSERT_NE(m_cm, nullptr);
    m_pdev.colorMatch = m_cm;
    // These links lead from the surface's dhpdev to the device object, from there to the plug-in
    // object and on to m_pdev. Realisation and alpha setup are given only a surface and need the
    // whole chain.
    m_object->m_renderContext = &m_pdev;
    m_devobj.pdevOEM = m_object.get();
    m_surface.dhpdev = reinterpret_cast<DHPDEV>(&m_devobj);
  }
  // The job closes while the PDEV is still complete, and the pointer is cleared before its block
  // is freed. The null test covers a setup that stopped at an assertion before the allocation.
  void TearDown() override {
    m_job.close(m_printer);
    m_pdev.colorMatch = nullptr;
    if (m_cm != nullptr) GlobalFree(m_cm);
    RenderPDevTest::TearDown();
  }

  Qvpf::RenderPDev* pdev() { return &m_pdev; }
  Bytes take() { return xltest::takeBytes(m_job.stream, &m_taken); }
  Lines lines() { return xltest::decodeLines(take()); }
  // Looks for a whole line, exactly as decoded, at any position; tests that care about order
  // compare positions or the full list.
  static bool has(const Lines& l, const std::string& line) {
    return std::find(l.begin(), l.end(), line) != l.end();
  }

  /// A brush that the plug-in realises from \p pattern (null: hatch \p hatch) with the
  /// colour table \p table.
  BRUSHOBJ* realised(ULONG hatch, const host::ImageSpec* pattern, std::vector<ULONG> table) {
    XLATEOBJ* xlo = m_arena.xlate(table);
    // A hatch is chosen by its number, so without a pattern a blank 16 x 16 one-bit bitmap fills
    // the pattern argument.
    SURFOBJ* pat = m_arena.bitmap(pattern != nullptr ? *pattern : host::ImageSpec{16, 16, 1, {}});
    SURFOBJ* target = &m_surface;
    // The callback can run after this function has returned, when the realised brush is asked for.
    // It therefore captures by value: the locals would be gone, while the surface and arena
    // objects they point to live as long as the fixture.
    return m_arena.brush(kBrushNotSolid, [=](BRUSHOBJ* bo) {
      return RenderRealizeBrush(bo, target, pat, nullptr, xlo, hatch);
    });
  }

  ColorMatch* m_cm = nullptr;
  outputtest::JobStream m_job;
  size_t m_taken = 0;
  SURFOBJ m_surface{};
  host::DdiArena m_arena;
};

// --- Raster operations -----------------------------------------------------------------

TEST(BrushRopTable, Rop2ToRop3) {
  const std::pair<int, BYTE> cases[] = {
      {R2_BLACK, 0x00},   {R2_NOTMERGEPEN, 0x05}, {R2_XORPEN, 0x5A}, {R2_NOP, 0xAA},
      {R2_COPYPEN, 0xF0}, {R2_MERGEPEN, 0xFA},    {R2_WHITE, 0xFF}};
  // The mask folds R2_WHITE, which is 16, onto index 0, so entry 0 holds 0xFF and entries 1 to 15
  // follow the R2 numbers directly.
  for (auto [rop2, rop3] : cases) EXPECT_EQ(kRop2ToRop3[rop2 & 15], rop3) << rop2;
}

TEST_F(BrushTest, XorPenIsLimitedToCopyWhileTheBrushKeepsXor) {
  LINEATTRS la{};
  la.elWidth.l = 1;
  BRUSHOBJ* pen = m_arena.brush(0xFF0000);
  BRUSHOBJ* brush = m_arena.brush(0x00FF00);
  // Both mix bytes ask for XOR, 0x5A or 90 as a ROP3. The pen is written with 240 (0xF0, plain
  // copy) instead, and only the brush gets 90.
  ASSERT_EQ(PathSetPenBrush(pdev(), pen, &la, brush, nullptr, R2_XORPEN << 8 | R2_XORPEN,
                            FP_WINDINGMODE, 3, 0),
            1);
  const Lines l = lines();
  const auto pos = [&](const std::string& s) { return std::find(l.begin(), l.end(), s); };
  ASSERT_TRUE(has(l, "SetROP ROP3=ubyte(240)")) << ::testing::PrintToString(l);
  ASSERT_TRUE(has(l, "SetROP ROP3=ubyte(90)"));
  // An earlier position means written earlier: each ROP has to be in force before the source it
  // belongs to is set.
  EXPECT_LT(pos("SetROP ROP3=ubyte(240)"), pos("SetPenSource RGBColor=ubyte_array(255,0,0)"));
  EXPECT_LT(pos("SetROP ROP3=ubyte(90)"), pos("SetBrushSource RGBColor=ubyte_array(0,255,0)"));
  // The numbering differs between the two sides: FP_WINDINGMODE is 2 but is written as 0, and
  // alternate, 1, is written as 1.
  EXPECT_TRUE(has(l, "SetFillMode FillMode=ubyte(0)"));
}

TEST_F(BrushTest, FillOptionsOtherThanAlternateAndWindingFailThePathCall) {
  BRUSHOBJ* brush = m_arena.brush(0);
  // 0x0D0D is R2_COPYPEN in both mix bytes, so only the fill option, 0 and then 1, separates the
  // failing call from the good one.
  EXPECT_EQ(PathSetPenBrush(pdev(), nullptr, nullptr, brush, nullptr, 0x0D0D, 0, 2, 0), 0);
  EXPECT_EQ(PathSetPenBrush(pdev(), nullptr, nullptr, brush, nullptr, 0x0D0D, 1, 2, 0), 1);
  EXPECT_TRUE(has(lines(), "SetFillMode FillMode=ubyte(1)"));
}

TEST_F(BrushTest, NoBrushWritesTheRopAndOpaqueTransferModes) {
  const ROP4 rop4 = 0xAA5A;
  // The low byte 0x5A comes out as 240, the same limit to copy that a pen gets. The high byte 0xAA
  // makes a hatch transparent, but with no brush both transfer modes stay opaque (0).
  ASSERT_EQ(BrushSelect(pdev(), 1, nullptr, nullptr, &rop4), 1);
  EXPECT_EQ(lines(), (Lines{"SetROP ROP3=ubyte(240)", "SetPaintTxMode TxMode=ubyte(0)",
                            "SetSourceTxMode TxMode=ubyte(0)"}));
}

// --- Hatches and one-bit patterns -----------------------------------------------------------

struct HatchCase {
  const char* name;
  // The foreground mix is in the low byte and the background mix in the high byte.
  MIX mix;
  std::vector<ULONG> table;  // entry 0 background, entry 1 the hatch lines
  Lines expected;            // all of these, in this order, among the written lines
};

// Palette entry 0 is the line colour and entry 1 the background, the reverse of the table, because
// the hatch rows mark their lines with 0 bits. In transparent mode white pixels are not painted:
// the background therefore becomes 255,255,255, and white lines are shifted to 254,254,254 so that
// they still show.
const HatchCase kHatchCases[] = {
    {"BackgroundNopIsTransparent",
     R2_NOP << 8 | R2_COPYPEN,
     {0x00FF00, 0xFF0000},
     {"SetPaintTxMode TxMode=ubyte(1)", "SetSourceTxMode TxMode=ubyte(1)",
      "SetColorSpace ColorSpace=ubyte(2) PaletteDepth=ubyte(2) "
      "PaletteData=ubyte_array(255,0,0,255,255,255)",
      "BeginRastPattern ColorMapping=ubyte(1) ColorDepth=ubyte(0) SourceWidth=uint16(16) "
      "SourceHeight=uint16(16) DestinationSize=uint16_xy(16,16) PatternDefineID=sint16(0) "
      "PatternPersistence=ubyte(0)"}},
    {"OpaqueUsesBothColours",
     R2_COPYPEN << 8 | R2_COPYPEN,
     {0x00FF00, 0xFF0000},
     {"SetPaintTxMode TxMode=ubyte(0)", "SetSourceTxMode TxMode=ubyte(0)",
      "SetColorSpace ColorSpace=ubyte(2) PaletteDepth=ubyte(2) "
      "PaletteData=ubyte_array(255,0,0,0,255,0)"}},
    {"EqualColoursAreSolid",
     R2_COPYPEN << 8 | R2_COPYPEN,
     {0x123456, 0x123456},
     {"SetBrushSource RGBColor=ubyte_array(18,52,86)"}},
    {"WhiteLinesOnTransparentAreNearWhite",
     R2_NOP << 8 | R2_COPYPEN,
     {0x000000, 0xFFFFFF},
     {"SetColorSpace ColorSpace=ubyte(2) PaletteDepth=ubyte(2) "
      "PaletteData=ubyte_array(254,254,254,255,255,255)"}},
};

class HatchTest : public BrushTest, public ::testing::WithParamInterface<HatchCase> {};

TEST_P(HatchTest, Writes) {
  const HatchCase& c = GetParam();
  BRUSHOBJ* brush = realised(HS_CROSS, nullptr, c.table);
  // Each mix byte is translated by itself: R2_NOP over R2_COPYPEN gives 0xAA and 0xF0, so the ROP4
  // is 0xAAF0.
  const ROP4 rop4 = ROP4(kRop2ToRop3[(c.mix >> 8) & 15]) << 8 | kRop2ToRop3[c.mix & 15];
  ASSERT_EQ(BrushSelect(pdev(), 2, nullptr, brush, &rop4), 1);
  const Lines l = lines();
  auto at = l.begin();
  for (const std::string& want : c.expected) {
    // Each search starts at the previous match, so the expected lines must appear in order while
    // other lines may stand between them.
    at = std::find(at, l.end(), want);
    ASSERT_NE(at, l.end()) << want << "\n in " << ::testing::PrintToString(l);
  }
  if (c.expected.size() > 1) {
    // 16 rows of 4 bytes make the 64 data bytes: two bytes of pattern and two of padding a row.
    EXPECT_TRUE(has(l,
                    "ReadRastPattern StartLine=uint16(0) BlockHeight=uint16(16) "
                    "CompressMode=ubyte(0) data[64]"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HatchTest, ::testing::ValuesIn(kHatchCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BrushTest, HatchBitsFollowTheTable) {
  // A horizontal hatch: rows 7 and 8 are the line, two pattern bytes and 0xFF 0xFF a row.
  for (int r = 0; r < 16; ++r) {
    const BYTE v = r == 7 || r == 8 ? 0x00 : 0xFF;
    EXPECT_EQ(kHatchPatterns[0][r * 4], v);
    EXPECT_EQ(kHatchPatterns[0][r * 4 + 2], 0xFF);
  }
  // 0xFE 0x3F clears pixels 7, 8 and 9, where the two diagonals of the cross come together near
  // the middle of the tile.
  EXPECT_EQ(kHatchPatterns[5][7 * 4], 0xFE);
  EXPECT_EQ(kHatchPatterns[5][7 * 4 + 1], 0x3F);
  // 0x7F 0xFE clears the first and last pixel of the bottom row, so the diagonal runs on across
  // the tile edge when the pattern repeats.
  EXPECT_EQ(kHatchPatterns[2][15 * 4], 0x7F);
  EXPECT_EQ(kHatchPatterns[2][15 * 4 + 1], 0xFE);
}

TEST_F(BrushTest, AllOnesOneBitBrushOnTransparentIsANullSource) {
  const host::ImageSpec ones{8, 8, 1, std::vector<ULONG>(64, 1)};
  // HS_DDI_MAX lies past the hatch numbers, so the bitmap itself is used.
  BRUSHOBJ* brush = realised(HS_DDI_MAX, &ones, {0x000000, 0xFFFFFF});
  const ROP4 rop4 = 0xAAF0;
  ASSERT_EQ(BrushSelect(pdev(), 2, nullptr, brush, &rop4), 1);
  // Every pixel is 1, the background, and the background ROP 0xAA leaves the page as it is.
  // Nothing remains to paint, so a null brush replaces the pattern.
  EXPECT_EQ(lines(),
            (Lines{"SetROP ROP3=ubyte(240)", "SetPaintTxMode TxMode=ubyte(0)",
                   "SetSourceTxMode TxMode=ubyte(0)", "SetBrushSource NullBrush=ubyte(0)"}));
}

TEST_F(BrushTest, MonoPatternUniformTestIgnoresPaddingBits) {
  // 4 pixels a row, all 0; the padding bits are set.
  const BYTE bits[8] = {0x0F, 0xFF, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF, 0xFF};
  const BYTE c0[3] = {0, 0, 0xFF}, c1[3] = {0xFF, 0, 0};
  // At 4 pixels a row only the high half of 0x0F counts. A test on whole bytes would find mixed
  // bits and send a pattern where one colour is enough.
  BrushSetMonoPattern(pdev(), 2, 1, c0, c1, nullptr, 4, 2, bits, 0);
  EXPECT_TRUE(has(lines(), "SetBrushSource RGBColor=ubyte_array(255,0,0)"));
}

// --- Bitmap patterns ---------------------------------------------------------------------

TEST_F(BrushTest, OneColour24BitBrushIsSolid) {
  const host::ImageSpec one{8, 8, 24, std::vector<ULONG>(64, 0xFF0000)};
  BRUSHOBJ* brush = realised(HS_DDI_MAX, &one, {});
  // A null ROP4 writes no SetROP, so the expected lines begin with the transfer modes.
  ASSERT_EQ(BrushSelect(pdev(), 2, nullptr, brush, nullptr), 1);
  EXPECT_EQ(lines(), (Lines{"SetPaintTxMode TxMode=ubyte(0)", "SetSourceTxMode TxMode=ubyte(0)",
                            "SetColorSpace ColorSpace=ubyte(2)",
                            "SetBrushSource RGBColor=ubyte_array(255,0,0)"}));
}

struct DirectCase {
  const char* name;
  ULONG a, b;
  WORD neutral;  // item 455
  const char* space;
  // Rows are sent unpadded, so an 8 x 8 pattern takes 8 * 8 * 3 = 192 bytes in colour and 64 in
  // grey.
  const char* data;
};

const DirectCase kDirectCases[] = {
    {"Colour", 0x0000FF, 0x00FF00, 0, "SetColorSpace ColorSpace=ubyte(2)", "data[192]"},
    {"Grey", 0x404040, 0xC0C0C0, 2, "SetColorSpace ColorSpace=ubyte(1)", "data[64]"},
};

class DirectTest : public BrushTest, public ::testing::WithParamInterface<DirectCase> {};

TEST_P(DirectTest, TwoColoursGiveADirectEightBitPattern) {
  const DirectCase& c = GetParam();
  Mgr().items[455] = c.neutral;
  std::vector<ULONG> px(64, c.a);
  // Every third pixel takes the second colour, which keeps the brush from being reduced to a solid
  // one.
  for (size_t i = 0; i < px.size(); i += 3) px[i] = c.b;
  const host::ImageSpec two{8, 8, 24, px};
  BRUSHOBJ* brush = realised(HS_DDI_MAX, &two, {});
  // The origin is written as 16-bit values: 0x10003 loses its high word and arrives as 3.
  const POINTL origin{0x10003, 5};
  ASSERT_EQ(BrushSelect(pdev(), 2, &origin, brush, nullptr), 1);
  // Item 20 600, item 348 300: twice the pixel size.
  EXPECT_EQ(lines(),
            (Lines{"SetPaintTxMode TxMode=ubyte(0)", "SetSourceTxMode TxMode=ubyte(0)", c.space,
                   "BeginRastPattern ColorMapping=ubyte(0) ColorDepth=ubyte(2) "
                   "SourceWidth=uint16(8) SourceHeight=uint16(8) DestinationSize=uint16_xy(16,16) "
                   "PatternDefineID=sint16(0) PatternPersistence=ubyte(0)",
                   "ReadRastPattern StartLine=uint16(0) BlockHeight=uint16(8) "
                   "CompressMode=ubyte(0) PadBytesMultiple=ubyte(1) " +
                       std::string(c.data),
                   "EndRastPattern",
                   "SetBrushSource PatternSelectID=sint16(0) PatternOrigin=sint16_xy(3,5)"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectTest, ::testing::ValuesIn(kDirectCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BrushTest, RealisationKeepsIndexedRowsAndTranslatesDeepPixels) {
  const host::ImageSpec four{3, 2, 4, {1, 2, 3, 4, 5, 6}};
  BRUSHOBJ* b4 = realised(HS_DDI_MAX, &four, {0, 1, 2, 3, 4, 5, 6});
  const auto* r4 = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(b4));
  ASSERT_NE(r4, nullptr);
  EXPECT_EQ(r4->format, 2u);
  EXPECT_EQ(r4->cx, 3);
  EXPECT_EQ(r4->paletteCount, 7u);
  EXPECT_EQ(r4->paletteOffset, kRealizedBrushHeader + 8);  // two rows of one 32-bit word
  EXPECT_EQ(r4->flags & 1u, 1u);
  // Pixels 1, 2, 3 pack into 0x12 0x30 and the row is padded to 4 bytes, so the second row, 4, 5,
  // 6, starts at byte 4 with 0x45.
  EXPECT_EQ(BrushBits(r4)[0], 0x12);
  EXPECT_EQ(BrushBits(r4)[4], 0x45);
  // The palette follows the bits in the same block and is reached by a byte offset from the start
  // of the brush. Its seventh entry, 6, shows that the table was carried over to its end.
  EXPECT_EQ(
      reinterpret_cast<const DWORD*>(reinterpret_cast<const BYTE*>(r4) + r4->paletteOffset)[6], 6u);

  const host::ImageSpec deep{2, 1, 32, {0x00112233, 0x00445566}};
  BRUSHOBJ* b32 = realised(HS_DDI_MAX, &deep, {});
  const auto* r32 = static_cast<const RealizedBrush*>(BRUSHOBJ_pvGetRbrush(b32));
  ASSERT_NE(r32, nullptr);
  EXPECT_EQ(r32->format, kBrushFormatDirect);
  // Deep pixels are stored as three bytes, lowest first: 0x00112233 becomes 33 22 11, and the
  // unused top byte is dropped.
  EXPECT_EQ(Bytes(BrushBits(r32), BrushBits(r32) + 6), (Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
}

TEST_F(BrushTest, RealisationRefusesMissingObjects) {
  // The error code is cleared before each checked call so that an older one cannot satisfy the
  // comparison.
  SetLastError(0);
  BRUSHOBJ* bo = m_arena.brush(kBrushNotSolid);
  SURFOBJ* pat = m_arena.bitmap(host::ImageSpec{8, 8, 1, {}});
  EXPECT_FALSE(RenderRealizeBrush(bo, &m_surface, pat, nullptr, nullptr, HS_DDI_MAX));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // This surface has no dhpdev, so no PDEV can be reached from it.
  SURFOBJ stranger{};
  SetLastError(0);
  EXPECT_FALSE(RenderRealizeBrush(bo, &stranger, pat, nullptr, m_arena.xlate({}), HS_DDI_MAX));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  pat->iBitmapFormat = BMF_8RLE;
  EXPECT_FALSE(RenderRealizeBrush(bo, &m_surface, pat, nullptr, m_arena.xlate({}), HS_DDI_MAX));
}

TEST_F(BrushTest, APatternNeverGoesOutWithoutADestinationSize) {
  // A pattern resolution above the device's makes the hatch's scale 0 (1200 / 2400 / 2):
  // the hatch keeps its pixel size.
  Mgr().items[348] = 2400;
  BRUSHOBJ* brush = realised(HS_CROSS, nullptr, {0x00FF00, 0xFF0000});
  const ROP4 rop4 = 0xCCCC;
  ASSERT_EQ(BrushSelect(pdev(), 2, nullptr, brush, &rop4), 1);
  // A scale of 0 applied to the 16-pixel side would give an empty destination; 16 x 16 shows that
  // the source size was used instead.
  EXPECT_TRUE(
      has(lines(),
          "BeginRastPattern ColorMapping=ubyte(1) ColorDepth=ubyte(0) SourceWidth=uint16(16) "
          "SourceHeight=uint16(16) DestinationSize=uint16_xy(16,16) PatternDefineID=sint16(0) "
          "PatternPersistence=ubyte(0)"));
}

TEST_F(BrushTest, PatternScaleFollowsTheResolutionItems) {
  // 600 / 300 gives 2, and the argument 1 doubles it to 4.
  EXPECT_EQ(BrushPatternScale(pdev(), 1), 4);
  EXPECT_EQ(BrushPatternScale(pdev(), 0), 2);
  Mgr().items[386] = 1;
  EXPECT_EQ(BrushPatternScale(pdev(), 0), 2);
  Mgr().items[20] = 300;
  // With item 386 set, lowering item 20 to 300 does not change the result, where 300 / 300 doubled
  // would give 2.
  EXPECT_EQ(BrushPatternScale(pdev(), 1), 4);
}

// --- Constant alpha --------------------------------------------------------------------------

TEST_F(BrushTest, AlphaOpaqueAndClearAreSourceAndDestination) {
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, 0};
  ROP4 rop4 = 0xCACA;
  ASSERT_TRUE(RenderAlphaBlendSetup(&m_surface, &bf, &rop4));
  // The ROP4 is both input and output: alpha 255 turns it into plain source copy and alpha 0 into
  // plain destination, with no dither pattern written. It has to be set again before the second
  // call.
  EXPECT_EQ(rop4, 0xCCCCu);
  EXPECT_EQ(lines(), Lines{"SetROP ROP3=ubyte(204)"});
  bf.SourceConstantAlpha = 0;
  rop4 = 0xCACA;
  ASSERT_TRUE(RenderAlphaBlendSetup(&m_surface, &bf, &rop4));
  EXPECT_EQ(rop4, 0xAAAAu);
  EXPECT_EQ(lines(), Lines{"SetROP ROP3=ubyte(170)"});
  // Only AC_SRC_OVER, which is 0, is accepted as the blend operation.
  bf.BlendOp = 1;
  EXPECT_FALSE(RenderAlphaBlendSetup(&m_surface, &bf, &rop4));
}

TEST_F(BrushTest, AlphaHalfIsTheHalfPatternAtItsResolution) {
  // Item 348 starts at 600 so that the check at the end can tell a restored value from the 300
  // used for the dither pattern.
  Mgr().items[348] = 600;
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 128, 0};
  ROP4 rop4 = 0xCACA;
  ASSERT_TRUE(RenderAlphaBlendSetup(&m_surface, &bf, &rop4));
  // The bytes are taken once and then decoded, because a second read would find nothing left for
  // the raw search below.
  const Bytes b = take();
  const Lines l = xltest::decodeLines(b);
  // 8 x 8 at resolution 300 on 600 dpi: 16 x 16 device pixels.
  EXPECT_TRUE(has(l, "SetROP ROP3=ubyte(202)")) << ::testing::PrintToString(l);
  EXPECT_TRUE(has(l,
                  "BeginRastPattern ColorMapping=ubyte(1) ColorDepth=ubyte(0) "
                  "SourceWidth=uint16(8) SourceHeight=uint16(8) "
                  "DestinationSize=uint16_xy(16,16) PatternDefineID=sint16(0) "
                  "PatternPersistence=ubyte(0)"));
  EXPECT_TRUE(has(l, "SetROP ROP3=ubyte(160)"));
  // 0x55 sets four of eight pixels, the half that alpha 128 asks for, and three zero bytes pad the
  // row. The raw stream is searched because a decoded line shows only the data's length.
  const Bytes rows = {0x55, 0, 0, 0, 0x55, 0, 0, 0};
  EXPECT_NE(std::search(b.begin(), b.end(), rows.begin(), rows.end()), b.end());
  EXPECT_EQ(Mgr().items[348], 600);
}

TEST_F(BrushTest, AlphaTenIsTheEmptyPatternHeldAsBlack) {
  BLENDFUNCTION bf{AC_SRC_OVER, 0, 10, 0};
  ROP4 rop4 = 0xCACA;
  ASSERT_TRUE(RenderAlphaBlendSetup(&m_surface, &bf, &rop4));
  const Lines l = lines();
  // 10 >> 5 picks entry 0, whose rows are all 0. A uniform pattern is reduced to a solid colour,
  // here black.
  EXPECT_TRUE(has(l, "SetBrushSource RGBColor=ubyte_array(0,0,0)")) << ::testing::PrintToString(l);
  EXPECT_EQ(kAlphaDither[10 >> 5].row, 0x00);
  EXPECT_EQ(Mgr().items[348], 300);
}

// --- Line attributes ---------------------------------------------------------------------------

TEST_F(BrushTest, MiterLimitIntegerOrRealOnce) {
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.iJoin = JOIN_MITER;
  la.iEndCap = ENDCAP_SQUARE;
  la.elWidth.e = 3.7f;
  la.eMiterLimit = 0.5f;
  ASSERT_EQ(XlSetLineAttributes(pdev(), &la), 1);
  // A limit below 1 is raised to 1 in the caller's own structure, not just in the output. The
  // width 3.7 is cut to 3, not rounded.
  EXPECT_EQ(la.eMiterLimit, 1.0f);
  EXPECT_EQ(lines(),
            (Lines{"SetLineJoin LineJoinStyle=ubyte(0)", "SetLineCap LineCapStyle=ubyte(2)",
                   "SetMiterLimit MiterLength=uint16(1)", "SetPenWidth PenWidth=uint16(3)",
                   "SetLineDash SolidLine=ubyte(0)"}));
  la.eMiterLimit = 2.5f;
  ASSERT_EQ(XlSetLineAttributes(pdev(), &la), 1);
  // Only the changed attribute is written again, and as a real because 2.5 is not whole; the same
  // call repeated writes nothing.
  EXPECT_EQ(lines(), Lines{"SetMiterLimit MiterLength=real32(2.5)"});
  ASSERT_EQ(XlSetLineAttributes(pdev(), &la), 1);
  EXPECT_TRUE(take().empty());
}

TEST_F(BrushTest, FailedMiterWriteReachesTheCaller) {
  LINEATTRS la{};
  la.fl = LA_GEOMETRIC;
  la.eMiterLimit = 2.5f;
  // With no sink the write itself fails, and the result must be 0. The switch comes after setup,
  // which needs a working stream.
  m_job.stream->sinkMode = Qvpf::kOutSinkNone;
  EXPECT_EQ(XlSetLineAttributes(pdev(), &la), 0);
}

TEST_F(BrushTest, CosmeticStyleScalesByTheStyleUnit) {
  FLOAT_LONG style[2];
  style[0].l = 1;
  style[1].l = 2;
  LINEATTRS la{};
  la.fl = LA_STYLED;
  la.elWidth.l = 1;
  la.cstyle = 2;
  la.pstyle = style;
  ASSERT_EQ(XlSetLineAttributes(pdev(), &la), 1);
  const Lines l = lines();
  // The style lengths 1 and 2 are each multiplied by 24 at these settings. LA_ALTERNATE below
  // ignores the style array still attached and gives 1,1 unscaled.
  EXPECT_TRUE(has(l, "SetLineDash LineDashStyle=uint16_array(24,48)"))
      << ::testing::PrintToString(l);
  la.fl = LA_ALTERNATE;
  ASSERT_EQ(XlSetLineAttributes(pdev(), &la), 1);
  EXPECT_TRUE(has(lines(), "SetLineDash LineDashStyle=uint16_array(1,1)"));
}

TEST_F(BrushTest, StartGapMovesTheLastElementToTheFront) {
  FLOAT_LONG style[2];
  style[0].l = 3;
  style[1].l = 1;
  FLOAT_LONG state{};
  ASSERT_EQ(XlSetDashStyle(pdev(), 2, style, state, LA_STARTGAP, 1), 1);
  // A written dash array begins with a dash, so the gap of 3 cannot come first. The 1 moves to the
  // front and an offset of 1 skips it, which starts the line in the gap as asked.
  EXPECT_EQ(lines(), Lines{"SetLineDash LineDashStyle=uint16_array(1,3) DashOffset=uint16(1)"});
  ASSERT_EQ(XlSetDashStyle(pdev(), 0, nullptr, state, 0, 1), 1);
  EXPECT_EQ(lines(), Lines{"SetLineDash SolidLine=ubyte(0)"});
}

// --- Rotation ------------------------------------------------------------------------------

TEST(BrushRotate, QuarterTurnOfTwoByThree) {
  const BYTE src[3][4] = {{1, 2, 0, 0}, {3, 4, 0, 0}, {5, 6, 0, 0}};  // stride 4
  RotateCache cache{};
  BYTE* out = nullptr;
  ASSERT_EQ(ImgRotatePixels90(&cache, 2, 3, 4, 8, &src[0][0], &out), 0);
  // The turn is clockwise: the left column 1, 3, 5 read from the bottom becomes the first row, 5,
  // 3, 1. The result is packed without the source's row padding.
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{5, 3, 1, 6, 4, 2}));
  // 24 bits a pixel reuses the larger buffer only when it fits.
  const BYTE rgb[6] = {1, 2, 3, 4, 5, 6};
  ASSERT_EQ(ImgRotatePixels90(&cache, 2, 1, 6, 24, rgb, &out), 0);
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{1, 2, 3, 4, 5, 6}));
  // Here 0 means success and 1 failure, the opposite of the brush calls. Four bits a pixel and a
  // missing cache are both refused.
  EXPECT_EQ(ImgRotatePixels90(&cache, 2, 1, 6, 4, rgb, &out), 1);
  EXPECT_EQ(ImgRotatePixels90(nullptr, 2, 1, 6, 8, rgb, &out), 1);
  // The cache's buffer is left to the caller to free; the output pointer gets no free of its own.
  GlobalFree(cache.buffer);
}

}  // namespace xl_brush_test
