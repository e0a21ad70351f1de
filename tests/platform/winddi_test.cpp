// tests/platform/winddi_test.cpp - the engine services of the printer driver interface
// Each service is checked through its documented surface over engine objects made by
// host::DdiArena, case tables where one behaviour has several inputs.

#include "host/module.h"
#include "host/printhost.h"
#include "host/sample_device.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/resource.h"
#include "win/text.h"
#include "win/winddi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// gtest makes a new fixture object for each case, so every case has its own arena. The arena is
// constructed before SetUp runs, so resetAll must not undo anything the arena needs.
class WinDdiTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  host::DdiArena arena;
};

// --- glyph sets ---------------------------------------------------------------------

struct GlyphSetCase {
  const char* name;
  INT first;
  INT count;
  // False means that the call must return null and set ERROR_INVALID_PARAMETER.
  bool made;
};
// Codes must stay within 0 to 65535 and there must be at least one. Printable ends at 32 + 224 - 1
// = 255, while PastUnicode would need code 65536 for its second entry.
constexpr GlyphSetCase kGlyphSets[] = {
    {"Ansi256", 0, 256, true}, {"Printable", 32, 224, true}, {"One", 65, 1, true},
    {"NoCodes", 0, 0, false},  {"Negative", -1, 10, false},  {"PastUnicode", 65535, 2, false},
};

class GlyphSetTest : public WinDdiTest, public ::testing::WithParamInterface<GlyphSetCase> {};

