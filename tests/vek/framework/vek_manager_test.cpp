// tests/vek/framework/vek_manager_test.cpp - the manager's memory, reports and terminate
#include "vek/vek_manager.h"

#include <gtest/gtest.h>

#include "support/vek_test_support.h"

namespace vek {
namespace vek_manager_test {

using test::expectNoError;
using test::expectStatus;
using test::TestManager;

// Checks how the manager hands out memory, which report it keeps and how a run ends. The test
// memory manager refuses requests on demand, by size or by number, and the resulting report is
// read back either directly or through the status that terminate() fills. A kept error blocks
// later reports until terminate() or clear() empties the manager, so the order of calls matters in
// these tests.
TEST(ManagerTest, RefusedMemoryIsReportedWithTheByteCount) {
  struct Case {
    bool zeroed;
    const char* text;
  };
  const Case cases[] = {
      {false, "VEK_ManagerImpl::allocate() - 123456789012 [bytes] required."},
      {true, "VEK_ManagerImpl::callocate() - 123456789012 [bytes] required."},
  };
  for (const Case& c : cases) {
    // A new manager per case, since the error kept from the first would hide the second.
    TestManager manager;
    manager.memory_manager().fail_above(1000);
    // The size is beyond 32 bits, so the text also shows that the count is not cut on its way into
    // the report.
    void* p = c.zeroed ? manager.callocate(123456789012ull) : manager.allocate(123456789012ull);
    EXPECT_EQ(p, nullptr);
    expectStatus(manager, {0x80010000u, c.text});
    // The next report of the run is dropped: an error is already kept.
    manager.report(kStatusArgument, "later");
    expectStatus(manager, {0x80010000u, c.text});
  }
}

TEST(ManagerTest, CallocateZeroFills) {
  TestManager manager;
  auto* p = static_cast<uint8_t*>(manager.callocate(64));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(p[i], 0);
  manager.free(p);
  // Freeing null must be accepted.
  manager.free(nullptr);
}

TEST(ManagerTest, MallocManagerRefusesSizesBeyondTheAddressSpace) {
  VEK_MallocMemoryManager heap;
  // Where size_t has 64 bits this block is skipped, because each request size can be represented.
  if (SIZE_MAX < UINT64_MAX) {
    // The 32-bit build: 2^32 + 16 must not wrap to a 16-byte block.
    EXPECT_EQ(heap.allocate((uint64_t{1} << 32) + 16), nullptr);
    EXPECT_EQ(heap.callocate((uint64_t{1} << 32) + 16), nullptr);
  }
  void* p = heap.allocate(16);
  EXPECT_NE(p, nullptr);
  heap.free(p);
}

TEST(ManagerTest, TerminateGivesTheRunsStatusAndResets) {
  TestManager manager;
  VEK_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
  EXPECT_EQ(status.code(), 0);

  // With 0 requests granted, the very next allocation is refused.
  manager.memory_manager().fail_after(0);
  EXPECT_EQ(manager.allocate(77), nullptr);
  EXPECT_FALSE(manager.terminate(status));
  // The code is signed and error codes have the top bit set, hence the cast before comparing.
  EXPECT_EQ(static_cast<uint32_t>(status.code()), 0x80010000u);
  EXPECT_STREQ(status.function(), "VEK_ManagerImpl::allocate() - 77 [bytes] required.");
  expectNoError(manager);

  // A second terminate finds nothing to end and nothing kept.
  EXPECT_TRUE(manager.terminate(status));
  EXPECT_EQ(status.code(), 0);
}

TEST(ManagerTest, TerminateKeepsAWarningAndClearReturnsTheResult) {
  TestManager manager;
  VEK_Status status(&manager);
  manager.report(kStatusWarning, "warn", "x.cpp", 3);
  // A warning reaches the status but does not turn the result into false, as an error does.
  EXPECT_TRUE(manager.terminate(status));
  EXPECT_EQ(status.code(), kStatusWarning);
  manager.report(kStatusArgument, "bad");
  EXPECT_FALSE(manager.clear());
  expectNoError(manager);
}

}  // namespace vek_manager_test
}  // namespace vek
