// tests/pf/framework/vnf/vnf_block_test.cpp - compiled block: goldens, reader, fuzzing
#include "qvpf/vnf_block.h"

#include "qvpf/vnf_tree.h"
#include "vnf_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

namespace vnf_block_test {

using namespace Qvpf;
using Bytes = std::vector<uint8_t>;

VnfBlockPtr Compile(const char* text) {
  CVnfTree tree;
  tree.AddText(text);
  return CompileVnfTree(tree);
}

// clang-format off
// A tree with no entries: node 0 and the top-level terminator, index entry 0, no pool.
const uint8_t kEmptyTree[72] = {
    0x00, 0x00, 0x00, 0x00,  // reserved
    0x42, 0x56, 0x4E, 0x46,  // magic "BVNF"
    0x00, 0x00, 0x00, 0x00,  // key 0
    0x01, 0x00,              // version 1
    0x2C, 0x00,              // headerSize 44
    0x48, 0x00, 0x00, 0x00,  // totalSize 72
    0x02, 0x00, 0x00, 0x00,  // nodeCount 2
    0x01, 0x00,              // indexCount 1
    0x00, 0x00,              // reserved
    0x00, 0x00, 0x00, 0x00,  // poolSize 0
    0x2C, 0x00, 0x00, 0x00,  // nodeOffset 44
    0x44, 0x00, 0x00, 0x00,  // indexOffset 68
    0x48, 0x00, 0x00, 0x00,  // poolOffset 72
    // node 0: ids and hashes 0, childIndex = nodeCount 2
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
    // node 1: terminator of the top-level run
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
    0x00,  // index 0: indexCount 1
};

// "*A: b": three-byte keyword, one-byte value sorting after it.
const uint8_t kOneEntry[98] = {
    0x00, 0x00, 0x00, 0x00,  // reserved
    0x42, 0x56, 0x4E, 0x46,  // magic "BVNF"
    0x00, 0x00, 0x00, 0x00,  // key 0
    0x01, 0x00,              // version 1
    0x2C, 0x00,              // headerSize 44
    0x62, 0x00, 0x00, 0x00,  // totalSize 98 = 44 + 36 + 12 + 6
    0x03, 0x00, 0x00, 0x00,  // nodeCount 3
    0x03, 0x00,              // indexCount 3
    0x00, 0x00,              // reserved
    0x06, 0x00, 0x00, 0x00,  // poolSize 6
    0x2C, 0x00, 0x00, 0x00,  // nodeOffset 44
    0x50, 0x00, 0x00, 0x00,  // indexOffset 80
    0x5C, 0x00, 0x00, 0x00,  // poolOffset 92
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00,  // node 0
    // node 1: keyword id 1 "*A:", value id 2 "b", hash("*A:") 0x2A4D, hash("b") 0x0062
    0x01, 0x00, 0x02, 0x00, 0x4D, 0x2A, 0x62, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // terminator
    0x03, 0x00, 0x00, 0x00,                          // index 0: indexCount
    0x00, 0x00, 0x00, 0x00,                          // string 1 at 0
    0x04, 0x00, 0x00, 0x00,                          // string 2 at 4
    '*', 'A', ':', 0x00, 'b', 0x00,                  // pool
};

const char kDuplexText[] =
    "*Feature: Duplex\r\n{\r\n*DefaultOption: None\r\n*Option: None\r\n}\r\n";

// The Duplex feature: a top-level run of one entry whose block is a run of two.
const uint8_t kDuplex[187] = {
    0x00,
    0x00,
    0x00,
    0x00,  // reserved
    0x42,
    0x56,
    0x4E,
    0x46,  // magic "BVNF"
    0x00,
    0x00,
    0x00,
    0x00,  // key 0
    0x01,
    0x00,  // version 1
    0x2C,
    0x00,  // headerSize 44
    0xBB,
    0x00,
    0x00,
    0x00,  // totalSize 187 = 44 + 72 + 24 + 47
    0x06,
    0x00,
    0x00,
    0x00,  // nodeCount 6
    0x06,
    0x00,  // indexCount 6
    0x00,
    0x00,  // reserved
    0x2F,
    0x00,
    0x00,
    0x00,  // poolSize 47
    0x2C,
    0x00,
    0x00,
    0x00,  // nodeOffset 44
    0x74,
    0x00,
    0x00,
    0x00,  // indexOffset 116
    0x8C,
    0x00,
    0x00,
    0x00,  // poolOffset 140
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x06,
    0x00,
    0x00,
    0x00,  // node 0
    // node 1: "*Feature:" (2) "Duplex" (4), hashes 0x0C58 0x4B1A, child run at 3
    0x02,
    0x00,
    0x04,
    0x00,
    0x58,
    0x0C,
    0x1A,
    0x4B,
    0x03,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,  // node 2: end
    // node 3: "*DefaultOption:" (1) "None" (5), hashes 0x3EB2 0x6880
    0x01,
    0x00,
    0x05,
    0x00,
    0xB2,
    0x3E,
    0x80,
    0x68,
    0x00,
    0x00,
    0x00,
    0x00,
    // node 4: "*Option:" (3) "None" (5), hashes 0x85D5 0x6880
    0x03,
    0x00,
    0x05,
    0x00,
    0xD5,
    0x85,
    0x80,
    0x68,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,
    0x00,  // node 5: end
    0x06,
    0x00,
    0x00,
    0x00,  // index 0: indexCount
    0x00,
    0x00,
    0x00,
    0x00,  // 1 "*DefaultOption:" at 0
    0x10,
    0x00,
    0x00,
    0x00,  // 2 "*Feature:" at 16
    0x1A,
    0x00,
    0x00,
    0x00,  // 3 "*Option:" at 26
    0x23,
    0x00,
    0x00,
    0x00,  // 4 "Duplex" at 35
    0x2A,
    0x00,
    0x00,
    0x00,  // 5 "None" at 42
    '*',
    'D',
    'e',
    'f',
    'a',
    'u',
    'l',
    't',
    'O',
    'p',
    't',
    'i',
    'o',
    'n',
    ':',
    0x00,
    '*',
    'F',
    'e',
    'a',
    't',
    'u',
    'r',
    'e',
    ':',
    0x00,
    '*',
    'O',
    'p',
    't',
    'i',
    'o',
    'n',
    ':',
    0x00,
    'D',
    'u',
    'p',
    'l',
    'e',
    'x',
    0x00,
    'N',
    'o',
    'n',
    'e',
    0x00,
};
// clang-format on

template <size_t N>
Bytes Of(const uint8_t (&bytes)[N]) {
  return Bytes(bytes, bytes + N);
}

TEST(VnfBlockTest, CompilesGoldens) {
  EXPECT_EQ(Compile("")->Bytes(), Of(kEmptyTree));
  EXPECT_EQ(Compile("*A: b\r\n")->Bytes(), Of(kOneEntry));
  EXPECT_EQ(Compile(kDuplexText)->Bytes(), Of(kDuplex));
}

TEST(VnfBlockTest, Hash16TakesBytesSigned) {
  EXPECT_EQ(VnfHash16(""), 0);
  EXPECT_EQ(VnfHash16("None"), 0x6880);
  EXPECT_EQ(VnfHash16("*Feature:"), 0x0C58);
  EXPECT_EQ(VnfHash16("\xE9"), 0xFFE9);  // -23
  EXPECT_EQ(VnfHash16("a\xE9"), (97 * 137 - 23) & 0xFFFF);
}

TEST(VnfBlockTest, EqualStringsShareOnePoolEntry) {
  auto block = Compile("*A: *A:\r\n*B: *A:\r\n");
  EXPECT_EQ(block->Header().indexCount, 3);  // "*A:", "*B:"
  EXPECT_EQ(block->Node(1).keywordId, block->Node(1).valueId);
  EXPECT_EQ(block->Node(2).valueId, block->Node(1).keywordId);
}

TEST(VnfBlockTest, PoolSortsUnsignedAndPrefixFirst) {
  auto block = Compile("*A: \xE9\r\n*A:x: z\r\n");  // second keyword begins with the first
  ASSERT_EQ(block->Header().indexCount, 5);
  EXPECT_EQ(block->String(1), "*A:");
  EXPECT_EQ(block->String(2), "*A:x:");
  EXPECT_EQ(block->String(3), "z");
  EXPECT_EQ(block->String(4), "\xE9");
  EXPECT_EQ(block->String(0), "");
  EXPECT_EQ(block->String(5), "");
}

TEST(VnfBlockTest, RunsArePlacedBreadthFirst) {
  auto block =
      Compile("*F: A\r\n{\r\n*O: 1\r\n{\r\n*X: x\r\n}\r\n}\r\n*G: B\r\n{\r\n}\r\n*H: C\r\n");
  // 1 F, 2 G, 3 H, 4 end; 5 O, 6 end (F's run); 7 end (G's empty run); 8 X, 9 end (O's run)
  ASSERT_EQ(block->NodeCount(), 10u);
  EXPECT_EQ(block->Node(0).childIndex, 10u);
  EXPECT_EQ(block->Node(1).childIndex, 5u);
  EXPECT_EQ(block->Node(2).childIndex, 7u);
  EXPECT_EQ(block->Node(3).childIndex, 0u);
  EXPECT_EQ(block->Node(5).childIndex, 8u);
  for (uint32_t end : {4u, 6u, 7u, 9u}) EXPECT_EQ(block->Node(end).keywordId, 0) << end;
  EXPECT_EQ(block->String(block->Node(8).keywordId), "*X:");
}

TEST(VnfBlockTest, RefusesMoreStringsThanIdsCanAddress) {
  // 254 features of 257 options: 2 keywords + 254 + 254 * 257 = 65534 strings.
  std::string text;
  auto features = [&](int extra) {
    text.clear();
    for (int f = 0; f < 254; ++f) {
      text += "*Feature: F" + std::to_string(f) + "\r\n{\r\n";
      for (int o = 0; o < 257 + (f == 0 ? extra : 0); ++o)
        text += "*Option: O" + std::to_string(f) + "_" + std::to_string(o) + "\r\n";
      text += "}\r\n";
    }
    return text.c_str();
  };
  auto block = Compile(features(0));
  EXPECT_EQ(block->Header().indexCount, 65535);
  EXPECT_FALSE(ReadVnfBlockBytes(block->Bytes())->IsRejected());
  EXPECT_THROW(Compile(features(1)), std::invalid_argument);
}

TEST(VnfBlockTest, ReadBackIsIdentical) {
  auto block = Compile(kDuplexText);
  auto read = ReadVnfBlockBytes(block->Bytes());
  ASSERT_FALSE(read->IsRejected());
  EXPECT_EQ(read->Bytes(), block->Bytes());
}

TEST(VnfBlockTest, RejectedBlockIsEmpty) {
  auto block = ReadVnfBlockBytes(Of(kDuplex));
  Bytes longer = Of(kDuplex);
  longer.push_back(0);
  auto rejected = ReadVnfBlockBytes(longer);
  ASSERT_TRUE(rejected->IsRejected());
  Bytes expected(44, 0);
  expected[8] = expected[9] = expected[10] = expected[11] = 0xFF;  // key
  expected[16] = 44;                                               // totalSize
  EXPECT_EQ(rejected->Bytes(), expected);
  EXPECT_EQ(rejected->NodeCount(), 0u);
  EXPECT_EQ(rejected->String(1), "");
}

struct Corruption {
  const char* name;
  size_t offset;  // into kDuplex
  std::vector<uint8_t> bytes;
};

class BlockRejectTest : public ::testing::TestWithParam<Corruption> {};

TEST_P(BlockRejectTest, RejectsCorruption) {
  Bytes bytes = Of(kDuplex);
  std::copy(GetParam().bytes.begin(), GetParam().bytes.end(), bytes.begin() + GetParam().offset);
  EXPECT_TRUE(ReadVnfBlockBytes(bytes)->IsRejected());
}

// Offsets: header fields at 14.., node i at 44 + 12 i, index i at 116 + 4 i, pool at 140.
const Corruption kCorruptions[] = {
    {"HeaderSize", 14, {0x20}},
    {"TotalSize", 16, {0xBA}},
    {"NodeCountOfNodeZero", 52, {0x05}},
    {"IndexCountOfIndexZero", 116, {0x05}},
    {"KeywordIdBeyondIndex", 44 + 12 * 3, {0x06}},
    {"ValueIdBeyondIndex", 44 + 12 * 4 + 2, {0x07}},
    {"IndexEntryBeyondPool", 116 + 4 * 5, {0x2F}},
    {"PoolNotTerminated", 186, {'x'}},
    {"ChildPointsBack", 44 + 12 * 1 + 8, {0x01}},
    {"ChildPointsIntoRun", 44 + 12 * 1 + 8, {0x04}},
    {"ChildBeyondNodes", 44 + 12 * 1 + 8, {0x06}},
    {"RunNotReferenced", 44 + 12 * 1 + 8, {0x00}},
    {"SecondReferenceToRun", 44 + 12 * 4 + 8, {0x03}},
    {"LastRunUnterminated", 44 + 12 * 5, {0x01}},
};
INSTANTIATE_TEST_SUITE_P(Layout, BlockRejectTest, ::testing::ValuesIn(kCorruptions),
                         [](const auto& i) { return std::string(i.param.name); });

// Reads \p bytes and, when accepted, uses the block as a loader would.
void ReadAndUse(const Bytes& bytes) {
  auto block = ReadVnfBlockBytes(bytes);
  CVnfTree tree;
  tree.AddBlockNodes(*block, 0);
  EXPECT_EQ(tree.GetDepth(), 0);
  auto again = CompileVnfTree(tree);
  EXPECT_FALSE(again->IsRejected());
  for (uint32_t i = 0; i < block->NodeCount(); ++i) block->String(block->Node(i).keywordId);
}

TEST(VnfBlockFuzzTest, TruncatedAndBitFlippedBlocks) {
  const char* text =
      "*Version: 3\r\n*Feature: Duplex\r\n{\r\n*DefaultOption: None\r\n*Option: None\r\n{\r\n"
      "*Name: \"Off\"\r\n}\r\n*Option: Long\r\n{\r\n}\r\n}\r\n*Tab: Main\r\n{\r\n*Item: x\r\n}\r\n";
  const Bytes good = Compile(text)->Bytes();
  for (size_t size = 0; size < good.size(); ++size) {
    EXPECT_TRUE(ReadVnfBlockBytes(Bytes(good.begin(), good.begin() + size))->IsRejected());
  }
  for (size_t bit = 0; bit < good.size() * 8; ++bit) {
    Bytes bytes = good;
    bytes[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    ReadAndUse(bytes);
  }
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    Bytes bytes = good;
    for (int k = 0; k < 4; ++k) bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    ReadAndUse(bytes);
  }
}

TEST(VnfBlockTest, BlockNodesMergeIntoTree) {
  auto block = Compile(kDuplexText);
  CVnfTree tree;
  tree.AddText("*Feature: Duplex\r\n{\r\n*Option: Long\r\n}\r\n*Version: 1\r\n");
  tree.AddBlockNodes(*block, 0);
  EXPECT_EQ(vnftest::Dump(tree),
            "*Feature:=Duplex{*Option:=Long;*DefaultOption:=None;*Option:=None};*Version:=1");
  CVnfTree fromEmpty;
  fromEmpty.AddBlockNodes(*Compile(""), 0);
  EXPECT_EQ(vnftest::Dump(fromEmpty), "");
}

TEST(CMyHashTest, RunningHash) {
  CMyHash h;
  EXPECT_EQ(h.GetValue(), 0u);
  h.AddByte(0xFF);
  EXPECT_EQ(h.GetValue(), 255u);
  CMyHash w;
  w.AddWord(0x0201);  // low byte first: (1 * 137) + 2
  EXPECT_EQ(w.GetValue(), 139u);
  CMyHash d;
  d.AddDword(0x04030201);  // ((1 * 137 + 2) * 137 + 3) * 137 + 4
  EXPECT_EQ(d.GetValue(), ((1u * 137 + 2) * 137 + 3) * 137 + 4);
  CMyHash s, t;
  s.AddString(u"A\u0100");
  t.AddWord(0x41);
  t.AddWord(0x100);
  EXPECT_EQ(s.GetValue(), t.GetValue());
  CMyHash wrap;
  for (int i = 0; i < 8; ++i) wrap.AddByte(0xFF);  // wraps modulo 2^32
  uint64_t expect = 0;
  for (int i = 0; i < 8; ++i) expect = (expect * 137 + 255) % (1ull << 32);
  EXPECT_EQ(wrap.GetValue(), expect);
}

}  // namespace vnf_block_test