TEST_P(GlyphSetTest, OneIdentityRunInOneGlobalBlock) {
  const auto& c = GetParam();
  FD_GLYPHSET* gs = EngComputeGlyphSet(0, c.first, c.count);
  if (!c.made) {
    EXPECT_EQ(gs, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    return;
  }
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(gs->cRuns, 1u);
  EXPECT_EQ(gs->cGlyphsSupported, static_cast<ULONG>(c.count));
  EXPECT_EQ(gs->awcrun[0].wcLow, c.first);
  EXPECT_EQ(gs->awcrun[0].cGlyphs, c.count);
  // The assertions stop the case on failure, because the loop below reads through this pointer.
  ASSERT_NE(gs->awcrun[0].phg, nullptr);
  for (INT i = 0; i < c.count; ++i)
    ASSERT_EQ(gs->awcrun[0].phg[i], static_cast<HGLYPH>(c.first + i));
  // The handles live inside the block that cjThis counts, so GlobalFree frees them all.
  auto* begin = reinterpret_cast<BYTE*>(gs);
  // This points one past the last handle, so it may equal the end of the block but not lie beyond
  // it.
  auto* last = reinterpret_cast<BYTE*>(gs->awcrun[0].phg + c.count);
  EXPECT_LE(last, begin + gs->cjThis);
  EXPECT_EQ(GlobalSize(gs), gs->cjThis);
  // GlobalFree returns null on success and the handle itself on failure.
  EXPECT_EQ(GlobalFree(gs), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Codes, GlyphSetTest, ::testing::ValuesIn(kGlyphSets),
                         [](const auto& i) { return std::string(i.param.name); });

// --- palettes and resources -------------------------------------------------------------

TEST_F(WinDdiTest, PalettesAreMadeAndDeletedOnce) {
  ULONG colours[2] = {0x000000, 0xFFFFFF};
  HPALETTE indexed = EngCreatePalette(PAL_INDEXED, 2, colours, 0, 0, 0);
  // A bit-field palette is described by its three masks, so it needs no colour table. The same
  // zero count is refused below for an indexed palette, which has nothing else to define it.
  HPALETTE fields = EngCreatePalette(PAL_BITFIELDS, 0, nullptr, 0xFF0000, 0xFF00, 0xFF);
  ASSERT_NE(indexed, nullptr);
  ASSERT_NE(fields, nullptr);
  EXPECT_NE(indexed, fields);
  EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_TRUE(EngDeletePalette(indexed));
  // The first delete ends the handle's life, so a second one has to report failure.
  EXPECT_FALSE(EngDeletePalette(indexed));
  EXPECT_TRUE(EngDeletePalette(fields));
}

TEST_F(WinDdiTest, FindResourceGivesTheBytesOfALoadedLibrary) {
  // The library loaded next is named by its path in the driver directory, so the sample device is
  // put in place first.
  host::installSampleDevice();
  HMODULE res = LoadLibraryExW(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\tq7140res.dll",
                               nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(res, nullptr) << host::moduleLoadError();
  ULONG size = 0;
  // Bitmap 31120: a BITMAPINFOHEADER (its own size, 40, first).
  auto* bytes = static_cast<const BYTE*>(EngFindResource(res, 31120, 2, &size));
  ASSERT_NE(bytes, nullptr);
  EXPECT_GT(size, 40u);
  // The header starts with its size as a little-endian 32-bit number, so the first byte alone is
  // 40.
  EXPECT_EQ(bytes[0], 40);
  // A value that no lookup would leave by chance shows that a failed search writes 0 to the size
  // as well as returning null.
  size = 99;
  EXPECT_EQ(EngFindResource(res, 31121, 2, &size), nullptr);
  EXPECT_EQ(size, 0u);
  FreeLibrary(res);
}

// --- erasing --------------------------------------------------------------------------

struct EraseCase {
  const char* name;
  ULONG bpp;
  ULONG colour;
};
constexpr EraseCase kErase[] = {
    {"OneBit", 1, 1},           {"FourBit", 4, 0xA},          {"EightBit", 8, 0x5C},
    {"SixteenBit", 16, 0x7C1F}, {"TwentyFour", 24, 0x123456}, {"ThirtyTwo", 32, 0xFFFFFFFF}};

// Reads one pixel straight from the bitmap's memory, so that the check doesn't depend on another
// engine call. Rows are lDelta bytes apart, which includes any padding. The caller must keep x and
// y inside the bitmap, as nothing is checked here.
ULONG readPixel(const SURFOBJ* so, LONG x, LONG y, ULONG bpp) {
  const BYTE* row = static_cast<const BYTE*>(so->pvScan0) + y * so->lDelta;
  // The leftmost pixel is the highest bit: x = 9 is in byte 1, shifted down by 7 - 1 = 6.
  if (bpp == 1) return (row[x / 8] >> (7 - x % 8)) & 1;
  // Two pixels share a byte, with the even one in the high half: x = 3 is the low half of byte 1.
  if (bpp == 4) return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0xF;
  ULONG v = 0;
  // Whole-byte formats store the lowest byte first, so 0x123456 at 24 bits lies in memory as 56 34
  // 12.
  for (ULONG i = 0; i < bpp / 8; ++i)
    v |= static_cast<ULONG>(row[x * static_cast<LONG>(bpp / 8) + i]) << (8 * i);
  return v;
}

class EraseSurfaceTest : public WinDdiTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseSurfaceTest, FillsTheRectangleClippedToTheBitmap) {
  const auto& c = GetParam();
  // The bitmap is 10 pixels wide and 4 high, so x = 9 is its last column and y = 3 its last row.
  // The checks for untouched pixels expect it to start out as zeros.
  SURFOBJ* so = arena.bitmap({10, 4, c.bpp, {}});
  ASSERT_NE(so, nullptr);
  RECTL r{3, 1, 40, 3};  // right edge beyond the bitmap
  ASSERT_TRUE(EngEraseSurface(so, &r, c.colour));
  // Shifting a 32-bit one by 32 is undefined in C++, so that depth gets its mask as a constant. At
  // 4 bits the formula gives 16 - 1 = 0xF.
  ULONG mask = c.bpp == 32 ? 0xFFFFFFFFu : (1u << c.bpp) - 1;
  EXPECT_EQ(readPixel(so, 3, 1, c.bpp), c.colour & mask);
  // The last column and the last row that must be filled: the right edge is cut from 40 to 10, and
  // the bottom edge 3 leaves row 2 inside.
  EXPECT_EQ(readPixel(so, 9, 2, c.bpp), c.colour & mask);
  EXPECT_EQ(readPixel(so, 2, 1, c.bpp), 0u);  // left of the rectangle
  EXPECT_EQ(readPixel(so, 3, 0, c.bpp), 0u);  // above it
  EXPECT_EQ(readPixel(so, 3, 3, c.bpp), 0u);  // its bottom is exclusive
}
INSTANTIATE_TEST_SUITE_P(Formats, EraseSurfaceTest, ::testing::ValuesIn(kErase),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(WinDdiTest, EraseOfTheDeviceSurfaceIsRecorded) {
  // A device surface here has no bits behind it, since all other fields are zero. The erase can
  // therefore only be recorded, not carried out in memory.
  SURFOBJ device{};
  device.iType = STYPE_DEVICE;
  RECTL r{0, 0, 10, 10};
  EXPECT_TRUE(EngEraseSurface(&device, &r, 0xFFFFFFFF));
  EXPECT_EQ(host::printCallNames(host::CallSide::Engine),
            std::vector<std::string>{"EngEraseSurface"});
  EXPECT_FALSE(EngEraseSurface(nullptr, &r, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// --- recorded engine drawing ----------------------------------------------------------

struct RecordedCase {
  // The name does double duty: it is the key under which the answer is scripted and the text
  // expected in the call record, so it must match the engine function exactly.
  const char* name;
  std::function<BOOL()> call;
};

// The arguments are mostly null because these services only record the call and give an answer.
// The list is built at run time since std::function can't be held in a constexpr table.
std::vector<RecordedCase> recordedCases() {
  return {
      {"EngBitBlt",
       [] {
         return EngBitBlt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, 0xCCCC);
       }},
      {"EngStretchBltROP",
       [] {
         return EngStretchBltROP(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, 0, nullptr, 0);
       }},
      {"EngPlgBlt",
       [] {
         return EngPlgBlt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, 0);
       }},
      {"EngLineTo", [] { return EngLineTo(nullptr, nullptr, nullptr, 0, 0, 1, 1, nullptr, 0); }},
      {"EngGradientFill",
       [] {
         return EngGradientFill(nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr,
                                0);
       }},
      {"EngTransparentBlt",
       [] {
         return EngTransparentBlt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
       }},
      {"EngAlphaBlend",
       [] { return EngAlphaBlend(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }},
  };
}

TEST_F(WinDdiTest, EngineDrawingIsRecordedWithTheScriptedAnswer) {
  for (const auto& c : recordedCases()) {
    SCOPED_TRACE(c.name);
    // Clearing the record in each round makes the count of two below belong to this function
    // alone.
    host::clearPrintCalls();
    EXPECT_TRUE(c.call());
    host::setEngineAnswer(c.name, false);
    EXPECT_FALSE(c.call());
    auto calls = host::printCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, c.name);
    // Each record keeps the answer given at that moment, so scripting FALSE later doesn't change
    // the entry of the first call.
    EXPECT_EQ(calls[0].answer, TRUE);
    EXPECT_EQ(calls[1].answer, FALSE);
    EXPECT_EQ(calls[1].side, host::CallSide::Engine);
  }
  host::resetAll();
  // Entry 0 is EngBitBlt, which the loop left answering FALSE, so TRUE here can only come from the
  // reset.
  EXPECT_TRUE(recordedCases()[0].call());  // answers go back to TRUE
}

// --- text conversion and rectangles ------------------------------------------------------

TEST_F(WinDdiTest, UnicodeToMultiByteCutsToTheBuffer) {
  WCHAR text[] = u"Ab\u00e9";
  char out[8] = {};
  ULONG n = 0;
  // The input length is in bytes, not characters: 3 * 2 = 6, which leaves out the terminator. The
  // output is therefore not terminated by the call, and the text is compared by length.
  EngUnicodeToMultiByteN(out, sizeof out, &n, text, 3 * sizeof(WCHAR));
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::string(out, 3), "Ab\xE9");  // code page 1252
  // The buffer is zeroed again so that the third byte shows whether the next call writes past its
  // limit of 2. The count reported is what was written, not the 3 bytes the full text needs.
  std::memset(out, 0, sizeof out);
  EngUnicodeToMultiByteN(out, 2, &n, text, 3 * sizeof(WCHAR));
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(out[2], 0);
  EngUnicodeToMultiByteN(out, sizeof out, &n, text, 0);
  EXPECT_EQ(n, 0u);
}

struct IntersectCase {
  const char* name;
  RECT a, b, result;
  BOOL meets;
};
// Right and bottom edges are exclusive, so rectangles that only share the edge x = 10 have no
// common part. Without a common part the result is all zeros.
constexpr IntersectCase kIntersect[] = {
    {"Overlap", {0, 0, 10, 10}, {5, 5, 20, 20}, {5, 5, 10, 10}, TRUE},
    {"Inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, TRUE},
    {"TouchingEdges", {0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE},
    {"Apart", {0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, FALSE},
};
class IntersectRectTest : public WinDdiTest, public ::testing::WithParamInterface<IntersectCase> {};
TEST_P(IntersectRectTest, GivesTheCommonPart) {
  const auto& c = GetParam();
  // Starting from -1 shows that the result is written even when the rectangles don't meet.
  RECT r{-1, -1, -1, -1};
  EXPECT_EQ(IntersectRect(&r, &c.a, &c.b), c.meets);
  EXPECT_EQ(r.left, c.result.left);
  EXPECT_EQ(r.top, c.result.top);
  EXPECT_EQ(r.right, c.result.right);
  EXPECT_EQ(r.bottom, c.result.bottom);
}
INSTANTIATE_TEST_SUITE_P(Rects, IntersectRectTest, ::testing::ValuesIn(kIntersect),
                         [](const auto& i) { return std::string(i.param.name); });

// --- transforms and colour translation ----------------------------------------------------

struct XformCase {
  const char* name;
  XFORML m;
  ULONG complexity;
  POINTL in;
  POINTL ltol;   // XF_LTOL
  // Fixed-point results carry 4 fraction bits, so a whole pixel counts 16: 3 becomes 48.
  POINTL ltofx;  // XF_LTOFX, 28.4
};
// Rounding comes last in both modes. In Scale, 4096 * 0.05 = 204.8 gives 205 as an integer, but
// 204.8 * 16 = 3276.8 gives 3277, not 205 * 16 = 3280. In Rotation, x is 3 * 0 + 4 * -1 = -4 and y
// is 3 * 1 + 4 * 0 = 3.
constexpr XformCase kXforms[] = {
    {"Identity", {1, 0, 0, 1, 0, 0}, GX_IDENTITY, {3, 4}, {3, 4}, {48, 64}},
    {"Offset", {1, 0, 0, 1, 10, -5}, GX_OFFSET, {3, 4}, {13, -1}, {208, -16}},
    {"Scale", {0.05f, 0, 0, 0.05f, 0, 0}, GX_SCALE, {4096, 0}, {205, 0}, {3277, 0}},
    {"Rotation", {0, 1, -1, 0, 0, 0}, GX_GENERAL, {3, 4}, {-4, 3}, {-64, 48}},
};
class XformTest : public WinDdiTest, public ::testing::WithParamInterface<XformCase> {};
TEST_P(XformTest, ComplexityAndBothApplyModes) {
  const auto& c = GetParam();
  XFORMOBJ* xo = arena.xform(c.m);
  XFORML got{};
  EXPECT_EQ(XFORMOBJ_iGetXform(xo, &got), c.complexity);
  EXPECT_EQ(got.eDx, c.m.eDx);
  POINTL in = c.in, out{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, XF_LTOL, 1, &in, &out));
  EXPECT_EQ(out.x, c.ltol.x);
  EXPECT_EQ(out.y, c.ltol.y);
  POINTFIX fx{};
  ASSERT_TRUE(XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &in, &fx));
  EXPECT_EQ(fx.x, c.ltofx.x);
  EXPECT_EQ(fx.y, c.ltofx.y);
  // The inverse mode is refused even for the identity matrix, so callers can't use it to map
  // device points back.
  EXPECT_FALSE(XFORMOBJ_bApplyXform(xo, XF_INV_LTOL, 1, &in, &out));
}
INSTANTIATE_TEST_SUITE_P(Matrices, XformTest, ::testing::ValuesIn(kXforms),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(WinDdiTest, NullTransformIsAnError) {
  EXPECT_EQ(XFORMOBJ_iGetXform(nullptr, nullptr), DDI_ERROR);
}

TEST_F(WinDdiTest, XlateByTableTrivialAndPastTheEnd) {
  XLATEOBJ* table = arena.xlate({0x000000, 0x808080, 0xFFFFFF});
  XLATEOBJ* trivial = arena.xlate({});
  EXPECT_EQ(XLATEOBJ_iXlate(table, 1), 0x808080u);
  EXPECT_EQ(XLATEOBJ_iXlate(table, 2), 0xFFFFFFu);
  // Index 3 is one past the three entries and gives 0 rather than the index itself.
  EXPECT_EQ(XLATEOBJ_iXlate(table, 3), 0u);
  // An empty table makes a trivial translation, which hands each colour back unchanged; a null
  // object, checked next, behaves the same way.
  EXPECT_EQ(XLATEOBJ_iXlate(trivial, 0x123456), 0x123456u);
  EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 7), 7u);
}

TEST_F(WinDdiTest, XlateByFunctionAndItsCallCount) {
  // Swaps the first and third colour bytes and drops the top one: 0x123456 becomes 0x563412, and
  // 0xFF000000 becomes 0.
  XLATEOBJ* swap = arena.xlateByFunction(
      [](ULONG v) { return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF); });
  XLATEOBJ* table = arena.xlate({0x000000, 0xFFFFFF});
  // No flag is set, so a driver can neither skip the translation nor read a table, and has to call
  // XLATEOBJ_iXlate for each colour.
  EXPECT_EQ(swap->flXlate, 0u);
  EXPECT_EQ(swap->iSrcType, PAL_BGR);
  EXPECT_EQ(XLATEOBJ_iXlate(swap, 0x123456), 0x563412u);
  EXPECT_EQ(XLATEOBJ_iXlate(swap, 0xFF000000), 0u);
  EXPECT_EQ(XLATEOBJ_iXlate(table, 1), 0xFFFFFFu);
  // Calls are counted per object: two went to swap and one to table. Asking about a null object
  // gives 0.
  EXPECT_EQ(arena.xlateCalls(swap), 2u);
  EXPECT_EQ(arena.xlateCalls(table), 1u);
  EXPECT_EQ(arena.xlateCalls(nullptr), 0u);
  // Neither trivial nor by table, and no function: the colour stays itself.
  XLATEOBJ* none = arena.xlateByFunction({});
  EXPECT_EQ(XLATEOBJ_iXlate(none, 0xABCDEF), 0xABCDEFu);
}

// --- paths and clips -------------------------------------------------------------------

std::vector<PATHDATA> enumerate(PATHOBJ* ppo, std::vector<BOOL>* answers = nullptr) {
  std::vector<PATHDATA> pieces;
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    PATHDATA pd{};
    more = PATHOBJ_bEnum(ppo, &pd);
    if (answers != nullptr) answers->push_back(more);
    // The piece is stored before the answer is tested, because FALSE arrives together with the
    // last piece. A loop that tested first would lose it.
    pieces.push_back(pd);
  } while (more);
  return pieces;
}

TEST_F(WinDdiTest, PathEnumerationEndsWithTheLastPieceFilled) {
  // In each figure the points are followed by two flags, for a curve and for a closed outline. The
  // first is a closed triangle, the second an open curve of one start and three control points.
  PATHOBJ* ppo = arena.path({{{{0, 0}, {10, 0}, {10, 10}}, false, true},
                             {{{20, 20}, {30, 20}, {30, 30}, {20, 30}}, true, false}});
  std::vector<BOOL> answers;
  auto pieces = enumerate(ppo, &answers);
  ASSERT_EQ(pieces.size(), 3u);  // the polygon; the curve's start; its three control points
  EXPECT_EQ(answers, (std::vector<BOOL>{TRUE, TRUE, FALSE}));
  // A straight figure fits in one piece, so it carries the begin and end flags together. The curve
  // needs two pieces, and its flags are split between them.
  EXPECT_EQ(pieces[0].flags, PD_BEGINSUBPATH | PD_RESETSTYLE | PD_ENDSUBPATH | PD_CLOSEFIGURE);
  ASSERT_EQ(pieces[0].count, 3u);
  EXPECT_EQ(pieces[0].pptfx[2].x, 160);  // 10 pixels in 28.4
  EXPECT_EQ(pieces[1].flags, PD_BEGINSUBPATH | PD_RESETSTYLE);
  EXPECT_EQ(pieces[1].count, 1u);
  EXPECT_EQ(pieces[2].flags, PD_BEZIERS | PD_ENDSUBPATH);
  ASSERT_EQ(pieces[2].count, 3u);  // the last piece is filled although bEnum says FALSE
  EXPECT_EQ(pieces[2].pptfx[2].y, 480);
  EXPECT_EQ(ppo->fl & PO_BEZIERS, PO_BEZIERS);
  EXPECT_EQ(ppo->cCurves, 2u + 1u + 1u);  // two lines and the closing one, one curve
  // A second enumeration starts again from the first piece.
  EXPECT_EQ(enumerate(ppo).size(), 3u);
  RECTFX b{};
  PATHOBJ_vGetBounds(ppo, &b);
  EXPECT_EQ(b.xLeft, 0);
  // Both bounds come from the curve, whose points reach 30 pixels in each direction, while the
  // triangle ends at 10.
  EXPECT_EQ(b.yBottom, 30 * 16);
  EXPECT_EQ(b.xRight, 30 * 16);
}

TEST_F(WinDdiTest, EmptyPathEnumeratesOneEmptyPiece) {
  PATHOBJ* ppo = arena.path({});
  auto pieces = enumerate(ppo);
  // Even an empty path takes one step to report its end, so a reader must check the count before
  // using the points.
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].count, 0u);
}

