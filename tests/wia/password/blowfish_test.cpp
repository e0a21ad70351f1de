// tests/wia/password/blowfish_test.cpp - the published Blowfish ECB vectors, the cyclic
// key, the byte-order switch and the buffer operations

#include "qvwia/blowfish.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs BlowfishContext against fixed hex data: bytesOf turns digits into bytes, keyed builds a
// context with its switch and key set, and the tests pass blocks through the buffer calls or, as
// two 32-bit halves, through the block calls. A table of published vectors drives one
// parameterized test, and the rest are single cases. The tests share no state, since each builds
// its own contexts. The padding test takes its expected bytes from EncryptBlock, so it holds the
// buffer path against the block path.
std::vector<uint8_t> bytesOf(const std::string& hex) {
  std::vector<uint8_t> out;
  // The bound i + 1 < size leaves out an odd last digit and gives no bytes for an empty string;
  // "f0e1d2" gives f0, e1, d2 at i = 0, 2, 4.
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The default switch of 1 is the setting under which the published vectors hold byte for byte. The
// context comes back by value, so a test can use it as a temporary.
BlowfishContext keyed(const std::vector<uint8_t>& key, uint32_t bigEndian = 1) {
  BlowfishContext c;
  c.SetByteOrderSwitch(bigEndian);
  c.SetKey(key.data(), key.size());
  return c;
}

// Hex digits without separators: clear and cipher are one 8-byte block, the key runs from 1 to 24
// bytes.
struct VectorCase {
  const char* key;
  const char* clear;
  const char* cipher;
};

// Eric Young's ECB vectors published with the algorithm.
constexpr VectorCase kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
    {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
    {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
    {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
    {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
    {"1111111111111111", "0123456789abcdef", "7d0cc630afda1ec7"},
    {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
    {"0131d9619dc1376e", "5cd54ca83def57da", "b1b8cc0b250f09a0"},
    {"0101010101010101", "0123456789abcdef", "fa34ec4847b268b2"},
    // The key-length vectors: the first 1, 3, 7 and 24 bytes of one key over one block.
    {"f0", "fedcba9876543210", "f9ad597c49db005e"},
    {"f0e1d2", "fedcba9876543210", "e9c2b70a1bc65cf3"},
    {"f0e1d2c3b4a596", "fedcba9876543210", "8bb77032f960629d"},
    {"f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677", "fedcba9876543210", "05044b62fa52d080"},
};

class BlowfishVectorTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(BlowfishVectorTest, EnciphersAndDeciphersThePublishedBlock) {
  const VectorCase& v = GetParam();
  BlowfishContext c = keyed(bytesOf(v.key));
  // The calls write through raw pointers, so out needs its 8 bytes before the call.
  std::vector<uint8_t> clear = bytesOf(v.clear), out(8);
  // The return value is the number of bytes written: a full block gets no padding block after it.
  EXPECT_EQ(c.EncryptBuffer(clear.data(), out.data(), 8), 8u);
  EXPECT_EQ(out, bytesOf(v.cipher));
  std::vector<uint8_t> back(8);
  c.DecryptBuffer(out.data(), back.data(), 8);
  EXPECT_EQ(back, clear);
}

INSTANTIATE_TEST_SUITE_P(Published, BlowfishVectorTest, ::testing::ValuesIn(kEcbVectors),
                         [](const auto& info) {
                           // The row index keeps the names unique, as many rows share a key
                           // length: the key "f0e1d2" in row 11 becomes Key3Bytes11.
                           return "Key" + std::to_string(std::strlen(info.param.key) / 2) +
                                  "Bytes" + std::to_string(info.index);
                         });

TEST(BlowfishTest, ReadsTheKeyCyclically) {
  // A 7-byte key repeated to 14 bytes fills the P-array with the same bytes.
  std::vector<uint8_t> seven = bytesOf("f0e1d2c3b4a596");
  std::vector<uint8_t> twice = seven;
  // The source range is seven, not twice itself, because insert must not read from the vector it
  // is growing.
  twice.insert(twice.end(), seven.begin(), seven.end());
  std::vector<uint8_t> clear = bytesOf("0011223344556677"), a(8), b(8);
  keyed(seven).EncryptBuffer(clear.data(), a.data(), 8);
  keyed(twice).EncryptBuffer(clear.data(), b.data(), 8);
  EXPECT_EQ(a, b);
  // One byte more is another key.
  std::vector<uint8_t> eight = bytesOf("f0e1d2c3b4a59687"), c(8);
  // The two key streams part at byte 7: the longer key supplies 0x87 where the 7-byte key starts
  // over with 0xf0.
  keyed(eight).EncryptBuffer(clear.data(), c.data(), 8);
  EXPECT_NE(a, c);
}

TEST(BlowfishTest, SwitchOffTakesTheHalvesLeastSignificantByteFirst) {
  BlowfishContext on = keyed(bytesOf("fedcba9876543210"), 1);
  // Both contexts take the key bytes in the same order. The expected cipher text holds only if the
  // switch changes how blocks are read and leaves the key alone.
  BlowfishContext off = keyed(bytesOf("fedcba9876543210"), 0);
  EXPECT_EQ(off.ByteOrderSwitch(), 0u);
  // The vector's block with each half reversed gives the cipher text reversed likewise.
  std::vector<uint8_t> clear = bytesOf("67452301efcdab89"), out(8);
  off.EncryptBuffer(clear.data(), out.data(), 8);
  EXPECT_EQ(out, bytesOf("0fabce0a8da2a0c6"));
  // The same bytes under the switch on are another block.
  std::vector<uint8_t> other(8);
  on.EncryptBuffer(clear.data(), other.data(), 8);
  EXPECT_NE(other, out);
}

TEST(BlowfishTest, EncryptsOneBlockInPlaceThroughItsHalves) {
  BlowfishContext c = keyed(bytesOf("0123456789abcdef"));
  std::vector<uint8_t> block = bytesOf("1111111111111111");
  uint32_t halves[2];
  // The halves are loaded as they lie in memory, with no swap here; bringing them into cipher
  // order is left to EncryptBlock under the switch. Copying avoids a misaligned or aliased access.
  std::memcpy(halves, block.data(), 8);
  c.EncryptBlock(&halves[0], &halves[1]);
  std::memcpy(block.data(), halves, 8);
  EXPECT_EQ(block, bytesOf("61f9c3802281b096"));
  // The halves still hold the cipher text, so this call has to undo the one above.
  c.DecryptBlock(&halves[0], &halves[1]);
  std::memcpy(block.data(), halves, 8);
  EXPECT_EQ(block, bytesOf("1111111111111111"));
}

TEST(BlowfishTest, PadsTheLastBlockWithZerosInEitherBuffer) {
  BlowfishContext c = keyed(bytesOf("2fa6b31e7c18a4"));
  const uint8_t text[11] = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd', '1', '2', '3'};
  // Expected: both blocks of the text padded by hand.
  std::array<uint8_t, 16> padded{};
  std::memcpy(padded.data(), text, sizeof text);
  std::array<uint8_t, 16> expected{};
  std::memcpy(expected.data(), padded.data(), 16);
  for (size_t at = 0; at < 16; at += 8) {
    uint32_t h[2];
    std::memcpy(h, expected.data() + at, 8);
    // Blocks are enciphered one by one with nothing carried over, which is what EncryptBuffer must
    // match.
    c.EncryptBlock(&h[0], &h[1]);
    std::memcpy(expected.data() + at, h, 8);
  }

  std::array<uint8_t, 16> other;
  other.fill(0xEE);  // whatever the destination held
  // The length is rounded up to whole blocks, 11 to 16, so a destination needs room for the
  // rounded size.
  EXPECT_EQ(c.EncryptBuffer(text, other.data(), sizeof text), 16u);
  EXPECT_EQ(other, expected);

  std::array<uint8_t, 16> same;
  // In place, bytes 11 to 15 start as 0xEE, so the match shows that EncryptBuffer itself writes
  // the zeros behind the text.
  same.fill(0xEE);
  std::memcpy(same.data(), text, sizeof text);
  EXPECT_EQ(c.EncryptBuffer(same.data(), same.data(), sizeof text), 16u);
  EXPECT_EQ(same, expected);

  std::array<uint8_t, 16> back{};
  // Deciphering gives back all 16 bytes: the padding zeros stay and the length of 11 is not
  // recovered.
  c.DecryptBuffer(same.data(), back.data(), 16);
  EXPECT_EQ(back, padded);
  c.DecryptBuffer(same.data(), same.data(), 16);
  EXPECT_EQ(same, padded);
}

TEST(BlowfishTest, LengthZeroDoesNothing) {
  BlowfishContext c = keyed(bytesOf("2fa6b31e7c18a4"));
  std::array<uint8_t, 8> buffer;
  // A nonzero fill makes a stray write or a padding block visible in either call.
  buffer.fill(0x5A);
  EXPECT_EQ(c.EncryptBuffer(buffer.data(), buffer.data(), 0), 0u);
  c.DecryptBuffer(buffer.data(), buffer.data(), 0);
  for (uint8_t b : buffer) EXPECT_EQ(b, 0x5A);
}

}  // namespace
