// tests/vek/core/colorspace/vek_colorspace_test.cpp - VEK_ColorSpace: the plan of every pair,
// the checks and their reports, the pixels of each kind of chain, the grid path against the
// converters run directly, and the per-pixel and gray-to-sRGB engines
#include "vek/vek_colorspace.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/colormatrix/source/vek_colormatrixengine.h"
#include "core/colorspace/source/vek_colorspaceengine.h"
#include "core/colorspace/source/vek_csutility.h"
#include "core/dlut/source/vek_dluttetrahedronengine_templ.h"
#include "core/lut/source/vek_lut8xnbitsengine.h"
#include "core/operation/source/vek_operationengine.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_samples.h"
#include "vek/vek_branch.h"

namespace vek {
namespace {

using test::drain;
using test::sampleBytes;
using test::samplesOf;
using FixedMatrix8 = VEK_ColorMatrix8xNbitsEngine<VEK_FixedReal, uint8_t>;
using DoubleMatrix16 = VEK_ColorMatrix8xNbitsEngine<double, uint16_t>;
using Lut8 = VEK_Lut8xNbitsEngine<uint8_t, uint8_t>;
using Grid16 = VEK_DLutTetrahedronEngine<unsigned short int, double>;

// Colour types are compared by pointer in these tests, for example in convert() and in the
// intermediate field of a plan, so each constant must hold the object that instance() returns and
// not a copy.
const VEK_ColorType* const kGray = VEK_ColorType_gray::instance();
const VEK_ColorType* const kGrayRev = VEK_ColorType_gray_reverse::instance();
const VEK_ColorType* const kLstar = VEK_ColorType_lstar::instance();
const VEK_ColorType* const kSrgb = VEK_ColorType_s_rgb::instance();
const VEK_ColorType* const kAdobe = VEK_ColorType_adobe_rgb::instance();
const VEK_ColorType* const kYcbcr = VEK_ColorType_ycbcr::instance();
const VEK_ColorType* const kHsl = VEK_ColorType_hsl::instance();
const VEK_ColorType* const kIccLab = VEK_ColorType_icc_lab::instance();
const VEK_ColorType* const kItuLab = VEK_ColorType_itu_lab::instance();
const VEK_ColorType* const kXyz = VEK_ColorType_xyz::instance();
const VEK_ColorType* const kCmy = VEK_ColorType_cmy::instance();
const VEK_ColorType* const kCmyk = VEK_ColorType_cmyk::instance();

// Text and file name that expectReport() looks for together with the status code. A report from
// one of the engines or operators below VEK_ColorSpace carries other strings, so these two also
// prove which layer refused.
constexpr const char* kText = "VEK_ColorSpace::engine()";
constexpr const char* kFile = "vek_colorspace";

// The plan of one pair: kind, intermediate type, matrix shape, table and grid sizes.
struct PlanCase {
  // Becomes the suffix of the test name, so it has to be unique in the table and made of letters,
  // digits or underscores, as googletest demands.
  const char* name;
  const VEK_ColorType *src, *dst;
  uint16_t bits;
  int32_t kind;
  // The type between the two steps of a chain, compared by pointer. It stays null for plans of a
  // single step; HSL chains meet in sRGB and reversed gray chains that need a matrix meet in gray.
  const VEK_ColorType* intermediate = nullptr;
  // Rows count the output channels and columns the input channels: sRGB to gray is 1 x 3, gray to
  // YCbCr is 3 x 1. Both stay 0 when the plan has no matrix.
  uint32_t rows = 0, columns = 0;
  // Sizes in bytes, not entries. A zero is checked too: check() then demands that the pointer of
  // the table or grid is null.
  uint64_t lut_bytes = 0, grid_bytes = 0;
};

// A table takes channels x 2^bits x bytes per sample, so sRGB to CMY at 16 bits needs 3 x 65536 x
// 2 = 393216. A grid has 33 points per input channel: 33 for one, 33^3 = 35937 for three and 33^4
// = 1185921 for CMYK, times the output channels and the bytes per sample. Fields left out of a row
// are expected to be zero or null, so a row also states what the plan must not contain.
const PlanCase kPlans[] = {
    {"SrgbGray", kSrgb, kGray, 8, kCsMatrix, nullptr, 1, 3},
    {"SrgbGrayRev", kSrgb, kGrayRev, 8, kCsMatrixTable, kGray, 1, 3, 256},
    {"SrgbYcbcr", kSrgb, kYcbcr, 8, kCsMatrix, nullptr, 3, 3},
    {"SrgbCmy", kSrgb, kCmy, 8, kCsTable, nullptr, 0, 0, 3 * 256},
    {"SrgbCmy16", kSrgb, kCmy, 16, kCsTable, nullptr, 0, 0, 3 * 65536 * 2},
    {"SrgbCmyk", kSrgb, kCmyk, 8, kCsGrid, nullptr, 0, 0, 0, 35937 * 4},
    {"SrgbCmyk16", kSrgb, kCmyk, 16, kCsGrid, nullptr, 0, 0, 0, 35937 * 4 * 2},
    {"SrgbHsl", kSrgb, kHsl, 8, kCsPointToPoint},
    {"SrgbLstar", kSrgb, kLstar, 8, kCsGrid, nullptr, 0, 0, 0, 35937},
    {"SrgbIccLab", kSrgb, kIccLab, 8, kCsGrid, nullptr, 0, 0, 0, 35937 * 3},
    {"GrayHsl", kGray, kHsl, 8, kCsThenPointToPoint, kSrgb},
    {"CmykHsl", kCmyk, kHsl, 8, kCsThenPointToPoint, kSrgb},
    {"GraySrgb", kGray, kSrgb, 16, kCsGrayToRgb},
    {"GrayYcbcr", kGray, kYcbcr, 8, kCsMatrix, nullptr, 3, 1},
    {"GrayGrayRev", kGray, kGrayRev, 8, kCsTable, nullptr, 0, 0, 256},
    {"GrayGrayRev1", kGray, kGrayRev, 1, kCsRewriteNot},
    {"GrayLstar", kGray, kLstar, 8, kCsTable, nullptr, 0, 0, 256},
    {"GrayLstar16", kGray, kLstar, 16, kCsTable, nullptr, 0, 0, 65536 * 2},
    {"GrayLstar1", kGray, kLstar, 1, kCsRewrite},
    {"GrayCmyk", kGray, kCmyk, 8, kCsGrid, nullptr, 0, 0, 0, 33 * 4},
    {"LstarGrayRev1", kLstar, kGrayRev, 1, kCsRewriteNot},
    {"LstarGray1", kLstar, kGray, 1, kCsRewrite},
    {"LstarGray", kLstar, kGray, 8, kCsTable, nullptr, 0, 0, 256},
    {"LstarSrgb", kLstar, kSrgb, 8, kCsGrid, nullptr, 0, 0, 0, 33 * 3},
    {"GrayRevSrgb", kGrayRev, kSrgb, 8, kCsTableMatrix, kGray, 3, 1, 256},
    {"GrayRevYcbcr", kGrayRev, kYcbcr, 16, kCsTableMatrix, kGray, 3, 1, 65536 * 2},
    {"GrayRevGray", kGrayRev, kGray, 8, kCsTable, nullptr, 0, 0, 256},
    {"GrayRevGray1", kGrayRev, kGray, 1, kCsRewriteNot},
    {"GrayRevLstar1", kGrayRev, kLstar, 1, kCsRewriteNot},
    {"GrayRevLstar", kGrayRev, kLstar, 8, kCsTable, nullptr, 0, 0, 256},
    {"YcbcrSrgb", kYcbcr, kSrgb, 8, kCsMatrix, nullptr, 3, 3},
    {"YcbcrGray", kYcbcr, kGray, 8, kCsMatrix, nullptr, 1, 3},
    {"YcbcrGrayRev", kYcbcr, kGrayRev, 8, kCsMatrixTable, kGray, 1, 3, 256},
    {"YcbcrCmyk", kYcbcr, kCmyk, 8, kCsGrid, nullptr, 0, 0, 0, 35937 * 4},
    {"CmySrgb", kCmy, kSrgb, 8, kCsTable, nullptr, 0, 0, 3 * 256},
    {"CmykSrgb", kCmyk, kSrgb, 8, kCsGrid, nullptr, 0, 0, 0, 1185921 * 3},
    {"CmykGray", kCmyk, kGray, 8, kCsGrid, nullptr, 0, 0, 0, 1185921},
    {"HslSrgb", kHsl, kSrgb, 16, kCsPointToPoint},
    {"HslGray", kHsl, kGray, 8, kCsPointToPointThen, kSrgb},
    {"XyzLstar", kXyz, kLstar, 8, kCsGrid, nullptr, 0, 0, 0, 35937},
    {"AdobeIccLab", kAdobe, kIccLab, 8, kCsGrid, nullptr, 0, 0, 0, 35937 * 3},
    {"ItuLabXyz", kItuLab, kXyz, 16, kCsGrid, nullptr, 0, 0, 0, 35937 * 3 * 2},
};

class CsPlanTest : public ::testing::TestWithParam<PlanCase> {
 protected:
  // The plan makers are locals of the test bodies, so they are already destroyed when the manager
  // is terminated here.
  void TearDown() override {
    VEK_Status status(&manager);
    manager.terminate(status);
  }
  template <class T>
  void check(const PlanCase& c) {
    // T is the sample type and has to fit the bits of the case; the caller below makes that
    // choice, since the maker gets both separately.
    VEK_CsUtilityMaker<T> maker(&manager, c.src, c.dst, c.bits);
    ASSERT_TRUE(maker.make());
    // A reference into the maker, valid just as long as the maker is in scope.
    const VEK_CsUtility& plan = maker.plan;
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.intermediate, c.intermediate);
    EXPECT_EQ(plan.matrix.rows(), c.rows);
    EXPECT_EQ(plan.matrix.columns(), c.columns);
    EXPECT_EQ(plan.lut_bytes, c.lut_bytes);
    // Compares two truth values, so it fails both for a table that is missing and for one that was
    // built without need.
    EXPECT_EQ(plan.lut != nullptr, c.lut_bytes != 0);
    EXPECT_EQ(plan.grid_bytes, c.grid_bytes);
    EXPECT_EQ(plan.grid != nullptr, c.grid_bytes != 0);
    test::expectNoError(manager);
  }
  test::TestManager manager;
};

TEST_P(CsPlanTest, ChoosesTheKindOfThePair) {
  // Cases of 1 bit run with the byte type as well, because their packed pixels are handled as
  // bytes.
  if (GetParam().bits == 16) {
    check<unsigned short>(GetParam());
  } else {
    check<unsigned char>(GetParam());
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, CsPlanTest, ::testing::ValuesIn(kPlans),
                         [](const auto& i) { return std::string(i.param.name); });

// Reuses the manager and the teardown of the parameterised fixture. Its tests are written with
// TEST_F and have no parameter, so they must not call GetParam().
class CsPlanContentTest : public CsPlanTest {};

TEST_F(CsPlanContentTest, MatricesAreTheFixedOnes) {
  VEK_CsUtilityMaker<unsigned char> ycbcr(&manager, kSrgb, kYcbcr, 8);
  ASSERT_TRUE(ycbcr.make());
  // Stored row by row as Y, Cb, Cr. The first row sums to 1 and the other two to 0, so a neutral
  // pixel keeps its value as Y and gets zero chroma before the offset is added. The comparison is
  // exact: a coefficient rounded differently fails.
  const double want[] = {0.298992944, 0.587015974, 0.113991082,  -0.16873191, -0.331273123,
                         0.500005033, 0.500005033, -0.418698983, -0.08130605};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ycbcr.plan.matrix.data()[i], want[i]) << i;
  VEK_CsUtilityMaker<unsigned char> back(&manager, kYcbcr, kSrgb, 8);
  ASSERT_TRUE(back.make());
  // The first column is 1 in each row, so with zero chroma Y is copied to red, green and blue
  // alike. The zeros say that red ignores Cb and blue ignores Cr.
  const double inverse[] = {1, 0, 1.402, 1, -0.3441, -0.7141, 1, 1.772, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(back.plan.matrix.data()[i], inverse[i]) << i;
}

TEST_F(CsPlanContentTest, InversionTableIsTheComplementPerChannel) {
  VEK_CsUtilityMaker<unsigned short> maker(&manager, kSrgb, kCmy, 16);
  ASSERT_TRUE(maker.make());
  // The table is untyped in the plan, so the cast must match the 16-bit sample type of the maker.
  // The channels lie one after the other, 65536 entries each, which makes c * 65536 + sample the
  // index.
  const auto* t = static_cast<const uint16_t*>(maker.plan.lut);
  for (uint32_t c = 0; c < 3; ++c) {
    EXPECT_EQ(t[c * 65536 + 0], 65535);
    EXPECT_EQ(t[c * 65536 + 1000], 64535);
    EXPECT_EQ(t[c * 65536 + 65535], 0);
  }
}

// Entry (i, j, k) of a three-channel grid, first channel slowest.
template <class T>
const T* node(const VEK_CsUtility& plan, uint16_t out, uint32_t i, uint32_t j, uint32_t k) {
  // The offset counts nodes first and samples last: (1, 0, 0) lies 33 x 33 = 1089 nodes from the
  // start, which is sample 4356 for four output channels. T must be the sample type the grid was
  // built with.
  return static_cast<const T*>(plan.grid) + ((i * 33 + j) * 33 + k) * out;
}

TEST_F(CsPlanContentTest, CmykGridOf16BitSrgbFromTheIntegerConverter) {
  VEK_CsUtilityMaker<unsigned short> maker(&manager, kSrgb, kCmyk, 16);
  ASSERT_TRUE(maker.make());
  using V = std::array<uint16_t, 4>;
  auto at = [&](uint32_t i, uint32_t j, uint32_t k) {
    const uint16_t* p = node<uint16_t>(maker.plan, 4, i, j, k);
    return V{p[0], p[1], p[2], p[3]};
  };
  // Sample 65535 sits at index 32 and sample 0 at index 0, so these three nodes are white without
  // ink, black as pure K, and red as full magenta and yellow.
  EXPECT_EQ(at(32, 32, 32), (V{0, 0, 0, 0}));
  EXPECT_EQ(at(0, 0, 0), (V{0, 0, 0, 65535}));
  EXPECT_EQ(at(32, 0, 0), (V{0, 65535, 65535, 0}));
  // Node 16 is sample 32768 (0.5 x 65535 + 0.5), whose complement is 32767.
  EXPECT_EQ(at(16, 16, 16), (V{0, 0, 0, 32767}));
  // The complements are 32767, 0 and 65535. Their minimum, 0, becomes K, so nothing is taken off
  // the other three; at the neutral node above the minimum is 32767 and leaves K alone.
  EXPECT_EQ(at(16, 32, 0), (V{32767, 0, 65535, 0}));
}

TEST_F(CsPlanContentTest, XyzToLstarRunsOnlyTheFromXyzConverter) {
  // The factory returns null when asked for a converter from XYZ to XYZ, so this grid has to be
  // filled by the second half of the usual chain, with the node coordinates used directly as X, Y
  // and Z.
  VEK_CsUtilityMaker<unsigned char> maker(&manager, kXyz, kLstar, 8);
  ASSERT_TRUE(maker.make());
  // L' depends on Y (the middle index) only: white Y gives 255, Y = 0 gives 0.
  for (uint32_t x : {0u, 7u, 32u}) {
    // X and Z run in opposite directions while Y stays at 1, so an influence of either one, or
    // swapped axes, would move the result away from 255.
    EXPECT_EQ(*node<uint8_t>(maker.plan, 1, x, 32, 32 - x), 255);
    EXPECT_EQ(*node<uint8_t>(maker.plan, 1, x, 0, x), 0);
    EXPECT_EQ(*node<uint8_t>(maker.plan, 1, x, 16, 3), *node<uint8_t>(maker.plan, 1, 0, 16, 0));
  }
  // Y = 0.5: L* = 116 x 0.5^(1/3) - 16 = 76.07 -> 0.7607 x 255 = 193.98.
  EXPECT_EQ(*node<uint8_t>(maker.plan, 1, 0, 16, 0), 194);
}

TEST_F(CsPlanContentTest, OneChannelTableThroughXyz) {
  // One channel in and one out needs no grid: a table with an entry per sample value holds the
  // exact result of the path through XYZ.
  VEK_CsUtilityMaker<unsigned char> maker(&manager, kGray, kLstar, 8);
  ASSERT_TRUE(maker.make());
  const auto* t = static_cast<const uint8_t*>(maker.plan.lut);
  EXPECT_EQ(t[0], 0);
  EXPECT_EQ(t[255], 255);
  // 128/255 = 0.50196 is Y 0.21586, L* = 116 x 0.59997 - 16 = 53.60: 136.64.
  EXPECT_EQ(t[128], 137);
  // Equal neighbours must be allowed. Entry 128 is already 137, so the 127 entries above it share
  // the 118 levels from 138 to 255 and some have to repeat. What may not happen is a step down.
  for (int i = 1; i < 256; ++i) EXPECT_GE(t[i], t[i - 1]) << i;
}

// Runs one image through VEK_ColorSpace.
class ColorSpaceTest : public test::EngineTest {
 protected:
  // Fixes the data type to unsigned integer. Tests that need signed or floating samples call
  // header() themselves.
  VEK_Header& image(uint64_t w, uint64_t h, uint16_t bits, uint16_t channels,
                    const VEK_ColorType* color) {
    return header(w, h, bits, channels, VEK_DataType_u_integer::instance(), color);
  }
  // The operation object is a temporary that is gone when this returns, while the engine is
  // drained later. An engine therefore must not depend on the VEK_ColorSpace that made it.
  VEK_Engine* to(VEK_Engine* up, const VEK_ColorType* color) {
    return VEK_ColorSpace(&manager).engine(up, color);
  }
  /// The samples of \p in converted to \p color; the pipe end must be an \p E.
  template <class T, class E = VEK_Engine>
  std::vector<T> convert(const VEK_Header& h, const std::vector<T>& in,
                         const VEK_ColorType* color) {
    // The samples are handed over as raw bytes, so T has to match the bits in the header. With the
    // default E the cast below demands no more than an engine; a test names E to pin the last
    // engine of the chain.
    VEK_Engine* e = to(lines(h, sampleBytes(in)), color);
    EXPECT_NE(dynamic_cast<E*>(e), nullptr);  // before the drain ends it
    // EXPECT lets the function run on, and ASSERT cannot be used in a function that returns a
    // value, so a null engine is caught here before its header is read.
    if (e == nullptr) return {};
    // The header at the end of the pipe must already describe the target, whatever intermediate
    // type the chain used.
    EXPECT_EQ(e->header()->color_type(), color);
    EXPECT_EQ(e->header()->channels, color->channel_count());
    return samplesOf<T>(drain(e));
  }
  void expectRefused(const VEK_Header& h, const VEK_ColorType* color, int32_t line) {
    // Keeps the buffer at one byte or more when the header yields a plane size of 0.
    const std::vector<uint8_t> bytes(h.plane_bytes() == 0 ? 1 : h.plane_bytes());
    EXPECT_EQ(to(lines(h, bytes), color), nullptr);
    // The code and strings are the same for every refusal here, so this number is what tells which
    // check fired. It is read before expectReport(), after which other tests already expect a
    // manager without an error.
    EXPECT_EQ(manager.status().line(), line);
    expectReport(0x81000000u, kText, kFile);
  }
};

TEST_F(ColorSpaceTest, SameColourGivesTheUpstreamItself) {
  VEK_Header& h = image(4, 1, 8, 3, kSrgb);
  VEK_Engine* up = lines(h, std::vector<uint8_t>(12));
  // Pointer equality proves that no engine was put on top, not even one that merely copies.
  EXPECT_EQ(to(up, kSrgb), up);
  test::expectNoError(manager);
}

TEST_F(ColorSpaceTest, ReportsMissingArguments) {
  // Missing arguments use code 0x80800000 and unsupported ones 0x81000000. A missing upstream and
  // a missing colour give the same number 46, so one check covers both.
  EXPECT_EQ(to(nullptr, kGray), nullptr);
  EXPECT_EQ(manager.status().line(), 46);
  expectReport(0x80800000u, kText, kFile);
  VEK_Header& h = image(4, 1, 8, 3, kSrgb);
  EXPECT_EQ(to(lines(h, std::vector<uint8_t>(12)), nullptr), nullptr);
  EXPECT_EQ(manager.status().line(), 46);
  expectReport(0x80800000u, kText, kFile);
}

TEST_F(ColorSpaceTest, RefusesTypesOutsideTheTwelve) {
  // 64 stands for a source type that cannot be handled and 73 for such a target. The type none is
  // tried on both sides, so the two checks are seen to be separate.
  expectRefused(image(4, 1, 8, 3, VEK_ColorType_none::instance()), kGray, 64);
  expectRefused(image(4, 1, 8, 3, kSrgb), VEK_ColorType_unknown::instance(), 73);
  expectRefused(image(4, 1, 8, 3, kSrgb), VEK_ColorType_none::instance(), 73);
}

TEST_F(ColorSpaceTest, RefusesFormatsItCannotPlan) {
  expectRefused(image(8, 1, 1, 1, kGray), kSrgb, 98);  // 1 bit to three channels
  // The pair is fine at 1, 8 and 16 bits, so it is the depth of 2 or 4 bits that is refused here.
  expectRefused(image(8, 1, 2, 1, kGray), kGrayRev, 98);
  expectRefused(image(8, 1, 4, 1, kGray), kGrayRev, 98);
  expectRefused(header(4, 1, 8, 1, VEK_DataType_s_integer::instance(), kGray), kGrayRev, 98);
  expectRefused(header(4, 1, 32, 3, VEK_DataType_floating::instance(), kSrgb), kGray, 98);
  expectRefused(image(4, 1, 32, 1, kGray), kGrayRev, 98);
  // One channel labelled sRGB: with a palette the samples are indices and not colour values, so
  // the matrix for sRGB to gray cannot be applied to them.
  VEK_Header& palette = image(4, 1, 8, 1, kSrgb);
  addPalette(palette);
  expectRefused(palette, kGray, 98);
  VEK_Header& rle = image(8, 1, 1, 1, kGray);
  // The same pair and depth is planned as rewrite and NOT when the lines are plain. Run-length
  // coded bytes cannot be inverted bit by bit, so the encoding alone has to cause the refusal.
  rle.encode_type(VEK_EncodeType_qv_rle::instance());
  expectRefused(rle, kGrayRev, 98);
}

TEST_F(ColorSpaceTest, OneBitGrayToReverseIsRewriteAndNot) {
  VEK_Header& h = image(12, 2, 1, 1, kGray);
  // 12 pixels a line: the 4 bits behind them stay 0.
  const auto out = convert<uint8_t, VEK_OpNotEngine>(h, {0xA5, 0x30, 0x00, 0xF0}, kGrayRev);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x5A, 0xC0, 0xFF, 0x00}));
  test::expectNoError(manager);
}

