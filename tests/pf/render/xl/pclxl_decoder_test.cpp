// tests/pf/render/xl/pclxl_decoder_test.cpp - the test decoder itself: every data type,
// point lists, and the refusal of malformed streams with offset and reason

#include "pclxl_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace pclxl_decoder_test {

using Bytes = std::vector<uint8_t>;

struct TypeCase {
  const char* name;
  Bytes bytes;
  std::vector<double> numbers;
};

// One value of each data type of the format, little-endian.
const TypeCase kTypes[] = {
    {"ubyte", {0xC0, 0xFE}, {254}},
    {"uint16", {0xC1, 0x34, 0x12}, {0x1234}},
    {"uint32", {0xC2, 0x01, 0x00, 0x00, 0x80}, {2147483649.0}},
    {"sint16", {0xC3, 0xFF, 0xFF}, {-1}},
    {"sint32", {0xC4, 0xFE, 0xFF, 0xFF, 0xFF}, {-2}},
    {"real32", {0xC5, 0x00, 0x00, 0xC0, 0x3F}, {1.5}},
    {"ubyte_array", {0xC8, 0xC0, 0x02, 0x01, 0x02}, {1, 2}},
    {"uint16_array", {0xC9, 0xC1, 0x01, 0x00, 0xFF, 0xFF}, {65535}},
    {"uint32_array", {0xCA, 0xC0, 0x01, 0x05, 0x00, 0x00, 0x00}, {5}},
    {"sint16_array", {0xCB, 0xC0, 0x02, 0xFE, 0xFF, 0x02, 0x00}, {-2, 2}},
    {"sint32_array", {0xCC, 0xC2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}, {-2147483648.0}},
    {"real32_array", {0xCD, 0xC0, 0x01, 0x00, 0x00, 0x80, 0xBF}, {-1}},
    {"ubyte_xy", {0xD0, 0x01, 0x02}, {1, 2}},
    {"uint16_xy", {0xD1, 0x58, 0x02, 0x2C, 0x01}, {600, 300}},
    {"uint32_xy", {0xD2, 1, 0, 0, 0, 2, 0, 0, 0}, {1, 2}},
    {"sint16_xy", {0xD3, 0x00, 0x80, 0xFF, 0x7F}, {-32768, 32767}},
    {"sint32_xy", {0xD4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, {-1, 0}},
    {"real32_xy", {0xD5, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}, {1, 2}},
    {"ubyte_box", {0xE0, 1, 2, 3, 4}, {1, 2, 3, 4}},
    {"uint16_box", {0xE1, 1, 0, 2, 0, 3, 0, 4, 0}, {1, 2, 3, 4}},
    {"uint32_box", {0xE2, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}, {1, 2, 3, 4}},
    {"sint16_box", {0xE3, 0xFF, 0xFF, 0, 0, 1, 0, 2, 0}, {-1, 0, 1, 2}},
    {"sint32_box",
     {0xE4, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {-1, 0, 0, 0}},
    {"real32_box",
     {0xE5, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F},
     {1, 0, 0, 1}},
};

class PclxlTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(PclxlTypeTest, ReadsTheValueAndNothingBeyondIt) {
  const auto& c = GetParam();
  pclxl::Value v;
  size_t used = 0;
  Bytes input = c.bytes;
  input.push_back(0x41);  // what follows is not part of the value
  const auto r = pclxl::decodeValue(input.data(), input.size(), &v, &used);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(used, c.bytes.size());
  EXPECT_EQ(v.numbers, c.numbers);
  EXPECT_STREQ(pclxl::typeName(v.tag), c.name);
  // Any shorter input is refused.
  for (size_t n = 1; n < c.bytes.size(); ++n)
    EXPECT_FALSE(pclxl::decodeValue(c.bytes.data(), n, &v, &used).ok) << n;
}

INSTANTIATE_TEST_SUITE_P(Types, PclxlTypeTest, ::testing::ValuesIn(kTypes),
                         [](const auto& i) { return std::string(i.param.name); });

struct RefusalCase {
  const char* name;
  Bytes bytes;
  size_t offset;
  const char* reason;
};

const RefusalCase kRefusals[] = {
    {"UnknownTag", {0x44, 0x01}, 1, "unknown tag"},
    {"UnknownOperator", {0x45}, 0, "unknown operator"},
    {"UnknownDataType", {0xC6, 0x00}, 0, "unknown data type"},
    {"UnknownAttributeId", {0xC0, 0x00, 0xF8, 0x01, 0x41}, 2, "unknown attribute id"},
    {"WrongAttributeType", {0xC1, 0x01, 0x00, 0xF8, 0x03, 0x6A}, 0, "wrong type for ColorSpace"},
    {"ValueWithoutId", {0xC0, 0x01, 0xC0, 0x02, 0xF8, 0x03, 0x6A}, 0, "value without attribute id"},
    {"ValueBeforeOperator", {0x44, 0xC0, 0x01, 0x6A}, 1, "value without attribute id"},
    {"ValueAtTheEnd", {0xC0, 0x01}, 0, "value without attribute id"},
    {"IdWithoutValue", {0xF8, 0x03, 0x6A}, 0, "attribute id without value"},
    {"IdBeyondInput", {0xC0, 0x01, 0xF9, 0x03}, 2, "attribute id beyond the input"},
    {"NonScalarCount", {0xC8, 0xD0, 0x01, 0x01, 0x41}, 1, "array count not a scalar"},
    {"ArrayBeyondInput", {0xC8, 0xC1, 0xFF, 0xFF, 0x00}, 0, "value beyond the input"},
    {"DataLengthBeyondInput",
     {0xB1, 0xFA, 0xFF, 0xFF, 0xFF, 0x7F, 0x00},
     1,
     "data beyond the input"},
    {"ShortDataLength", {0xB1, 0xFA, 0x01}, 1, "data length beyond the input"},
    {"DataAfterAnOperatorWithout", {0x44, 0xFB, 0x01, 0x00}, 1, "stray data"},
    {"DataAlone", {0xFB, 0x01, 0x00}, 0, "stray data"},
    {"MissingData", {0xB1, 0x44}, 1, "missing embedded data"},
    {"AttributesWithoutOperator", {0xC0, 0x01, 0xF8, 0x03}, 0, "attributes without operator"},
    // LinePath with 2 points of PointType 0 wants 4 bytes.
    {"PointListLength",
     {0xC0, 0x02, 0xF8, 0x4D, 0xC0, 0x00, 0xF8, 0x50, 0x9B, 0xFB, 0x03, 1, 2, 3},
     9,
     "point list length"},
    {"PointListWithoutType",
     {0xC0, 0x01, 0xF8, 0x4D, 0x9B, 0xFB, 0x02, 1, 2},
     5,
     "point list without PointType"},
    {"UnknownPointType",
     {0xC0, 0x01, 0xF8, 0x4D, 0xC0, 0x07, 0xF8, 0x50, 0x9B, 0xFB, 0x02, 1, 2},
     4,
     "unknown PointType"},
    {"EscapeInOperators", {0x42, 0x1B}, 1, "unknown tag"},
};

class PclxlRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PclxlRefusalTest, RefusesWithOffsetAndReason) {
  const auto& c = GetParam();
  const auto r = pclxl::decodeOperators(c.bytes);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, c.reason);
  EXPECT_EQ(r.errorOffset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Malformed, PclxlRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PclxlDecoderTest, ReadsPointListsByPointType) {
  // LineRelPath, 2 signed-byte points; BezierPath, 1 sint16 point; LinePath uint16.
  const Bytes b = {0xC0, 0x02, 0xF8, 0x4D, 0xC0, 0x01, 0xF8, 0x50, 0x9D, 0xFB, 0x04, 0xFF, 0x02,
                   0x80, 0x7F, 0xC0, 0x01, 0xF8, 0x4D, 0xC0, 0x03, 0xF8, 0x50, 0x93, 0xFB, 0x04,
                   0x00, 0x80, 0x10, 0x00, 0xC0, 0x01, 0xF8, 0x4D, 0xC0, 0x02, 0xF8, 0x50, 0x9B,
                   0xFB, 0x04, 0xFF, 0xFF, 0x01, 0x00,
                   // whitespace between elements is allowed
                   0x20, 0x0A, 0x9B, 0xD0, 0x01, 0x02, 0xF8, 0x45, 0x9B};
  const auto r = pclxl::decodeOperators(b);
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  ASSERT_EQ(r.stream.elements.size(), 5u);
  const auto& rel = r.stream.elements[0].points;
  ASSERT_EQ(rel.size(), 2u);
  EXPECT_EQ(rel[0].x, -1);
  EXPECT_EQ(rel[0].y, 2);
  EXPECT_EQ(rel[1].x, -128);
  EXPECT_EQ(rel[1].y, 127);
  ASSERT_EQ(r.stream.elements[1].points.size(), 1u);
  EXPECT_EQ(r.stream.elements[1].points[0].x, -32768);
  EXPECT_EQ(r.stream.elements[2].points[0].x, 65535);
  EXPECT_FALSE(r.stream.elements[3].hasData);  // no NumberOfPoints: no list
  EXPECT_EQ(pclxl::listing(r.stream.elements[4]), "LinePath EndPoint=ubyte_xy(1,2)");
  EXPECT_EQ(pclxl::listing(r.stream.elements[0]),
            "LineRelPath NumberOfPoints=ubyte(2) PointType=ubyte(1) data[4]");
}

TEST(PclxlDecoderTest, JobNeedsTheLittleEndianHeaderLine) {
  const std::string bigEndian = "( HP-PCL XL;2;1\n";
  auto r = pclxl::decodeJob(reinterpret_cast<const uint8_t*>(bigEndian.data()), bigEndian.size());
  EXPECT_EQ(r.error, "big-endian binding not read");
  const std::string noLineEnd = "@PJL ENTER LANGUAGE=PCLXL\n) HP-PCL XL;2;1";
  r = pclxl::decodeJob(reinterpret_cast<const uint8_t*>(noLineEnd.data()), noLineEnd.size());
  EXPECT_EQ(r.error, "stream header without line end");
  EXPECT_EQ(r.errorOffset, 26u);
  const std::string pjlOnly = "\x1B%-12345X@PJL JOB";
  r = pclxl::decodeJob(reinterpret_cast<const uint8_t*>(pjlOnly.data()), pjlOnly.size());
  EXPECT_EQ(r.error, "PJL line without line end");
  const std::string textAfter = ") HP-PCL XL;2;1\n\x44\x1B%-12345X";
  r = pclxl::decodeJob(reinterpret_cast<const uint8_t*>(textAfter.data()), textAfter.size());
  EXPECT_EQ(r.error, "text before EndSession");
  EXPECT_EQ(r.errorOffset, 17u);
}

TEST(PclxlDecoderTest, JobTailEndsInTheTrailerTextAfterEndSession) {
  const std::string tail = "\x44\x42\x1B%-12345X@PJL EOJ\n";
  auto r = pclxl::decodeJobTail(reinterpret_cast<const uint8_t*>(tail.data()), tail.size());
  ASSERT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
  ASSERT_EQ(r.stream.elements.size(), 2u);
  EXPECT_EQ(r.stream.elements[1].op, 0x42);
  EXPECT_EQ(r.stream.trailer, "\x1B%-12345X@PJL EOJ\n");
  // Without the trailer the tail is the operators alone.
  r = pclxl::decodeJobTail(reinterpret_cast<const uint8_t*>(tail.data()), 2);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.stream.trailer.empty());
  const std::string early = "\x44\x1B%-12345X";
  r = pclxl::decodeJobTail(reinterpret_cast<const uint8_t*>(early.data()), early.size());
  EXPECT_EQ(r.error, "text before EndSession");
  EXPECT_EQ(r.errorOffset, 1u);
}

}  // namespace pclxl_decoder_test
