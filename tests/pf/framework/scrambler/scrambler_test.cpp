// tests/pf/framework/scrambler/scrambler_test.cpp - XOR scrambler and Base64

#include "qvpf/scrambler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scrambler_test {

using Qvpf::Base64Decode;
using Qvpf::Base64Encode;
using Qvpf::XorScramble;

using Routine = int (*)(const BYTE*, int32_t, BYTE*, int32_t*, int32_t);

constexpr uint32_t kKeyWord = QV_SCRAMBLE_KEY;
// The key bytes run from the most significant down, whatever the machine's byte order: a key word
// 0x01020304 would give 1, 2, 3, 4.
const BYTE kKey[4] = {BYTE(kKeyWord >> 24), BYTE(kKeyWord >> 16), BYTE(kKeyWord >> 8),
                      BYTE(kKeyWord)};

const BYTE* Bytes(const char* s) { return reinterpret_cast<const BYTE*>(s); }

// The three routines share one signature and one set of status codes, so a single test covers
// their argument checks.
struct RoutineCase {
  const char* name;
  Routine routine;
};
const RoutineCase kRoutines[] = {
    {"XorScramble", XorScramble}, {"Base64Encode", Base64Encode}, {"Base64Decode", Base64Decode}};

class ScramblerStatusTest : public ::testing::TestWithParam<RoutineCase> {};

// Null pointers give -1 and are checked before the lengths, which give -2. Both checks come before
// any output is written.
TEST_P(ScramblerStatusTest, ChecksPointersThenLengthsAndWritesNothing) {
  const Routine f = GetParam().routine;
  BYTE out[16] = {0x55};
  int32_t outLen = 77;
  // Four bytes that are also one complete Base64 group, so the same input suits the decoder and
  // each call fails only for the argument under test.
  const BYTE* in = Bytes("QUJD");
  EXPECT_EQ(f(nullptr, 4, out, &outLen, 16), -1);
  EXPECT_EQ(f(in, 4, nullptr, &outLen, 16), -1);
  EXPECT_EQ(f(in, 4, out, nullptr, 16), -1);
  EXPECT_EQ(f(nullptr, 0, out, &outLen, 0), -1);  // null pointers are checked first
  EXPECT_EQ(f(in, 0, out, &outLen, 16), -2);      // empty input
  EXPECT_EQ(f(in, -1, out, &outLen, 16), -2);
  EXPECT_EQ(f(in, 4, out, &outLen, 0), -2);  // no capacity
  // The length is left alone too, so a caller must look at the status before using it.
  EXPECT_EQ(outLen, 77);
  EXPECT_EQ(out[0], 0x55);
}