TEST_F(ColorSpaceTest, OneBitGrayToLstarOnlyRelabels) {
  VEK_Header& h = image(12, 2, 1, 1, kGray);
  // Black and white keep their sample values between gray and L*, as entries 0 and 255 of the
  // 8-bit table show. One-bit data has no other values, so the bytes pass unchanged and the header
  // alone gets the new type.
  const auto out = convert<uint8_t, VEK_RewriteHeaderEngine>(h, {0xA5, 0x30, 0x00, 0xF0}, kLstar);
  EXPECT_EQ(out, (std::vector<uint8_t>{0xA5, 0x30, 0x00, 0xF0}));
}

TEST_F(ColorSpaceTest, SrgbToGrayIsFixedPointAt8BitsAndDoubleAt16) {
  // 0.298992944 x 255 = 76.24, 0.587015974 x 255 = 149.69, 0.113991082 x 255 = 29.07.
  EXPECT_EQ((convert<uint8_t, FixedMatrix8>(
                image(5, 1, 8, 3, kSrgb), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0},
                kGray)),
            (std::vector<uint8_t>{76, 150, 29, 255, 0}));
  // Red is 0.298992944 x 65535 = 19594.503, just above the half, so it rounds to 19595; a small
  // loss of precision would give 19594. Blue is 7470.41 and rounds down.
  EXPECT_EQ((convert<uint16_t, DoubleMatrix16>(
                image(3, 1, 16, 3, kSrgb), {65535, 0, 0, 0, 0, 65535, 65535, 65535, 65535}, kGray)),
            (std::vector<uint16_t>{19595, 7470, 65535}));
  test::expectNoError(manager);
}

