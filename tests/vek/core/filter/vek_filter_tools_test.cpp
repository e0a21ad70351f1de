// tests/vek/core/filter/vek_filter_tools_test.cpp - convolution against vips, expand and
// shrink against pgmmorphconv
// vips conv correlates (the kernel applied as stored) with replicated borders, as the
// engine does; its float result is rounded here the engine's way, and sums within 1e-4 of a
// half are left out, where float and double may round apart. pgmmorphconv's dilation and
// erosion with a 3 x 3 template are expand and shrink on 0/255 images; erosion sees nothing
// outside the image, so the one-pixel border is not compared for shrink.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/vek_test_chain.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_filter.h"

namespace vek {
namespace filter_tools_test {

const test::PnmFormat kPgm{"Pgm", 8, 1, "P5"};

class VipsConvTest : public ::testing::Test, public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"vips"})) GTEST_SKIP() << "vips is not installed";
  }
  void TearDown() override { cleanup(); }
};

TEST_F(VipsConvTest, DoubleKernelEqualsVipsConv) {
  struct Mask {
    uint64_t w, h, x, y;
    std::vector<double> values;
  };
  const Mask masks[] = {
      {3, 3, 1, 1, {0.1, 0.2, 0.05, -0.3, 1.1, 0.25, 0.0, 0.4, -0.15}},  // not symmetric
      {5, 3, 2, 1, {1, -2, 0.5, 3, 1, 0, 0.75, -1, 2, 0.25, -0.5, 1, 0, 1, 0.125}},
      {3, 3, 1, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
  };
  const test::Image in = test::randomImage(61, 37, 8, 1, 3);
  test::writePnm(m_dir / "in.pgm", kPgm, in);
  int index = 0;
  for (const Mask& mask : masks) {
    std::ofstream mat(m_dir / "mask.mat");
    mat << mask.w << " " << mask.h << " 1 0\n";
    for (uint64_t r = 0; r < mask.h; ++r) {
      for (uint64_t k = 0; k < mask.w; ++k) mat << mask.values[r * mask.w + k] << " ";
      mat << "\n";
    }
    mat.close();
    const std::string command = "vips conv " + (m_dir / "in.pgm").string() + " " +
                                (m_dir / "out.csv").string() + " " + (m_dir / "mask.mat").string() +
                                " --precision float";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream csv(m_dir / "out.csv");
    std::vector<double> sums;
    for (double v; csv >> v;) sums.push_back(v);
    ASSERT_EQ(sums.size(), in.data.size());

    test::Result r = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) {
      VEK_Kernel<double> k(&m, mask.w, mask.h, mask.x, mask.y);
      for (uint64_t i = 0; i < mask.values.size(); ++i) k.table()[i] = mask.values[i];
      return VEK_Convolution(&m).engine(up, k, false, false);
    });
    ASSERT_EQ(r.data.size(), sums.size());
    uint64_t compared = 0;
    for (uint64_t i = 0; i < sums.size(); ++i) {
      const double s = sums[i];
      if (std::fabs(s - std::floor(s) - 0.5) < 1e-4) continue;
      const int want = s < 0 ? 0 : s > 255 ? 255 : static_cast<int>(s + 0.5);
      EXPECT_EQ(r.data[i], want) << "mask " << index << " at " << i % in.width << ","
                                 << i / in.width;
      ++compared;
    }
    EXPECT_GT(compared, sums.size() / 2);
    ++index;
  }
}

class MorphConvTest : public ::testing::Test, public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pgmmorphconv"})) GTEST_SKIP() << "netpbm is not installed";
    std::ofstream t(m_dir / "template.pbm");
    t << "P1\n3 3\n0 0 0\n0 0 0\n0 0 0\n";  // its white pixels are the template
  }
  void TearDown() override { cleanup(); }

  test::Image blots(unsigned seed, unsigned density) {
    test::Image im;
    im.width = 53;
    im.height = 41;
    std::mt19937 random(seed);
    for (uint64_t i = 0; i < im.width * im.height; ++i) {
      im.data.push_back(random() % density == 0 ? 255 : 0);
    }
    return im;
  }
};

TEST_F(MorphConvTest, ExpandEqualsDilate) {
  for (unsigned seed = 0; seed < 3; ++seed) {
    const test::Image in = blots(seed, 6);
    test::Image want;
    ASSERT_TRUE(run("pgmmorphconv -dilate " + (m_dir / "template.pbm").string(), kPgm, in, want));
    test::Result r = test::runChain(in, [](VEK_Manager& m, VEK_Engine* up) {
      return VEK_ExpandFilter(&m).engine(up, {3, 3, 1, 1}, 255, 255);
    });
    EXPECT_EQ(r.data, want.data) << "seed " << seed;
  }
}

TEST_F(MorphConvTest, ShrinkEqualsErodeOffTheBorder) {
  for (unsigned seed = 0; seed < 3; ++seed) {
    const test::Image in = blots(seed, 1 + seed % 2 + 1);  // mostly white: erosion has work
    test::Image inverted = in;
    for (auto& b : inverted.data) b = static_cast<uint8_t>(255 - b);
    test::Image want;
    ASSERT_TRUE(
        run("pgmmorphconv -erode " + (m_dir / "template.pbm").string(), kPgm, inverted, want));
    test::Result r = test::runChain(inverted, [](VEK_Manager& m, VEK_Engine* up) {
      return VEK_ShrinkFilter(&m).engine(up, {3, 3, 1, 1}, 255, 0);
    });
    ASSERT_EQ(r.data.size(), want.data.size());
    for (uint64_t y = 1; y + 1 < in.height; ++y) {
      for (uint64_t x = 1; x + 1 < in.width; ++x) {
        EXPECT_EQ(r.data[y * in.width + x], want.data[y * in.width + x]) << x << "," << y;
      }
    }
  }
}

}  // namespace filter_tools_test
}  // namespace vek
