// tests/vek/core/convertdatatype/vek_convertdatatype1bit_test.cpp - conversions from, to and
// between 1-bit images
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "vek/vek_convertdatatype.h"
#include "support/vek_test_bits.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_samples.h"

namespace vek {
namespace vek_convertdatatype1bit_test {

using test::kF;
using test::kS;
using test::kU;

using test::bits;
using test::drain;
using test::expectNoError;
using test::expectStatus;
using test::sampleBytes;
using test::samplesOf;

// Exercises three operators that apply a scale and an offset where the source, the target or both
// are one-bit images. Inputs are written as bit strings or sample vectors, wrapped in an upstream
// engine, converted, and drained for comparison with exact bytes or typed samples. Going to one
// bit, a result of at least 0.5 becomes 1; coming from one bit, the two possible results are
// rounded and saturated to the target type. Refusal tests check the reported status and reset the
// manager before provoking the next one.
class ConvertDataType1bitTest : public test::EngineTest {
 protected:
  /// A 10 x 2 one-bit image.
  VEK_Engine* mask() { return lines(header(10, 2, 1, 1), bits("1100101011 000000 0111111111")); }
};

TEST_F(ConvertDataType1bitTest, OneBitOutcomes) {
  struct Case {
    double scale, offset;
    std::vector<uint8_t> want;  // empty: the upstream itself
  };
  const std::vector<uint8_t> ones = {0xFF, 0xFF, 0xFF, 0xFF};  // constant lines keep 0xFF padding
  // A one-bit image has two possible results, offset for 0 and scale + offset for 1, and each is
  // compared with 0.5. For {0.5, 0} they are 0 and 0.5, which become 0 and 1, so nothing changes.
  // For {0.3, 0} both fall below 0.5 and the image turns constant zero. In the complement case the
  // first line, 0xCA 0xC0, becomes 0x35 0x00.
  const Case cases[] = {
      {1, 0, {}},
      {0.5, 0, {}},                       // 0.5 counts as 1
      {-1, 1, {0x35, 0x00, 0x80, 0x00}},  // complement, padding 0
      {0, 0.7, ones},
      {0, 0.5, ones},
      {0.3, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scale << " " << c.offset);
    VEK_Engine* up = mask();
    VEK_Engine* e = VEK_ConvertDataType1bit(&manager).engine(up, c.scale, c.offset);
    ASSERT_NE(e, nullptr);
    // An unchanged image must give back the very upstream pointer, with no engine added, so the
    // identity check replaces a comparison of bytes.
    if (c.want.empty()) {
      EXPECT_EQ(e, up);
      continue;
    }
    EXPECT_NE(e, up);
    EXPECT_EQ(e->header()->width, 10u);
    EXPECT_EQ(e->header()->bits_per_sample, 1);
    EXPECT_EQ(drain(e), c.want);
  }
  expectNoError(manager);
}

TEST_F(ConvertDataType1bitTest, OneBitRefusals) {
  EXPECT_EQ(VEK_ConvertDataType1bit(&manager).engine(nullptr, 1, 0), nullptr);
  expectStatus(manager,
               {0x80800000u, "VEK_ConvertDataType1bit::engine()", "vek_convertdatatype1bit", 51});
  manager.reset();
  VEK_Header& h = header(8, 1, 1, 1);
  // A palette makes the otherwise acceptable one-bit header a refused one; scale 1 and offset 0 do
  // not bypass that check.
  addPalette(h);
  EXPECT_EQ(VEK_ConvertDataType1bit(&manager).engine(lines(h, {0x0F}), 1, 0), nullptr);
  expectStatus(manager,
               {0x81000000u, "VEK_ConvertDataType1bit::engine()", "vek_convertdatatype1bit", 57});
}

TEST_F(ConvertDataType1bitTest, FromOneBitSaturatesBothLevels) {
  VEK_ConvertDataTypeFrom1bit op(&manager);
  // 13 samples: one whole byte and 5 bits of the next.
  const std::vector<uint8_t> line = bits("10000001 10101");
  const std::vector<uint8_t> u8 = {255, 0, 0, 0, 0, 0, 0, 255, 255, 0, 255, 0, 255};
  // With scale 300 and offset 0 the levels are 300 and 0; the first exceeds 8 unsigned bits and is
  // held at 255.
  VEK_Engine* e = op.engine(lines(header(13, 1, 1, 1), line), kU, 8, 300, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->data_type(), kU);
  EXPECT_EQ(e->header()->bits_per_sample, 8);
  EXPECT_EQ(drain(e), u8);

  // 1.4 rounds to 1, -1.2 to -1.
  e = op.engine(lines(header(4, 1, 1, 1), bits("0110")), kS, 16, 2.6, -1.2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(samplesOf<int16_t>(drain(e)), (std::vector<int16_t>{-1, 1, 1, -1}));

  e = op.engine(lines(header(3, 1, 1, 1), bits("101")), kF, 32, 0.25, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(samplesOf<float>(drain(e)), (std::vector<float>{0.25f, 0, 0.25f}));

  // The largest 32-bit unsigned value must arrive intact, which neither a float nor a signed
  // 32-bit intermediate could manage.
  e = op.engine(lines(header(2, 1, 1, 1), bits("10")), kU, 32, 4294967295.0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(samplesOf<uint32_t>(drain(e)), (std::vector<uint32_t>{4294967295u, 0}));
  expectNoError(manager);
}

TEST_F(ConvertDataType1bitTest, FromOneBitRefusals) {
  constexpr const char* kText = "VEK_ConvertDataTypeFrom1bitEngine::initiate()";
  constexpr const char* kFile = "vek_convertdatatypefrom1bitengine_templ";
  VEK_ConvertDataTypeFrom1bit op(&manager);
  EXPECT_EQ(op.engine(nullptr, kU, 8, 1, 0), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_ConvertDataTypeFrom1bit::engine()",
                         "vek_convertdatatypefrom1bit", 58});
  manager.reset();
  // The input is valid here, so the refusal concerns the requested width: 1, 4 and 24 bits are not
  // accepted as targets.
  for (uint16_t wanted : {1, 4, 24}) {
    EXPECT_EQ(op.engine(lines(header(8, 1, 1, 1), {0xF0}), kU, wanted, 1, 0), nullptr);
    expectStatus(manager, {0x81000000u, kText, kFile, 111});
    manager.reset();
  }
  // Now the target is valid and the source is not one-bit, which is reported from a different line
  // than a bad target width.
  EXPECT_EQ(op.engine(lines(header(2, 1, 8, 1), {1, 0}), kU, 8, 1, 0), nullptr);
  expectStatus(manager, {0x81000000u, kText, kFile, 104});
}

TEST_F(ConvertDataType1bitTest, ToOneBitThresholdAtOneHalf) {
  VEK_ConvertDataTypeTo1bit op(&manager);
  // 13 samples give 2 bytes; samples 8 to 12 fill the high bits of the second.
  const std::vector<uint8_t> in = {128, 127, 255, 0, 129, 1, 200, 100, 128, 0, 255, 127, 130};
  VEK_Engine* e = op.engine(lines(header(13, 1, 8, 1), in), kU, 1.0 / 255, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->bits_per_sample, 1);
  EXPECT_EQ(e->header()->data_type(), kU);
  EXPECT_EQ(drain(e), bits("10101010 10101"));

  // Scale -1/255 with offset 1 mirrors the range, so 128 now gives about 0.498 and every sample
  // bit flips, while the three padding bits stay 0.
  e = op.engine(lines(header(13, 1, 8, 1), in), kU, -1.0 / 255, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), bits("01010101 01010"));

  // Exactly 0.5 counts as 1; a product that is not a number sets nothing.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> f = {1, 0.99f, nan, 2};
  e = op.engine(lines(header(4, 1, 32, 1, kF), sampleBytes(f)), kU, 0.5, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), bits("1001"));

  // Scale -1 gives 300, -300, 0 and 1: results far outside 0 to 1 must land on the correct side of
  // the threshold instead of wrapping.
  const std::vector<int16_t> s = {-300, 300, 0, -1};
  e = op.engine(lines(header(4, 1, 16, 1, kS), sampleBytes(s)), kU, -1, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), bits("1001"));
  expectNoError(manager);
}

TEST_F(ConvertDataType1bitTest, ToOneBitRefusals) {
  VEK_ConvertDataTypeTo1bit op(&manager);
  EXPECT_EQ(op.engine(nullptr, kU, 1, 0), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_ConvertDataTypeTo1bit::engine()",
                         "vek_convertdatatypeto1bit", 57});
  manager.reset();
  // Four-bit samples are refused as a source by the engine's initiate step, unlike the null
  // upstream above, which the operator itself reports.
  EXPECT_EQ(op.engine(lines(header(4, 1, 4, 1), {0x12, 0x34}), kU, 1, 0), nullptr);
  expectStatus(manager, {0x81000000u, "VEK_ConvertDataTypeTo1bitEngine::initiate()",
                         "vek_convertdatatypeto1bitengine_templ", 103});
}

}  // namespace vek_convertdatatype1bit_test
}  // namespace vek