TEST_F(WinDdiTest, ClipPathHasOneClosedRectanglePerClipRectangle) {
  // The list holds the clip rectangles and the last argument their bounds. Two rectangles can't be
  // described by the bounds alone, hence the complex kind.
  CLIPOBJ* pco = arena.clip({{0, 0, 10, 20}, {30, 30, 40, 40}}, {0, 0, 40, 40});
  EXPECT_EQ(pco->iDComplexity, DC_COMPLEX);
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
  ASSERT_NE(ppo, nullptr);
  auto pieces = enumerate(ppo);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1].flags & PD_CLOSEFIGURE, PD_CLOSEFIGURE);
  ASSERT_EQ(pieces[0].count, 4u);
  // Point 2 is the corner opposite the first one, here (10, 20) in pixels, or (160, 320) in fixed
  // point.
  EXPECT_EQ(pieces[0].pptfx[2].x, 10 * 16);
  EXPECT_EQ(pieces[0].pptfx[2].y, 20 * 16);
  // A path taken from a clip belongs to the caller, who must delete it, unlike the paths made by
  // the arena, which the cases never delete. The pieces aren't read after this.
  EngDeletePath(ppo);
  // A trivial clip gives its bounds.
  PATHOBJ* whole = CLIPOBJ_ppoGetPath(arena.clip({}, {0, 0, 100, 50}));
  auto all = enumerate(whole);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].pptfx[2].y, 50 * 16);
  EngDeletePath(whole);
}

