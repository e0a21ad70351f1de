// tests/vek/core/rotate/vek_netpbm_compare_test.cpp - turns, mirror and crop against netpbm
// Writes PBM/PGM/PPM images to a temporary folder, runs pamflip / pamcut on them and
// compares their output byte for byte with the chain's. P4 rows are the library's 1-bit
// layout; PPM is RGB where the library's memory is BGR, so the channels are reversed first.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/crop/source/vek_crop.h"
#include "core/mirror/source/vek_mirrory.h"
#include "core/rotate/source/vek_rotate90.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_pnm.h"

namespace vek {
namespace vek_netpbm_compare_test {

using test::Image;
using test::PnmFormat;

const PnmFormat kFormats[] = {{"Pbm", 1, 1, "P4"}, {"Pgm", 8, 1, "P5"}, {"Ppm", 8, 3, "P6"}};

// RGB <-> BGR of 8-bit three-channel pixels; other layouts are left alone.
Image swapped(Image im) {
  if (im.channels == 3) {
    for (uint64_t i = 0; i + 2 < im.data.size(); i += 3) std::swap(im.data[i], im.data[i + 2]);
  }
  return im;
}

struct Operation {
  const char* name;
  const char* command;  // the netpbm command line before the input file
  test::Step step;
};

const Operation kOperations[] = {
    {"Cw", "pamflip -cw",
     [](VEK_Manager& m, VEK_Engine* up) { return VEK_Rotate90(&m).engine(up, 90); }},
    {"R180", "pamflip -r180",
     [](VEK_Manager& m, VEK_Engine* up) { return VEK_Rotate90(&m).engine(up, 180); }},
    {"Ccw", "pamflip -ccw",
     [](VEK_Manager& m, VEK_Engine* up) { return VEK_Rotate90(&m).engine(up, 270); }},
    {"Tb", "pamflip -tb",
     [](VEK_Manager& m, VEK_Engine* up) { return VEK_MirrorY(&m).engine(up); }},
    {"Cut", "pamcut -left 5 -top 3 -width 50 -height 60",
     [](VEK_Manager& m, VEK_Engine* up) { return VEK_Crop(&m).engine(up, 5, 3, 50, 60); }},
    {"CutAligned", "pamcut -left 16 -top 0 -width 21 -height 66",
     [](VEK_Manager& m, VEK_Engine* up) { return VEK_Crop(&m).engine(up, 16, 0, 21, 66); }},
};

class NetpbmTest : public ::testing::TestWithParam<std::tuple<PnmFormat, Operation>>,
                   public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pamflip", "pamcut"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }
};

TEST_P(NetpbmTest, SameBytesAsNetpbm) {
  const auto& [format, op] = GetParam();
  // 77 x 66: partial bytes in 1-bit lines, several 64-line strips.
  Image rgb = test::randomImage(77, 66, format.bits, format.channels, 21);
  Image expected;
  ASSERT_TRUE(run(op.command, format, rgb, expected));

  test::Result r = test::runChain(swapped(rgb), op.step);
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.width, expected.width);
  EXPECT_EQ(r.height, expected.height);
  Image got = expected;
  got.data = r.data;
  EXPECT_EQ(swapped(got).data, expected.data);
}
INSTANTIATE_TEST_SUITE_P(Tools, NetpbmTest,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::ValuesIn(kOperations)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  std::get<1>(i.param).name;
                         });

}  // namespace vek_netpbm_compare_test
}  // namespace vek
