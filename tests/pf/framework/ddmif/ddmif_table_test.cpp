// tests/pf/framework/ddmif/ddmif_table_test.cpp - the public-id table
#include "qvpf/ddmif.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Qvpf::DdmIfIdTable;

// insert reports false for an id already present, so a repeat in either column fails here, even
// across blocks. Each block's low and high are inclusive bounds for its public ids.
TEST(DdmIfIdTableTest, HoldsSixteenBlocksOf1251PairsWithoutRepeats) {
  const auto& blocks = DdmIfIdTable::Blocks();
  ASSERT_EQ(blocks.size(), 16u);
  size_t pairs = 0;
  std::set<uint16_t> publicIds;
  std::set<uint16_t> itemIds;
  for (const auto& block : blocks) {
    for (const auto& pair : block.pairs) {
      ++pairs;
      EXPECT_TRUE(publicIds.insert(pair.publicId).second) << pair.publicId;
      EXPECT_TRUE(itemIds.insert(pair.itemId).second) << pair.itemId;
      EXPECT_GE(pair.publicId, block.low);
      EXPECT_LE(pair.publicId, block.high);
    }
  }
  EXPECT_EQ(pairs, 1251u);
}

// Relies on ids being unique in both columns; a repeated id could map back to just one of its
// partners.
TEST(DdmIfIdTableTest, EveryPairMapsBothWays) {
  for (const auto& block : DdmIfIdTable::Blocks()) {
    for (const auto& pair : block.pairs) {
      EXPECT_EQ(DdmIfIdTable::PublicIdToItemId(pair.publicId), pair.itemId) << pair.publicId;
      EXPECT_EQ(DdmIfIdTable::ItemIdToPublicId(pair.itemId), pair.publicId) << pair.itemId;
    }
  }
}

// A 0 on one side means the id on the other side has no partner.
struct IdCase {
  uint16_t publicId;
  uint16_t itemId;
};

TEST(DdmIfIdTableTest, PublicToItemCases) {
  // Public and item ids are separate number ranges that overlap: public 4129 is item 482, while
  // item 4129 is public 463. The 0 cases include gaps between mapped ids, such as 4130 and 4131
  // between 4129 and 4132, and the extremes 0 and 65535.
  const IdCase cases[] = {
      {1, 1},        {25, 25},       {289, 1832},    {337, 1829},    {378, 1830},
      {415, 1834},   {434, 1853},    {803, 4355},    {4097, 448},    {4129, 482},
      {4130, 0},     {4131, 0},      {4132, 485},    {463, 4129},    {570, 0},
      {981, 0},      {988, 1375},    {1037, 456},    {1055, 457},    {1281, 8201},
      {1282, 0},     {1428, 8210},   {1439, 5908},   {1440, 0},      {1536, 5919},
      {36869, 29185}, {36874, 29194}, {8240, 29259},  {8241, 29260},  {8275, 29306},
      {8245, 29275}, {8292, 29317},  {9490, 29261},  {9501, 29303},  {26, 0},
      {0, 0},        {65535, 0},
  };
  for (const IdCase& c : cases) {
    EXPECT_EQ(DdmIfIdTable::PublicIdToItemId(c.publicId), c.itemId) << c.publicId;
  }
}

TEST(DdmIfIdTableTest, ItemToPublicCases) {
  // Here itemId is the input and publicId the expected answer, so {0, 9999} says that item 9999
  // has no public id.
  const IdCase cases[] = {{803, 4355}, {463, 4129}, {4129, 482}, {8240, 29259},
                          {1428, 8210}, {813, 4130},  {1055, 457},  {0, 9999},
                          {0, 14130},   {0, 0}};
  for (const IdCase& c : cases) {
    EXPECT_EQ(DdmIfIdTable::ItemIdToPublicId(c.itemId), c.publicId) << c.itemId;
  }
}

}  // namespace
