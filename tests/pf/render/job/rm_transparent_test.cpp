// tests/pf/render/job/rm_transparent_test.cpp - masks of the transparent and alpha blit
// fall-backs: white values per format, dropped pixels, the alpha threshold

#include "qvrender/rm_transparent.h"

#include "host/host.h"
#include "host/printhost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;

// One row of the white search. For a table the expected value is the index of the first white
// entry, so FourBitIndex3 with white at 3 and 4 gives 3. For a function it is the raw pixel value
// that translates to white. A result of -1 means none was found, which is why 0xFFFFFF00, negative
// as a LONG (-256), must still come back as itself.
struct WhiteCase {
  const char* name;
  ULONG bpp;
  std::vector<ULONG> table;  ///< empty: a translation by function
  ULONG functionWhite;       ///< the one value the function makes white
  LONG expected;
};

std::vector<WhiteCase> WhiteCases() {
  return {
      {"OneBitFirstEntry", 1, {0xFFFFFF, 0}, 0, 0},
      {"FourBitIndex3", 4, {0, 1, 2, 0xFFFFFF, 0xFFFFFF}, 0, 3},
      {"EightBitNoWhite", 8, {0, 0x808080}, 0, -1},
      {"SixteenBit7FFF", 16, {}, 0x7FFF, 0x7FFF},
      {"SixteenBitFFFE", 16, {}, 0xFFFE, 0xFFFE},
      {"TwentyFourBit", 24, {}, 0xFFFFFF, 0xFFFFFF},
      {"TwentyFourBitNone", 24, {}, 0x123456, -1},
      {"ThirtyTwoBitLow", 32, {}, 0xFFFFFF, 0xFFFFFF},
      {"ThirtyTwoBitHigh", 32, {}, 0xFFFFFF00u, static_cast<LONG>(0xFFFFFF00u)},
  };
}

class WhiteValueTest : public ::testing::TestWithParam<WhiteCase> {
 protected:
  void SetUp() override { host::resetAll(); }
};

// Builds a small bitmap of the wanted depth, since RmFindWhiteValue takes the format from the
// surface and the colours from the translation. The pixels are all 0, so the expected values can't
// come from the picture's contents.
TEST_P(WhiteValueTest, PerFormat) {
  const WhiteCase& c = GetParam();
  host::DdiArena arena;
  SURFOBJ* s = arena.bitmap({4, 1, c.bpp, std::vector<ULONG>(4, 0)});
  ASSERT_NE(s, nullptr);
  // The function form makes exactly one input white. The search therefore has to try the right
  // candidate for the depth: at 16 bits both 0x7FFF and 0xFFFE are found, and at 24 bits a white
  // at 0x123456 is missed.
  XLATEOBJ* x = c.table.empty() ? arena.xlateByFunction([w = c.functionWhite](ULONG v) {
    return v == w ? 0xFFFFFFu : 0u;
  })
                                : arena.xlate(c.table);
  EXPECT_EQ(RmFindWhiteValue(s, x), c.expected);
}
INSTANTIATE_TEST_SUITE_P(Formats, WhiteValueTest, ::testing::ValuesIn(WhiteCases()),
                         [](const auto& i) { return std::string(i.param.name); });

class MaskTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  // Reads three bytes with the lowest first, so 0x00FF00 is stored as 00 FF 00. Rows are reached
  // through lDelta because a scan line may be longer than three times the width.
  static ULONG Pixel24(const SURFOBJ* s, LONG x, LONG y) {
    const BYTE* row = static_cast<const BYTE*>(s->pvScan0) + y * s->lDelta;
    return ULONG(row[3 * x]) | ULONG(row[3 * x + 1]) << 8 | ULONG(row[3 * x + 2]) << 16;
  }
  // Returns the whole byte that holds pixel x, not its bit. The leftmost pixel of a byte is bit 7,
  // so pixel x has the bit 7 - x % 8.
  static BYTE MaskByte(const RmSurfaceCopy* m, LONG x, LONG y) {
    return static_cast<const BYTE*>(m->so.pvScan0)[y * m->so.lDelta + x / 8];
  }
};

// Follows one transparent colour through both outputs: its pixels get a 0 bit in the mask and
// white in the copy. One hit lies in the first mask byte and one in the second row's last, partly
// used byte, so bit order, row stride and row end are all exercised.
TEST_F(MaskTest, TransparentPixelsLeaveTheMaskAndTurnWhiteInTheCopy) {
  host::DdiArena arena;
  std::vector<ULONG> pixels(10 * 2, 0x102030);
  pixels[3] = 0x00FF00;       // row 0, x 3
  pixels[10 + 9] = 0x00FF00;  // row 1, x 9
  SURFOBJ* s = arena.bitmap({10, 2, 24, pixels});
  RmSurfaceCopy* copy = RmCopySurface(s);
  RmSurfaceCopy* mask = RmCreateMaskSurface(s);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->so.lDelta, 2);  // (10 + 7) / 8
  EXPECT_EQ(mask->so.iBitmapFormat, BMF_1BPP);
  BOOL white = FALSE;
  ASSERT_EQ(RmBuildTransparentMask(s, nullptr, 0x00FF00, copy, mask, &white), 1);
  EXPECT_TRUE(white);
  EXPECT_EQ(MaskByte(mask, 0, 0), 0xEF);  // bit 7 - 3
  EXPECT_EQ(MaskByte(mask, 8, 0), 0xFF);
  // Ten pixels use two bits of the second byte. The mask 0xC0 keeps x 8 and x 9 and leaves the
  // padding bits out of the comparison.
  EXPECT_EQ(MaskByte(mask, 8, 1) & 0xC0, 0x80);  // x 9: bit 7 - 1 cleared
  EXPECT_EQ(Pixel24(&copy->so, 3, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel24(&copy->so, 2, 0), 0x102030u);
  EXPECT_EQ(Pixel24(s, 3, 0), 0x00FF00u);  // the source is untouched
  RmFreeSurfaceCopy(copy);
  RmFreeSurfaceCopy(mask);
}