// --- brushes -----------------------------------------------------------------------------

TEST_F(WinDdiTest, BrushIsRealisedOnceOnFirstNeed) {
  int realisations = 0;
  // The callback stands for the driver's realisation. It runs inside BRUSHOBJ_pvGetRbrush, stores
  // its data in memory asked for through BRUSHOBJ_pvAllocRbrush and reports success, so what it
  // captures must still be alive at that time.
  BRUSHOBJ* pbo = arena.brush(kBrushNotSolid, [&](BRUSHOBJ* b) {
    ++realisations;
    auto* p = static_cast<DWORD*>(BRUSHOBJ_pvAllocRbrush(b, 8));
    p[0] = 0xB0B0;
    return TRUE;
  });
  EXPECT_EQ(realisations, 0);
  auto* rb = static_cast<DWORD*>(BRUSHOBJ_pvGetRbrush(pbo));
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb[0], 0xB0B0u);
  // The second request returns the same memory without running the callback, which is why the
  // count stays at 1.
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(pbo), rb);
  EXPECT_EQ(realisations, 1);
  // A solid brush needs none; a failed realisation gives null and is not tried again.
  EXPECT_EQ(
      BRUSHOBJ_pvGetRbrush(arena.brush(0xFF0000, [&](BRUSHOBJ*) { return ++realisations, TRUE; })),
      nullptr);
  BRUSHOBJ* failing = arena.brush(kBrushNotSolid, [&](BRUSHOBJ* b) {
    ++realisations;
    // Memory is allocated before the failure, so the null result has to come from the callback's
    // FALSE and not from a missing allocation.
    BRUSHOBJ_pvAllocRbrush(b, 4);
    return FALSE;
  });
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(failing), nullptr);
  EXPECT_EQ(BRUSHOBJ_pvGetRbrush(failing), nullptr);
  // The first brush and the failing one add one each, and the solid brush adds none. A retry after
  // the failure would make it 3.
  EXPECT_EQ(realisations, 2);
}

