// tests/vek/qvextension/noisereduction/vek_noisereduction_test.cpp - the 8-neighbour and the
// M x N speck filters
#include "vek/vek_noisereduction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "support/vek_test_labels.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace noisereduction_test {

using Picture = std::vector<std::string>;

// The width comes from the first row, so there must be at least one row and all rows must have the
// same length.
test::Image pictureImage(const Picture& rows) {
  test::Image im;
  im.width = rows[0].size();
  im.height = rows.size();
  im.bits = 1;
  im.data = test::packPicture(rows);
  return im;
}

/// The 1-bit output of a run as a picture.
Picture picture(const test::Result& r) {
  // Starts all clear, so only set pixels need writing; padding bits are not looked at because x
  // stops at the width.
  Picture out(r.height, std::string(r.width, '.'));
  const uint64_t line = (r.width + 7) / 8;
  for (uint64_t y = 0; y < r.height; ++y) {
    for (uint64_t x = 0; x < r.width; ++x) {
      if (test::pixelAt(r.data, line, x, y)) out[y][x] = '#';
    }
  }
  return out;
}

// Does not check the result code itself: a test that expects a refusal passes code and ignores the
// picture, while the others compare the picture alone.
Picture filtered8(const Picture& rows, unsigned int min_count, uint32_t* code = nullptr) {
  test::Result r = test::runChain(pictureImage(rows), [&](VEK_Manager& m, VEK_Engine* up) {
    return VEK_NoiseReductionFilter8Neighbors(&m).engine(up, min_count);
  });
  if (code != nullptr) *code = r.code;
  return picture(r);
}

// A non-zero code is reported without ending the test, since googletest's fatal assertions cannot
// be used in a function that returns a value.
Picture filteredMxN(const Picture& rows, unsigned int m, unsigned int n) {
  test::Result r = test::runChain(pictureImage(rows), [&](VEK_Manager& manager, VEK_Engine* up) {
    return VEK_NoiseReductionMxN(&manager).engine(up, m, n);
  });
  EXPECT_EQ(r.code, 0u);
  return picture(r);
}

// The count includes the pixel itself, so 2 means at least one set neighbour. The pixels at (1,1)
// and (3,3) count 1 and go; (8,1) and (8,2) count each other and stay.
TEST(NoiseReduction8Test, MinCountTwoClearsLonePixelKeepsPair) {
  const Picture in = {"..........", ".#......#.", "........#.", "...#......"};
  const Picture want = {"..........", "........#.", "........#.", ".........."};
  EXPECT_EQ(filtered8(in, 2), want);
}

// A set pixel already counts 1 by itself, so this minimum can never clear one.
TEST(NoiseReduction8Test, MinCountOneChangesNothing) {
  const Picture in = {"#.#.#.#.#", ".#.....##", "###....#."};
  EXPECT_EQ(filtered8(in, 1), in);
}

// Nine is the pixel plus all eight neighbours. Positions outside the image count as clear, so
// border pixels reach at most 6 and only the two inner pixels of the 4 x 3 block survive.
TEST(NoiseReduction8Test, MinCountNineKeepsOnlyFullySurroundedPixels) {
  const Picture in = {"####", "####", "####"};
  EXPECT_EQ(filtered8(in, 9), (Picture{"....", ".##.", "...."}));
}

// Checks the refusal twice: as the code of a complete run for the values on both sides of the
// range, then directly as a null engine with the status left in the manager.
TEST(NoiseReduction8Test, MinCountOutsideOneToNineIsRefused) {
  for (unsigned int bad : {0u, 10u}) {
    // Starts at 0 so that a code that was never delivered fails the comparison.
    uint32_t code = 0;
    filtered8({"#.#", ".#."}, bad, &code);
    EXPECT_EQ(code, 0x80800000u) << bad;
  }
  test::TestManager manager;
  VEK_Header h(&manager);
  test::setHeader(h, 4, 2, 8, 1);
  VEK_Engine* src = test::Lines(&manager).engine(h, std::vector<uint8_t>(8, 9));
  EXPECT_EQ(VEK_NoiseReductionFilter8Neighbors(&manager).engine(src, 10), nullptr);
  test::expectStatus(manager, {0x80800000u, "VEK_NoiseReductionFilter8NeighborsEngine::initiate()",
                               "vek_noisereductionfilter8neighborsengine", 66});
  VEK_Status status(&manager);
  manager.terminate(status);
}

// Any non-zero sample counts as set, and a kept one passes through unchanged. In the two rows of
// four samples, 37 lies right above 9, so both count 2 and stay; 200 at (3,1) has only zero
// neighbours and becomes 0.
TEST(NoiseReduction8Test, EightBitSamplesKeepTheirValue) {
  test::TestManager manager;
  VEK_Header h(&manager);
  test::setHeader(h, 4, 2, 8, 1);
  VEK_Engine* src = test::Lines(&manager).engine(h, {0, 37, 0, 0, 0, 9, 0, 200});
  VEK_Engine* e = VEK_NoiseReductionFilter8Neighbors(&manager).engine(src, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->bits_per_sample, 8u);
  EXPECT_EQ(test::drain(e), (std::vector<uint8_t>{0, 37, 0, 0, 0, 9, 0, 0}));
  test::expectNoError(manager);
  VEK_Status status(&manager);
  manager.terminate(status);
}

