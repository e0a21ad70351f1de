// tests/vek/core/operation/vek_oppixels_test.cpp - Overwrite and OR of two images: placement,
// misses, crops, refusals, mask preparation and the saturated arithmetic of the engines
#include "core/operation/source/vek_oppixels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/operation/source/vek_oppixelsengine.h"
#include "core/operation/source/vek_qvrleoperation.h"
#include "support/vek_test_engines.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_overlay.h"
#include "support/vek_test_qvrle.h"
#include "support/vek_test_samples.h"
#include "vek/vek_operation.h"

namespace vek {
namespace vek_oppixels_test {

using P = VEK_PixelOperator;
using test::drain;
using test::expectNoError;
using test::expectStatus;
using test::Image;
using test::kF;
using test::kS;
using test::kU;
using test::OverlayKind;
using test::sampleBytes;

// Lays small images of hand-checkable samples over one another with the Overwrite and Or
// operators, then compares the drained bytes with written-out results. Where a combination is
// refused, the test expects a null engine and compares the status left in the fixture's manager.
// That manager is shared by the calls of a test, so a test that provokes several refusals resets
// it between them. The cases run from placement and cropping through refusals, mask preparation
// and run-length input to arithmetic on single samples. Most go through the public operators, and
// a few call the inner ones directly to reach a check or a sample type.
constexpr const char* kTemplFile = "vek_oppixels_templ";

class OpPixelsTest : public test::EngineTest {
 protected:
  // Turns an image into an engine that delivers its lines. The header goes into the fixture's list
  // instead of a local variable, so it still exists after this method returns.
  VEK_Engine* source(const Image& im) {
    headers.push_back(test::makeOnHeap<VEK_Header>(&manager));
    im.header(*headers.back());
    return lines(*headers.back(), im.data);
  }
  /// An 8-bit gray image whose sample at (x, y) is 10 * y + x + base.
  static Image ramp(uint64_t w, uint64_t h, uint8_t base) {
    // Up to a width of 10 no two samples are equal until the byte wraps past 255, so a misplaced
    // sample shows up by its value. The largest ramp used here ends at 10 + 1 + 200 = 211 and does
    // not wrap.
    Image im{w, h, 8, 1, kU, {}};
    for (uint64_t y = 0; y < h; ++y)
      for (uint64_t x = 0; x < w; ++x) im.data.push_back(static_cast<uint8_t>(10 * y + x + base));
    return im;
  }
};

// ---- placement --------------------------------------------------------------------------

TEST_F(OpPixelsTest, OverwritePlacesTheOverlayAndKeepsTheBaseHeader) {
  // The base runs from 0 to 35 and the overlay starts at 100, so each output sample tells which
  // image it came from. At offset (2, 1) the overlay's first sample lands on base sample 10 * 1 +
  // 2 = 12 and replaces it with 100.
  const Image base = ramp(6, 4, 0), overlay = ramp(3, 2, 100);
  VEK_Engine* e = VEK_Overwrite(&manager).engine(source(base), source(overlay), 2, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->width, 6u);
  EXPECT_EQ(e->header()->height, 4u);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0,  1,  2,   3,   4,   5,      // above: the base
                                            10, 11, 100, 101, 102, 15,     // columns 2 to 4
                                            20, 21, 110, 111, 112, 25,     //
                                            30, 31, 32,  33,  34,  35}));  // below: the base
  expectNoError(manager);
}

// An offset at which the overlay covers no base sample. The first four are the nearest such
// offsets on each side: x = -3 is minus the overlay's width, while x = -2 would still leave one
// column inside. With the extreme values, a sum such as y + 2 would not fit int64_t, so the hit
// test has to cope with offsets at the ends of the range.
struct MissCase {
  const char* name;
  int64_t x, y;
};
// Base 6 x 4, overlay 3 x 2.
constexpr MissCase kMisses[] = {{"RightOfTheBase", 6, 0},
                                {"BelowTheBase", 0, 4},
                                {"LeftOfTheBase", -3, 0},
                                {"AboveTheBase", 0, -2},
                                {"FarAway", INT64_MIN, INT64_MAX}};

