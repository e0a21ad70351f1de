// tests/vek/core/operation/vek_oppixels1_test.cpp - the 1-bit two-image engines against a
// per-bit reference, and their edge masks
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/operation/source/vek_oppixels.h"
#include "core/operation/source/vek_oppixelsengine.h"
#include "support/vek_test_bits.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_overlay.h"

namespace vek {
namespace vek_oppixels1_test {

using test::Image;
using test::OverlayKind;

struct Placement {
  uint64_t wb, hb, wo, ho;
  uint16_t channels;
  int64_t x, y;
};

// The named shapes of the byte-wise merge, then random ones.
std::vector<Placement> placements() {
  std::vector<Placement> p = {
      {20, 2, 10, 1, 1, 3, 0},   // bytes 0 and 1, from bit 3 to bit 12
      {16, 1, 3, 1, 1, 2, 0},    // inside one byte
      {24, 2, 12, 2, 1, 8, 1},   // starts on a byte boundary
      {16, 1, 5, 1, 1, 3, 0},    // ends on bit 7 of byte 0
      {40, 1, 21, 1, 1, 11, 0},  // ends on bit 7 of byte 3
      {33, 3, 33, 3, 1, 0, 0},   // the whole base
      {30, 2, 17, 2, 1, 5, 0},   // the last byte needs the bits past the overlay's line
      {12, 2, 7, 2, 3, 2, 0},    // three channels: s = 3x
      {9, 1, 9, 1, 1, -8, 0},    // only the overlay's last column, into column 0
  };
  std::mt19937 random(72);
  for (int i = 0; i < 400; ++i) {
    Placement q;
    q.channels = random() % 2 == 0 ? 1 : 3;  // gray or RGB
    q.wb = 1 + random() % 70;
    q.wo = 1 + random() % 70;
    q.hb = 1 + random() % 4;
    q.ho = 1 + random() % 4;
    q.x = static_cast<int64_t>(random() % (q.wb + q.wo + 2)) - static_cast<int64_t>(q.wo) - 1;
    q.y = static_cast<int64_t>(random() % (q.hb + q.ho + 1)) - static_cast<int64_t>(q.ho);
    p.push_back(q);
  }
  return p;
}

void checkAgainstReference(OverlayKind kind, bool masked, const Placement& q, unsigned seed) {
  SCOPED_TRACE(::testing::Message() << "Wb " << q.wb << " Wo " << q.wo << " c " << q.channels
                                    << " x " << q.x << " y " << q.y << " mask " << masked);
  const Image base = test::randomImage(q.wb, q.hb, 1, q.channels, seed);
  const Image overlay = test::randomImage(q.wo, q.ho, 1, q.channels, seed + 1);
  const Image mask = test::randomImage(q.wo, q.ho, 1, 1, seed + 2);
  const Image* m = masked ? &mask : nullptr;
  const test::OverlayOutcome r = test::runOverlay(kind, base, overlay, m, q.x, q.y);
  ASSERT_TRUE(r.built);
  EXPECT_EQ(r.code, 0u);
  EXPECT_EQ(r.data, test::overlayReference(kind, base, overlay, m, q.x, q.y));
}

TEST(OpPixels1EngineTest, OverwriteMatchesThePerBitReference) {
  unsigned seed = 1;
  for (const Placement& q : placements())
    checkAgainstReference(OverlayKind::kOverwrite, false, q, seed += 3);
}

TEST(OpPixels1EngineTest, MaskedOverwriteMatchesThePerBitReference) {
  unsigned seed = 5000;
  for (const Placement& q : placements())
    checkAgainstReference(OverlayKind::kOverwrite, true, q, seed += 3);
}

TEST(OpPixels1EngineTest, OrMatchesThePerBitReference) {
  unsigned seed = 9000;
  for (Placement q : placements()) {
    q.channels = 1;  // OR takes one channel only
    checkAgainstReference(OverlayKind::kOr, false, q, seed += 3);
  }
}

class OpPixels1MaskTest : public test::EngineTest {
 protected:
  // The engine of an Or of a Wo-wide overlay at column x on a Wb-wide base.
  const VEK_OpPixels1Engine<VEK_PixelOperator::Or>* engineFor(uint64_t wb, uint64_t wo, int64_t x) {
    VEK_Engine* e =
        VEK_Or(&manager).engine(lines(header(wb, 1, 1, 1), std::vector<uint8_t>(3)),
                                lines(header(wo, 1, 1, 1), std::vector<uint8_t>(3)), x, 0);
    return dynamic_cast<const VEK_OpPixels1Engine<VEK_PixelOperator::Or>*>(e);
  }
};

TEST_F(OpPixels1MaskTest, FirstAndLastByteMasks) {
  // Bits 3 to 12: M1 the bits from 3 on, M2 those up to 12 mod 8 = 4.
  const auto* e = engineFor(20, 10, 3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->first_mask(), 0x1F);
  EXPECT_EQ(e->last_mask(), 0xF8);
  // Bits 2 to 4 in one byte: M1 = 0x3F AND 0xF8, M2 its complement.
  e = engineFor(16, 3, 2);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->first_mask(), 0x38);
  EXPECT_EQ(e->last_mask(), 0xC7);
  // Ending on bit 7 of a byte: the whole last byte.
  e = engineFor(24, 13, 3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->last_mask(), 0xFF);
  test::expectNoError(manager);
}

TEST_F(OpPixels1MaskTest, OrOfTheSpanKeepsEveryOtherBit) {
  VEK_Engine* e =
      VEK_Or(&manager).engine(lines(header(20, 1, 1, 1), test::bits("1010 1010 1010 1010 1010")),
                              lines(header(10, 1, 1, 1), test::bits("11 1111 1111")), 3, 0);
  EXPECT_EQ(test::drain(e), test::bits("101 1111111111 0101010"));
  test::expectNoError(manager);
}

}  // namespace vek_oppixels1_test
}  // namespace vek