// Without a white palette entry there is no index to paint dropped pixels with. The mask is still
// built and the call still returns 1, but the white flag turns FALSE and the copy keeps its bits.
// The flag starts as TRUE so that the call has to write it.
TEST_F(MaskTest, PaletteWithoutWhiteDropsThePixelsOnly) {
  host::DdiArena arena;
  SURFOBJ* s = arena.bitmap({8, 1, 8, {0, 1, 2, 1, 0, 0, 0, 1}});
  XLATEOBJ* x = arena.xlate({0x000000, 0x808080, 0x0000FF});
  RmSurfaceCopy* copy = RmCopySurface(s);
  RmSurfaceCopy* mask = RmCreateMaskSurface(s);
  BOOL white = TRUE;
  ASSERT_EQ(RmBuildTransparentMask(s, x, 1, copy, mask, &white), 1);
  EXPECT_FALSE(white);
  // Starting from 0xFF, the bits 0x40, 0x10 and 0x01 are cleared for x 1, 3 and 7, which leaves
  // 0xAE.
  EXPECT_EQ(MaskByte(mask, 0, 0), 0xAE);  // x 1, 3 and 7 dropped
  EXPECT_EQ(std::memcmp(copy->bits, s->pvBits, s->cjBits), 0);
  RmFreeSurfaceCopy(copy);
  RmFreeSurfaceCopy(mask);
}

// Alpha is the top byte of a 32-bit pixel, and the values sit on both sides of the limit. Clearing
// bits 7 and 5 for x 0 and 2 gives 0x5F. A dropped pixel becomes 0x00FFFFFF, so its alpha byte
// ends as 0, while a kept pixel retains its alpha.
TEST_F(MaskTest, AlphaBelow128IsDropped) {
  host::DdiArena arena;
  SURFOBJ* s = arena.bitmap({3, 1, 32, {0x7F112233, 0x80112233, 0x00000000}});
  RmSurfaceCopy* copy = RmCopySurface(s);
  RmSurfaceCopy* mask = RmCreateMaskSurface(s);
  BOOL white = FALSE;
  ASSERT_EQ(RmBuildAlphaMask(s, nullptr, copy, mask, &white), 1);
  EXPECT_EQ(MaskByte(mask, 0, 0), 0x5F);  // 127 and 0 dropped, 128 kept
  uint32_t kept = 0, dropped = 0;
  std::memcpy(&dropped, static_cast<const BYTE*>(copy->so.pvScan0), 4);
  std::memcpy(&kept, static_cast<const BYTE*>(copy->so.pvScan0) + 4, 4);
  EXPECT_EQ(dropped, 0xFFFFFFu);
  EXPECT_EQ(kept, 0x80112233u);
  // Only 32-bit sources carry alpha.
  SURFOBJ* rgb = arena.bitmap({3, 1, 24, {0, 0, 0}});
  EXPECT_EQ(RmBuildAlphaMask(rgb, nullptr, copy, mask, &white), 0);
  RmFreeSurfaceCopy(copy);
  RmFreeSurfaceCopy(mask);
}

// Both refusals return 0 although pixel value 0 matches the whole source. The first mask is made
// for a width of 9 and has 2 bytes per row where a width of 4 needs 1. The white pointer may be
// null here.
TEST_F(MaskTest, MismatchedMaskOrOtherFormatBuildsNothing) {
  host::DdiArena arena;
  SURFOBJ* s = arena.bitmap({4, 2, 24, std::vector<ULONG>(8, 0)});
  SURFOBJ* other = arena.bitmap({9, 2, 24, std::vector<ULONG>(18, 0)});
  RmSurfaceCopy* copy = RmCopySurface(s);
  RmSurfaceCopy* mask = RmCreateMaskSurface(other);
  EXPECT_EQ(RmBuildTransparentMask(s, nullptr, 0, copy, mask, nullptr), 0);
  RmFreeSurfaceCopy(mask);
  mask = RmCreateMaskSurface(s);
  // A shallow copy of the surface header: it shares the pixels with s, so the format is the one
  // thing that differs and no bits need to be freed for it.
  SURFOBJ odd = *s;
  odd.iBitmapFormat = BMF_JPEG;
  EXPECT_EQ(RmBuildTransparentMask(&odd, nullptr, 0, copy, mask, nullptr), 0);
  RmFreeSurfaceCopy(copy);
  RmFreeSurfaceCopy(mask);
  RmMonoXlate* mono = RmCreateMonoXlate();
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(XLATEOBJ_iXlate(&mono->xo, 1), 0xFFFFFFu);
  EXPECT_EQ(XLATEOBJ_iXlate(&mono->xo, 0), 0u);
  RmFreeMonoXlate(mono);
}

}  // namespace