// --- strings and fonts --------------------------------------------------------------------

TEST_F(WinDdiTest, StringEnumeratesAllPositionsInBatches) {
  std::vector<GLYPHPOS> positions;
  // Glyphs run from 32 and stand 10 apart, so the last one, i = 18, is glyph 50 at x = 180, as
  // checked at the end.
  for (ULONG i = 0; i < 19; ++i)
    positions.push_back({i + 32, nullptr, {static_cast<LONG>(i * 10), 5}});
  STROBJ* s = arena.string(u"nineteen characters", positions);
  STROBJ_vEnumStart(s);
  std::vector<GLYPHPOS> seen;
  BOOL more;
  int batches = 0;
  do {
    ULONG n = 0;
    GLYPHPOS* gp = nullptr;
    more = STROBJ_bEnum(s, &n, &gp);
    // The batch is copied before the answer is tested, since the final batch comes with FALSE.
    // Requiring more than one batch proves that a single call isn't enough for 19 glyphs.
    seen.insert(seen.end(), gp, gp + n);
    ++batches;
  } while (more);
  ASSERT_EQ(seen.size(), positions.size());
  EXPECT_GT(batches, 1);
  EXPECT_EQ(seen.back().hg, 50u);
  EXPECT_EQ(seen.back().ptl.x, 180);
}