class OpPixelsMissTest : public OpPixelsTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(OpPixelsMissTest, GivesTheBaseAndEndsTheOverlay) {
  // The overlay is an engine that records into this log, so the test can see what happens to an
  // input that is not needed.
  test::Log log;
  VEK_Header& oh = header(3, 2, 8, 1, kU, VEK_ColorType_gray::instance());
  VEK_Engine* overlay = test::TestOperator(&manager).pattern(oh, &log, "overlay");
  VEK_Engine* base = source(ramp(6, 4, 0));
  // Pointer equality shows that the base engine itself comes back, with no engine wrapped around
  // it.
  EXPECT_EQ(VEK_Overwrite(&manager).engine(base, overlay, GetParam().x, GetParam().y), base);
  // Checked before the base is drained, so the single entry must come from the engine() call
  // itself and not from reading the output.
  EXPECT_EQ(log, test::Log{"overlay"});
  EXPECT_EQ(drain(base), ramp(6, 4, 0).data);
  expectNoError(manager);
}
// gtest builds each test's name from the row's name, so the names must be unique within a table
// and hold only characters valid in an identifier.
INSTANTIATE_TEST_SUITE_P(Offsets, OpPixelsMissTest, ::testing::ValuesIn(kMisses),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(OpPixelsTest, OverlayHangingOffTheEdgesIsCut) {
  const Image base = ramp(4, 3, 0), overlay = ramp(3, 2, 100);
  // x = -Wo + 1: only the overlay's last column, into column 0.
  VEK_Engine* e = VEK_Overwrite(&manager).engine(source(base), source(overlay), -2, -1);
  // At offset (-2, -1) the overlay's sample (2, 1), which is 10 * 1 + 2 + 100 = 112, lands on base
  // sample (0, 0). Its other five samples fall outside.
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{112, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
  // Past the right and bottom edges.
  e = VEK_Overwrite(&manager).engine(source(base), source(overlay), 2, 2);
  // At (2, 2) only the overlay's first row meets the last base row, and its third column would be
  // column 4 of a base that ends at column 3. So 100 and 101 remain.
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 100, 101}));
  // Larger than the base at 0, 0: cut to the base's size.
  e = VEK_Overwrite(&manager).engine(source(base), source(ramp(6, 5, 50)), 0, 0);
  ASSERT_NE(e, nullptr);
  // The output keeps the base's width of 4 although the overlay is 6 wide.
  EXPECT_EQ(e->header()->width, 4u);
  // The overlay hides the whole base here. Its rows still start at 50, 60 and 70, so cutting it
  // drops the two extra columns of each row and does not shift the rows that follow.
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{50, 51, 52, 53, 60, 61, 62, 63, 70, 71, 72, 73}));
  expectNoError(manager);
}

TEST_F(OpPixelsTest, OrOfSixteenBitSamplesOnTheCoveredLinesOnly) {
  VEK_Header& h = header(3, 3, 16, 1, kU, VEK_ColorType_gray::instance());
  VEK_Header& oh = header(2, 1, 16, 1, kU, VEK_ColorType_gray::instance());
  // Each base sample has a single bit set, so a bit that is lost or added by the OR shows at once.
  const std::vector<uint16_t> base = {0x0001, 0x0002, 0x0004, 0x0100, 0x0200,
                                      0x0400, 0x1000, 0x2000, 0x4000};
  VEK_Engine* e = VEK_Or(&manager).engine(lines(h, sampleBytes(base)),
                                          lines(oh, sampleBytes<uint16_t>({0x8080, 0x0001})), 1, 1);
  ASSERT_NE(e, nullptr);
  // Only columns 1 and 2 of the middle row change: 0x0200 OR 0x8080 gives 0x8280, and 0x0400 OR
  // 0x0001 gives 0x0401. The bits lie in both bytes of the samples, so an OR of one byte alone
  // would fail.
  EXPECT_EQ(test::samplesOf<uint16_t>(drain(e)),
            (std::vector<uint16_t>{0x0001, 0x0002, 0x0004, 0x0100, 0x8280, 0x0401, 0x1000, 0x2000,
                                   0x4000}));
  expectNoError(manager);
}

