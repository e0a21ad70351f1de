// tests/vek/framework/vek_descriptor_test.cpp - the descriptor kinds and their answers
#include "vek/vek_descriptor.h"

#include <gtest/gtest.h>

#include <string>

namespace vek {
namespace vek_descriptor_test {

// Checks the descriptor objects for color, encoding and data types against tables of expected
// answers. Each table row pairs a descriptor's shared instance with the name and id it must
// report, and for color and data types also with the channel counts or bit depths it must accept.
// A parameterized test runs once per row and compares the descriptor with it, and the row's name
// becomes part of the test name. One further test checks that instance() gives the same object on
// repeated calls.
struct ColorCase {
  const VEK_ColorType* type;
  const char* name;
  uint16_t channels;
  int32_t id;
};

// In the channels column 0 is both the expected channel_count() and the mark for a kind without a
// fixed count. The s_rgb row holds 3, so accepts(3) must be true and accepts(4) false; the unknown
// row holds 0, so 1 to 5 must pass and 0 must fail.
const ColorCase kColors[] = {
    {VEK_ColorType_none::instance(), "none", 0, 0},
    {VEK_ColorType_gray::instance(), "gray", 1, 100},
    {VEK_ColorType_gray_reverse::instance(), "gray_reverse", 1, 102},
    {VEK_ColorType_lstar::instance(), "lstar", 1, 110},
    {VEK_ColorType_s_rgb::instance(), "s_rgb", 3, 220},
    {VEK_ColorType_adobe_rgb::instance(), "adobe_rgb", 3, 240},
    {VEK_ColorType_ycbcr::instance(), "ycbcr", 3, 300},
    {VEK_ColorType_hsl::instance(), "hsl", 3, 400},
    {VEK_ColorType_icc_lab::instance(), "icc_lab", 3, 520},
    {VEK_ColorType_itu_lab::instance(), "itu_lab", 3, 540},
    {VEK_ColorType_cmy::instance(), "cmy", 3, 600},
    {VEK_ColorType_xyz::instance(), "xyz", 3, 1000},
    {VEK_ColorType_cmyk::instance(), "cmyk", 4, 2000},
    {VEK_ColorType_unknown::instance(), "unknown", 0, -1},
};

class ColorTypeTest : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorTypeTest, AnswersItsTableRow) {
  const ColorCase& c = GetParam();
  EXPECT_STREQ(c.type->name(), c.name);
  EXPECT_EQ(c.type->channel_count(), c.channels);
  EXPECT_EQ(c.type->id(), c.id);
  // A fixed count accepts exactly that count; none and unknown any count but 0.
  for (uint16_t n : {0, 1, 2, 3, 4, 5}) {
    bool expected = c.channels == 0 ? n != 0 : n == c.channels;
    EXPECT_EQ(c.type->accepts(n), expected) << n;
  }
}
// GoogleTest wants these suffixes unique and made of letters, digits and underscores, so a new row
// needs a name of that form that is not yet in its table.
INSTANTIATE_TEST_SUITE_P(Kinds, ColorTypeTest, ::testing::ValuesIn(kColors),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(DescriptorTest, InstancesAreSharedAndDistinct) {
  // Shared instances let callers compare descriptors by address, as the header tests do with
  // color_type() and data_type().
  EXPECT_EQ(VEK_ColorType_gray::instance(), VEK_ColorType_gray::instance());
  // Both sides are cast to the base pointer so that the two descriptors are compared as the same
  // type.
  EXPECT_NE(static_cast<const VEK_ColorType*>(VEK_ColorType_gray::instance()),
            static_cast<const VEK_ColorType*>(VEK_ColorType_gray_reverse::instance()));
  EXPECT_EQ(VEK_EncodeType_raw::instance(), VEK_EncodeType_raw::instance());
  EXPECT_EQ(VEK_DataType_floating::instance(), VEK_DataType_floating::instance());
}

struct EncodeCase {
  const VEK_EncodeType* type;
  const char* name;
  int32_t id;
};

const EncodeCase kEncodes[] = {
    {VEK_EncodeType_raw::instance(), "raw", 0},
    {VEK_EncodeType_mh::instance(), "mh", 100},
    {VEK_EncodeType_mr::instance(), "mr", 120},
    {VEK_EncodeType_mmr::instance(), "mmr", 140},
    {VEK_EncodeType_pack_bits::instance(), "pack_bits", 200},
    {VEK_EncodeType_byte_encode::instance(), "byte_encode", 220},
    {VEK_EncodeType_win_rle8::instance(), "win_rle8", 300},
    {VEK_EncodeType_win_rle4::instance(), "win_rle4", 310},
    {VEK_EncodeType_qv_rle::instance(), "qv_rle", 320},
    {VEK_EncodeType_qv_rle_be::instance(), "qv_rle_be", 322},
    {VEK_EncodeType_qv_rlc::instance(), "qv_rlc", 330},
    {VEK_EncodeType_qv_rlc_be::instance(), "qv_rlc_be", 332},
    {VEK_EncodeType_qv_rlen::instance(), "qv_rlen", 340},
    {VEK_EncodeType_qv_rlen_be::instance(), "qv_rlen_be", 342},
    {VEK_EncodeType_lzw::instance(), "lzw", 400},
    {VEK_EncodeType_flate::instance(), "flate", 420},
    {VEK_EncodeType_jbig::instance(), "jbig", 1000},
    {VEK_EncodeType_jbig2::instance(), "jbig2", 1020},
    {VEK_EncodeType_jbigcolor::instance(), "jbigcolor", 1040},
    {VEK_EncodeType_jpeg::instance(), "jpeg", 2000},
    {VEK_EncodeType_jpeg2000::instance(), "jpeg2000", 2020},
    {VEK_EncodeType_qv_mrcs::instance(), "qv_mrcs", 8000},
    {VEK_EncodeType_qv_mrct::instance(), "qv_mrct", 8020},
    {VEK_EncodeType_ascii85::instance(), "ascii85", 10000},
    {VEK_EncodeType_asciihex::instance(), "asciihex", 10020},
    {VEK_EncodeType_base64::instance(), "base64", 10040},
    {VEK_EncodeType_unknown::instance(), "unknown", -1},
};

class EncodeTypeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTypeTest, AnswersItsTableRow) {
  EXPECT_STREQ(GetParam().type->name(), GetParam().name);
  EXPECT_EQ(GetParam().type->id(), GetParam().id);
}
INSTANTIATE_TEST_SUITE_P(Kinds, EncodeTypeTest, ::testing::ValuesIn(kEncodes),
                         [](const auto& i) { return std::string(i.param.name); });

struct DataCase {
  const VEK_DataType* type;
  const char* name;
  int32_t id;
  // Accepted among 0, 1, 2, 4, 8, 16, 24, 32, 64.
  bool accepts[9];
};

// Position ties this list to DataCase::accepts, so a depth added or moved here needs the same
// change in each row of kDatas. In the u_integer row the zeros at positions 0, 6 and 8 mean that
// 0, 24 and 64 bits are refused.
const uint16_t kBits[9] = {0, 1, 2, 4, 8, 16, 24, 32, 64};
const DataCase kDatas[] = {
    {VEK_DataType_u_integer::instance(), "u_integer", 0, {0, 1, 1, 1, 1, 1, 0, 1, 0}},
    {VEK_DataType_s_integer::instance(), "s_integer", 1, {0, 0, 0, 0, 1, 1, 0, 1, 0}},
    {VEK_DataType_floating::instance(), "floating", 2, {0, 0, 0, 0, 0, 0, 0, 1, 1}},
    {VEK_DataType_unknown::instance(), "unknown", -1, {0, 1, 1, 1, 1, 1, 1, 1, 1}},
};

class DataTypeTest : public ::testing::TestWithParam<DataCase> {};

TEST_P(DataTypeTest, AcceptsItsBitDepths) {
  const DataCase& c = GetParam();
  EXPECT_STREQ(c.type->name(), c.name);
  EXPECT_EQ(c.type->id(), c.id);
  // EXPECT_EQ lets the loop go on after a mismatch and the depth is printed with it, so one run
  // shows each wrong depth.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(c.type->accepts(kBits[i]), c.accepts[i]) << kBits[i];
}
INSTANTIATE_TEST_SUITE_P(Kinds, DataTypeTest, ::testing::ValuesIn(kDatas),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_descriptor_test
}  // namespace vek
