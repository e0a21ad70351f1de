// tests/wia/password/scanner_password_test.cpp - the stored scanner password: lengths,
// padding, reading back, code pages and the configured key

#include "qvwia/scanner_password.h"

#include "host/host.h"
#include "host/text.h"
#include "qvwia/blowfish.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A key of the tests' own: the stored form does not depend on the configured one.
constexpr std::array<uint8_t, 7> kTestKey = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd};

// Deciphers with BlowfishContext directly instead of DecryptScannerPassword, which stops at the
// first zero, so that the tests can see the padding too. The result is as long as the cipher text,
// and an empty one gives an empty vector.
std::vector<uint8_t> decipherRaw(const std::vector<uint8_t>& cipher) {
  BlowfishContext c;
  c.SetByteOrderSwitch(1);
  c.SetKey(kTestKey.data(), kTestKey.size());
  std::vector<uint8_t> plain(cipher.size());
  c.DecryptBuffer(cipher.data(), plain.data(), cipher.size());
  return plain;
}

// Resets the host on both sides of a test, because the ANSI code page is host state: one test
// switches it to 932, while the 1252 test sets none and counts on the reset value.
class ScannerPasswordTest : public ::testing::Test {
 protected:
  void SetUp() override { host::resetAll(); }
  void TearDown() override { host::resetAll(); }
};

// stored is the expected cipher text size in bytes, not the number of characters.
struct LengthCase {
  const char* name;
  const char16_t* password;
  size_t stored;
};

// The rows sit around the block edges: 8 characters fill one block exactly, the ninth opens a
// second, and 127 characters take 16 blocks of 8.
constexpr LengthCase kLengths[] = {
    {"Empty", u"", 0},
    {"Three", u"abc", 8},
    {"Eight", u"abcdefgh", 8},
    {"Nine", u"abcdefghi", 16},
    {"HundredTwentySeven",
     u"0123456789012345678901234567890123456789012345678901234567890123456789"
     u"012345678901234567890123456789012345678901234567890123456",
     128},
};

// Joins the host reset of the fixture with the table rows, so each length runs on a fresh host.
class StoredLengthTest : public ScannerPasswordTest,
                         public ::testing::WithParamInterface<LengthCase> {};