TEST_F(ColorSpaceTest, YcbcrChromaIsCentredOnHalfTheRange) {
  // Sample 128 stands for zero chroma, so Y comes out unchanged in the three channels. An offset
  // of 127.5 would tint these grays.
  EXPECT_EQ(convert<uint8_t>(image(3, 1, 8, 3, kYcbcr), {0, 128, 128, 77, 128, 128, 255, 128, 128},
                             kSrgb),
            (std::vector<uint8_t>{0, 0, 0, 77, 77, 77, 255, 255, 255}));
  EXPECT_EQ(convert<uint8_t>(image(3, 1, 8, 1, kGray), {0, 77, 255}, kYcbcr),
            (std::vector<uint8_t>{0, 128, 128, 77, 128, 128, 255, 128, 128}));
  // The offset grows with the depth: at 16 bits zero chroma is 32768, half of 65536, and not 128
  // spread over the range.
  EXPECT_EQ(convert<uint16_t>(image(2, 1, 16, 1, kGray), {1234, 65535}, kYcbcr),
            (std::vector<uint16_t>{1234, 32768, 32768, 65535, 32768, 32768}));
  EXPECT_EQ(convert<uint16_t>(image(1, 1, 16, 3, kYcbcr), {40000, 32768, 32768}, kSrgb),
            (std::vector<uint16_t>{40000, 40000, 40000}));
  // Red through the matrix and back.
  const auto red = convert<uint8_t>(image(1, 1, 8, 3, kSrgb), {255, 0, 0}, kYcbcr);
  ASSERT_EQ(red.size(), 3u);
  EXPECT_EQ(red[0], 76);
  EXPECT_EQ(red[1], 85);   // -0.16873191 x 255 + 128 = 84.97
  EXPECT_EQ(red[2], 255);  // 0.500005033 x 255 + 128 = 255.5, clamped
  // Two steps: the one-row matrix yields gray 76, then the inversion table gives 255 - 76 = 179.
  EXPECT_EQ(convert<uint8_t>(image(1, 1, 8, 3, kYcbcr), {76, 128, 128}, kGrayRev),
            (std::vector<uint8_t>{179}));
  test::expectNoError(manager);
}

