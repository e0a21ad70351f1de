// tests/pf/render/xl/xl_gstate_test.cpp - the graphics-state cache: each emitter's
// operator, its skip on the cached state, no caching after a failed write, the reset
// values and the cross-effects of colour-space changes

#include "xl_test_base.h"

#include <functional>

namespace xl_gstate_test {

using Qvpf::RenderPDev;
using xltest::Bytes;
using xltest::Lines;

// Checks that each emitter writes its operator when the cached state differs or is unknown and
// stays silent when it matches. The state lives in the device's xl member: a successful write
// fills it, XlResetGraphicsState marks it unknown, and colour-space or page transformation changes
// invalidate the parts that depend on them. Most tests therefore come in pairs of calls, with the
// stream emptied between them.
class XlStateTest : public xltest::XlTest {};

TEST_F(XlStateTest, BrushColourAndCursorGoldens) {
  // The exact bytes are compared here, whereas most tests go through the decoder. An error shared
  // by emitter and decoder would otherwise pass unseen.
  ASSERT_EQ(XlSetBrushRGB(pdev(), 255, 0, 0), 0);
  // ubyte_array of 3: FF 00 00, RGBColor, SetBrushSource.
  EXPECT_EQ(take(), (Bytes{0xC8, 0xC0, 0x03, 0xFF, 0x00, 0x00, 0xF8, 0x0B, 0x63}));
  ASSERT_EQ(XlSetCursor(pdev(), POINTL{100, 200}), 0);
  // ubyte_xy (100, 200), Point, SetCursor.
  const Bytes cursor = take();
  EXPECT_EQ(cursor, (Bytes{0xD0, 0x64, 0xC8, 0xF8, 0x4C, 0x6B}));
  // The bytes just confirmed are also fed to the decoder, which ties the text form used in the
  // other tests to the real encoding.
  EXPECT_EQ(pclxl::listing(pclxl::decodeOperators(cursor).stream),
            Lines{"SetCursor Point=ubyte_xy(100,200)"});
}

struct CachedCase {
  const char* name;
  // Takes plain emitters such as XlSetBrushNull as well as lambdas that fix the arguments, so one
  // test body serves them all.
  std::function<int(RenderPDev*)> emit;
  const char* line;
};

// Kept at namespace scope so that the lambdas below can use them without a capture.
const WORD kDash2[2] = {10, 5};
const BYTE kGrayPalette[2] = {0, 255};

// Each row must yield exactly one line when called in the unknown state. An emitter that writes a
// second operator first, as the patterns do with their colour space, does not fit this table and
// has a test of its own.
const CachedCase kCached[] = {
    {"ColorSpace", [](RenderPDev* p) { return XlSetColorSpace(p, kXlSpaceRgb); },
     "SetColorSpace ColorSpace=ubyte(2)"},
    {"ColorSpacePalette",
     [](RenderPDev* p) { return XlSetColorSpacePalette(p, kXlSpaceGray, 0, 2, kGrayPalette); },
     "SetColorSpace ColorSpace=ubyte(1) PaletteDepth=ubyte(0) PaletteData=ubyte_array(0,255)"},
    {"BrushNull", XlSetBrushNull, "SetBrushSource NullBrush=ubyte(0)"},
    {"PenNull", XlSetPenNull, "SetPenSource NullPen=ubyte(0)"},
    {"BrushGray", [](RenderPDev* p) { return XlSetBrushGray(p, 128); },
     "SetBrushSource GrayLevel=ubyte(128)"},
    {"PenGray", [](RenderPDev* p) { return XlSetPenGray(p, 7); },
     "SetPenSource GrayLevel=ubyte(7)"},
    {"BrushRGB", [](RenderPDev* p) { return XlSetBrushRGB(p, 255, 0, 0); },
     "SetBrushSource RGBColor=ubyte_array(255,0,0)"},
    {"PenRGB", [](RenderPDev* p) { return XlSetPenRGB(p, 1, 2, 3); },
     "SetPenSource RGBColor=ubyte_array(1,2,3)"},
    {"FillMode", [](RenderPDev* p) { return XlSetFillMode(p, 1); },
     "SetFillMode FillMode=ubyte(1)"},
    {"MiterLimit", [](RenderPDev* p) { return XlSetMiterLimit(p, 10); },
     "SetMiterLimit MiterLength=uint16(10)"},
    {"LineCap", [](RenderPDev* p) { return XlSetLineCap(p, 1); },
     "SetLineCap LineCapStyle=ubyte(1)"},
    {"LineJoin", [](RenderPDev* p) { return XlSetLineJoin(p, 2); },
     "SetLineJoin LineJoinStyle=ubyte(2)"},
    {"LineSolid", XlSetLineSolid, "SetLineDash SolidLine=ubyte(0)"},
    {"LineDash", [](RenderPDev* p) { return XlSetLineDash(p, 2, kDash2, 3); },
     "SetLineDash LineDashStyle=uint16_array(10,5) DashOffset=uint16(3)"},
    {"PenWidth", [](RenderPDev* p) { return XlSetPenWidth(p, 5); },
     "SetPenWidth PenWidth=uint16(5)"},
    {"PaintTxMode", [](RenderPDev* p) { return XlSetPaintTxMode(p, 1); },
     "SetPaintTxMode TxMode=ubyte(1)"},
    {"SourceTxMode", [](RenderPDev* p) { return XlSetSourceTxMode(p, 0); },
     "SetSourceTxMode TxMode=ubyte(0)"},
    // No byte equals the unknown value, 0xFF included.
    {"ROP", [](RenderPDev* p) { return XlSetROP(p, 0xFF); }, "SetROP ROP3=ubyte(255)"},
    {"ClipToPage", XlClipToPage, "SetClipToPage"},
    {"ClipModeEvenOdd", XlSetClipModeEvenOdd, "SetClipMode ClipMode=ubyte(1)"},
    {"ClipRectangle", [](RenderPDev* p) { return XlSetClipRectangle(p, 10, 20, 300, 400); },
     "SetClipRectangle ClipRegion=ubyte(0) BoundingBox=sint16_box(10,20,300,400)"},
};

class XlCachedEmitterTest : public xltest::XlTest,
                            public ::testing::WithParamInterface<CachedCase> {};

// The state may be stored only after the write has succeeded. If it were stored before, the call
// after a failure would be skipped, and the printer would go on with a setting it never received.
TEST_P(XlCachedEmitterTest, WritesOnceAfterAResetAndCachesOnlyWhatWasWritten) {
  const auto& c = GetParam();
  // A failed write leaves the state unknown ...
  closeSink(true);
  EXPECT_EQ(c.emit(pdev()), -1);
  closeSink(false);
  // ... so the next call writes it; the one after finds it cached.
  ASSERT_EQ(c.emit(pdev()), 0);
  EXPECT_EQ(lines(), Lines{c.line});
  ASSERT_EQ(c.emit(pdev()), 0);
  EXPECT_TRUE(take().empty());
  // A reset makes it unknown again.
  ASSERT_EQ(XlResetGraphicsState(pdev()), 0);
  // Without the reset this call would be skipped, as the one above shows.
  ASSERT_EQ(c.emit(pdev()), 0);
  EXPECT_EQ(lines(), Lines{c.line});
}

INSTANTIATE_TEST_SUITE_P(Emitters, XlCachedEmitterTest, ::testing::ValuesIn(kCached),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(XlStateTest, ResetGivesTheUnknownValuesAndKeepsMatrixAndGrey) {
  // The matrix cache lies outside the graphics state, so a reset must leave both its valid flag
  // and its values alone.
  pdev()->matrixCache = {1, {1, 2, 3, 4, 5, 6}};
  // Gives the brush and the text state real values first, so that the reset has something to
  // clear.
  ASSERT_EQ(XlSetBrushGray(pdev(), 9), 0);
  ASSERT_EQ(XlSetFont(pdev(), 3, "Abc", 10.0f, 2), 0);
  ASSERT_EQ(XlResetGraphicsState(pdev()), 0);
  const Qvpf::XlGraphicsState& g = pdev()->xl;
  EXPECT_EQ(g.colorSpace, 255);
  EXPECT_EQ(g.paletteLength, 0);
  // The source is marked unknown through its state field. That is why the grey value 9 may stay
  // behind: it counts only while the state says that a grey is set.
  EXPECT_EQ(g.brush.state, Qvpf::kXlSourceUnknown);
  EXPECT_EQ(g.pen.state, Qvpf::kXlSourceUnknown);
  EXPECT_EQ(g.brush.gray, 9);  // not touched
  EXPECT_EQ(g.brush.patternSpace, 255);
  EXPECT_EQ(g.fillMode, 255);
  // A wide field uses a value with all bits set, which is no setting in use; zero would not do for
  // fields where zero is a real setting.
  EXPECT_EQ(g.miterLimit, 0xFFFFFFFFu);
  EXPECT_EQ(g.miterLimitReal, -1.0f);
  EXPECT_EQ(g.lineCap, 255);
  EXPECT_EQ(g.lineJoin, 255);
  EXPECT_EQ(g.dashCount, 0xFFFFFFFFu);
  EXPECT_EQ(g.penWidth, 0xFFFFFFFFu);
  EXPECT_EQ(g.paintTxMode, 255);
  EXPECT_EQ(g.sourceTxMode, 255);
  // The field is wider than a byte, so 0xFFFF cannot equal any raster operation, not even 0xFF.
  EXPECT_EQ(g.rop, 0xFFFF);
  EXPECT_EQ(g.clipState, Qvpf::kXlClipUnknown);
  EXPECT_EQ(g.clipMode, 255);
  EXPECT_EQ(g.textStateUnknown, 1u);
  // Character scale and size go back to plain values instead of impossible ones; textStateUnknown
  // is what marks the text state as unknown.
  EXPECT_EQ(g.charScale[0], 1.0f);
  EXPECT_EQ(g.charScale[1], 1.0f);
  EXPECT_STREQ(g.fontName, "No Font");
  EXPECT_EQ(g.charSize, 0.0f);
  EXPECT_EQ(g.symbolSet, 0);
  EXPECT_EQ(pdev()->matrixCache.valid, 1u);
  EXPECT_EQ(pdev()->matrixCache.matrix.dy, 6.0f);
}

// A source colour is set under the colour space in force, so a new space makes the remembered
// brush and pen unreliable, even if the same colour is asked for again.
TEST_F(XlStateTest, AColourSpaceChangeMakesBothSourcesUnknown) {
  ASSERT_EQ(XlSetColorSpace(pdev(), kXlSpaceRgb), 0);
  ASSERT_EQ(XlSetBrushRGB(pdev(), 1, 2, 3), 0);
  ASSERT_EQ(XlSetPenRGB(pdev(), 4, 5, 6), 0);
  take();
  ASSERT_EQ(XlSetColorSpace(pdev(), kXlSpaceRgb), 0);  // the same space: nothing
  ASSERT_EQ(XlSetBrushRGB(pdev(), 1, 2, 3), 0);
  EXPECT_TRUE(take().empty());
  ASSERT_EQ(XlSetColorSpace(pdev(), kXlSpaceGray), 0);
  // The same colours as before, yet both must be written again because the space has changed in
  // between.
  ASSERT_EQ(XlSetBrushRGB(pdev(), 1, 2, 3), 0);
  ASSERT_EQ(XlSetPenRGB(pdev(), 4, 5, 6), 0);
  EXPECT_EQ(lines(), (Lines{"SetColorSpace ColorSpace=ubyte(1)",
                            "SetBrushSource RGBColor=ubyte_array(1,2,3)",
                            "SetPenSource RGBColor=ubyte_array(4,5,6)"}));
  // A palette on the same space still counts as a change of the space's setting.
  ASSERT_EQ(XlSetColorSpacePalette(pdev(), kXlSpaceGray, 0, 2, kGrayPalette), 0);
  // The space is still grey, but it now has a palette. The call without one is a different
  // setting, so both calls write.
  ASSERT_EQ(XlSetColorSpace(pdev(), kXlSpaceGray), 0);
  EXPECT_EQ(lines().size(), 2u);
}

struct PaletteCase {
  const char* name;
  BYTE space;
  WORD length;
  int result;
  size_t written;  // padded size; 0 when refused
};

// Palettes are filled up to 2, 16 or 256 entries, with three bytes per entry for RGB and one for
// grey. Three RGB entries are 9 bytes and grow to 16 * 3 = 48; 17 entries are 51 bytes and grow to
// 768. One byte beyond 256 entries is refused.
const PaletteCase kPalettes[] = {
    {"Rgb2Entries", kXlSpaceRgb, 6, 0, 6},
    {"Rgb3Entries", kXlSpaceRgb, 9, 0, 48},
    {"Rgb16Entries", kXlSpaceRgb, 48, 0, 48},
    {"Rgb17Entries", kXlSpaceRgb, 51, 0, 768},
    {"Rgb256Entries", kXlSpaceRgb, 768, 0, 768},
    {"RgbTooLong", kXlSpaceRgb, 769, -1, 0},
    {"Gray2", kXlSpaceGray, 2, 0, 2},
    {"Gray3", kXlSpaceGray, 3, 0, 16},
    {"Gray17", kXlSpaceGray, 17, 0, 256},
    {"GrayTooLong", kXlSpaceGray, 257, -1, 0},
};

class XlPaletteTest : public xltest::XlTest, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(XlPaletteTest, PadsToTheNextPaletteSizeWithZeros) {
  const auto& c = GetParam();
  const Bytes palette = outputtest::ramp(c.length, 1);
  ASSERT_EQ(XlSetColorSpacePalette(pdev(), c.space, 8, c.length, palette.data()), c.result);
  const Bytes b = take();
  // A refused palette must leave no trace: nothing in the stream, and the colour space still
  // unknown, so that a later valid call is not skipped.
  if (c.written == 0) {
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(pdev()->xl.colorSpace, 255);
    return;
  }
  const auto r = pclxl::decodeOperators(b);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.stream.elements.size(), 1u);
  const pclxl::Attribute* data = r.stream.elements[0].find(0x06);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->value.raw.size(), c.written);
  // The caller's bytes come first and unchanged, and the filling after them is zero.
  EXPECT_EQ(Bytes(data->value.raw.begin(), data->value.raw.begin() + c.length), palette);
  for (size_t i = c.length; i < c.written; ++i) EXPECT_EQ(data->value.raw[i], 0) << i;
  // The same palette again is cached; one byte changed is not.
  ASSERT_EQ(XlSetColorSpacePalette(pdev(), c.space, 8, c.length, palette.data()), 0);
  EXPECT_TRUE(take().empty());
  Bytes other = palette;
  // Changing the last byte shows that the comparison runs to the end of the palette.
  other.back() ^= 0x80;
  ASSERT_EQ(XlSetColorSpacePalette(pdev(), c.space, 8, c.length, other.data()), 0);
  EXPECT_FALSE(take().empty());
}