TEST_P(StoredLengthTest, StoresWholeBlocksThatReadBack) {
  const LengthCase& c = GetParam();
  std::u16string password = c.password;
  // The size is computed from the character count alone and must agree with what the encryption
  // really stores.
  EXPECT_EQ(StoredPasswordLength(password.size()), c.stored);
  auto cipher = EncryptScannerPassword(password, kTestKey);
  ASSERT_TRUE(cipher.has_value());
  // Fatal, because the comparisons below take the cipher text to have c.stored bytes.
  ASSERT_EQ(cipher->size(), c.stored);

  // The plain text: the ANSI bytes, then zeros up to N (no terminator for a full block).
  std::vector<uint8_t> plain = decipherRaw(*cipher);
  std::vector<uint8_t> expected(c.stored, 0);
  // The cast stands in for the code page conversion, which holds because the passwords in the
  // table are plain ASCII.
  for (size_t i = 0; i < password.size(); ++i) expected[i] = static_cast<uint8_t>(password[i]);
  EXPECT_EQ(plain, expected);

  // The full-block rows show that reading back must stop at the end of the data when there is no
  // zero to stop at.
  auto back = DecryptScannerPassword(*cipher, kTestKey);
  if (c.stored == 0) {
    EXPECT_FALSE(back.has_value());  // an empty stored value is no password
  } else {
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, password);
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, StoredLengthTest, ::testing::ValuesIn(kLengths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScannerPasswordTest, NineCharactersCarryTheTerminatorAndSixMoreZeros) {
  auto cipher = EncryptScannerPassword(u"Secret#99", kTestKey);
  ASSERT_TRUE(cipher.has_value());
  // Nine characters leave seven zeros in the second block: the terminator at index 9 and six more
  // at 10 to 15.
  const uint8_t expected[16] = {'S', 'e', 'c', 'r', 'e', 't', '#', '9', '9', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(decipherRaw(*cipher), std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

TEST_F(ScannerPasswordTest, ALengthThatIsNotWholeBlocksIsNoPassword) {
  auto cipher = EncryptScannerPassword(u"abcdefghij", kTestKey);
  ASSERT_TRUE(cipher.has_value());
  // Ten characters store 16 bytes, so each of these lengths stays inside the cipher text and is
  // refused for its size alone.
  for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{9}, size_t{15}})
    EXPECT_FALSE(DecryptScannerPassword({cipher->data(), length}, kTestKey).has_value()) << length;
  // The first block deciphers without the second, so 8 of the 16 bytes still read as a password.
  EXPECT_TRUE(DecryptScannerPassword({cipher->data(), 8}, kTestKey).has_value());
}

TEST_F(ScannerPasswordTest, ReadsUpToTheFirstZero) {
  // Deciphered text with a zero inside: the part before it is the password.
  BlowfishContext c;
  c.SetByteOrderSwitch(1);
  c.SetKey(kTestKey.data(), kTestKey.size());
  uint8_t block[8] = {'a', 'b', 0, 'c', 'd', 'e', 'f', 'g'};
  // The zero at index 2 cannot come from EncryptScannerPassword padding, since text follows it, so
  // the block is enciphered by hand.
  c.EncryptBuffer(block, block, 8);
  auto back = DecryptScannerPassword(block, kTestKey);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, u"ab");
}

TEST_F(ScannerPasswordTest, ConvertsThroughTheAnsiCodePage) {
  // "é" is one byte (0xE9) in code page 1252.
  auto cipher = EncryptScannerPassword(u"caf\u00e9", kTestKey);
  ASSERT_TRUE(cipher.has_value());
  std::vector<uint8_t> plain = decipherRaw(*cipher);
  // The three letters before it take one byte each, which puts the accented one at index 3.
  EXPECT_EQ(plain[3], 0xE9);
  EXPECT_EQ(DecryptScannerPassword(*cipher, kTestKey).value(), u"caf\u00e9");
}

TEST_F(ScannerPasswordTest, RefusesAPasswordWhoseAnsiFormDoesNotFit) {
  host::setAnsiCodePage(932);
  // Two bytes a character in code page 932: five fit 8 bytes with a little room, eight not.
  std::u16string fits(3, u'\u65e5');
  // Three characters get one block of 8 bytes and need 6 of them in this code page.
  auto cipher = EncryptScannerPassword(fits, kTestKey);
  ASSERT_TRUE(cipher.has_value());
  EXPECT_EQ(cipher->size(), 8u);
  EXPECT_EQ(DecryptScannerPassword(*cipher, kTestKey).value(), fits);
  // Room follows the character count, not the converted size: eight characters get 8 bytes but
  // convert to 16.
  EXPECT_FALSE(EncryptScannerPassword(std::u16string(8, u'\u65e5'), kTestKey).has_value());
  // A single wide character is enough: seven bytes and two more make 9, against 8 for eight
  // characters.
  EXPECT_FALSE(EncryptScannerPassword(u"abcdefg\u65e5", kTestKey).has_value());
}

TEST_F(ScannerPasswordTest, TheKeyIsTheConfiguredOne) {
  const char* digits = QV_SCANNER_PASSWORD_KEY;
  // Fatal, as the loop reads two digits for each key byte: byte 6 comes from digits 12 and 13.
  ASSERT_EQ(std::strlen(digits), 14u);
  auto key = ScannerPasswordKey();
  for (size_t i = 0; i < key.size(); ++i)
    EXPECT_EQ(key[i], std::stoul(std::string(digits + 2 * i, 2), nullptr, 16)) << i;
}

TEST_F(ScannerPasswordTest, StoredBytesMatchAnIndependentBlowfish) {
#ifndef QV_REFERENCE_CIPHER
  // Without the macro there is nothing to compare with, so the test reports itself as skipped
  // instead of passing.
  GTEST_SKIP() << "no reference cipher text (python3-pycryptodome missing at configure time)";
#else
  std::string password = QV_REFERENCE_PASSWORD;
  // No key is passed, so this goes through the default key rather than kTestKey. Widening char by
  // char is right for an ASCII password.
  auto cipher = EncryptScannerPassword(std::u16string(password.begin(), password.end()));
  ASSERT_TRUE(cipher.has_value());
  std::string hex;
  // High half first, in lower case: 0x4e becomes "4e". The reference must be written the same way
  // to compare equal.
  for (uint8_t b : *cipher) {
    static constexpr char kDigits[] = "0123456789abcdef";
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  EXPECT_EQ(hex, QV_REFERENCE_CIPHER);
#endif
}

}  // namespace
