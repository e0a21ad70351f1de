// tests/pf/render/xl/img_extract_test.cpp - scan-line extraction: every surface format
// against every kind of colour translation, with the exact rows it must give, and the
// translation calls it may make

#include "qvrender/img_extract.h"

#include "qvrender/img_reduce.h"
#include "qvrender/img_rows.h"

#include "host/host.h"
#include "host/printhost.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace img_extract_test {

using Bytes = std::vector<uint8_t>;

/// The translations a source meets.
enum class Xlate {
  None,     ///< no translation object
  Trivial,  ///< XO_TRIVIAL
  Swap,     ///< by function: red and blue exchanged, the fourth byte gone
  Drop,     ///< by function: the low 24 bits
  Invert,   ///< by function: the low 24 bits inverted
  Bgr555,   ///< by function: 5-5-5 (blue lowest) to 0x00RRGGBB
  Palette,  ///< table: 0 black, 1 white, 2 grey, 3 white, others black
};

// This is the reference behind the function-based translations. The fourth byte is masked away in
// Swap, Drop and Invert, so 0xFF030201 swapped becomes 0x010203.
ULONG translate(Xlate x, ULONG v) {
  switch (x) {
    case Xlate::Swap: return (v & 0xFF) << 16 | (v & 0xFF00) | ((v >> 16) & 0xFF);
    case Xlate::Drop: return v & 0xFFFFFF;
    case Xlate::Invert: return ~v & 0xFFFFFF;
    // Five-bit channels are shifted up by three and the low bits stay zero, so a full channel of
    // 31 becomes 0xF8 and not 0xFF.
    case Xlate::Bgr555: return (v & 0x1F) << 3 | ((v >> 5) & 0x1F) << 11 | ((v >> 10) & 0x1F) << 19;
    default: return v;
  }
}

// The arena creates the objects, and the tests never free them. None gives a null pointer, which
// is a case of its own and differs from a trivial object.
XLATEOBJ* makeXlate(host::DdiArena& arena, Xlate x) {
  switch (x) {
    case Xlate::None: return nullptr;
    case Xlate::Trivial: return arena.xlate({});
    case Xlate::Palette: {
      // With 256 entries any 8-bit index has a colour. Entries 1 and 3 are both white, so the mask
      // cases can show that the colour counts and not the index.
      std::vector<ULONG> table(256, 0);
      table[1] = 0xFFFFFF;
      table[2] = 0x808080;
      table[3] = 0xFFFFFF;
      return arena.xlate(table);
    }
    // x is captured by value because the function runs after makeXlate has returned.
    default: return arena.xlateByFunction([x](ULONG v) { return translate(x, v); });
  }
}

struct KindCase {
  const char* name;
  Xlate xlate;
  // The source depth matters as much as the translation: the same trivial object gives no flags at
  // 4 and 24 bits but kXlatePerPixel at 16 and 32.
  DWORD bits;
  DWORD kind;
};

// Swap and Drop at 32 bits carry an extra flag that permits plain byte copies. Drop at 24 bits
// gets kXlatePerPixel alone, and a trivial object at 32 bits is not a drop because it keeps the
// fourth byte. Sources of 8 and 4 bits give 0, as their indices are copied unchanged.
const KindCase kKinds[] = {
    {"NoTranslation", Xlate::None, 24, 0},
    {"PaletteSource", Xlate::Palette, 8, 0},
    {"FourBitSource", Xlate::Trivial, 4, 0},
    {"SixteenBits", Xlate::Trivial, 16, kXlatePerPixel},
    {"SwapOf24", Xlate::Swap, 24, kXlatePerPixel | kXlateSwapRedBlue},
    {"SwapOf32", Xlate::Swap, 32, kXlatePerPixel | kXlateSwapRedBlue},
    {"DropOf24", Xlate::Drop, 24, kXlatePerPixel},
    {"DropOf32", Xlate::Drop, 32, kXlatePerPixel | kXlateDropFourth},
    {"TrivialOf24", Xlate::Trivial, 24, 0},
    {"TrivialOf32", Xlate::Trivial, 32, kXlatePerPixel},
    {"InvertOf24", Xlate::Invert, 24, kXlatePerPixel},
};

