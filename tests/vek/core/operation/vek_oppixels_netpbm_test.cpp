// tests/vek/core/operation/vek_oppixels_netpbm_test.cpp - Overwrite and OR of two images byte for
// byte against pamcomp and pamarith on PBM, PGM and PPM of 8 and 16 bits
// A PBM stores a set bit as sample 0 (black), so our 1-bit OR is pamarith's AND there.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/vek_test_overlay.h"
#include "support/vek_test_pnm.h"

namespace vek {
namespace vek_oppixels_netpbm_test {

using test::Image;
using test::OverlayKind;
using test::PnmFormat;

constexpr PnmFormat kFormats[] = {{"Pbm", 1, 1, "P4"},
                                  {"Pgm8", 8, 1, "P5"},
                                  {"Pgm16", 16, 1, "P5"},
                                  {"Ppm8", 8, 3, "P6"},
                                  {"Ppm16", 16, 3, "P6"}};

class OpPixelsNetpbmTest : public ::testing::TestWithParam<PnmFormat>,
                           protected test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pamcomp", "pamarith"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }

  Image image(uint64_t w, uint64_t h, unsigned seed) const {
    return test::randomImage(w, h, GetParam().bits, GetParam().channels, seed);
  }
  /// Runs \p command on the files written for \p base and \p overlay (and \p alpha) and
  /// reads its output as the parameter's format.
  Image peer(const std::string& command, const Image& overlay, const Image& base) {
    test::writePnm(m_dir / "overlay.pnm", GetParam(), overlay);
    test::writePnm(m_dir / "base.pnm", GetParam(), base);
    const std::string line = command + " > " + (m_dir / "out.pnm").string() + " 2>/dev/null";
    Image out;
    EXPECT_EQ(std::system(line.c_str()), 0) << line;
    EXPECT_TRUE(test::readPnm(m_dir / "out.pnm", GetParam(), out)) << line;
    return out;
  }
  std::string file(const char* name) const { return (m_dir / name).string(); }
};

TEST_P(OpPixelsNetpbmTest, OverwriteAtAnOffsetIsPamcomp) {
  struct Offset {
    int64_t x, y;
  };
  unsigned seed = 10;
  for (const Offset o :
       {Offset{0, 0}, Offset{5, 3}, Offset{-4, 7}, Offset{13, -6}, Offset{-9, -2}}) {
    SCOPED_TRACE(::testing::Message() << "x " << o.x << " y " << o.y);
    const Image base = image(37, 21, seed++), overlay = image(19, 12, seed++);
    const Image want =
        peer("pamcomp -xoff=" + std::to_string(o.x) + " -yoff=" + std::to_string(o.y) + " " +
                 file("overlay.pnm") + " " + file("base.pnm"),
             overlay, base);
    const test::OverlayOutcome r =
        test::runOverlay(OverlayKind::kOverwrite, base, overlay, nullptr, o.x, o.y);
    EXPECT_EQ(r.code, 0u);
    EXPECT_EQ(r.data, want.data);
  }
}

TEST_P(OpPixelsNetpbmTest, MaskedOverwriteIsPamcompWithAnAlphaOfZeroAndFull) {
  const Image base = image(29, 17, 40), overlay = image(14, 9, 41);
  const Image mask = test::randomImage(14, 9, 1, 1, 42);
  // The same mask as an 8-bit alpha plane: 255 where a bit is set.
  Image alpha{14, 9, 8, 1, VEK_DataType_u_integer::instance(), {}};
  for (uint64_t y = 0; y < 9; ++y)
    for (uint64_t x = 0; x < 14; ++x) alpha.data.push_back(test::imageBit(mask, y, x) ? 255 : 0);
  test::writePnm(m_dir / "alpha.pgm", PnmFormat{"Pgm8", 8, 1, "P5"}, alpha);
  const Image want = peer("pamcomp -xoff=6 -yoff=-3 -alpha=" + file("alpha.pgm") + " " +
                              file("overlay.pnm") + " " + file("base.pnm"),
                          overlay, base);
  const test::OverlayOutcome r =
      test::runOverlay(OverlayKind::kOverwrite, base, overlay, &mask, 6, -3);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, want.data);
}

TEST_P(OpPixelsNetpbmTest, OrIsPamarith) {
  const Image base = image(31, 13, 60), overlay = image(31, 13, 61);
  // PBM's set bit is black, sample 0: OR of the bits is AND of the samples.
  const char* op = GetParam().bits == 1 ? "-and" : "-or";
  const Image want =
      peer(std::string("pamarith ") + op + " " + file("base.pnm") + " " + file("overlay.pnm"),
           overlay, base);
  const test::OverlayOutcome r = test::runOverlay(OverlayKind::kOr, base, overlay, nullptr, 0, 0);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, want.data);
}

INSTANTIATE_TEST_SUITE_P(Formats, OpPixelsNetpbmTest, ::testing::ValuesIn(kFormats),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_oppixels_netpbm_test
}  // namespace vek