TEST_F(WinDdiTest, DeviceFontGlyphsComeFromTheDriver) {
  // The font hands back this very address, so the metrics must live as long as the font is in use.
  IFIMETRICS ifi{};
  ifi.fwdUnitsPerEm = 1000;
  HGLYPH asked = 0;
  FONTOBJ* fo =
      arena.deviceFont(2, &ifi, {0.05f, 0, 0, 0.05f, 0, 0},
                       [&](FONTOBJ*, ULONG mode, HGLYPH hg, GLYPHDATA* gd, PVOID, ULONG) -> LONG {
                         // A request for glyph bits reaches the driver callback as the mode that
                         // asks for metrics and bitmap together.
                         EXPECT_EQ(mode, QFD_GLYPHANDBITMAP);
                         asked = hg;
                         gd->fxD = 480;
                         return 0;
                       });
  EXPECT_EQ(FONTOBJ_pifi(fo), &ifi);
  // Starts at 1 to show that a device font, which has no file, sets the size to 0 besides
  // returning null.
  ULONG size = 1;
  EXPECT_EQ(FONTOBJ_pvTrueTypeFontFile(fo, &size), nullptr);
  EXPECT_EQ(size, 0u);
  HGLYPH hg = 65;
  GLYPHDATA* gd = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  EXPECT_EQ(asked, 65u);
  EXPECT_EQ(gd->fxD, 480);
  XFORML m{};
  EXPECT_EQ(XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(fo), &m), GX_SCALE);
}

