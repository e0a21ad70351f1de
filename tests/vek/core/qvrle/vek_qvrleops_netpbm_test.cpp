// tests/vek/core/qvrle/vek_qvrleops_netpbm_test.cpp - run-length NOT, crop, turns and OR
// against netpbm on the raster page
// Each image is encoded to `qv_rle`, run through the operation on its runs and decoded;
// the bytes must equal netpbm's on the PBM file: NOT = pnminvert, crop = pamcut, turns =
// pamflip -cw / -r180 / -ccw, OR = pamarith -and (PBM stores a set bit as sample 0, so the
// library's OR of set bits is the AND of PBM samples). Random images of widths 1 to 1000
// and the benchmark's 600 dpi text page.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "../../../../bench/vek/bm_page.h"
#include "core/crop/source/vek_crop.h"
#include "core/rotate/source/vek_rotate90.h"
#include "support/vek_test_chain.h"
#include "support/vek_test_pnm.h"
#include "vek/vek_operation.h"
#include "vek/vek_qvrlecodec.h"
#include "core/operation/source/vek_qvrleoperation.h"

namespace vek {
namespace vek_qvrleops_netpbm_test {

using test::Image;

const test::PnmFormat kPbm{"Pbm", 1, 1, "P4"};

// The height counts only when width is not 0; the text page brings its own size, so code after
// sampleImage must take both from the Image, not from the Sample.
struct Sample {
  const char* name;
  uint64_t width, height;  // width 0: the text page
};

// Widths 7, 8 and 9 lie around one whole byte, and 64 and 65 around eight, so lines with and
// without padding bits both pass through the run coder.
const Sample kSamples[] = {
    {"W1", 1, 9},    {"W7", 7, 13},     {"W8", 8, 5},      {"W9", 9, 30},       {"W64", 64, 17},
    {"W65", 65, 40}, {"W333", 333, 21}, {"W999", 999, 11}, {"W1000", 1000, 26}, {"TextPage", 0, 0}};

// The seed matters only for the random images. The page is the same on each call, which is why the
// OR test cannot get a differing second page by changing the seed.
Image sampleImage(const Sample& s, unsigned seed) {
  if (s.width != 0) return test::randomImage(s.width, s.height, 1, 1, seed);
  Image im;
  im.width = bench::kBw600.width;
  im.height = bench::kBw600.height;
  im.bits = 1;
  im.data = bench::textPage();
  return im;
}

// Both members are given the same input Image, so an operation that depends on the size works out
// equal numbers for the netpbm command and for the engine.
struct Operation {
  const char* name;
  std::string (*command)(const Image&);
  VEK_Engine* (*step)(VEK_Manager&, VEK_Engine*, const Image&);
};

// The four cuts use integer division and leave at least one pixel for every sample: width 1 gives
// x 0 and width 1 - 0 - 0 = 1, and width 7 gives x 1 and width 7 - 1 - 1 = 5. The command and the
// engine both call them, so a change here moves both sides together.
uint64_t cutX(const Image& im) { return im.width / 4; }
uint64_t cutY(const Image& im) { return im.height / 3; }
uint64_t cutW(const Image& im) { return im.width - cutX(im) - im.width / 5; }
uint64_t cutH(const Image& im) { return im.height - cutY(im) - im.height / 6; }

// The engine's angles run clockwise, so pamflip's -ccw is paired with 270.
const Operation kOperations[] = {
    {"Not", [](const Image&) { return std::string("pnminvert"); },
     [](VEK_Manager& m, VEK_Engine* up, const Image&) { return VEK_Not(&m).engine(up); }},
    {"Cut",
     [](const Image& im) {
       return "pamcut -left " + std::to_string(cutX(im)) + " -top " + std::to_string(cutY(im)) +
              " -width " + std::to_string(cutW(im)) + " -height " + std::to_string(cutH(im));
     },
     [](VEK_Manager& m, VEK_Engine* up, const Image& im) {
       return VEK_Crop(&m).engine(up, cutX(im), cutY(im), cutW(im), cutH(im));
     }},
    {"Cw", [](const Image&) { return std::string("pamflip -cw"); },
     [](VEK_Manager& m, VEK_Engine* up, const Image&) { return VEK_Rotate90(&m).engine(up, 90); }},
    {"R180", [](const Image&) { return std::string("pamflip -r180"); },
     [](VEK_Manager& m, VEK_Engine* up, const Image&) { return VEK_Rotate90(&m).engine(up, 180); }},
    {"Ccw", [](const Image&) { return std::string("pamflip -ccw"); },
     [](VEK_Manager& m, VEK_Engine* up, const Image&) { return VEK_Rotate90(&m).engine(up, 270); }},
};

class QVRLENetpbmTest : public ::testing::TestWithParam<std::tuple<Sample, Operation>>,
                        public test::NetpbmFixture {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, but TearDown still follows, so cleanup()
    // is also called after a prepare() that gave false.
    if (!prepare({"pnminvert", "pamcut", "pamflip"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }
};

TEST_P(QVRLENetpbmTest, DecodedRunsEqualNetpbmOnTheRaster) {
  const auto& sample = std::get<0>(GetParam());
  const auto& op = std::get<1>(GetParam());
  const Image in = sampleImage(sample, 41);
  Image expected;
  ASSERT_TRUE(run(op.command(in), kPbm, in, expected));
  // A null from any step is handed on instead of being used, so a refused operation ends in the
  // check of r.built.
  test::Result r = test::runChain(in, [&](VEK_Manager& m, VEK_Engine* up) -> VEK_Engine* {
    VEK_Engine* coded = VEK_EncodeQVRLE(&m).engine(up);
    VEK_Engine* done = coded == nullptr ? nullptr : op.step(m, coded, in);
    return done == nullptr ? nullptr : VEK_DecodeQVRLE(&m).engine(done);
  });
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.width, expected.width);
  EXPECT_EQ(r.height, expected.height);
  // Comparing inside EXPECT_TRUE keeps the bytes of a large page out of the failure message.
  EXPECT_TRUE(r.data == expected.data);
}
INSTANTIATE_TEST_SUITE_P(Tools, QVRLENetpbmTest,
                         ::testing::Combine(::testing::ValuesIn(kSamples),
                                            ::testing::ValuesIn(kOperations)),
                         [](const auto& i) {
                           return std::string(std::get<0>(i.param).name) +
                                  std::get<1>(i.param).name;
                         });

class QVRLEOrNetpbmTest : public ::testing::TestWithParam<Sample>, public test::NetpbmFixture {
 protected:
  void SetUp() override {
    if (!prepare({"pamarith"})) GTEST_SKIP() << "netpbm is not installed";
  }
  void TearDown() override { cleanup(); }
};

TEST_P(QVRLEOrNetpbmTest, OrOfRunsEqualsPamarithAnd) {
  const Sample& s = GetParam();
  const Image a = sampleImage(s, 43);
  Image b = test::randomImage(a.width, a.height, 1, 1, 47);
  // Two copies of the same page would make OR an identity, so the second is displaced. Lines are
  // padded to whole bytes, which lets the shift copy 37 * line bytes at once; the first 37 lines
  // of b stay clear.
  if (s.width == 0) {  // the page shifted down by 37 lines over itself
    b.data.assign(a.data.size(), 0);
    const uint64_t line = (a.width + 7) / 8;
    std::copy(a.data.begin(), a.data.end() - 37 * line, b.data.begin() + 37 * line);
  }
  test::writePnm(m_dir / "b.pnm", kPbm, b);
  Image expected;
  // The command names only b, and run() supplies a. AND gives the same result in either order, so
  // the order of the operands does not matter.
  ASSERT_TRUE(run("pamarith -and " + (m_dir / "b.pnm").string(), kPbm, a, expected));

  test::TestManager m;
  VEK_Header ha(&m), hb(&m);
  a.header(ha);
  b.header(hb);
  // OR needs two upstreams under one manager, so the chain is built by hand here instead of with
  // runChain.
  auto coded = [&](const Image& im, const VEK_Header& h) -> VEK_Engine* {
    VEK_Engine* r = VEK_ReadMemory(&m).engine(&h, im.data.data(), im.data.size(), nullptr);
    return r == nullptr ? nullptr : VEK_EncodeQVRLE(&m).engine(r);
  };
  VEK_Engine* ored = VEK_OrQVRLE(&m).engine(coded(a, ha), coded(b, hb));
  ASSERT_NE(ored, nullptr);
  VEK_Engine* end = VEK_DecodeQVRLE(&m).engine(ored);
  ASSERT_NE(end, nullptr);
  // A byte the writer never reaches keeps 0xEE and cannot pass for clear pixels, as a zero fill
  // could.
  std::vector<uint8_t> out(end->header()->plane_bytes(), 0xEE);
  VEK_Engine* writer = VEK_WriteMemory(&m).engine(end, out.data(), out.size(), nullptr);
  ASSERT_NE(writer, nullptr);
  // Each execute moves the chain on by one step; out is complete only once it gives false.
  while (writer->execute()) {
  }
  VEK_Status status(&m);
  m.terminate(status);
  EXPECT_EQ(status.code(), 0);
  EXPECT_TRUE(out == expected.data);
}
INSTANTIATE_TEST_SUITE_P(Tools, QVRLEOrNetpbmTest, ::testing::ValuesIn(kSamples),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_qvrleops_netpbm_test
}  // namespace vek