INSTANTIATE_TEST_SUITE_P(Sizes, XlPaletteTest, ::testing::ValuesIn(kPalettes),
                         [](const auto& i) { return std::string(i.param.name); });

// Treats each byte as one row of eight pixels, so the height equals the number of bytes. The
// pattern keeps a pointer into the vector, which must outlive it; a temporary vector would leave
// it dangling. Fields not set here, such as origin and padding, are zero.
XlPattern patternOf(const Bytes& data) {
  XlPattern p{};
  p.space = kXlSpaceGray;
  p.colorMapping = 0;
  p.colorDepth = 0;
  p.sourceWidth = 8;
  p.sourceHeight = WORD(data.size());
  p.destinationWidth = 8;
  p.destinationHeight = 8;
  p.dataLength = DWORD(data.size());
  p.data = data.data();
  return p;
}

TEST_F(XlStateTest, PatternIsDefinedSelectedAndCachedByItsBits) {
  const Bytes bits = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  XlPattern p = patternOf(bits);
  // The colour space is still unknown, so the pattern's own space is written first, then the
  // definition, and the selection last.
  ASSERT_EQ(XlSetBrushPattern(pdev(), p), 0);
  EXPECT_EQ(lines(),
            (Lines{"SetColorSpace ColorSpace=ubyte(1)",
                   "BeginRastPattern ColorMapping=ubyte(0) ColorDepth=ubyte(0) "
                   "SourceWidth=uint16(8) SourceHeight=uint16(8) DestinationSize=uint16_xy(8,8) "
                   "PatternDefineID=sint16(0) PatternPersistence=ubyte(0)",
                   "ReadRastPattern StartLine=uint16(0) BlockHeight=uint16(8) "
                   "CompressMode=ubyte(0) data[8]",
                   "EndRastPattern", "SetBrushSource PatternSelectID=sint16(0)"}));
  // Another origin or destination size: the same pattern, nothing written.
  p.originX = 3;
  // Origin and destination size are no part of the comparison for a pattern already selected; what
  // counts here are its bits.
  p.destinationWidth = 16;
  ASSERT_EQ(XlSetBrushPattern(pdev(), p), 0);
  EXPECT_TRUE(take().empty());
  // The pen has its own cache; a pad multiple other than 0 and 4 and an origin are written.
  p.padBytesMultiple = 2;
  p.originY = 4;
  // The brush already holds the same bits, but the pen has not been set yet, so the pattern is
  // defined again for it.
  ASSERT_EQ(XlSetPenPattern(pdev(), p), 0);
  const Lines pen = lines();
  // Begin, read, end and select; the colour space is not repeated.
  ASSERT_EQ(pen.size(), 4u);  // the space is known
  EXPECT_EQ(pen[1],
            "ReadRastPattern StartLine=uint16(0) BlockHeight=uint16(8) CompressMode=ubyte(0) "
            "PadBytesMultiple=ubyte(2) data[8]");
  // The origin appears because it is not (0,0); the brush selection above had none.
  EXPECT_EQ(pen[3], "SetPenSource PatternSelectID=sint16(0) PatternOrigin=sint16_xy(3,4)");
  p.padBytesMultiple = 4;
  Bytes changed = bits;
  // Only the last row differs, so the comparison must cover all the data.
  changed[7] = 0xFF;
  p.data = changed.data();
  ASSERT_EQ(XlSetPenPattern(pdev(), p), 0);
  EXPECT_EQ(lines()[1],
            "ReadRastPattern StartLine=uint16(0) BlockHeight=uint16(8) CompressMode=ubyte(0) "
            "data[8]");
}