TEST_F(ColorSpaceTest, InversionTablesComplementEverySample) {
  EXPECT_EQ((convert<uint8_t, Lut8>(image(2, 1, 8, 3, kSrgb), {0, 1, 2, 128, 254, 255}, kCmy)),
            (std::vector<uint8_t>{255, 254, 253, 127, 1, 0}));
  EXPECT_EQ(convert<uint16_t>(image(1, 1, 16, 3, kCmy), {0, 1000, 65535}, kSrgb),
            (std::vector<uint16_t>{65535, 64535, 0}));
  EXPECT_EQ(convert<uint8_t>(image(3, 1, 8, 1, kGrayRev), {0, 100, 255}, kGray),
            (std::vector<uint8_t>{255, 155, 0}));
  // The table runs before the matrix: 155 becomes gray 100, which the 3 x 1 matrix repeats in each
  // channel. The opposite direction below runs the matrix first and the table last.
  EXPECT_EQ(convert<uint8_t>(image(2, 1, 8, 1, kGrayRev), {0, 155}, kSrgb),
            (std::vector<uint8_t>{255, 255, 255, 100, 100, 100}));
  EXPECT_EQ(convert<uint8_t>(image(2, 1, 8, 3, kSrgb), {255, 255, 255, 0, 0, 0}, kGrayRev),
            (std::vector<uint8_t>{0, 255}));
  test::expectNoError(manager);
}