TEST_F(OpPixelsTest, UnmaskedOperatorWithoutMaskIsTheFourArgumentForm) {
  const Image base = ramp(5, 2, 0), overlay = ramp(2, 2, 200);
  VEK_OpPixelsUnMasked<P::Overwrite> op(&manager);
  const std::vector<uint8_t> four = drain(op.engine(source(base), source(overlay), 3, 0));
  // A null mask is accepted by the unmasked operator and means no mask. The five-argument form of
  // VEK_Overwrite reports it as a missing input instead.
  const std::vector<uint8_t> five = drain(op.engine(source(base), source(overlay), nullptr, 3, 0));
  EXPECT_EQ(four, (std::vector<uint8_t>{0, 1, 2, 200, 201, 10, 11, 12, 210, 211}));
  EXPECT_EQ(five, four);
  expectNoError(manager);
}

// ---- refusals ---------------------------------------------------------------------------

struct RefusalCase {
  const char* name;
  OverlayKind kind;
  uint16_t bits;
  const VEK_DataType* type;
  // The expected report line. The status code, function and file are the same for all rows, so
  // this number alone tells one refusal from another.
  int32_t line;
};
// The report lines of the choice by bits, data type and kind.
const VEK_DataType* const kOther = VEK_DataType_unknown::instance();
const RefusalCase kRefusals[] = {
    {"OrSigned8", OverlayKind::kOr, 8, kS, 96},
    {"OrOther8", OverlayKind::kOr, 8, kOther, 100},
    {"OverwriteOther8", OverlayKind::kOverwrite, 8, kOther, 100},
    {"OrSigned16", OverlayKind::kOr, 16, kS, 121},
    {"OrOther16", OverlayKind::kOr, 16, kOther, 125},
    {"OrUnsigned32", OverlayKind::kOr, 32, kU, 146},
    {"OrSigned32", OverlayKind::kOr, 32, kS, 162},
    {"OrFloating32", OverlayKind::kOr, 32, kF, 178},
    {"OverwriteOther32", OverlayKind::kOverwrite, 32, kOther, 182},
    {"OrFloating64", OverlayKind::kOr, 64, kF, 200},
    {"OverwriteOther64", OverlayKind::kOverwrite, 64, kOther, 204},
    {"Or4Bits", OverlayKind::kOr, 4, kU, 207},
    {"Overwrite2Bits", OverlayKind::kOverwrite, 2, kU, 207},
};