class XlateKindTest : public ::testing::TestWithParam<KindCase> {
 protected:
  void SetUp() override { host::resetAll(); }
  host::DdiArena arena;
};

TEST_P(XlateKindTest, FromTheFourProbeColours) {
  const KindCase& c = GetParam();
  // The kind is found by translating a few probe colours, so a function that treats the probes as
  // a plain swap is taken to be one for the other colours too.
  EXPECT_EQ(ImgGetXlateKind(makeXlate(arena, c.xlate), c.bits), c.kind);
}
INSTANTIATE_TEST_SUITE_P(Cases, XlateKindTest, ::testing::ValuesIn(kKinds),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Extraction -----------------------------------------------------------------------------

struct ExtractCase {
  const char* name;
  ULONG format;
  // x is the first source column. At 1 and 4 bits it may fall inside a byte, and the pixels are
  // then shifted so that the output row starts on a byte border.
  LONG width, height, x;
  LONG stride;   ///< bytes a source row; negative: bottom-up memory
  Bytes source;  ///< the rows in memory order
  Xlate xlate;
  // Mirroring reverses pixels, not bytes: the 24-bit row 1 2 3 4 5 6 becomes 4 5 6 1 2 3. The
  // 4-bit row 1 2 3 becomes 32 10, with the unused nibble still at the end.
  DWORD flip;
  // A mask has one bit a pixel, set where the translated colour is white. The palette indices 1 0
  // 2 3 give white, black, grey, white, so 1001 and padding: 0x90.
  bool mask;
  // Rows are rounded up to whole bytes and no further: three 4-bit pixels take 2 bytes, although
  // the source row takes 4.
  Bytes expected;  ///< the packed block
  // The count tells which path was taken. 4 at 24 or 32 bits means probes and then byte copies; 6
  // means the probes and two translated pixels. 16-bit rows and palette masks are translated
  // without probing, so their count equals the pixel count.
  uint64_t calls;  ///< XLATEOBJ_iXlate calls, the four probes included
};

// The cases vary one thing at a time, and the same pixels often recur with another translation.
// The bytes 1 2 3 FF 4 5 6 EE give 1 2 3 4 5 6 both as a drop and as a trivial translation, with 4
// calls against 6, so the rows alone would not tell the copy from the per-pixel path.
const ExtractCase kExtracts[] = {
    // Two pixels a byte, high nibble first; each row starts on its own byte.
    {"FourBitsOddWidth",
     BMF_4BPP,
     3,
     2,
     0,
     4,
     {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0},
     Xlate::Trivial,
     0,
     false,
     {0x12, 0x30, 0x45, 0x60},
     0},
    {"FourBitsFromX1",
     BMF_4BPP,
     3,
     1,
     1,
     4,
     {0x12, 0x34, 0, 0},
     Xlate::Trivial,
     0,
     false,
     {0x23, 0x40},
     0},
    // 00010101 10100000 from bit 3: 10101101.
    {"OneBitAtX3", BMF_1BPP, 8, 1, 3, 4, {0x15, 0xA0, 0, 0}, Xlate::Palette, 0, false, {0xAD}, 0},
    {"EightBitsKeepIndices",
     BMF_8BPP,
     2,
     1,
     0,
     4,
     {5, 7, 0, 0},
     Xlate::Palette,
     0,
     false,
     {5, 7},
     0},
    {"SixteenBitsPerPixel",
     BMF_16BPP,
     2,
     1,
     0,
     4,
     {0x00, 0x7C, 0x1F, 0x00},
     Xlate::Bgr555,
     0,
     false,
     {0x00, 0x00, 0xF8, 0xF8, 0x00, 0x00},
     2},
    {"TwentyFourTrivialCopied",
     BMF_24BPP,
     2,
     1,
     0,
     8,
     {1, 2, 3, 4, 5, 6, 0, 0},
     Xlate::Trivial,
     0,
     false,
     {1, 2, 3, 4, 5, 6},
     4},
    {"TwentyFourSwapByCopies",
     BMF_24BPP,
     2,
     1,
     0,
     8,
     {1, 2, 3, 4, 5, 6, 0, 0},
     Xlate::Swap,
     0,
     false,
     {3, 2, 1, 6, 5, 4},
     4},
    {"TwentyFourPerPixel",
     BMF_24BPP,
     2,
     1,
     0,
     8,
     {0, 0, 0, 0xFF, 0x0F, 0x00, 0, 0},
     Xlate::Invert,
     0,
     false,
     {0xFF, 0xFF, 0xFF, 0x00, 0xF0, 0xFF},
     6},
    {"ThirtyTwoDropFourthByCopies",
     BMF_32BPP,
     2,
     1,
     0,
     8,
     {1, 2, 3, 0xFF, 4, 5, 6, 0xEE},
     Xlate::Drop,
     0,
     false,
     {1, 2, 3, 4, 5, 6},
     4},
    {"ThirtyTwoSwapByCopies",
     BMF_32BPP,
     2,
     1,
     0,
     8,
     {1, 2, 3, 0xFF, 4, 5, 6, 0xEE},
     Xlate::Swap,
     0,
     false,
     {3, 2, 1, 6, 5, 4},
     4},
    // XO_TRIVIAL keeps 0xFF000000: not a drop, so each pixel is translated.
    {"ThirtyTwoTrivialPerPixel",
     BMF_32BPP,
     2,
     1,
     0,
     8,
     {1, 2, 3, 0xFF, 4, 5, 6, 0xEE},
     Xlate::Trivial,
     0,
     false,
     {1, 2, 3, 4, 5, 6},
     6},
    {"ThirtyTwoWithoutTranslation",
     BMF_32BPP,
     2,
     1,
     0,
     8,
     {1, 2, 3, 0xFF, 4, 5, 6, 0xEE},
     Xlate::None,
     0,
     false,
     {1, 2, 3, 4, 5, 6},
     0},
    // Pixels 0, 2, 3 set; mirrored: 9, 7, 6.
    {"MirroredOneBitWidth10",
     BMF_1BPP,
     10,
     1,
     0,
     4,
     {0xB0, 0x00, 0, 0},
     Xlate::Palette,
     kExtractMirror,
     false,
     {0x03, 0x40},
     0},
    {"MirroredFourBitsOddWidth",
     BMF_4BPP,
     3,
     1,
     0,
     4,
     {0x12, 0x30, 0, 0},
     Xlate::Trivial,
     kExtractMirror,
     false,
     {0x32, 0x10},
     0},
    {"MirroredTwentyFour",
     BMF_24BPP,
     2,
     1,
     0,
     8,
     {1, 2, 3, 4, 5, 6, 0, 0},
     Xlate::Trivial,
     kExtractMirror,
     false,
     {4, 5, 6, 1, 2, 3},
     4},
    {"BottomUpTarget",
     BMF_8BPP,
     1,
     3,
     0,
     4,
     {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
     Xlate::Palette,
     kExtractBottomUp,
     false,
     {3, 2, 1},
     0},
    // scan0 on the last row in memory, lDelta negative.
    {"NegativeDelta",
     BMF_8BPP,
     1,
     3,
     0,
     -4,
     {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
     Xlate::Palette,
     0,
     false,
     {3, 2, 1},
     0},
    {"NegativeDeltaBottomUp",
     BMF_8BPP,
     1,
     3,
     0,
     -4,
     {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0},
     Xlate::Palette,
     kExtractBottomUp,
     false,
     {1, 2, 3},
     0},
    {"MaskOfEightBitPalette",
     BMF_8BPP,
     4,
     1,
     0,
     4,
     {1, 0, 2, 3},
     Xlate::Palette,
     0,
     true,
     {0x90},
     4},
    {"MaskOfFourBitPalette",
     BMF_4BPP,
     3,
     1,
     0,
     4,
     {0x30, 0x30, 0, 0},
     Xlate::Palette,
     0,
     true,
     {0xA0},
     3},
    {"MaskOfTwentyFourUntranslated",
     BMF_24BPP,
     3,
     1,
     0,
     12,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0},
     Xlate::Trivial,
     0,
     true,
     {0xA0},
     4},
    {"MaskOfThirtyTwoPerPixel",
     BMF_32BPP,
     2,
     1,
     0,
     8,
     {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0},
     Xlate::Invert,
     0,
     true,
     {0x80},
     6},
    {"MaskOfSwappedByBytes",
     BMF_24BPP,
     2,
     1,
     0,
     8,
     {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0, 0},
     Xlate::Swap,
     0,
     true,
     {0x80},
     4},
    {"MirroredMask",
     BMF_24BPP,
     3,
     1,
     0,
     12,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0},
     Xlate::Trivial,
     kExtractMirror,
     true,
     {0x60},
     4},
    // A 1-bit source is already its own mask.
    {"MaskOfOneBitIsTheSource",
     BMF_1BPP,
     8,
     1,
     0,
     4,
     {0x5A, 0, 0, 0},
     Xlate::Palette,
     0,
     true,
     {0x5A},
     0},
};

class ExtractTest : public ::testing::TestWithParam<ExtractCase> {
 protected:
  void SetUp() override { host::resetAll(); }
  host::DdiArena arena;
};

/// A bitmap surface over \p bits (rows in memory order); a negative stride points scan0
/// at the last row in memory.
SURFOBJ surface(ULONG format, LONG width, LONG height, LONG stride, Bytes& bits) {
  SURFOBJ so{};
  so.sizlBitmap = SIZEL{width, height};
  so.iBitmapFormat = format;
  so.lDelta = stride;
  // The surface only points into the caller's buffer, which must outlive it and must not be
  // resized meanwhile.
  so.pvBits = bits.data();
  so.cjBits = ULONG(bits.size());
  // For a stride of -4 and 3 rows, scan0 lies 4 * 2 = 8 bytes into the buffer, and adding lDelta
  // walks back to its start. pvBits stays at the lowest address either way.
  so.pvScan0 = stride < 0 ? bits.data() + size_t(-stride) * size_t(height - 1) : bits.data();
  return so;
}

TEST_P(ExtractTest, GivesTheExactRows) {
  const ExtractCase& c = GetParam();
  // The parameter is const and shared, while a SURFOBJ needs writable memory, hence the copy.
  Bytes bits = c.source;
  SURFOBJ so = surface(c.format, c.width, c.height, c.stride, bits);
  // The bitmap is widened by x so that the requested columns lie inside it: 8 pixels from x = 3
  // need a width of 11. Otherwise the extraction would be refused.
  so.sizlBitmap.cx = c.x + c.width;
  XLATEOBJ* xlate = makeXlate(arena, c.xlate);
  HGLOBAL handle = nullptr;
  BYTE* out = ImgExtractScanLines(&so, SIZEL{c.width, c.height}, POINTL{c.x, 0}, xlate,
                                  c.mask ? TRUE : FALSE, &handle, nullptr, c.flip);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(handle, nullptr);
  // The block size has to match exactly, so padding added to a row or a spare row would fail here
  // even if the leading bytes were right.
  EXPECT_EQ(GlobalSize(handle), c.expected.size());
  EXPECT_EQ(Bytes(out, out + c.expected.size()), c.expected);
  // Cases without a translation pass a null object here and expect a count of 0.
  EXPECT_EQ(arena.xlateCalls(xlate), c.calls);
  // The block comes back locked and belongs to the caller, who unlocks it before freeing it.
  GlobalUnlock(handle);
  GlobalFree(handle);
}
INSTANTIATE_TEST_SUITE_P(Cases, ExtractTest, ::testing::ValuesIn(kExtracts),
                         [](const auto& i) { return std::string(i.param.name); });

class ExtractEdgeTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

TEST_F(ExtractEdgeTest, RefusesWhatItCannotReadInside) {
  Bytes bits(64, 0);
  SURFOBJ so = surface(BMF_8BPP, 4, 4, 8, bits);
  so.sizlBitmap = SIZEL{8, 4};
  // A non-null start value makes the later check meaningful: the refusal itself must have cleared
  // the handle.
  HGLOBAL handle = reinterpret_cast<HGLOBAL>(1);
  // Four columns from x = 5 end at 9, and the bitmap is 8 wide.
  EXPECT_EQ(
      ImgExtractScanLines(&so, SIZEL{4, 4}, POINTL{5, 0}, nullptr, FALSE, &handle, nullptr, 0),
      nullptr);  // past the right edge
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(
      ImgExtractScanLines(&so, SIZEL{4, 5}, POINTL{0, 0}, nullptr, FALSE, &handle, nullptr, 0),
      nullptr);  // past the last row
  EXPECT_EQ(
      ImgExtractScanLines(&so, SIZEL{0, 4}, POINTL{0, 0}, nullptr, FALSE, &handle, nullptr, 0),
      nullptr);
  // Run-length rows have no fixed length, so lDelta cannot lead to a given scan line. The size and
  // origin are valid here, which leaves the format as the reason for refusal.
  so.iBitmapFormat = BMF_8RLE;
  EXPECT_EQ(
      ImgExtractScanLines(&so, SIZEL{4, 4}, POINTL{0, 0}, nullptr, FALSE, &handle, nullptr, 0),
      nullptr);
}

TEST_F(ExtractEdgeTest, RowsGoThroughTheReduction) {
  // 4 x 2 pixels of 10 over 30 averaged into 2 x 1 of 20, bottom-up the same.
  Bytes bits;
  // A row is 4 pixels of 3 bytes, 12 in total, which equals the stride passed below.
  for (int y = 0; y < 2; ++y)
    for (int i = 0; i < 12; ++i) bits.push_back(y == 0 ? 10 : 30);
  for (DWORD flip : {DWORD(0), kExtractBottomUp}) {
    SURFOBJ so = surface(BMF_24BPP, 4, 2, 12, bits);
    so.sizlBitmap.cx = 4;
    ImageReduction record{};
    // The kind is set before ImgReductionInit, which then receives the source size 4 x 2 and the
    // target size 2 x 1.
    record.kind = kReductionKind;
    ASSERT_EQ(ImgReductionInit(&record, 4, 2, 2, 1), 1);
    // The state points to the record, so the record may be freed only after the extraction.
    ImageReductionState state{1, &record, 2, 1};
    HGLOBAL handle = nullptr;
    BYTE* out =
        ImgExtractScanLines(&so, SIZEL{4, 2}, POINTL{0, 0}, nullptr, FALSE, &handle, &state, flip);
    ASSERT_NE(out, nullptr);
    // Two pixels of 3 bytes in one row: the block is sized for the reduced image, not for the 24
    // bytes of the source.
    EXPECT_EQ(GlobalSize(handle), 6u);
    // A target pixel covers two pixels of 10 and two of 30, so (20 + 60) / 4 = 20. The average
    // does not depend on which row arrives first, so both flip values expect the same bytes.
    EXPECT_EQ(Bytes(out, out + 6), Bytes(6, 20)) << flip;
    GlobalUnlock(handle);
    GlobalFree(handle);
    ImgReductionFree(&record);
  }
}

}  // namespace img_extract_test