TEST_F(ColorSpaceTest, HslAndGrayGoThroughSrgb) {
  // S = 0: gray of the lightness.
  EXPECT_EQ(
      (convert<uint8_t, FixedMatrix8>(image(2, 1, 8, 3, kHsl), {10, 0, 200, 99, 0, 30}, kGray)),
      (std::vector<uint8_t>{200, 30}));
  // Gray 200 becomes sRGB (200, 200, 200), which has no saturation, so hue and saturation are 0
  // and the lightness is 200. The engine type shows that the per-pixel step ends the chain.
  EXPECT_EQ((convert<uint8_t, VEK_ColorSpaceConverterPtoPEngine<unsigned char>>(
                image(2, 1, 8, 1, kGray), {200, 30}, kHsl)),
            (std::vector<uint8_t>{0, 0, 200, 0, 0, 30}));
  // Blue has hue 240 of 360 degrees, 2/3 x 65535 = 43690. Its lightness of one half is 32767.5 and
  // rounds up to 32768.
  EXPECT_EQ(convert<uint16_t>(image(1, 1, 16, 3, kSrgb), {0, 0, 65535}, kHsl),
            (std::vector<uint16_t>{43690, 65535, 32768}));
  // Hue 170/255 is exactly 240 degrees. Lightness 128/255 lies slightly above one half, so red and
  // green get 2 x 128/255 - 1 = 1/255, which is sample 1 instead of 0.
  EXPECT_EQ(convert<uint8_t>(image(1, 1, 8, 3, kHsl), {170, 255, 128}, kSrgb),
            (std::vector<uint8_t>{1, 1, 255}));
  test::expectNoError(manager);
}

