// tests/vek/core/scale/vek_scaleire_netpbm_test.cpp - whole-factor enlargement against pamenlarge
// Random PBM, PGM (8 and 16 bits) and PPM images go through the width operators and the
// height engine and through "pamenlarge -xscale X -yscale Y"; the bytes must be the same.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "core/scale/source/vek_scalewidthire1bit.h"
#include "core/scale/source/vek_scalewidthire8xnbits.h"
#include "core/scale/scale_support.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_pnm.h"

namespace vek {
namespace vek_scaleire_netpbm_test {

using test::HeightOperator;
using test::Image;
using test::PnmFormat;

const PnmFormat kFormats[] = {
    {"Pbm", 1, 1, "P4"}, {"Pgm", 8, 1, "P5"}, {"Pgm16", 16, 1, "P5"}, {"Ppm", 8, 3, "P6"}};

struct Scale {
  const char* name;
  uint64_t x, y;
};

// Factors below and above 8 (a 1-bit table entry of more than one byte).
const Scale kScales[] = {
    {"X2", 2, 1}, {"X3Y2", 3, 2}, {"Y4", 1, 4}, {"X9Y3", 9, 3}, {"X5Y5", 5, 5}};

class EnlargeNetpbmTest : public ::testing::TestWithParam<std::tuple<PnmFormat, Scale>>,
                          public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pamenlarge"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }
};

TEST_P(EnlargeNetpbmTest, SameBytesAsPamenlarge) {
  const auto& format = std::get<0>(GetParam());
  const auto& scale = std::get<1>(GetParam());
  // 37 x 11: 1-bit lines end inside a byte.
  Image in = test::randomImage(37, 11, format.bits, format.channels, 17);
  Image expected;
  ASSERT_TRUE(
      run("pamenlarge -xscale " + std::to_string(scale.x) + " -yscale " + std::to_string(scale.y),
          format, in, expected));

  test::Result r = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) {
    VEK_Engine* e = format.bits == 1 ? VEK_ScaleWidthIRE1Bit(&m).engine(up, scale.x)
                                     : VEK_ScaleWidthIRE8xNBits(&m).engine(up, scale.x);
    return scale.y == 1 || e == nullptr ? e : HeightOperator(&m).engine(e, scale.y);
  });
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.width, expected.width);
  EXPECT_EQ(r.height, expected.height);
  EXPECT_EQ(r.data, expected.data);
}
INSTANTIATE_TEST_SUITE_P(Tools, EnlargeNetpbmTest,
                         ::testing::Combine(::testing::ValuesIn(kFormats),
                                            ::testing::ValuesIn(kScales)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  std::get<1>(i.param).name;
                         });

}  // namespace vek_scaleire_netpbm_test
}  // namespace vek
