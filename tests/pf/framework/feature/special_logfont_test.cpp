// tests/pf/framework/feature/special_logfont_test.cpp - "wmLogfont": the default font
// record and the unset values that stand for it
#include "qvpf/feature_special.h"

#include "feature/special_features.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace special_logfont_test {

using Qvpf::CFeature_LogFont;

// The default LOGFONTW of the sample device (strings 21090 "1" and 50109 "Arial").
const BYTE kDefaultFont[92] = {
    0x48, 0x00, 0x00, 0x00,  // lfHeight 72
    0x00, 0x00, 0x00, 0x00,  // lfWidth 0
    0x00, 0x00, 0x00, 0x00,  // lfEscapement 0
    0x00, 0x00, 0x00, 0x00,  // lfOrientation 0
    0x90, 0x01, 0x00, 0x00,  // lfWeight 400
    0x00, 0x00, 0x00,        // lfItalic, lfUnderline, lfStrikeOut 0
    0x01,                    // lfCharSet 1, string 21090
    0x00, 0x00,              // lfOutPrecision, lfClipPrecision 0
    0x02,                    // lfQuality 2
    0x00,                    // lfPitchAndFamily 0
    'A',  0x00, 'r',  0x00, 'i', 0x00, 'a', 0x00, 'l', 0x00,  // lfFaceName "Arial", string 50109
    // the rest of the 32 face-name characters are zero
};
// The same record as the option text: two lower-case hexadecimal digits a byte.
const std::string kDefaultText = std::string(
                                     "48000000"
                                     "00000000"
                                     "00000000"
                                     "00000000"
                                     "90010000"
                                     "00000001"
                                     "00000200"
                                     "41007200690061006c00") +
                                 std::string(2 * 54, '0');

using LogFontTest = pftest::SpecialFeatureTest;

// The record is checked as raw bytes against kDefaultFont, so a shifted field or a wrong resource
// string shows up at once.
TEST_F(LogFontTest, DefaultIsTheRecordFromTheResourceStrings) {
  auto font = Make<CFeature_LogFont>("wmLogfont");
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  ASSERT_EQ(font->GetFeatureAttribute("DefaultOption", &type, &value, &size), S_OK);
  // The size of a LOGFONTW: five 4-byte fields and eight single bytes make 28, and 32 face-name
  // characters of two bytes make 64, together 92.
  ASSERT_EQ(size, 92u);
  EXPECT_EQ(std::vector<BYTE>(value, value + size),
            std::vector<BYTE>(kDefaultFont, kDefaultFont + 92));
  EXPECT_EQ(pftest::SampleFeatureTest::Attribute(*font, "*OEMDataType:"), "OEMDM");
}

// A text put through the read and both write paths of the feature; each path must make the same
// choice between the text and the default.
struct TextCase {
  const char* name;
  const char* stored;
  bool isDefault;  // read back as the default text
};
// A text counts as unset when it is empty or holds nothing but '0' characters, whatever its length
// here. One other digit is enough to keep it, as in "0001", and a short text such as "48000000" is
// neither padded nor rejected.
constexpr TextCase kTexts[] = {
    {"Empty", "", true},         {"OneZero", "0", true},           {"Zeros", "0000", true},
    {"Font", "48000000", false}, {"ZeroThenDigit", "0001", false},
};

class LogFontTextTest : public pftest::SpecialFeatureTest,
                        public ::testing::WithParamInterface<TextCase> {};

