// tests/scanext/front/scanip_exports_test.cpp - the export table of scanip, the DIB layouts
// of its reader and writer, ImageZoomed, ImageClip and ClipDeskewImage, and refused sizes

#include <climits>
#include <cstring>
#include <utility>

#include "support/scanip_test_library.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_scale.h"

namespace vek::test {
namespace scanip_exports {

// Resolves each export by its name first and then by its ordinal, and wants the same address from
// both. The ASSERT on the name comes first because two failed lookups would otherwise compare
// equal and pass.
TEST_F(ScanipTest, OrdinalsBindTheNamedExports) {
  const struct {
    WORD ordinal;
    const char* name;
  } kTable[] = {{1, "ImageProcessing"}, {2, "GetDefaultThreshold"}, {3, "ImageZoomed"},
                {5, "ClipDeskewImage"}, {6, "ImageClip"},           {10, "Decode"}};
  for (const auto& e : kTable) {
    FARPROC by_name = GetProcAddress(module_, e.name);
    ASSERT_NE(by_name, nullptr) << e.name;
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(e.ordinal)), by_name) << e.name;
  }
  // These numbers lie between and just behind the bound ones and must resolve to nothing. Ordinal
  // 4 is in neither list; the table test below covers its entry.
  for (WORD unused : {7, 8, 9, 11}) {
    EXPECT_EQ(GetProcAddress(module_, MAKEINTRESOURCEA(unused)), nullptr) << unused;
  }
}

// Reads the ordinal table that the library itself exports, up to the entry whose name is null.
// Collecting it in a map makes the comparison independent of the order of the entries, and an
// extra entry fails it just as an absent one does. Ordinal 4 is listed here although the test
// above does not resolve it.
TEST_F(ScanipTest, OrdinalTableReservesSegmentationAndDecode) {
  const auto* table =
      reinterpret_cast<const QV_ORDINAL_EXPORT*>(GetProcAddress(module_, QV_ORDINAL_TABLE));
  // The loop below dereferences the pointer at once, so the test has to stop here on null.
  ASSERT_NE(table, nullptr);
  std::map<WORD, std::string> listed;
  for (; table->name != nullptr; ++table) listed[table->ordinal] = table->name;
  const std::map<WORD, std::string> expected = {
      {1, "ImageProcessing"}, {2, "GetDefaultThreshold"}, {3, "ImageZoomed"}, {4, "Segmentation"},
      {5, "ClipDeskewImage"}, {6, "ImageClip"},           {10, "Decode"}};
  EXPECT_EQ(listed, expected);
}

TEST_F(ScanipTest, NothingElseIsVisible) {
  // The names beginning with _Z are C++ functions in their mangled form. A lookup that finds one
  // means that an internal symbol has leaked into the dynamic symbol table.
  for (const char* hidden : {"_ZN6scanip15ImageProcessingEP20ImageProcessingParam", "DllMain",
                             "_ZN15CImageProcessor7processERK20ImageProcessingParam"}) {
    EXPECT_EQ(GetProcAddress(module_, hidden), nullptr) << hidden;
  }
}

TEST_F(ScanipTest, DefaultThresholdIs189) { EXPECT_EQ(getDefaultThreshold(), 189); }

// ---- layouts ----------------------------------------------------------------------------

struct LayoutCase {
  const char* name;
  int32_t channels, bits, width;
  uint64_t stride;  // from the DIB table: line bytes rounded up to 4
};
// The widths fall on both sides of a 4-byte boundary. OneBitW33 needs 5 bytes for 33 bits and is
// padded to 8, while OneBitW32 fills exactly 4. Colour16W3 has 3 * 3 * 2 = 18 bytes and is padded
// to 20, while Colour16W2 has 12 and no padding.
constexpr LayoutCase kLayouts[] = {
    {"OneBitW1", 1, 1, 1, 4},     {"OneBitW32", 1, 1, 32, 4},   {"OneBitW33", 1, 1, 33, 8},
    {"GrayW5", 1, 8, 5, 8},       {"GrayW8", 1, 8, 8, 8},       {"Gray16W3", 1, 16, 3, 8},
    {"Gray16W2", 1, 16, 2, 4},    {"ColourW5", 3, 8, 5, 16},    {"ColourW4", 3, 8, 4, 12},
    {"Colour16W3", 3, 16, 3, 20}, {"Colour16W2", 3, 16, 2, 12},
};