TEST_F(WinDdiTest, TrueTypeFontIsARealFile) {
  auto families = host::systemFontFamilies();
  // The case depends on fonts installed on the machine, so it is skipped rather than failed where
  // there are none.
  if (families.empty()) GTEST_SKIP() << "no DejaVu fonts";
  FONTOBJ* fo = arena.trueTypeFont(families[0], 40);
  ASSERT_NE(fo, nullptr);
  ULONG size = 0;
  auto* file = static_cast<const BYTE*>(FONTOBJ_pvTrueTypeFontFile(fo, &size));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(size, std::filesystem::file_size(families[0].file));
  // Font files store numbers with the highest byte first, so the version begins with 00 01 on any
  // machine.
  EXPECT_EQ(file[0], 0x00);  // sfnt version 0x00010000
  EXPECT_EQ(file[1], 0x01);
  IFIMETRICS* ifi = FONTOBJ_pifi(fo);
  ASSERT_NE(ifi, nullptr);
  EXPECT_EQ(ifi->fwdUnitsPerEm, 2048);  // DejaVu's design units
  auto* family =
      reinterpret_cast<const char16_t*>(reinterpret_cast<const BYTE*>(ifi) + ifi->dpwszFamilyName);
  EXPECT_EQ(std::u16string(family), families[0].name);
  // Glyphs are asked for by the font's own glyph index, not by character code, so the letter is
  // mapped first.
  HGLYPH hg = arena.trueTypeGlyph(fo, u'A');
  ASSERT_NE(hg, 0u);
  GLYPHDATA* gd = nullptr;
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo, FO_GLYPHBITS, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  GLYPHBITS* gb = gd->gdf.pgb;
  ASSERT_NE(gb, nullptr);
  // A 40-pixel "A" stands above the baseline and is wider than it is thin.
  EXPECT_GT(gb->sizlBitmap.cy, 20);
  // y grows downwards from the baseline, so a negative origin means that the bitmap starts above
  // it.
  EXPECT_LT(gb->ptlOrigin.y, -20);
  // The advance is in fixed point: 16 * 20 stands for 20 pixels, half of the font's size.
  EXPECT_GT(gd->fxD, 16 * 20);
  // The second request asks for the outline and replaces gd, so the path is read from the new
  // glyph data. All checks on the bitmap come before it.
  ASSERT_EQ(FONTOBJ_cGetGlyphs(fo, FO_PATHOBJ, 1, &hg, reinterpret_cast<PVOID*>(&gd)), 1u);
  ASSERT_NE(gd->gdf.ppo, nullptr);
  EXPECT_GE(enumerate(gd->gdf.ppo).size(), 2u);  // the outer outline and the counter
}