TEST_F(XlStateTest, PatternsBeyondTheCacheAreWrittenEveryTime) {
  // The cache holds up to 192 bytes of pattern data. A pattern of 193 bytes cannot be compared
  // later and is written on each call, although the bits are the same.
  const Bytes big(193, 0x55), fits(192, 0x55);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(XlSetBrushPattern(pdev(), patternOf(big)), 0);
    EXPECT_EQ(lines().back(), "SetBrushSource PatternSelectID=sint16(0)") << i;
  }
  // The large pattern was not remembered, so this first call has to write; the second one finds it
  // cached.
  ASSERT_EQ(XlSetBrushPattern(pdev(), patternOf(fits)), 0);
  EXPECT_FALSE(take().empty());
  ASSERT_EQ(XlSetBrushPattern(pdev(), patternOf(fits)), 0);
  EXPECT_TRUE(take().empty());
}

TEST_F(XlStateTest, DashArraysBeyondTwentyEntriesAreWrittenEveryTime) {
  // The cache has room for 20 entries, so 21 equal ones are written both times and 20 just once.
  std::vector<WORD> dash(21, 3);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(XlSetLineDash(pdev(), 21, dash.data(), 0), 0);
    EXPECT_EQ(lines().size(), 1u) << i;
  }
  ASSERT_EQ(XlSetLineDash(pdev(), 20, dash.data(), 0), 0);
  const Lines l = lines();
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].find("DashOffset"), std::string::npos);  // offset 0 is left out
  ASSERT_EQ(XlSetLineDash(pdev(), 20, dash.data(), 0), 0);
  EXPECT_TRUE(take().empty());
  // The offset is compared as well: the same array with another offset is another line style.
  ASSERT_EQ(XlSetLineDash(pdev(), 20, dash.data(), 1), 0);  // another offset
  EXPECT_EQ(lines().size(), 1u);
  // A solid line replaces the dash and is cached in turn, so the two calls make one line.
  ASSERT_EQ(XlSetLineSolid(pdev()), 0);
  ASSERT_EQ(XlSetLineSolid(pdev()), 0);
  EXPECT_EQ(lines(), Lines{"SetLineDash SolidLine=ubyte(0)"});
}