class DibLayoutTest : public ScanipTest, public ::testing::WithParamInterface<LayoutCase> {};

// A full-size clip is a copy: every line read and written at the kind's stride, the
// padding of the destination untouched, three channels reversed twice.
TEST_P(DibLayoutTest, FullClipCopiesEveryLineAtItsStride) {
  const LayoutCase& c = GetParam();
  const int32_t h = 5;
  Dib src(c.channels, c.bits, c.width, h);
  // The expected stride is written out in the table, so this checks the Dib helper itself before
  // the copy below relies on it.
  ASSERT_EQ(src.stride(), c.stride);
  Image random =
      randomImage(c.width, h, static_cast<uint16_t>(c.bits), static_cast<uint16_t>(c.channels), 11);
  src = Dib::of(random);
  // 0xEE marks the bytes the library must leave alone; the loop at the end looks for it in the
  // padding.
  Dib dst(c.channels, c.bits, c.width, h, 0xEE);
  ASSERT_EQ(imageClip(src.pixels.data(), c.width, h, c.bits, c.channels, dst.pixels.data(), 0, 0,
                      c.width, h),
            S_OK);
  EXPECT_EQ(dst.packed().data, random.data);
  for (int32_t y = 0; y < h; ++y) {
    // Runs from the end of the pixel bytes to the stride, so a case without padding, such as
    // GrayW8, checks nothing here.
    for (uint64_t x = dst.lineBytes(); x < dst.stride(); ++x) EXPECT_EQ(dst.line(y)[x], 0xEE);
  }
}
INSTANTIATE_TEST_SUITE_P(Kinds, DibLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- ImageZoomed ------------------------------------------------------------------------

TEST_F(ScanipTest, ZoomAtTheSameSizeRunsTheScalerAndCountsStrideTimesHeight) {
  Image random = randomImage(5, 4, 8, 3, 3);
  Dib src = Dib::of(random), dst(3, 8, 5, 4);
  ImageProcessingParam p = recordFor(src, dst);
  EXPECT_EQ(imageZoomed(&p), 16u * 4);  // (15 + 3) rounded down to 4
  // Whole buffers are compared, so the one padding byte behind the 15 pixel bytes of each line has
  // to agree too.
  EXPECT_EQ(dst.pixels, src.pixels);
  // Without the reversal on reading the writer still stores blue first: the channels turn.
  p.reverse_source = 0;
  // The same record and destination are used again; the second call overwrites the first result.
  ASSERT_EQ(imageZoomed(&p), 64u);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 5; ++x) {
      // Sample 2 - k swaps the outer two channels and leaves the middle one in place.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(dst.line(y)[3 * x + k], src.line(y)[3 * x + 2 - k]);
    }
  }
}

// The expected page comes from running VEK_ScaleCC directly on the same samples, so the test ties
// the export to that operator and not to stored numbers. A width of 20 is already a multiple of 4,
// hence the returned count of 20 * 13 = 260.
TEST_F(ScanipTest, ZoomGivesTheCubicConvolutionOfTheSource) {
  Image random = randomImage(30, 20, 8, 1, 5);
  Dib src = Dib::of(random), dst(1, 8, 20, 13);
  ImageProcessingParam p = recordFor(src, dst);
  EXPECT_EQ(imageZoomed(&p), 20u * 13);
  Result expected = runChain(
      random, [](VEK_Manager& m, VEK_Engine* e) { return VEK_ScaleCC(&m).engine(e, 20, 13); });
  // A failed chain must stop the test here, before its data is taken as the reference.
  ASSERT_EQ(expected.code, 0u);
  EXPECT_EQ(dst.packed().data, expected.data);
}

TEST_F(ScanipTest, ZoomWithoutA32BitCountGivesZero) {
  Dib src(1, 8, 8, 8), dst(1, 8, 1, 1, 0xEE);
  ImageProcessingParam p = recordFor(src, dst);
  // The record now names 4,900,000,000 bytes while dst holds a single pixel, so the call has to
  // refuse before its first write.
  p.destination.width = 70000;  // 70000 x 70000 bytes > 2^32
  p.destination.height = 70000;
  EXPECT_EQ(imageZoomed(&p), 0u);
  EXPECT_EQ(dst.pixels[0], 0xEE);
}

