// tests/vek/core/branch/vek_branch_test.cpp - fan-out and header rewriting
#include "vek/vek_branch.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/vek_test_lines.h"
#include "support/vek_test_support.h"
#include "vek/vek_memory.h"

namespace vek {
namespace vek_branch_test {

using test::BlockSource;
using test::drain;
using test::expectNoError;
using test::expectStatus;

class BranchTest : public test::EngineTest {};

// Both refusals expect the same status, so the manager is reset in between; otherwise the first
// one's status could satisfy the second check.
TEST_F(BranchTest, RefusesNullUpstreamAndZeroCount) {
  VEK_Branch branch(&manager);
  EXPECT_TRUE(branch.engine(nullptr, 2).empty());
  expectStatus(manager, {0x80800000u, "VEK_Branch::engine()", "vek_branch", 58});
  manager.reset();
  BlockSource* src = lines(header(2, 1, 8, 1), {1, 2});
  ASSERT_NE(src, nullptr);
  EXPECT_TRUE(branch.engine(src, 0).empty());
  expectStatus(manager, {0x80800000u, "VEK_Branch::engine()", "vek_branch", 58});
}

// The first branch is drained to its end before the second is touched, so the lines have to be
// kept until the slower reader has had them.
TEST_F(BranchTest, TwoBranchesReadTheSameLines) {
  const VEK_Header& h = header(3, 2, 8, 1);
  BlockSource* src = lines(h, {1, 2, 3, 4, 5, 6});
  VEK_Vector<VEK_Engine*> out = VEK_Branch(&manager).engine(src, 2);
  ASSERT_EQ(out.size(), 2u);
  ASSERT_NE(out[0], out[1]);
  EXPECT_TRUE(*out[0]->header() == h);
  EXPECT_TRUE(*out[1]->header() == h);
  const std::vector<uint8_t> want = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(drain(out[0]), want);
  EXPECT_EQ(drain(out[1]), want);
  expectNoError(manager);
}

TEST(BranchMemoryTest, FailedFanOutLeavesNothingBehind) {
  // Memory refused at each step of a fan-out in turn; whatever was made is returned when
  // the run ends (the sanitizer build sees a reader left holding the buffer).
  for (uint64_t n = 0; n < 16; ++n) {
    test::TestManager manager;
    VEK_Header h(&manager);
    test::setHeader(h, 4, 2, 8, 1);
    const std::vector<uint8_t> pixels(8, 7);
    VEK_Engine* src = VEK_ReadMemory(&manager).engine(&h, pixels.data(), pixels.size(), nullptr);
    ASSERT_NE(src, nullptr);
    // Refusals are armed only after the source exists, so they strike the fan-out alone, and are
    // lifted before the status and terminate calls.
    manager.memory_manager().fail_after(n);
    const VEK_Vector<VEK_Engine*> out = src->branch(3);
    manager.memory_manager().never_fail();
    // A fan-out is all or nothing: a caller never gets fewer branches than it asked for, except
    // none.
    EXPECT_TRUE(out.empty() || out.size() == 3u);
    VEK_Status status(&manager);
    manager.terminate(status);
  }
}

TEST_F(BranchTest, RewriteKeepsBytesUnderTheNewHeader) {
  // Six 8-bit samples: two 3-channel pixels relabelled as s_rgb.
  BlockSource* src = lines(header(1, 2, 8, 3), {10, 20, 30, 40, 50, 60});
  // Size and depth match the source header; only the colour type differs, so the same six bytes
  // fit both.
  const VEK_Header& rgb =
      header(1, 2, 8, 3, VEK_DataType_u_integer::instance(), VEK_ColorType_s_rgb::instance());
  VEK_Engine* e = VEK_RewriteHeader(&manager).engine(src, &rgb);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->color_type(), VEK_ColorType_s_rgb::instance());
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));
  expectNoError(manager);
}

// Both headers describe 8 bytes, 4 x 2 and 2 x 4, so only the line breaks move. The engine must
// report the new height, and the drained bytes must keep their order across the new cuts.
TEST_F(BranchTest, RewriteRecutsRawLines) {
  // Two lines of 4 samples read as four lines of 2.
  BlockSource* src = lines(header(4, 2, 8, 1), {1, 2, 3, 4, 5, 6, 7, 8});
  VEK_Engine* e = VEK_RewriteHeader(&manager).engine(src, &header(2, 4, 8, 1));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->height, 4u);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  expectNoError(manager);
}

// The header passed here is a valid one, which leaves the null upstream as the only reason to
// refuse.
TEST_F(BranchTest, RewriteRefusesNullUpstream) {
  EXPECT_EQ(VEK_RewriteHeader(&manager).engine(nullptr, &header(1, 1, 8, 1)), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_RewriteHeader::engine()", "vek_rewriteheader", 55});
}

}  // namespace vek_branch_test
}  // namespace vek