// The minimum of 2 is valid in both calls, so the refusals come from the 16-bit samples and from
// the null source. They are reported by different classes, the first by the core engine's
// initiate(), the second by the filter's engine().
TEST(NoiseReduction8Test, RefusesUnsupportedInput) {
  test::TestManager manager;
  VEK_Header h(&manager);
  test::setHeader(h, 2, 1, 16, 1);
  VEK_Engine* src = test::Lines(&manager).engine(h, {0, 1, 0, 2});
  EXPECT_EQ(VEK_NoiseReductionFilter8Neighbors(&manager).engine(src, 2), nullptr);
  test::expectStatus(manager,
                     {0x81000000u, "VEK_NoiseReductionFilterNeighborsCoreEngine::initiate()",
                      "vek_noisereductionfilterneighborscoreengine", 70});
  manager.reset();
  EXPECT_EQ(VEK_NoiseReductionFilter8Neighbors(&manager).engine(nullptr, 2), nullptr);
  test::expectStatus(manager, {0x80800000u, "VEK_NoiseReductionFilter8Neighbors::engine()",
                               "vek_noisereductionfilter8neighbors", 57});
  VEK_Status status(&manager);
  manager.terminate(status);
}

// The name becomes part of the googletest name, so it must be unique and made of letters, digits
// or underscores. Cases that leave out m and n use a 2 x 2 box.
struct MxNCase {
  const char* name;
  Picture in, want;
  unsigned int m = 2, n = 2;
};

// Specks join across corners and go only if the whole fits the box. In DiagonalTouchKept the pixel
// at (5,3) touches the 2 x 2 blot at (4,2), which makes one 3 x 3 speck that stays. In
// BandTallerThanImage, 3 x 5 on two lines, the left speck spans 2 x 2 and goes, while the right
// one spans columns 6 to 9, is 4 wide and stays.
const MxNCase kMxNCases[] = {
    {"LoneBlotRemoved",
     {"..........", "...##.....", "...##.....", "..........", ".........."},
     {"..........", "..........", "..........", "..........", ".........."}},
    {"WideBlotKept",
     {"..........", "...###....", "...###....", "..........", ".........."},
     {"..........", "...###....", "...###....", "..........", ".........."}},
    {"DiagonalTouchKept",
     {"..........", "...##.....", "...##.....", ".....#....", ".........."},
     {"..........", "...##.....", "...##.....", ".....#....", ".........."}},
    {"TallBlotKept",
     {"..........", "....#.....", "....#.....", "....#.....", ".........."},
     {"..........", "....#.....", "....#.....", "....#.....", ".........."}},
    {"FirstLineSpecks",
     {"##......#.", "##........", "......####", "......####"},
     {"..........", "..........", "......####", "......####"}},
    {"LastLineSpeck",
     {"..........", "######....", "..........", ".......#.#"},
     {"..........", "######....", "..........", ".........."}},
    {"BandTallerThanImage", {".#....###.", "##.......#"}, {"......###.", ".........#"}, 3, 5},
};

class NoiseReductionMxNTest : public ::testing::TestWithParam<MxNCase> {};

TEST_P(NoiseReductionMxNTest, RemovesFittingSpecks) {
  EXPECT_EQ(filteredMxN(GetParam().in, GetParam().m, GetParam().n), GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(Pictures, NoiseReductionMxNTest, ::testing::ValuesIn(kMxNCases),
                         [](const auto& i) { return std::string(i.param.name); });

// The bit depth and the null source are refused by VEK_NoiseReductionMxN itself, the box sizes
// later by its engine's initiate(), so the expected statuses name different classes.
TEST(NoiseReductionMxNErrorTest, RefusesWhatIsNotOneBitAndZeroSizes) {
  test::TestManager manager;
  VEK_Header h(&manager);
  test::setHeader(h, 4, 2, 8, 1);
  VEK_Engine* src = test::Lines(&manager).engine(h, std::vector<uint8_t>(8, 0));
  EXPECT_EQ(VEK_NoiseReductionMxN(&manager).engine(src, 2, 2), nullptr);
  test::expectStatus(
      manager, {0x81000000u, "VEK_NoiseReductionMxN::initiate()", "vek_noisereductionmxn", 61});
  manager.reset();
  EXPECT_EQ(VEK_NoiseReductionMxN(&manager).engine(nullptr, 2, 2), nullptr);
  test::expectStatus(manager,
                     {0x80800000u, "VEK_NoiseReductionMxN::engine()", "vek_noisereductionmxn", 55});
  manager.reset();
  VEK_Header b(&manager);
  // Now 1-bit input, so that the depth check passes and the sizes are what is refused: 16 pixels
  // make 2 bytes a line, 4 bytes for both lines.
  test::setHeader(b, 16, 2, 1, 1);
  // Zero is tried for each side in turn. The last pair has no zero but a width near the top of the
  // 32-bit range, and it must give the same status.
  for (auto [m, n] : {std::pair{0u, 2u}, std::pair{2u, 0u}, std::pair{0xFFFFFFFEu, 1u}}) {
    VEK_Engine* one = test::Lines(&manager).engine(b, std::vector<uint8_t>(4, 0));
    EXPECT_EQ(VEK_NoiseReductionMxN(&manager).engine(one, m, n), nullptr);
    test::expectStatus(manager, {0x80800000u, "VEK_NoiseReductionMxNEngine::initiate()",
                                 "vek_noisereductionmxnengine", 85});
    manager.reset();
  }
  VEK_Status status(&manager);
  manager.terminate(status);
}

}  // namespace noisereduction_test
}  // namespace vek