// ---- ImageClip --------------------------------------------------------------------------

struct ClipCase {
  const char* name;
  int32_t left, top, width, height;
  int32_t x0, y0, out_w, out_h;  // the start clamped into the image, the size cut at its edge
};
// All cases cut a page of 20 x 15. StartBeyondLastColumn asks for column 40, which is clamped to
// 19, and only 20 - 19 = 1 column of the 3 remains. NegativeStart moves to 0, 0 and keeps its full
// 6 x 4: the part left of the image is not taken off the size. OddBitStart begins inside a byte on
// 1-bit pages, so the bits have to be shifted.
constexpr ClipCase kClips[] = {
    {"Inside", 3, 2, 7, 5, 3, 2, 7, 5},
    {"NegativeStart", -4, -9, 6, 4, 0, 0, 6, 4},
    {"StartBeyondLastColumn", 40, 1, 3, 3, 19, 1, 1, 3},
    {"StartBeyondLastLine", 2, 99, 4, 4, 2, 14, 4, 1},
    {"OddBitStart", 5, 0, 9, 15, 5, 0, 9, 15},
};

class ImageClipTest : public ScanipTest,
                      public NetpbmFixture,
                      public ::testing::WithParamInterface<ClipCase> {
 protected:
  // The override replaces the base version, so it has to call ScanipTest::TearDown itself after
  // cleaning up for the netpbm fixture.
  void TearDown() override {
    cleanup();
    ScanipTest::TearDown();
  }
};

// The clip equals pamcut of the clamped region, in 1-bit, gray and colour pages.
TEST_P(ImageClipTest, EqualsPamcut) {
  if (!prepare({"pamcut"})) GTEST_SKIP() << "netpbm is not installed";
  const ClipCase& c = GetParam();
  const PnmFormat formats[] = {{"pbm", 1, 1, "P4"}, {"pgm", 8, 1, "P5"}, {"ppm", 8, 3, "P6"}};
  for (const PnmFormat& f : formats) {
    Image page = randomImage(20, 15, f.bits, f.channels, 7);
    // The destination has the clamped size, not the requested one: the library lays out its lines
    // for the region it really cuts, and packed() must read them at that stride.
    Dib src = Dib::of(page), dst(f.channels, f.bits, c.out_w, c.out_h);
    // The library gets the raw request and has to clamp it; pamcut below gets the region already
    // clamped.
    ASSERT_EQ(imageClip(src.pixels.data(), 20, 15, f.bits, f.channels, dst.pixels.data(), c.left,
                        c.top, c.width, c.height),
              S_OK)
        << f.name;
    Image expected;
    ASSERT_TRUE(run("pamcut -left=" + std::to_string(c.x0) + " -top=" + std::to_string(c.y0) +
                        " -width=" + std::to_string(c.out_w) +
                        " -height=" + std::to_string(c.out_h),
                    f, page, expected));
    EXPECT_EQ(dst.packed().data, expected.data) << f.name;
  }
}
INSTANTIATE_TEST_SUITE_P(Regions, ImageClipTest, ::testing::ValuesIn(kClips),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScanipTest, ClipOfANegativeSizeFails) {
  Dib src(1, 8, 10, 10), dst(1, 8, 10, 10, 0xEE);
  // The three calls cover a negative width, a negative height and a width of zero. The destination
  // is checked once, after all of them.
  EXPECT_EQ(imageClip(src.pixels.data(), 10, 10, 8, 1, dst.pixels.data(), 0, 0, -1, 5), E_FAIL);
  EXPECT_EQ(imageClip(src.pixels.data(), 10, 10, 8, 1, dst.pixels.data(), 0, 0, 5, -1), E_FAIL);
  EXPECT_EQ(imageClip(src.pixels.data(), 10, 10, 8, 1, dst.pixels.data(), 0, 0, 0, 5), E_FAIL);
  EXPECT_EQ(dst.pixels, std::vector<uint8_t>(dst.pixels.size(), 0xEE));
}

