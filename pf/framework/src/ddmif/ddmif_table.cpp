// pf/framework/src/ddmif/ddmif_table.cpp - the public-id table of the settings interface
// 16 blocks, each a public-id range and runs of pairs; a run {a, b, c} maps public ids a
// to b onto item ids c, c + 1, ...
#include "qvpf/ddmif.h"

namespace Qvpf {

namespace ddmif_table {

struct Run {
  uint16_t first;
  uint16_t last;
  uint16_t item;
};

struct BlockSpec {
  uint16_t low;
  uint16_t high;
  std::vector<Run> runs;
};

std::vector<DdmIfIdBlock> BuildBlocks() {
  const std::vector<BlockSpec> specs = {
      {1, 25, {{1, 25, 1}}},
      {257, 303, {{257, 288, 257}, {289, 290, 1832}, {291, 303, 291}}},
      {304, 351, {{304, 336, 304}, {337, 337, 1829}, {338, 346, 338}, {347, 347, 1831},
                  {348, 351, 348}}},
      {352, 399, {{352, 377, 352}, {378, 378, 1830}, {379, 399, 379}}},
      {400, 447, {{400, 414, 400}, {415, 434, 1834}, {435, 447, 435}}},
      {4097, 4132, {{4097, 4104, 448}, {4105, 4129, 458}, {4132, 4132, 485}}},
      {449, 512, {{449, 462, 1281}, {463, 463, 4129}, {464, 499, 1296}, {500, 512, 1335}}},
      {961, 988, {{961, 980, 1348}, {984, 985, 1371}, {988, 988, 1375}}},
      {513, 578, {{513, 548, 1793}, {549, 552, 1855}, {553, 568, 1861}, {569, 569, 1878},
                  {571, 578, 1880}}},
      {2305, 2560, {{2305, 2560, 2305}}},
      {769, 831, {{769, 800, 4097}, {801, 810, 4353}, {811, 812, 4366}, {813, 822, 4130},
                  {823, 823, 4368}, {824, 825, 4140}, {826, 826, 4369}, {827, 829, 4142},
                  {830, 831, 4370}}},
      {897, 928, {{897, 928, 4609}}},
      {1025, 1116, {{1025, 1025, 5121}, {1026, 1026, 1333}, {1027, 1027, 5123},
                    {1028, 1028, 1332}, {1029, 1029, 4365}, {1030, 1031, 5126},
                    {1032, 1032, 1334}, {1033, 1036, 5129}, {1037, 1037, 456},
                    {1038, 1042, 5134}, {1043, 1044, 1859}, {1045, 1054, 5141},
                    {1055, 1055, 457}, {1056, 1057, 5152}, {1058, 1058, 4363},
                    {1059, 1061, 5155}, {1062, 1062, 4364}, {1063, 1116, 5159}}},
      {1281, 1679, {{1281, 1281, 8201}, {1297, 1298, 8202}, {1307, 1310, 8204},
                    {1311, 1320, 5889}, {1321, 1330, 5909}, {1331, 1340, 5929},
                    {1341, 1415, 6145}, {1416, 1425, 6401}, {1426, 1429, 8208},
                    {1430, 1439, 5899}, {1536, 1545, 5919}, {1546, 1555, 5939},
                    {1556, 1556, 8212}, {1557, 1661, 6220}, {1662, 1671, 6411},
                    {1672, 1679, 8213}}},
      {36865, 36874, {{36865, 36868, 29186}, {36869, 36869, 29185}, {36870, 36874, 29190}}},
      {8193, 9501, {{8193, 8198, 29195}, {8199, 8215, 29202}, {8216, 8216, 29221},
                    {8217, 8231, 29231}, {8232, 8233, 29247}, {8234, 8239, 29252},
                    {8240, 8241, 29259}, {8242, 8242, 29262}, {8243, 8244, 29264},
                    {8275, 8276, 29306}, {8245, 8272, 29275}, {8273, 8274, 29304},
                    {8277, 8278, 29308}, {8292, 8292, 29317}, {9473, 9473, 29201},
                    {9474, 9475, 29219}, {9476, 9484, 29222}, {9485, 9485, 29246},
                    {9486, 9488, 29249}, {9489, 9489, 29258}, {9490, 9490, 29261},
                    {9491, 9491, 29263}, {9492, 9500, 29266}, {9501, 9501, 29303}}},
  };
  std::vector<DdmIfIdBlock> blocks;
  blocks.reserve(specs.size());
  for (const BlockSpec& spec : specs) {
    DdmIfIdBlock block{spec.low, spec.high, {}};
    for (const Run& run : spec.runs) {
      for (uint32_t id = run.first; id <= run.last; ++id) {
        block.pairs.push_back({static_cast<uint16_t>(id),
                               static_cast<uint16_t>(run.item + (id - run.first))});
      }
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

}  // namespace ddmif_table

const std::vector<DdmIfIdBlock>& DdmIfIdTable::Blocks() {
  static const std::vector<DdmIfIdBlock> blocks = ddmif_table::BuildBlocks();
  return blocks;
}

uint16_t DdmIfIdTable::PublicIdToItemId(uint16_t publicId) {
  for (const DdmIfIdBlock& block : Blocks()) {
    if (publicId < block.low || publicId > block.high) continue;
    for (const DdmIfIdPair& pair : block.pairs) {
      if (pair.publicId == publicId) return pair.itemId;
    }
    return 0;
  }
  return 0;
}

uint16_t DdmIfIdTable::ItemIdToPublicId(uint16_t itemId) {
  if (itemId == 0) return 0;
  for (const DdmIfIdBlock& block : Blocks()) {
    for (const DdmIfIdPair& pair : block.pairs) {
      if (pair.itemId == itemId) return pair.publicId;
    }
  }
  return 0;
}

}  // namespace Qvpf