TEST_F(ColorSpaceTest, GridCornersAreExact) {
  // Neutral a* and b* on whole samples of the ITU encoding.
  EXPECT_EQ(convert<uint8_t>(image(1, 1, 8, 3, kSrgb), {255, 255, 255}, kItuLab),
            (std::vector<uint8_t>{255, 128, 96}));
  // The 16-bit neutrals are the 8-bit ones times 256: 128 x 256 = 32768 and 96 x 256 = 24576.
  // Scaling by 257 would miss them.
  EXPECT_EQ(convert<uint16_t>(image(1, 1, 16, 3, kSrgb), {65535, 65535, 65535}, kItuLab),
            (std::vector<uint16_t>{65535, 32768, 24576}));
  // Samples of 0 and 65535 fall on grid nodes, so interpolation must return the stored node
  // itself. The pixels are white, black and red.
  EXPECT_EQ((convert<uint16_t, Grid16>(image(3, 1, 16, 3, kSrgb),
                                       {65535, 65535, 65535, 0, 0, 0, 65535, 0, 0}, kCmyk)),
            (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 65535, 0, 65535, 65535, 0}));
  // The only grid with four inputs in this test: paper white without ink, then full cyan, which
  // removes red and leaves green and blue.
  EXPECT_EQ(convert<uint8_t>(image(2, 1, 8, 4, kCmyk), {0, 0, 0, 0, 255, 0, 0, 0}, kSrgb),
            (std::vector<uint8_t>{255, 255, 255, 0, 255, 255}));
  test::expectNoError(manager);
}

// The grid path against the decimal converters run directly on random 8-bit pixels, for
// pairs that are smooth over the whole input range. Where the converters clamp out-of-gamut
// input, take a minimum (CMYK) or follow a steep curve from black (Adobe RGB, L* of linear
// Y), the straight lines between the 33 grid points can miss by several levels; that is
// the price of the grid.
struct GridPair {
  const char* name;
  const VEK_ColorType *src, *dst;
};
const GridPair kGridPairs[] = {
    {"SrgbIccLab", kSrgb, kIccLab}, {"SrgbItuLab", kSrgb, kItuLab}, {"SrgbXyz", kSrgb, kXyz},
    {"SrgbLstar", kSrgb, kLstar},   {"CmyYcbcr", kCmy, kYcbcr},     {"LstarSrgb", kLstar, kSrgb},
    {"GrayItuLab", kGray, kItuLab},
};

// Has no members: the test owns its manager, so that it can destroy the converters first and then
// check the status of the termination.
class GridPathTest : public ::testing::TestWithParam<GridPair> {};