// ---- ClipDeskewImage --------------------------------------------------------------------

TEST_F(ScanipTest, ClipDeskewWithoutTurnIsTheCropAndGivesItsSize) {
  Image page = randomImage(40, 30, 8, 1, 9);
  Dib src = Dib::of(page), dst(1, 8, 40, 30);
  // Start values that no valid size can have, so the checks below prove that both were stored.
  int32_t w = -1, h = -1;
  // Q = 0: angle 0, only the crop of the region.
  ASSERT_EQ(clipDeskewImage(src.pixels.data(), 40, 30, 8, 1, dst.pixels.data(), 5, 4, 20, 10, 3, 0,
                            &w, &h),
            S_OK);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  // dst was allocated for 40 x 30, but the result is laid out for its own width, with a stride of
  // 20 and not 40. Its first 20 * 10 = 200 bytes are moved into a Dib of that size so that line()
  // finds the right rows.
  Dib cut(1, 8, 20, 10);
  std::copy(dst.pixels.begin(), dst.pixels.begin() + static_cast<ptrdiff_t>(cut.pixels.size()),
            cut.pixels.begin());
  for (int32_t y = 0; y < 10; ++y) {
    EXPECT_TRUE(std::equal(cut.line(y), cut.line(y) + 20, src.line(y + 4) + 5)) << y;
  }
}

TEST_F(ScanipTest, ClipDeskewOfATiltedRegionGivesTheDocumentSize) {
  // A 100 x 100 region with P = 20, Q = 80: output region left 19, right 101, top 19,
  // bottom 101, cut to the turned image.
  Dib src(1, 8, 120, 120, 0x80), dst(1, 8, 200, 200);
  int32_t w = 0, h = 0;
  ASSERT_EQ(clipDeskewImage(src.pixels.data(), 120, 120, 8, 1, dst.pixels.data(), 10, 10, 100, 100,
                            20, 80, &w, &h),
            S_OK);
  // Both borders belong to the region: 101 - 19 + 1 = 83.
  EXPECT_EQ(w, 83);
  EXPECT_EQ(h, 83);
}

TEST_F(ScanipTest, ClipDeskewOfAnEmptyRegionFailsWithTheInputSize) {
  Dib src(1, 8, 40, 30), dst(1, 8, 40, 30, 0xEE);
  int32_t w = 0, h = 0;
  EXPECT_EQ(clipDeskewImage(src.pixels.data(), 40, 30, 8, 1, dst.pixels.data(), 5, 5, 0, 10, 0, 10,
                            &w, &h),
            E_FAIL);
  EXPECT_EQ(w, 40);  // stored first; the operator was never built
  EXPECT_EQ(h, 30);
  EXPECT_EQ(dst.pixels[0], 0xEE);
}

TEST_F(ScanipTest, ClipDeskewWithoutResultPointersWritesNothing) {
  Dib src(1, 8, 40, 30), dst(1, 8, 40, 30, 0xEE);
  // The one variable serves as the width result in the first call and as the height result in the
  // second. Its 7 must survive both, so a null in either place has to be noticed before the other
  // result is stored.
  int32_t w = 7;
  EXPECT_EQ(clipDeskewImage(src.pixels.data(), 40, 30, 8, 1, dst.pixels.data(), 0, 0, 10, 10, 0, 10,
                            &w, nullptr),
            E_POINTER);
  EXPECT_EQ(clipDeskewImage(src.pixels.data(), 40, 30, 8, 1, dst.pixels.data(), 0, 0, 10, 10, 0, 10,
                            nullptr, &w),
            E_POINTER);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(dst.pixels, std::vector<uint8_t>(dst.pixels.size(), 0xEE));
}

// Whether the lines of \p layout (their pixels, not the padding) agree at \p a and \p b.
bool sameLines(const Dib& layout, const uint8_t* a, const uint8_t* b) {
  // Only the height, stride and line length of layout are used, never its pixels. Both arrays must
  // reach to the last pixel byte of its last line.
  for (int32_t y = 0; y < layout.height; ++y) {
    const uint64_t at = layout.stride() * static_cast<uint64_t>(y);
    if (!std::equal(a + at, a + at + layout.lineBytes(), b + at)) return false;
  }
  return true;
}