TEST_F(WinDdiTest, FontFamiliesAreEnumeratedOnTheScreenDC) {
  host::setFontFamilies({{u"Alpha", {}, 0, 0x22}, {u"Beta", {}, 128, 0x31}});
  HDC dc = GetDC(GetDesktopWindow());
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDC(nullptr), dc);
  std::vector<std::u16string> names;
  // A lambda without captures converts to the plain function pointer the call needs, so the list
  // of names travels through the LPARAM instead.
  auto collect = [](const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM lp) -> int {
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    reinterpret_cast<std::vector<std::u16string>*>(lp)->push_back(lf->lfFaceName);
    return 1;
  };
  // The result is the callback's last answer, and a nonzero answer also keeps the enumeration
  // going.
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, collect, reinterpret_cast<LPARAM>(&names)), 1);
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha", u"Beta"}));
  names.clear();
  // A family name limits the enumeration to that family, and its case doesn't matter: "BETA" finds
  // "Beta".
  EnumFontFamiliesW(dc, u"BETA", collect, reinterpret_cast<LPARAM>(&names));
  EXPECT_EQ(names, std::vector<std::u16string>{u"Beta"});
  // A callback's 0 ends the enumeration and is the answer.
  auto stop = [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM lp) -> int {
    ++*reinterpret_cast<int*>(lp);
    return 0;
  };
  int calls = 0;
  EXPECT_EQ(EnumFontFamiliesW(dc, nullptr, stop, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
  // A null device context ends the call with 0 before the callback runs, which matters here
  // because collect would write through the null LPARAM.
  EXPECT_EQ(EnumFontFamiliesW(nullptr, nullptr, collect, 0), 0);
  // The reset drops the scripted families, so the callback isn't called at all and the cleared
  // list stays empty.
  host::resetAll();
  names.clear();
  EnumFontFamiliesW(dc, nullptr, collect, reinterpret_cast<LPARAM>(&names));
  EXPECT_TRUE(names.empty());
}

}  // namespace