INSTANTIATE_TEST_SUITE_P(All, ScramblerStatusTest, ::testing::ValuesIn(kRoutines),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(XorScrambleTest, AppliesConfiguredKeyFromFirstByteForEveryLength) {
  // XOR with zero gives the key byte itself, so the output shows directly which key byte was used
  // where.
  const BYTE zeros[9] = {};
  for (int32_t len = 1; len <= 9; ++len) {
    BYTE out[9] = {};
    int32_t outLen = -1;
    ASSERT_EQ(XorScramble(zeros, len, out, &outLen, 9), 0);
    EXPECT_EQ(outLen, len);
    // The key repeats every four bytes and starts over with each call. For length 6 the last byte,
    // at index 5, is kKey[1].
    for (int32_t i = 0; i < len; ++i)
      EXPECT_EQ(out[i], kKey[i % 4]) << "len " << len << " at " << i;
  }
}

TEST(XorScrambleTest, TwiceGivesInputBack) {
  // Ten bytes: two whole groups and a rest of two, with one value above 127.
  const std::string plain = "PIN 0042\xff\x01";
  std::vector<BYTE> once(plain.size()), twice(plain.size());
  int32_t n1 = 0, n2 = 0;
  const auto len = static_cast<int32_t>(plain.size());
  // A capacity equal to the length is enough; no spare byte is needed here, unlike in
  // Base64Encode.
  ASSERT_EQ(XorScramble(Bytes(plain.c_str()), len, once.data(), &n1, len), 0);
  // Without this check a routine that merely copies would pass the round trip.
  EXPECT_NE(std::memcmp(once.data(), plain.data(), plain.size()), 0);
  ASSERT_EQ(XorScramble(once.data(), n1, twice.data(), &n2, n1), 0);
  EXPECT_EQ(std::string(twice.begin(), twice.end()), plain);
}

// Output is written group by group, so running out of room leaves the groups before it in place.
// The Base64 routines check the capacity first and write nothing.
TEST(XorScrambleTest, TooSmallCapacityKeepsTheWholeGroupsWritten) {
  const BYTE in[5] = {1, 2, 3, 4, 5};
  BYTE out[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  int32_t outLen = -1;
  EXPECT_EQ(XorScramble(in, 5, out, &outLen, 4), -3);
  // On -3 the length tells how much was written: the first four bytes fit and the fifth does not.
  EXPECT_EQ(outLen, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], in[i] ^ kKey[i]);
  EXPECT_EQ(out[4], 0xEE);

  EXPECT_EQ(XorScramble(in, 5, out, &outLen, 3), -3);  // not even one group fits
  EXPECT_EQ(outLen, 0);
}

struct Vector {
  const char* plain;
  const char* base64;
};
// RFC 4648, section 10.
const Vector kRfc4648[] = {{"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
                           {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};

class Base64VectorTest : public ::testing::TestWithParam<Vector> {};

TEST_P(Base64VectorTest, EncodesWithoutTerminator) {
  const auto len = static_cast<int32_t>(std::strlen(GetParam().plain));
  const auto textLen = static_cast<int32_t>(std::strlen(GetParam().base64));
  // Two bytes more than the text: one for the capacity the encoder asks for and one beyond it.
  std::vector<BYTE> out(textLen + 2, 0xEE);
  int32_t outLen = 0;
  ASSERT_EQ(Base64Encode(Bytes(GetParam().plain), len, out.data(), &outLen, textLen + 1), 0);
  EXPECT_EQ(std::string(out.begin(), out.begin() + outLen), GetParam().base64);
  EXPECT_EQ(out[textLen], 0xEE);  // the caller appends the terminator
  // One byte for that terminator is required.
  EXPECT_EQ(Base64Encode(Bytes(GetParam().plain), len, out.data(), &outLen, textLen), -3);
}

TEST_P(Base64VectorTest, DecodesBack) {
  const auto textLen = static_cast<int32_t>(std::strlen(GetParam().base64));
  BYTE out[16] = {};
  int32_t outLen = 0;
  // The length is passed in, so the text needs no terminator for decoding.
  ASSERT_EQ(Base64Decode(Bytes(GetParam().base64), textLen, out, &outLen, 16), 0);
  EXPECT_EQ(std::string(out, out + outLen), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64VectorTest, ::testing::ValuesIn(kRfc4648),
                         [](const auto& i) {
                           // The plain texts are 1 to 6 characters long, which gives the unique
                           // names len1 to len6.
                           return "len" + std::to_string(std::strlen(i.param.plain));
                         });

TEST(Base64EncodeTest, UsesPlusAndSlash) {
  const BYTE in[2] = {0xFB, 0xFF};  // 111110 111111 1111(00): 62, 63, 60
  BYTE out[5] = {};
  int32_t outLen = 0;
  ASSERT_EQ(Base64Encode(in, 2, out, &outLen, 5), 0);
  // Value 62 is '+', 63 is '/' and 60 is '8'; the missing third byte becomes the fill character.
  EXPECT_EQ(std::string(out, out + outLen), "+/8=");
}

// One to three bytes make one group of four characters, and the spare byte brings the need to
// five.
TEST(Base64EncodeTest, ShortInputsNeedFiveBytesAndWriteNothingOtherwise) {
  for (int32_t len = 1; len <= 3; ++len) {
    BYTE out[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    int32_t outLen = 9;
    EXPECT_EQ(Base64Encode(Bytes("abc"), len, out, &outLen, 4), -3);
    // The capacity is checked before anything is written, so even the length keeps its old value.
    EXPECT_EQ(outLen, 9);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(Base64Encode(Bytes("abc"), len, out, &outLen, 5), 0);
    EXPECT_EQ(outLen, 4);
  }
}

// The length is separate from the text because some cases hold a zero byte inside or end before
// the text does.
struct DecodeCase {
  const char* name;
  const char* text;
  int32_t len;  // -1: the text's length
  std::vector<BYTE> bytes;
};
// A last group cut short loses a byte compared with a filled one: "Zg==" gives 'f', but the final
// "Yg" of "Zm9vYg" gives nothing. In the last case 255 followed by three zeros gives 0xFC, 0, 0,
// since only six bits of the first character land in the first byte. Its literal is split because
// "\x80AAA" would be read as one long hex escape.
const DecodeCase kDecode[] = {
    {"SpacesInsideGroups", " Zm 9v\tYm\r\nFy \v\f", -1, {'f', 'o', 'o', 'b', 'a', 'r'}},
    {"FinalTwoCharactersYieldNothing", "Zm9vYg", -1, {'f', 'o', 'o'}},
    {"FinalThreeCharactersYieldOneByte", "Zm9vYmE", -1, {'f', 'o', 'o', 'b'}},
    {"StopsAtFirstFill", "Zg==Zm9v", -1, {'f'}},
    {"FillInFourthPlace", "Zm8=Zm9v", -1, {'f', 'o'}},
    {"StopsAtZero", "Zm9v\0Zm9v", 9, {'f', 'o', 'o'}},
    {"LengthBoundsGroupStarts", "Zm9vYmFy", 4, {'f', 'o', 'o'}},
    {"LengthCountsLeadingSpaces", "    Zm9v", 4, {}},
    // Inside a group of four the length ends the text as a zero would.
    {"NothingPastTheLength", "Zm9vYmFy", 6, {'f', 'o', 'o'}},
    {"LengthInsideTheLastGroup", "Zm9vYmFy", 7, {'f', 'o', 'o', 'b'}},
    {"SpacesPastTheLength", "Zm9v   YmFy", 7, {'f', 'o', 'o'}},
    // Outside the alphabet every character decodes as 255: all bits set.
    {"ForeignCharactersSetBits", "!!!!", -1, {0xFF, 0xFF, 0xFF}},
    {"HighCodesAreForeign",
     "\x80"
     "AAA",
     -1,
     {0xFC, 0x00, 0x00}},
};

class Base64DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64DecodeTest, Decodes) {
  const DecodeCase& c = GetParam();
  // The -1 has to be replaced here: passed on, it would be refused with -2.
  const int32_t len = c.len < 0 ? static_cast<int32_t>(std::strlen(c.text)) : c.len;
  BYTE out[16] = {};
  int32_t outLen = -1;
  ASSERT_EQ(Base64Decode(Bytes(c.text), len, out, &outLen, 16), 0);
  EXPECT_EQ(std::vector<BYTE>(out, out + outLen), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Edges, Base64DecodeTest, ::testing::ValuesIn(kDecode),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Base64DecodeTest, NeedsThreeBytesPerGroupEvenWithFill) {
  BYTE out[3] = {0xEE, 0xEE, 0xEE};
  int32_t outLen = 9;
  // The need is worked out from the text length before decoding: one group asks for three bytes
  // though only one comes out.
  EXPECT_EQ(Base64Decode(Bytes("Zg=="), 4, out, &outLen, 2), -3);
  EXPECT_EQ(outLen, 9);
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_EQ(Base64Decode(Bytes("Zg=="), 4, out, &outLen, 3), 0);
  EXPECT_EQ(outLen, 1);
  // Five characters start a second group of four: six bytes.
  BYTE big[6];
  // The number of groups is rounded up, so five characters count as two groups and need six bytes,
  // although the lone fifth character yields nothing.
  EXPECT_EQ(Base64Decode(Bytes("Zm9vY"), 5, big, &outLen, 5), -3);
  EXPECT_EQ(Base64Decode(Bytes("Zm9vY"), 5, big, &outLen, 6), 0);
  EXPECT_EQ(outLen, 3);
}

// A text without a terminator: the decoder stays inside the given bytes.
TEST(Base64DecodeTest, ReadsOnlyTheGivenBytes) {
  const std::pair<std::string, std::vector<BYTE>> cases[] = {
      {"Zm9", {'f'}}, {"Zm9vY", {'f', 'o', 'o'}}, {"Zm9v \t", {'f', 'o', 'o'}}};
  for (const auto& [text, bytes] : cases) {
    // The block is exactly as long as the text, so a memory checker can catch a read past the end.
    // The string's own buffer would hide it behind its terminating zero.
    const auto heap = std::make_unique<BYTE[]>(text.size());
    std::memcpy(heap.get(), text.data(), text.size());
    BYTE out[6];
    int32_t outLen = -1;
    EXPECT_EQ(Base64Decode(heap.get(), static_cast<int32_t>(text.size()), out, &outLen, 6), 0);
    EXPECT_EQ(std::vector<BYTE>(out, out + outLen), bytes) << text;
  }
}

// All 256 codes are tried, so values above 127 are shown not to count as blanks.
TEST(Base64SpaceTest, IsTabToCarriageReturnAndSpace) {
  for (int c = 0; c < 256; ++c) {
    const bool expected = (c >= 9 && c <= 13) || c == 32;
    EXPECT_EQ(Qvpf::IsBase64Space(c), expected) << c;
  }
}

}  // namespace scrambler_test