// The WIA filter works in place: the source array is also the destination.
TEST_F(ScanipTest, InPlaceCallsGiveTheResultOfSeparateBuffers) {
  Image page = randomImage(60, 50, 8, 3, 13);
  {
    // The page is built twice because the in-place call overwrites its own source.
    Dib src = Dib::of(page), dst(3, 8, 60, 50), same = Dib::of(page);
    ASSERT_EQ(imageClip(src.pixels.data(), 60, 50, 8, 3, dst.pixels.data(), 7, 9, 30, 20), S_OK);
    ASSERT_EQ(imageClip(same.pixels.data(), 60, 50, 8, 3, same.pixels.data(), 7, 9, 30, 20), S_OK);
    // The clip is stored at the stride of 30 pixels, 92 bytes, and not at the page's 180. The
    // padding is skipped because a clip leaves it as it was, and the two arrays held different
    // bytes there.
    EXPECT_TRUE(sameLines(Dib(3, 8, 30, 20), same.pixels.data(), dst.pixels.data()));
  }
  {
    Image gray = randomImage(60, 50, 8, 1, 17);
    Dib src = Dib::of(gray), dst(1, 8, 80, 80), same = Dib::of(gray);
    // A turned region can need more room than the 60 x 50 page, so the array grows to the size of
    // dst. The source stays at its front.
    same.pixels.resize(dst.pixels.size());
    int32_t w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    ASSERT_EQ(clipDeskewImage(src.pixels.data(), 60, 50, 8, 1, dst.pixels.data(), 2, 3, 50, 40, 10,
                              30, &w1, &h1),
              S_OK);
    ASSERT_EQ(clipDeskewImage(same.pixels.data(), 60, 50, 8, 1, same.pixels.data(), 2, 3, 50, 40,
                              10, 30, &w2, &h2),
              S_OK);
    EXPECT_EQ(w1, w2);
    EXPECT_EQ(h1, h2);
    EXPECT_TRUE(sameLines(Dib(1, 8, w1, h1), same.pixels.data(), dst.pixels.data()));
  }
  {
    // A gray page to one bit, turned, written ahead of its source as the filter does.
    Dib src = Dib::of(randomImage(64, 40, 8, 1, 19)), dst(1, 1, 40, 64);
    ImageProcessingParam p = recordFor(src, dst);
    // The record takes the size before the turn, 64 x 40, while dst is laid out for the turned 40
    // x 64.
    p.destination.width = 64;
    p.destination.height = 40;
    p.destination.bits = 1;
    p.rotation = 90;
    p.erase_left = 1;
    ASSERT_EQ(imageProcessing(&p), 1);
    // The source lies 16 bytes behind the start of the destination in one block. The result takes
    // 8 * 64 = 512 bytes and so runs over the first lines of the source, which must have been read
    // by then.
    std::vector<uint8_t> block(16 + src.pixels.size());
    std::copy(src.pixels.begin(), src.pixels.end(), block.begin() + 16);
    p.source.pixels = block.data() + 16;
    p.destination.pixels = block.data();
    ASSERT_EQ(imageProcessing(&p), 1);
    EXPECT_TRUE(sameLines(dst, block.data(), dst.pixels.data()));
  }
}

// In place, an enlargement would overwrite source lines before they are read: refused,
// the array untouched. A reduction in place gives the result of separate buffers.
TEST_F(ScanipTest, ZoomInPlaceRefusesEnlargingAndReducesAsSeparateBuffers) {
  Image gray = randomImage(30, 20, 8, 1, 23);
  // Wider only, taller only, and both: one larger side is enough for the refusal.
  for (const auto& [width, height] : {std::pair{40, 20}, std::pair{30, 27}, std::pair{60, 40}}) {
    Dib same = Dib::of(gray);
    // The array is made large enough for the enlarged page, so the refusal cannot come from a lack
    // of room, and a stray write would show in the comparison with before.
    same.pixels.resize(Dib(1, 8, width, height).pixels.size());
    const std::vector<uint8_t> before = same.pixels;
    Dib dst(1, 8, width, height);
    ImageProcessingParam p = recordFor(same, dst);
    p.destination.pixels = same.pixels.data();
    EXPECT_EQ(imageZoomed(&p), 0u) << width << "x" << height;
    EXPECT_EQ(same.pixels, before);
  }
  Dib src = Dib::of(gray), dst(1, 8, 20, 13), same = Dib::of(gray);
  ImageProcessingParam p = recordFor(src, dst);
  ASSERT_EQ(imageZoomed(&p), 20u * 13);
  // The record is built anew for same, then its destination is pointed at the source array; dst
  // keeps the reference result.
  p = recordFor(same, dst);
  p.destination.pixels = same.pixels.data();
  ASSERT_EQ(imageZoomed(&p), 20u * 13);
  EXPECT_TRUE(sameLines(dst, same.pixels.data(), dst.pixels.data()));
}