TEST_F(XlStateTest, PageTransformationsMakeANonPageClipUnknown) {
  ASSERT_EQ(XlSetClipRectangle(pdev(), 0, 0, 100, 100), 0);
  ASSERT_EQ(XlSetClipRectangle(pdev(), 0, 0, 100, 100), 0);
  EXPECT_EQ(lines().size(), 1u);
  // A scale of 1 changes nothing on the page but still counts as a transformation, so the
  // rectangle is written again: two lines, the scale and the clip.
  ASSERT_EQ(XlSetPageScale(pdev(), 1.0f, 1.0f), 0);
  ASSERT_EQ(XlSetClipRectangle(pdev(), 0, 0, 100, 100), 0);
  EXPECT_EQ(lines().size(), 2u);
  // The page clip survives them.
  ASSERT_EQ(XlClipToPage(pdev()), 0);
  ASSERT_EQ(XlSetPageOrigin(pdev(), 1, 1), 0);
  ASSERT_EQ(XlSetPageRotation(pdev(), 90), 0);
  ASSERT_EQ(XlClipToPage(pdev()), 0);
  // The clip to the page, the origin and the rotation make three lines; the second clip call is
  // skipped.
  EXPECT_EQ(lines().size(), 3u);
  // A path clip is always written.
  ASSERT_EQ(XlSetClipReplace(pdev()), 0);
  // The call receives no path and so cannot tell whether the clip is the same as before; skipping
  // it could leave an old shape in force.
  ASSERT_EQ(XlSetClipReplace(pdev()), 0);
  EXPECT_EQ(lines(),
            (Lines{"SetClipReplace ClipRegion=ubyte(0)", "SetClipReplace ClipRegion=ubyte(0)"}));
  // The kind of clip is still recorded, so a later page or rectangle clip is not mistaken for the
  // current one.
  EXPECT_EQ(pdev()->xl.clipState, Qvpf::kXlClipPath);
}

TEST_F(XlStateTest, PaintPathClearsTheOtherSourceFirst) {
  // Mode 1 strokes, so the brush is set to null to keep the path from being filled as well.
  ASSERT_EQ(XlPaintPath(pdev(), 1), 0);
  EXPECT_EQ(lines(), (Lines{"SetBrushSource NullBrush=ubyte(0)", "PaintPath"}));
  // Mode 2 fills, so now the pen is set to null. The caller sets the source it wants to paint
  // with; this call just switches off the other one.
  ASSERT_EQ(XlPaintPath(pdev(), 2), 0);
  EXPECT_EQ(lines(), (Lines{"SetPenSource NullPen=ubyte(0)", "PaintPath"}));
  // Mode 3 strokes and fills, so neither source is touched and both are used as they stand.
  ASSERT_EQ(XlPaintPath(pdev(), 3), 0);
  EXPECT_EQ(lines(), Lines{"PaintPath"});
}

}  // namespace xl_gstate_test
