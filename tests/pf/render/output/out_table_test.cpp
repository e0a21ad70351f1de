// tests/pf/render/output/out_table_test.cpp - tables that grow by their first count

#include "qvrender/rm_output.h"

#include "host/host.h"

#include <gtest/gtest.h>

#include <cstring>

namespace out_table_test {

class OutTableTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
};

// The data pointer refers to a local variable, so count 0 has to be rejected before the table is
// freed, reallocated or overwritten. A null table is refused as well.
TEST_F(OutTableTest, CountZeroLeavesTheTableAsItWas) {
  int marker = 0;
  Qvpf::GrowableTable t{3, 12, 3, &marker};
  EXPECT_EQ(TableAlloc(&t, 12, 0), -1);
  EXPECT_EQ(t.capacity, 3);
  EXPECT_EQ(t.entrySize, 12);
  EXPECT_EQ(t.growBy, 3);
  EXPECT_EQ(t.data, &marker);
  EXPECT_EQ(TableAlloc(nullptr, 12, 1), -1);
}

// The first count becomes the growth step: two growths take the capacity from 2 to 4 to 6, where
// doubling would give 8. Old entries keep their bytes and the new ones, bytes 24 to 71, are zero.
TEST_F(OutTableTest, GrowsByItsStepKeepingTheEntries) {
  Qvpf::GrowableTable t{};
  ASSERT_EQ(TableAlloc(&t, 12, 2), 0);
  EXPECT_EQ(t.capacity, 2);
  EXPECT_EQ(t.entrySize, 12);
  EXPECT_EQ(t.growBy, 2);
  auto* bytes = static_cast<uint8_t*>(t.data);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0);
  std::memset(bytes, 0xAB, 24);

  ASSERT_EQ(TableGrow(&t), 0);
  ASSERT_EQ(TableGrow(&t), 0);
  EXPECT_EQ(t.capacity, 6);
  EXPECT_EQ(t.growBy, 2);
  // Fetched again because growing may move the block and leave the earlier pointer invalid.
  bytes = static_cast<uint8_t*>(t.data);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(bytes[i], 0xAB) << i;
  for (int i = 24; i < 72; ++i) EXPECT_EQ(bytes[i], 0) << i;

  TableFree(&t);
  EXPECT_EQ(t.capacity, 0);
  EXPECT_EQ(t.entrySize, 0);
  EXPECT_EQ(t.growBy, 0);
  EXPECT_EQ(t.data, nullptr);
  EXPECT_EQ(TableGrow(&t), -1);
  TableFree(nullptr);
}

// 40000 + 40000 = 80000 exceeds 65535 and would wrap to 14464 in 16 bits. The refusal leaves the
// capacity and block as they were, so the table can still be used and freed.
TEST_F(OutTableTest, GrowthBeyondTheSixteenBitCountIsRefused) {
  Qvpf::GrowableTable t{};
  ASSERT_EQ(TableAlloc(&t, 1, 40000), 0);
  void* before = t.data;
  EXPECT_EQ(TableGrow(&t), -1);
  EXPECT_EQ(t.capacity, 40000);
  EXPECT_EQ(t.data, before);
  TableFree(&t);
}

}  // namespace out_table_test