class OpPixelsRefusalTest : public OpPixelsTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(OpPixelsRefusalTest, ReportsTheCombinationWithItsLine) {
  const RefusalCase& c = GetParam();
  VEK_Header& h = header(4, 2, c.bits, 1, c.type, VEK_ColorType_gray::instance());
  const std::vector<uint8_t> bytes(h.plane_bytes(), 0);
  // Both inputs use one header and meet at offset 0, so size, channels and placement cannot cause
  // the refusal. Only the row's bits, type and operator can.
  VEK_Engine* base = lines(h, bytes);
  VEK_Engine* overlay = lines(h, bytes);
  VEK_Engine* e = c.kind == OverlayKind::kOr ? VEK_Or(&manager).engine(base, overlay, 0, 0)
                                             : VEK_Overwrite(&manager).engine(base, overlay, 0, 0);
  EXPECT_EQ(e, nullptr);
  expectStatus(manager, {0x81000000u, "VEK_OpPixelsUnMasked<OPBin, DataType>::create_engine()",
                         kTemplFile, c.line});
}
INSTANTIATE_TEST_SUITE_P(Table, OpPixelsRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(OpPixelsTest, MissingInputsAndMasksAreReported) {
  VEK_Engine* base = source(ramp(4, 2, 0));
  // A missing overlay and, below, a missing mask are reported by the same shared engine() method
  // at the same line.
  EXPECT_EQ(VEK_Or(&manager).engine(base, nullptr, 0, 0), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_OpPixels<OPBin>::engine()", kTemplFile, 134});
  manager.reset();
  // The masked operator needs its mask.
  EXPECT_EQ(VEK_Overwrite(&manager).engine(base, source(ramp(2, 2, 0)), nullptr, 0, 0), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_OpPixels<OPBin>::engine()", kTemplFile, 134});
  manager.reset();
  // With a null base the report comes from VEK_Overwrite itself, so this check runs before the
  // shared method gets to see the inputs.
  EXPECT_EQ(VEK_Overwrite(&manager).engine(nullptr, base, base, 0, 0), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_Overwrite::engine()", "vek_overwrite", 65});
}

TEST_F(OpPixelsTest, MaskedOverwriteRefusesFloatingDataAndWideMasks) {
  VEK_Header& fh = header(2, 1, 32, 1, kF, VEK_ColorType_gray::instance());
  VEK_Header& mh = header(2, 1, 1, 1, kU, VEK_ColorType_gray::instance());
  // Eight zero bytes make two 32-bit samples. The mask byte 0xC0 has its top two bits set, one for
  // each of the two columns.
  const std::vector<uint8_t> f(8, 0), m = {0xC0};
  EXPECT_EQ(VEK_Overwrite(&manager).engine(lines(fh, f), lines(fh, f), lines(mh, m), 0, 0),
            nullptr);
  // The operator's own engine() refuses the floating samples, although the mask is a valid 1-bit
  // image.
  expectStatus(manager, {0x81000000u, "VEK_Overwrite::engine()", "vek_overwrite", 99});
  manager.reset();

  // An 8-bit gray image in the mask's place. It has the overlay's size, so only its sample width
  // can be refused.
  VEK_Engine* wide_mask = source(ramp(2, 1, 0));
  EXPECT_EQ(
      VEK_Overwrite(&manager).engine(source(ramp(2, 1, 0)), source(ramp(2, 1, 0)), wide_mask, 0, 0),
      nullptr);
  expectStatus(
      manager,
      {0x81000000u, "VEK_OpPixelsMasked<OPBin, DataType>::create_engine() - mask must be 1-bit.",
       kTemplFile, 284});
  manager.reset();

  // 64-bit samples cannot take the widened mask.
  VEK_Header& dh = header(2, 1, 64, 1, kF, VEK_ColorType_gray::instance());
  const std::vector<uint8_t> d(16, 0);
  // VEK_Overwrite turned floating samples away above with a report of its own, so the masked
  // operator is called directly here to get the report about 64-bit data.
  VEK_OpPixelsMasked<P::Overwrite, unsigned int> masked(&manager);
  EXPECT_EQ(masked.engine(lines(dh, d), lines(dh, d), lines(mh, m), 0, 0), nullptr);
  expectStatus(manager,
               {0x81000000u,
                "VEK_OpPixelsMasked<OPBin, DataType>::create_engine()- masked operator's does't "
                "support 64bits data.",
                kTemplFile, 301});
}

TEST_F(OpPixelsTest, EnginesRefuseInputsThatDoNotFit) {
  // 1-bit OR takes one channel only; Overwrite takes three.
  VEK_Header& rgb1 = header(4, 1, 1, 3, kU, VEK_ColorType_s_rgb::instance());
  // Four pixels of three 1-bit channels need 12 bits, hence two bytes. The low four bits of the
  // second byte are padding.
  const std::vector<uint8_t> row = {0xAB, 0xC0};
  EXPECT_EQ(VEK_Or(&manager).engine(lines(rgb1, row), lines(rgb1, row), 0, 0), nullptr);
  expectStatus(manager,
               {0x81000000u, "VEK_OpPixels1Engine::initiate()", "vek_oppixels1engine_templ", 74});
  manager.reset();
  // The same header and bytes pass through Overwrite, which shows that the refusal above came from
  // Or and not from malformed input.
  EXPECT_NE(VEK_Overwrite(&manager).engine(lines(rgb1, row), lines(rgb1, row), 0, 0), nullptr);
  expectNoError(manager);

  // Different channel counts.
  VEK_Header& gray = header(4, 1, 8, 1, kU, VEK_ColorType_gray::instance());
  VEK_Header& rgb = header(4, 1, 8, 3, kU, VEK_ColorType_s_rgb::instance());
  EXPECT_EQ(VEK_Overwrite(&manager).engine(lines(gray, std::vector<uint8_t>(4)),
                                           lines(rgb, std::vector<uint8_t>(12)), 0, 0),
            nullptr);
  // The pixel engine gives this same report for differing channels, for a mask that is too small
  // and, further down, for run-length input at an offset. The line number does not tell these
  // apart, so each case must break one condition only.
  expectStatus(manager, {0x81000000u, "VEK_OpPixelsEngine::initiate()", "vek_oppixelsengine", 59});
  manager.reset();

  // A mask smaller than the overlay.
  VEK_Header& small = header(2, 1, 1, 1, kU, VEK_ColorType_gray::instance());
  // The mask covers two of the overlay's four columns. A mask larger than the overlay is accepted
  // and cut, as the mask test below shows.
  EXPECT_EQ(VEK_Overwrite(&manager).engine(lines(gray, std::vector<uint8_t>(4)),
                                           lines(gray, std::vector<uint8_t>(4)),
                                           lines(small, {0xC0}), 0, 0),
            nullptr);
  expectStatus(manager, {0x81000000u, "VEK_OpPixelsEngine::initiate()", "vek_oppixelsengine", 59});
  manager.reset();

  // A wider sample type than the samples: the engine would read past its lines.
  VEK_Header& u8 = header(4, 1, 8, 1, kU, VEK_ColorType_gray::instance());
  // These operators take their inputs as a list, the base first and the overlay second.
  VEK_Vector<VEK_Engine*> engines(&manager);
  ASSERT_TRUE(engines.push_back(lines(u8, std::vector<uint8_t>(4))));
  ASSERT_TRUE(engines.push_back(lines(u8, std::vector<uint8_t>(4))));
  // A line of four 8-bit samples holds 4 bytes, while four values of type unsigned int would take
  // 16.
  EXPECT_EQ(
      (VEK_OpPixels8xNBitsUnMasked<P::MultiplyWithNormalization, unsigned int>(&manager).engine(
          engines, 0, 0)),
      nullptr);
  expectStatus(manager, {0x81000000u, "VEK_OpPixels8xNBitsEngine::initiate()",
                         "vek_oppixels8xnbitsengine_templ", 71});
  manager.reset();
  // One engine is left, so there is a base and nothing to combine with it. The type unsigned char
  // now matches the 8-bit samples, which leaves the number of inputs as the only thing to refuse.
  engines.pop_back();
  EXPECT_EQ((VEK_OpPixels8xNBitsUnMasked<P::Or, unsigned char>(&manager).engine(engines, 0, 0)),
            nullptr);
  expectStatus(manager,
               {0x80800000u, "VEK_OpPixels8xNBits::engine()", "vek_oppixels8xnbits_templ", 131});
}

// ---- masks ------------------------------------------------------------------------------

TEST_F(OpPixelsTest, OneBitMaskOnAThreeChannelOverlayBecomesAThreeChannelByteMask) {
  // The base counts up from 0 and the overlay from 0xA0, three samples to a pixel, so a mask
  // applied to single samples instead of whole pixels would show in the output.
  Image base{3, 2, 8, 3, kU, {}}, overlay{2, 2, 8, 3, kU, {}}, mask{3, 3, 1, 1, kU, {}};
  for (int i = 0; i < 18; ++i) base.data.push_back(static_cast<uint8_t>(i));
  for (int i = 0; i < 12; ++i) overlay.data.push_back(static_cast<uint8_t>(0xA0 + i));
  // The mask is larger than the overlay: cut to 2 x 2 at the overlay's origin.
  mask.data = {0x80, 0x60, 0xE0};  // 100, 011, 111
  VEK_Engine* e = VEK_Overwrite(&manager).engine(source(base), source(overlay), source(mask), 1, 0);
  // The cast succeeds only if the operator chose the masked engine for 8-bit samples, and it gives
  // access to the prepared inputs.
  auto* engine = dynamic_cast<VEK_OpPixels8xNBitsMaskedEngine<P::Overwrite, unsigned char>*>(e);
  ASSERT_NE(engine, nullptr);
  // Input 2 is the mask, after the base and the overlay. The count is asserted first because the
  // header(2) calls below depend on it.
  ASSERT_EQ(engine->input_count(), 3u);
  // Each mask bit has been widened to one byte per channel, so mask and overlay have the same
  // layout. The width of 2 shows that the third mask column was cut off.
  EXPECT_EQ(engine->header(2)->channels, 3);
  EXPECT_EQ(engine->header(2)->bits_per_sample, 8);
  EXPECT_EQ(engine->header(2)->width, 2u);
  // In row 0 the mask lets the overlay's first pixel through to column 1, and column 2 keeps 6, 7,
  // 8. In row 1 column 1 keeps 12, 13, 14, and column 2 takes the overlay's second pixel, 0xA9 to
  // 0xAB.
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0, 1, 2, 0xA0, 0xA1, 0xA2, 6, 7, 8,          // mask 10
                                            9, 10, 11, 12, 13, 14, 0xA9, 0xAA, 0xAB}));  // 01
  expectNoError(manager);
}

// ---- run-length images ------------------------------------------------------------------

TEST_F(OpPixelsTest, RunLengthImagesGoToTheRunLengthOrAtZeroOffsetOnly) {
  using test::le_bytes;
  using test::T;
  VEK_Engine* e = VEK_Or(&manager).engine(
      test::make_coded_source(manager, 20, 1, le_bytes({0, 4, T, T})),
      test::make_coded_source(manager, 20, 1, le_bytes({5, 9, T, T})), 0, 0);
  // The operator's name does not show which engine it picked, so the cast checks that coded inputs
  // went to the run-length one.
  ASSERT_NE(dynamic_cast<VEK_OrQVRLEEngine*>(e), nullptr);
  // Run 0 to 4 touches run 5 to 9, so one run from 0 to 9 comes out.
  EXPECT_EQ(drain(e), le_bytes({0, 9, T, T}));
  expectNoError(manager);
  e = VEK_Or(&manager).engine(test::make_coded_source(manager, 20, 1, le_bytes({0, 4, T, T})),
                              test::make_coded_source(manager, 20, 1, le_bytes({5, 9, T, T})), 1,
                              0);
  EXPECT_EQ(e, nullptr);
  // With x = 1 the same kind of input reaches the pixel engine instead, which refuses it. Only the
  // offset differs from the case above.
  expectStatus(manager, {0x81000000u, "VEK_OpPixelsEngine::initiate()", "vek_oppixelsengine", 59});
}

// ---- arithmetic -------------------------------------------------------------------------

template <class T>
const VEK_DataType* typeOf() {
  // Floating types must be tested first, since std::is_signed_v is also true for float and double
  // and would label them as signed integers.
  if constexpr (std::is_floating_point_v<T>) return kF;
  // Whether plain char is signed depends on the platform. The char rows of kArith that expect -128
  // rely on it being signed.
  if constexpr (std::is_signed_v<T>) return kS;
  return kU;
}

// One sample of base b and overlay v through the engine of kind K on T; gives the output
// sample's bytes and those of \p want.
template <class K, class T>
std::pair<std::vector<uint8_t>, std::vector<uint8_t>> combineOne(VEK_Manager& m, double b, double v,
                                                                 double want) {
  VEK_Header h(&m);
  // The sample width is taken from T, so header and engine type agree and the engine's check for a
  // sample type that is too wide cannot trigger.
  test::setHeader(h, 1, 1, 8 * sizeof(T), 1, typeOf<T>(), VEK_ColorType_gray::instance());
  VEK_Vector<VEK_Engine*> engines(&m);
  // The base goes in first, and the order matters for Sub, which computes b - v.
  engines.push_back(test::Lines(&m).engine(h, sampleBytes<T>({static_cast<T>(b)})));
  engines.push_back(test::Lines(&m).engine(h, sampleBytes<T>({static_cast<T>(v)})));
  VEK_Engine* e = VEK_OpPixels8xNBitsUnMasked<K, T>(&m).engine(engines, 0, 0);
  // The engine is drained here, while the local header and engine list still exist. A null engine
  // gives an empty vector, which cannot equal the wanted bytes, so a refusal fails the comparison
  // instead of crashing.
  return {e != nullptr ? drain(e) : std::vector<uint8_t>{}, sampleBytes<T>({static_cast<T>(want)})};
}

struct ArithCase {
  const char* name;
  // Each combination of operator and sample type is a separate instance of combineOne. T does not
  // appear in the signature, so one pointer type fits them all and they can share a table.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> (*run)(VEK_Manager&, double, double,
                                                               double);
  // A double holds each char, short and unsigned int value exactly, so the operands and the wanted
  // result reach the sample type unchanged.
  double b, v, want;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
// Results outside the sample type's range stop at its nearest limit: 100 + 100 gives 127 for a
// signed char, 5 - 7 gives 0 for an unsigned int, and 300 * 300 = 90000 gives 32767 for a short.
// The normalized product is divided by the largest sample value, so 2147483648 * 2 / 4294967295
// comes to 1. Floating results stop at the largest finite value of the right sign, even when an
// operand is infinite.
const ArithCase kArith[] = {
    {"AddCharHigh", combineOne<P::Add, char>, 100, 100, 127},
    {"AddCharLow", combineOne<P::Add, char>, -100, -100, -128},
    {"SubUnsignedIntBelowZero", combineOne<P::Sub, unsigned int>, 5, 7, 0},
    {"SubCharLow", combineOne<P::Sub, char>, -100, 100, -128},
    {"MultiplyShortHigh", combineOne<P::Multiply, short>, 300, 300, 32767},
    {"MultiplyShortLow", combineOne<P::Multiply, short>, -300, 300, -32768},
    {"NormalizedByLargest", combineOne<P::MultiplyWithNormalization, unsigned int>, 4294967295.0,
     12345, 12345},
    {"NormalizedHalfTimesTwo", combineOne<P::MultiplyWithNormalization, unsigned int>, 2147483648.0,
     2, 1},
    {"AddFloatHigh", combineOne<P::Add, float>, 3e38, 3e38, 3.4028235e38},
    {"AddDoubleInfinite", combineOne<P::Add, double>, kInf, 1, 1.7976931348623157e308},
    {"MultiplyDoubleBothNegative", combineOne<P::Multiply, double>, -1e200, -1e200,
     1.7976931348623157e308},
    {"MultiplyDoubleMixedSigns", combineOne<P::Multiply, double>, 1e200, -1e200,
     -1.7976931348623157e308},
};

class OpPixelsArithTest : public test::EngineTest,
                          public ::testing::WithParamInterface<ArithCase> {};

TEST_P(OpPixelsArithTest, SaturatesToTheSampleRange) {
  const ArithCase& c = GetParam();
  const auto [got, want] = c.run(manager, c.b, c.v, c.want);
  // The bytes are compared, not the numbers, so floating results must match in each bit and no
  // tolerance applies.
  EXPECT_EQ(got, want);
  expectNoError(manager);
}
INSTANTIATE_TEST_SUITE_P(Goldens, OpPixelsArithTest, ::testing::ValuesIn(kArith),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_oppixels_test
}  // namespace vek