// ---- sizes the library refuses before any chain ---------------------------------------

struct BadSize {
  const char* name;
  int32_t channels, bits, width, height;
  bool null_pixels;
};
// NegativeChannels is chosen because -1 * -8 = 8: the product alone would pass as an 8-bit gray
// page, so the sign has to be checked on its own. Kind32 and Kind2 have valid sizes but a depth
// that is not among the layouts above.
constexpr BadSize kBadSizes[] = {
    {"ZeroWidth", 1, 8, 0, 4, false},
    {"NegativeWidth", 1, 8, -3, 4, false},
    {"ZeroHeight", 1, 8, 4, 0, false},
    {"NegativeHeight", 3, 8, 4, -1, false},
    {"Kind32", 4, 8, 4, 4, false},
    {"Kind2", 1, 2, 4, 4, false},
    {"NegativeChannels", -1, -8, 4, 4, false},
    {"NullPixels", 1, 8, 4, 4, true},
    // 6 x 2^31 bytes a line times 2^31 lines passes 2^64 (and every address range).
    {"StrideTimesHeightOverflows", 3, 16, INT32_MAX, INT32_MAX, false},
};

class BadSizeTest : public ScanipTest, public ::testing::WithParamInterface<BadSize> {};

TEST_P(BadSizeTest, EveryExportFailsWithoutTouchingTheDestination) {
  const BadSize& c = GetParam();
  std::vector<uint8_t> src(64, 0x11), dst(64, 0xEE);
  const void* pixels = c.null_pixels ? nullptr : src.data();
  ImageProcessingParam p{};
  p.source = {const_cast<void*>(pixels), c.channels, c.bits, c.width, c.height, 300, 300, 0};
  // The destination is a valid 4 x 4 gray page that fits into the 64 bytes, which leaves the
  // source as the only reason for a refusal.
  p.destination = {dst.data(), 1, 8, 4, 4, 300, 300, 0};
  EXPECT_EQ(imageProcessing(&p), 0);
  EXPECT_EQ(imageZoomed(&p), 0u);
  EXPECT_EQ(imageClip(pixels, c.width, c.height, c.bits, c.channels, dst.data(), 0, 0, 2, 2),
            E_FAIL);
  int32_t w = 0, h = 0;
  EXPECT_EQ(clipDeskewImage(pixels, c.width, c.height, c.bits, c.channels, dst.data(), 0, 0, 2, 2,
                            0, 2, &w, &h),
            E_FAIL);
  // One check after all four calls, over the whole array, finds a write by any of them.
  EXPECT_EQ(dst, std::vector<uint8_t>(64, 0xEE));
}
INSTANTIATE_TEST_SUITE_P(Sizes, BadSizeTest, ::testing::ValuesIn(kBadSizes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScanipTest, NullRecordsAndDestinationsFail) {
  EXPECT_EQ(imageProcessing(nullptr), 0);
  EXPECT_EQ(imageZoomed(nullptr), 0u);
  Dib src(1, 8, 4, 4), dst(1, 8, 4, 4);
  ImageProcessingParam p = recordFor(src, dst);
  // The source stays valid, so the null destination alone has to cause the failures below.
  p.destination.pixels = nullptr;
  EXPECT_EQ(imageProcessing(&p), 0);
  EXPECT_EQ(imageZoomed(&p), 0u);
  EXPECT_EQ(imageClip(src.pixels.data(), 4, 4, 8, 1, nullptr, 0, 0, 2, 2), E_FAIL);
}

}  // namespace scanip_exports
}  // namespace vek::test