TEST_P(LogFontTextTest, UnsetTextStandsForTheDefault) {
  const TextCase& c = GetParam();
  const std::string expected = c.isDefault ? kDefaultText : c.stored;
  auto font = Make<CFeature_LogFont>("wmLogfont");

  // Placed in the model directly, so the substitution has to happen in the read and not in an
  // earlier write.
  m_descModel->values["wmLogfont"] = c.stored;
  EXPECT_EQ(Read(*font), expected);
  const char* option = nullptr;
  ASSERT_EQ(font->GetOptionInDevmode(nullptr, 0, &option), S_OK);
  EXPECT_EQ(option, expected);

  // Clearing drops the text seeded for the reads, so the value checked next can come from
  // SetOption alone. Had nothing been stored, operator[] would give an empty string, which matches
  // no expected text: even the "Empty" case expects the default.
  m_descModel->values.clear();
  ASSERT_EQ(font->SetOption(c.stored), S_OK);
  EXPECT_EQ(m_descModel->values["wmLogfont"], expected);

  m_descModel->values.clear();
  const PRINT_FEATURE_OPTION pairs[] = {{"wmLogfont", c.stored}};
  DWORD written = 0, result = 0;
  // The default has to travel in a pair made by the feature, since the caller's array is const and
  // is compared afterwards.
  ASSERT_EQ(font->SetOptionsInDevmode(nullptr, 0, FALSE, pairs, 1, &written, &result), S_OK);
  EXPECT_EQ(m_descModel->values["wmLogfont"], expected);
  EXPECT_STREQ(pairs[0].pszOption, c.stored) << "the caller's pairs are left alone";
}

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Texts, LogFontTextTest, ::testing::ValuesIn(kTexts),
                         [](const auto& i) { return std::string(i.param.name); });

// For binary values the substitution depends on the caller's buffer: the model's zeros are
// replaced only where the whole 92-byte record fits.
TEST_F(LogFontTest, AllZeroBytesReadAsTheDefaultRecord) {
  auto font = Make<CFeature_LogFont>("wmLogfont");
  const std::vector<BYTE> golden(kDefaultFont, kDefaultFont + 92);

  m_descModel->binaries["wmLogfont"] = std::vector<BYTE>(4, 0);
  // The 0xEE filling shows any byte the call leaves unwritten. Just 4 zero bytes are stored, yet
  // all 92 bytes of the buffer must be replaced.
  std::vector<BYTE> buffer(92, 0xEE);
  // The size goes in as the capacity and comes out as the number of bytes answered, here 92 rather
  // than the 4 stored.
  DWORD size = 92;
  ASSERT_EQ(font->GetBinaryValue(buffer.data(), &size), S_OK);
  EXPECT_EQ(size, 92u);
  EXPECT_EQ(buffer, golden);

  // Too small a buffer for the record: the zeros read stay.
  std::vector<BYTE> small(50, 0xEE);
  size = 50;
  ASSERT_EQ(font->GetBinaryValue(small.data(), &size), S_OK);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::vector<BYTE>(small.begin(), small.begin() + 4), std::vector<BYTE>(4, 0));

  // A real font is answered as stored.
  m_descModel->binaries["wmLogfont"] = {0x10, 0, 0, 0};
  // Must be set again, because the last call left 4 in it. The first byte was 0x48 from the
  // default record, so 0x10 proves a fresh copy.
  size = 92;
  ASSERT_EQ(font->GetBinaryValue(buffer.data(), &size), S_OK);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(buffer[0], 0x10);
}

TEST_F(LogFontTest, AllZeroBytesAreWrittenAsTheDefaultRecord) {
  auto font = Make<CFeature_LogFont>("wmLogfont");
  struct WriteCase {
    // A block of size bytes that all equal fill, and the bytes the model must hold after the
    // write.
    size_t size;
    BYTE fill;
    std::vector<BYTE> stored;
  };
  // Ten zeros become the first ten bytes of the default, 48 00 00 00 and six zeros, so a write
  // keeps its length. The 93 zeros stay zeros, as a default of 92 bytes cannot fill them, and the
  // four sevens are not an unset value.
  const WriteCase cases[] = {
      {92, 0, std::vector<BYTE>(kDefaultFont, kDefaultFont + 92)},
      {10, 0, std::vector<BYTE>(kDefaultFont, kDefaultFont + 10)},  // as much of the default
      {93, 0, std::vector<BYTE>(93, 0)},                            // longer than a record
      {4, 7, std::vector<BYTE>(4, 7)},
  };
  // The cases share one model that is not cleared between them. Their expected sizes, 92, 10, 93
  // and 4, all differ, so a write that stored nothing would fail against the value left by the
  // case before.
  for (const WriteCase& c : cases) {
    const std::vector<BYTE> data(c.size, c.fill);
    ASSERT_EQ(font->SetBinaryValue(data.data(), static_cast<DWORD>(data.size())), S_OK);
    EXPECT_EQ(m_descModel->binaries["wmLogfont"], c.stored)
        << c.size << " bytes of " << int(c.fill);
  }
}

}  // namespace special_logfont_test