TEST_P(GridPathTest, StaysWithinOneLevelOfTheConverters) {
  const GridPair& pair = GetParam();
  test::TestManager manager;
  const uint16_t m = pair.src->channel_count(), n = pair.dst->channel_count();
  constexpr uint64_t kPixels = 4000;
  // The fixed seed gives the same pixels in each run, because the standard defines the output of
  // mt19937. A failure can therefore be repeated.
  std::mt19937 random(1234);
  std::vector<uint8_t> in(kPixels * m);
  // Keeps the low 8 bits of each random number.
  for (auto& s : in) s = static_cast<uint8_t>(random());
  VEK_Header h(&manager);
  test::setHeader(h, kPixels, 1, 8, m, VEK_DataType_u_integer::instance(), pair.src);
  VEK_Engine* end = VEK_ColorSpace(&manager).engine(test::Lines(&manager).engine(h, in), pair.dst);
  ASSERT_NE(end, nullptr);
  const std::vector<uint8_t> out = drain(end);
  ASSERT_EQ(out.size(), kPixels * n);

  VEK_CsPointConverterFactory<unsigned char> factory(&manager);
  // Both converters belong to this test and are destroyed by hand below, before the manager ends.
  VEK_CsPointConverter<double>* to = factory.to_xyz(pair.src);
  VEK_CsPointConverter<double>* from = factory.from_xyz(pair.dst);
  int worst = 0;
  for (uint64_t p = 0; p < kPixels; ++p) {
    // Four entries hold the widest type, CMYK. Channels that the pair does not use stay 0.
    double v[4] = {}, y[4] = {};
    // The decimal converters work on 0 to 1, so the samples are scaled down here and brought back
    // to 0 to 255 by toSample() for the comparison.
    for (uint16_t k = 0; k < m; ++k) v[k] = in[p * m + k] / 255.0;
    cs::throughXyz(to, from, v, y);
    for (uint16_t k = 0; k < n; ++k) {
      const int want = cs::toSample<unsigned char>(y[k], 255);
      // The subtraction is done in int, so a result below the wanted sample gives a negative
      // number and not a wrapped one. Collecting the maximum leaves one assertion instead of one
      // for each of the thousands of samples.
      worst = std::max(worst, std::abs(want - out[p * n + k]));
    }
  }
  EXPECT_LE(worst, 1);
  // The order matters: the converters were created with this manager, so they go before it is
  // terminated.
  VEK_Utility::destroy(to);
  VEK_Utility::destroy(from);
  VEK_Status status(&manager);
  manager.terminate(status);
  EXPECT_EQ(status.code(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, GridPathTest, ::testing::ValuesIn(kGridPairs),
                         [](const auto& i) { return std::string(i.param.name); });

// The per-pixel operator and its engine.
class ColorSpacePtoPTest : public ColorSpaceTest {
 protected:
  // Calls the per-pixel operator directly, without the planning of VEK_ColorSpace, so that its own
  // checks and reports are reached.
  VEK_Engine* ptop(VEK_Engine* up, const VEK_ColorType* color) {
    return VEK_ColorSpaceConverterPtoP(&manager).engine(up, color);
  }
  static constexpr const char* kPtoP = "VEK_ColorSpaceConverterPtoP::engine()";
  static constexpr const char* kPtoPFile = "vek_colorspaceconverterptop";
};

TEST_F(ColorSpacePtoPTest, ReportsWhatItCannotConvert) {
  EXPECT_EQ(ptop(nullptr, kHsl), nullptr);
  EXPECT_EQ(manager.status().line(), 59);
  expectReport(0x80800000u, kPtoP, kPtoPFile);
  // A missing colour and a pair other than sRGB/HSL are reported, so that a chain never
  // ends without an engine and without an error.
  EXPECT_EQ(ptop(lines(image(2, 1, 8, 3, kSrgb), std::vector<uint8_t>(6)), nullptr), nullptr);
  expectReport(0x80800000u, kPtoP, kPtoPFile);
  EXPECT_EQ(ptop(lines(image(2, 1, 8, 3, kSrgb), std::vector<uint8_t>(6)), kCmy), nullptr);
  expectReport(0x81000000u, kPtoP, kPtoPFile);
  // VEK_ColorSpace can plan gray to sRGB, but with another engine; this operator has to refuse the
  // pair.
  EXPECT_EQ(ptop(lines(image(2, 1, 16, 1, kGray), std::vector<uint8_t>(4)), kSrgb), nullptr);
  expectReport(0x81000000u, kPtoP, kPtoPFile);
  EXPECT_EQ(ptop(lines(image(2, 1, 32, 3, kSrgb), std::vector<uint8_t>(24)), kHsl), nullptr);
  EXPECT_EQ(manager.status().line(), 97);
  expectReport(0x81000000u, kPtoP, kPtoPFile);
  VEK_Engine* up = lines(image(2, 1, 8, 3, kHsl), std::vector<uint8_t>(6));
  // The same colour on both sides hands back the upstream engine. It also shows that the refusals
  // above leave the manager usable.
  EXPECT_EQ(ptop(up, kHsl), up);
  test::expectNoError(manager);
}

TEST_F(ColorSpacePtoPTest, RoundTripsSrgbThroughHsl) {
  // L = 128/255 puts p = 2L - 1 = 1/255 on the weak channels.
  VEK_Header& h = image(2, 2, 8, 3, kSrgb);
  // Red becomes HSL (0, 255, 128) in whole samples, and the way back gives (255, 1, 1), so the
  // round trip is off by one level for full colours. The gray pixel has saturation 0 and returns
  // exactly.
  VEK_Engine* up = lines(h, {255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128});
  VEK_Engine* hsl = ptop(up, kHsl);
  ASSERT_NE(hsl, nullptr);
  VEK_Engine* back = ptop(hsl, kSrgb);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(drain(back), (std::vector<uint8_t>{255, 1, 1, 1, 255, 1, 1, 1, 255, 128, 128, 128}));
  test::expectNoError(manager);
}

TEST_F(ColorSpacePtoPTest, EngineChecksItsInput) {
  // Builds the engine without its operator, so that a wrong depth, a missing converter or a
  // missing colour arrives at initiate().
  auto make = [&](const VEK_Header& h, bool converter, const VEK_ColorType* color) {
    VEK_CsConverterRef<unsigned char> ref;
    // Left empty when no converter is wanted; that is the case that must be reported as a missing
    // argument.
    if (converter) ref.adopt(vek_new<Rgb2hslINT<unsigned char, double>>(&manager));
    // A small creator class, because make_engine is used from within a class derived from
    // VEK_EngineCreator.
    class Op : public VEK_EngineCreator {
     public:
      using VEK_EngineCreator::VEK_EngineCreator;
      VEK_Engine* run(VEK_Engine* up, const VEK_CsConverterRef<unsigned char>& r,
                      const VEK_ColorType* c) {
        return make_engine<VEK_ColorSpaceConverterPtoPEngine<unsigned char>>(up, r, c);
      }
    };
    VEK_Engine* e = Op(&manager).run(lines(h, std::vector<uint8_t>(h.plane_bytes())), ref, color);
    ref.release();
    return e;
  };
  constexpr const char* kEngine = "VEK_ColorSpaceConverterPtoPEngine::initiate()";
  constexpr const char* kEngineFile = "vek_colorspaceconverterptopengine";
  // The engine is built for unsigned char, so 16-bit lines do not fit it even though the colour
  // pair is right.
  EXPECT_EQ(make(image(2, 1, 16, 3, kSrgb), true, kHsl), nullptr);
  EXPECT_EQ(manager.status().line(), 172);
  expectReport(0x81000000u, kEngine, kEngineFile);
  EXPECT_EQ(make(image(2, 1, 8, 3, kSrgb), false, kHsl), nullptr);
  EXPECT_EQ(manager.status().line(), 178);
  expectReport(0x80800000u, kEngine, kEngineFile);
  EXPECT_EQ(make(image(2, 1, 8, 3, kSrgb), true, nullptr), nullptr);
  expectReport(0x80800000u, kEngine, kEngineFile);
  // With depth, converter and colour in order the same call succeeds, so the nulls above come from
  // the argument that was changed.
  EXPECT_NE(make(image(2, 1, 8, 3, kSrgb), true, kHsl), nullptr);
  test::expectNoError(manager);
}

TEST_F(ColorSpaceTest, GrayToRgbWritesEverySampleThreeTimes) {
  // No arithmetic takes place, so the values must come out exactly, 65535 included.
  EXPECT_EQ((convert<uint16_t, VEK_ColorSpaceGrayToRGBEngine<unsigned short>>(
                image(3, 1, 16, 1, kGray), {0, 1234, 65535}, kSrgb)),
            (std::vector<uint16_t>{0, 0, 0, 1234, 1234, 1234, 65535, 65535, 65535}));
  constexpr const char* kOp = "VEK_ColorSpaceGrayToRGB::engine()";
  EXPECT_EQ(VEK_ColorSpaceGrayToRGB(&manager).engine(nullptr), nullptr);
  expectReport(0x80800000u, kOp, "vek_colorspacegraytorgb");
  VEK_Engine* rgb = lines(image(1, 1, 8, 3, kSrgb), {1, 2, 3});
  // An upstream that is sRGB already is returned as it is and not reported.
  EXPECT_EQ(VEK_ColorSpaceGrayToRGB(&manager).engine(rgb), rgb);
  // L* also has one channel, but its values are not gray values, so copying them would give wrong
  // colours. The report comes from initiate() of the engine and not from the operator, as the
  // expected text shows.
  EXPECT_EQ(VEK_ColorSpaceGrayToRGB(&manager).engine(lines(image(2, 1, 8, 1, kLstar), {1, 2})),
            nullptr);
  EXPECT_EQ(manager.status().line(), 145);
  expectReport(0x81000000u, "VEK_ColorSpaceGrayToRGBEngine::initiate()",
               "vek_colorspacegraytorgbengine");
}

TEST_F(ColorSpaceTest, GrayToRgbPlanOnAnotherPairIsReported) {
  // The plan is filled in by hand, because the planner picks a grid for L* to sRGB. It checks that
  // engine_special() compares the plan with the actual pair before using it.
  VEK_CsUtility plan(&manager);
  plan.kind = kCsGrayToRgb;
  VEK_Engine* up = lines(image(1, 1, 8, 1, kLstar), {1});
  EXPECT_EQ(VEK_ColorSpaceConverter(&manager).engine_special(up, kSrgb, plan), nullptr);
  EXPECT_EQ(manager.status().line(), 208);
  expectReport(0x81000000u, "VEK_ColorSpaceConverter::engine_special()", "vek_colorspaceconverter");
}

TEST_F(ColorSpaceTest, WithoutMemoryGivesNullAfterTheManagersReport) {
  // The grid needs 35937 x 3 = 107811 bytes, well above the limit, while the small objects created
  // on the way still fit.
  manager.memory_manager().fail_above(30000);  // the 33^3 x 3 grid cannot be had
  EXPECT_EQ(to(lines(image(1, 1, 8, 3, kSrgb), {1, 2, 3}), kIccLab), nullptr);
  // The code is that of the memory failure itself; the colour space code must not cover it with a
  // report of its own.
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
  // Lifts the limit and clears the expected error, so that the end of the fixture does not meet
  // either.
  manager.memory_manager().never_fail();
  manager.reset();
}

}  // namespace
}  // namespace vek
