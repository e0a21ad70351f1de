// tests/vek/core/operation/vek_operation_test.cpp - OR with a constant and the complement
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/operation/source/vek_qvrleoperation.h"
#include "vek/vek_operation.h"
#include "support/vek_test_bits.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_samples.h"

namespace vek {
namespace vek_operation_test {

using test::kF;
using test::kS;
using test::kU;

using test::bits;
using test::drain;
using test::expectNoError;
using test::expectStatus;
using test::sampleBytes;
using test::samplesOf;

// Function and file text shared by the refusals that VEK_Or makes itself, before an engine is
// built.
constexpr const char* kOrText = "VEK_OpConstLogical::engine()";
constexpr const char* kOrFile = "vek_opconstlogical_templ";

class OpConstTest : public test::EngineTest {};

// Bits already set stay set: 0x81 | 0x0F is 0x8F. At 16 bits the constant 256 is 0x0100, so 0x8001
// becomes 0x8101.
TEST_F(OpConstTest, OrSetsTheConstantsBits) {
  VEK_Engine* e =
      VEK_Or(&manager).engine(lines(header(3, 2, 8, 1), {0, 0x81, 0xF0, 1, 2, 3}), 0x0F);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0x0F, 0x8F, 0xFF, 0x0F, 0x0F, 0x0F}));

  const std::vector<uint16_t> wide = {0, 0x00FF, 0x8001};
  e = VEK_Or(&manager).engine(lines(header(3, 1, 16, 1), sampleBytes(wide)), 256);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(samplesOf<uint16_t>(drain(e)), (std::vector<uint16_t>{0x0100, 0x01FF, 0x8101}));
  expectNoError(manager);
}

// Zero changes nothing, so the upstream pointer itself comes back and no engine is added. This
// also holds for 1 and 32 bits, which are refused with a nonzero constant.
TEST_F(OpConstTest, OrWithZeroGivesTheUpstreamAtAnySampleSize) {
  for (uint16_t b : {1, 8, 32}) {
    // Eight pixels of b bits fill exactly b bytes.
    VEK_Engine* up = lines(header(8, 1, b, 1), std::vector<uint8_t>(b));
    EXPECT_EQ(VEK_Or(&manager).engine(up, 0), up);
  }
  expectNoError(manager);
}

TEST_F(OpConstTest, OrRefusals) {
  EXPECT_EQ(VEK_Or(&manager).engine(nullptr, 1), nullptr);
  expectStatus(manager, {0x80800000u, kOrText, kOrFile, 41});
  // The manager keeps its report, so it has to be cleared before the next refusal can be checked
  // on its own.
  manager.reset();
  // 256 is one above the largest 8-bit sample. The same value is valid at 16 bits, where 65536 is
  // the first one refused.
  EXPECT_EQ(VEK_Or(&manager).engine(lines(header(2, 1, 8, 1), {1, 2}), 256), nullptr);
  expectStatus(manager, {0x80800000u, kOrText, kOrFile, 92});
  manager.reset();
  EXPECT_EQ(VEK_Or(&manager).engine(lines(header(2, 1, 16, 1), {1, 2, 3, 4}), 65536), nullptr);
  expectStatus(manager, {0x80800000u, kOrText, kOrFile, 92});
  manager.reset();
  // 1-bit, signed and 32-bit input reach an engine that refuses them.
  const VEK_Header* refused[] = {&header(8, 1, 1, 1), &header(2, 1, 8, 1, kS),
                                 &header(2, 1, 32, 1)};
  for (const VEK_Header* h : refused) {
    // The constant 1 fits each of these sample sizes, so the range check passes and the refusal
    // comes from initiate().
    EXPECT_EQ(VEK_Or(&manager).engine(lines(*h, std::vector<uint8_t>(h->plane_bytes())), 1),
              nullptr);
    expectStatus(manager,
                 {0x81000000u, "VEK_OpConstEngine::initiate()", "vek_opconstengine_templ", 62});
    manager.reset();
  }
}

TEST_F(OpConstTest, NotComplementsEveryPixel) {
  // Width 10: the six bits after the last pixel stay 0.
  VEK_Engine* e =
      VEK_Not(&manager).engine(lines(header(10, 2, 1, 1), bits("1100101011 000000 0000000000")));
  ASSERT_NE(e, nullptr);
  // The first row 1100101011 turns into 0011010100, which is 0x35 0x00 with its padding. The zero
  // row turns into ten ones, 0xFF 0xC0; inverting the padding too would end in 0xFF.
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0x35, 0x00, 0xFF, 0xC0}));

  // Three channels of width 3: 9 bits, 7 padding bits.
  e = VEK_Not(&manager).engine(lines(header(3, 1, 1, 3), bits("101 010 111")));
  ASSERT_NE(e, nullptr);
  // The channels are interleaved in one bit string, so the padding starts after bit 9 and not
  // after each channel.
  EXPECT_EQ(drain(e), bits("010 101 000"));

  e = VEK_Not(&manager).engine(lines(header(3, 1, 8, 1), {0, 0x5A, 0xFF}));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0xFF, 0xA5, 0x00}));

  const std::vector<uint16_t> wide = {0, 0x1234};
  e = VEK_Not(&manager).engine(lines(header(2, 1, 16, 1), sampleBytes(wide)));
  ASSERT_NE(e, nullptr);
  // Both bytes of a sample are inverted: 0x1234 becomes 0xEDCB.
  EXPECT_EQ(samplesOf<uint16_t>(drain(e)), (std::vector<uint16_t>{0xFFFF, 0xEDCB}));
  expectNoError(manager);
}

TEST_F(OpConstTest, NotRefusals) {
  EXPECT_EQ(VEK_Not(&manager).engine(nullptr), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_Not::engine()", "vek_not", 47});
  manager.reset();
  // Signed and float samples are refused, and so are the depths 4 and 32; the accepted ones above
  // are 1, 8 and 16 bits.
  const VEK_Header* refused[] = {&header(2, 1, 8, 1, kS), &header(2, 1, 32, 1, kF),
                                 &header(2, 1, 4, 1), &header(2, 1, 32, 1)};
  for (const VEK_Header* h : refused) {
    EXPECT_EQ(VEK_Not(&manager).engine(lines(*h, std::vector<uint8_t>(h->plane_bytes()))), nullptr);
    expectStatus(manager, {0x81000000u, "VEK_OpNotEngine::initiate()", "vek_opnotengine", 56});
    manager.reset();
  }
  // Run-length input goes to the complement of runs.
  VEK_Header& coded = header(8, 1, 1, 1);
  // Must be set before the header goes to lines(), because VEK_Not chooses its engine by the
  // encode type.
  coded.encode_type(VEK_EncodeType_qv_rle::instance());
  VEK_Engine* runs = VEK_Not(&manager).engine(lines(coded, {0}));
  // The choice of engine is what is tested; the runs are never drained, so the single input byte
  // need not form a valid stream.
  EXPECT_NE(dynamic_cast<VEK_NotQVRLEEngine*>(runs), nullptr);
  test::expectNoError(manager);
}

}  // namespace vek_operation_test
}  // namespace vek
