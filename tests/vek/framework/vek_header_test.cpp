// tests/vek/framework/vek_header_test.cpp - header defaults, setters, copies, validity, palette
#include "vek/vek_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/vek_test_support.h"

namespace vek {
namespace vek_header_test {

using test::kF;
using test::kS;
using test::kU;

using test::expectNoError;
using test::expectStatus;
using test::TestManager;

// Checks the image header: its defaults, setters, size arithmetic, copying, comparison and
// validity rule, together with the palette it carries. The validity rule is driven by a table,
// where each row fills a header field by field and states the expected answer. The other tests
// share a fixture with one manager, whose memory can be told to refuse requests so that failed
// copies can be observed. Descriptors are compared by address, which works because each kind has
// one shared instance.
const VEK_ColorType* kNone = VEK_ColorType_none::instance();
const VEK_ColorType* kGray = VEK_ColorType_gray::instance();
const VEK_ColorType* kRgb = VEK_ColorType_s_rgb::instance();
const VEK_DataType* kUnknown = VEK_DataType_unknown::instance();

struct ValidityCase {
  const char* name;
  uint64_t width, height;
  uint16_t bits, channels;
  const VEK_DataType* data;
  const VEK_ColorType* color;
  // Palette: bits, channels, entries, with a table when entries > 0 and table set.
  uint16_t pbits, pchannels;
  uint32_t pentries;
  // False with a nonzero pentries describes a palette that claims entries but has no memory for
  // them.
  bool table;
  bool valid;
};

// The rows sit in pairs around the limits. An indexed image may have at most 2^bits palette
// entries: 8 bits allow 256 but not 257, and 1 bit allows 2 but not 3. With a palette, the image
// keeps one channel while the color type has to fit the palette's channels, so s_rgb goes with
// 3-channel entries and gray is refused. In the last row an entry count alone is enough to make
// the header invalid, although the palette's bits and channels are 0.
const ValidityCase kValidity[] = {
    {"Default", 0, 0, 0, 0, kU, kNone, 0, 0, 0, false, false},
    {"Gray8", 1, 1, 8, 1, kU, kGray, 0, 0, 0, false, true},
    {"ZeroHeight", 1, 0, 8, 1, kU, kGray, 0, 0, 0, false, false},
    {"NoneOneChannel", 1, 1, 8, 1, kU, kNone, 0, 0, 0, false, true},
    {"NoneFiveChannels", 1, 1, 8, 5, kU, kNone, 0, 0, 0, false, true},
    {"NoneZeroChannels", 1, 1, 8, 0, kU, kNone, 0, 0, 0, false, false},
    {"GrayThreeChannels", 1, 1, 8, 3, kU, kGray, 0, 0, 0, false, false},
    {"NoneThreeChannels", 1, 1, 8, 3, kU, kNone, 0, 0, 0, false, true},
    {"Signed24", 1, 1, 24, 1, kS, kGray, 0, 0, 0, false, false},
    {"Unknown24", 1, 1, 24, 1, kUnknown, kGray, 0, 0, 0, false, true},
    {"Floating64", 1, 1, 64, 1, kF, kGray, 0, 0, 0, false, true},
    {"Unknown64", 1, 1, 64, 1, kUnknown, kGray, 0, 0, 0, false, true},
    {"Unsigned64", 1, 1, 64, 1, kU, kGray, 0, 0, 0, false, false},
    {"Signed64", 1, 1, 64, 1, kS, kGray, 0, 0, 0, false, false},
    {"Indexed8Rgb256", 4, 4, 8, 1, kU, kRgb, 8, 3, 256, true, true},
    {"Indexed8Rgb257", 4, 4, 8, 1, kU, kRgb, 8, 3, 257, true, false},
    {"Indexed1Two", 4, 4, 1, 1, kU, kRgb, 8, 3, 2, true, true},
    {"Indexed1Three", 4, 4, 1, 1, kU, kRgb, 8, 3, 3, true, false},
    {"IndexedSigned", 4, 4, 8, 1, kS, kRgb, 8, 3, 256, true, false},
    {"IndexedTwoChannels", 4, 4, 8, 2, kU, kNone, 8, 3, 4, true, false},
    {"IndexedGrayForRgbEntries", 4, 4, 8, 1, kU, kGray, 8, 3, 4, true, false},
    {"IndexedThreeBits", 4, 4, 3, 1, kU, kRgb, 8, 3, 4, true, false},
    {"Indexed16Bits65536", 4, 4, 16, 1, kU, kRgb, 16, 3, 65536, true, true},
    {"PaletteBits12", 4, 4, 8, 1, kU, kRgb, 12, 3, 4, true, false},
    {"PaletteWithoutTable", 4, 4, 8, 1, kU, kRgb, 8, 3, 4, false, false},
    {"PaletteBitsZeroEntries5", 4, 4, 8, 1, kU, kGray, 0, 0, 5, false, false},
};

class HeaderValidityTest : public ::testing::TestWithParam<ValidityCase> {
 protected:
  TestManager manager;
};

TEST_P(HeaderValidityTest, FollowsTheRule) {
  const ValidityCase& c = GetParam();
  VEK_Header h(&manager);
  h.width = c.width;
  h.height = c.height;
  h.bits_per_sample = c.bits;
  h.channels = c.channels;
  h.data_type(c.data);
  h.color_type(c.color);
  // One megabyte covers the largest row: 65536 entries of 3 channels at 16 bits take 393216 bytes.
  std::vector<uint8_t> table(1 << 20);
  h.palette.bits = c.pbits;
  h.palette.channels = c.pchannels;
  h.palette.entries = c.pentries;
  if (c.table) h.palette.table = table.data();
  EXPECT_EQ(h.is_valid(), c.valid);
  h.palette.table = nullptr;  // not the palette's own memory
}
INSTANTIATE_TEST_SUITE_P(Cases, HeaderValidityTest, ::testing::ValuesIn(kValidity),
                         [](const auto& i) { return std::string(i.param.name); });

class HeaderTest : public ::testing::Test {
 protected:
  // A palette of \p entries three-byte entries 0, 1, 2, ... in manager memory.
  void fillPalette(VEK_Header& h, uint32_t entries) {
    h.palette.bits = 8;
    h.palette.channels = 3;
    h.palette.entries = entries;
    // One byte per channel and three channels per entry. The table comes from the manager because
    // here the palette owns it, unlike the borrowed vector in the validity test.
    h.palette.table = static_cast<uint8_t*>(manager.allocate(3 * entries));
    for (uint32_t i = 0; i < 3 * entries; ++i) h.palette.table[i] = static_cast<uint8_t>(i);
  }

  // Headers are locals of the test bodies, so they are gone before the fixture destroys this
  // manager.
  TestManager manager;
};

TEST_F(HeaderTest, DefaultsAreRawUnsignedNone) {
  VEK_Header h(&manager);
  EXPECT_EQ(h.width, 0u);
  EXPECT_EQ(h.height, 0u);
  EXPECT_EQ(h.bits_per_sample, 0);
  EXPECT_EQ(h.channels, 0);
  EXPECT_EQ(h.data_type(), kU);
  EXPECT_EQ(h.encode_type(), VEK_EncodeType_raw::instance());
  EXPECT_EQ(h.color_type(), kNone);
  EXPECT_TRUE(h.palette.empty());
}

TEST_F(HeaderTest, SettersRefuseNullAndKeepTheOldDescriptor) {
  struct Case {
    bool (*set)(VEK_Header&);
    const char* text;
  };
  const Case cases[] = {
      {[](VEK_Header& h) { return h.color_type(nullptr); }, "VEK_Header::color_type()"},
      {[](VEK_Header& h) { return h.data_type(nullptr); }, "VEK_Header::data_type()"},
      {[](VEK_Header& h) { return h.encode_type(nullptr); }, "VEK_Header::encode_type()"},
  };
  for (const Case& c : cases) {
    VEK_Header h(&manager);
    // These values differ from the defaults, so a setter that fell back to a default instead of
    // keeping the old descriptor would be caught.
    h.color_type(kGray);
    h.data_type(kS);
    h.encode_type(VEK_EncodeType_qv_rle::instance());
    EXPECT_FALSE(c.set(h));
    expectStatus(manager, {0x80800000u, c.text});
    EXPECT_EQ(h.color_type(), kGray);
    EXPECT_EQ(h.data_type(), kS);
    EXPECT_EQ(h.encode_type(), VEK_EncodeType_qv_rle::instance());
    // The manager keeps the first error and drops later ones, so it has to be emptied before the
    // next setter reports.
    manager.reset();
  }
}

TEST_F(HeaderTest, LineAndPlaneBytes) {
  VEK_Header h(&manager);
  h.width = 10;
  h.height = 3;
  h.bits_per_sample = 1;
  h.channels = 1;
  EXPECT_EQ(h.line_bytes(), 2u);  // 10 bits take 2 bytes, no padding
  EXPECT_EQ(h.plane_bytes(), 6u);
  h.bits_per_sample = 16;
  h.channels = 3;
  // 10 pixels x 3 channels x 16 bits are 480 bits, or 60 bytes.
  EXPECT_EQ(h.line_bytes(), 60u);
  EXPECT_EQ(h.plane_bytes(), 180u);
  // Sizes that do not fit in 64 bits give 0 instead of wrapping.
  h.width = uint64_t{1} << 60;
  // The line needs 2^60 x 48 = 3 x 2^64 bits, so the bit count is already too large.
  EXPECT_EQ(h.line_bytes(), 0u);
  h.width = uint64_t{1} << 40;
  h.height = uint64_t{1} << 40;
  // Here a single line still fits, at 6 x 2^40 bytes; it is the multiplication by the height that
  // overflows.
  EXPECT_EQ(h.plane_bytes(), 0u);
}

TEST_F(HeaderTest, AssignCopiesEverythingAndCompares) {
  VEK_Header a(&manager), b(&manager);
  a.width = 7;
  a.height = 5;
  a.bits_per_sample = 8;
  a.channels = 1;
  a.color_type(kRgb);
  fillPalette(a, 4);
  EXPECT_FALSE(a == b);
  ASSERT_TRUE(b.assign(a));
  EXPECT_TRUE(a == b);
  // The copy must have a table of its own, so that changing or releasing one header leaves the
  // other intact.
  EXPECT_NE(a.palette.table, b.palette.table);
  EXPECT_EQ(std::memcmp(a.palette.table, b.palette.table, 12), 0);
  // Index 11 is the last of the 4 x 3 bytes, so the comparison has to run to the end of the table
  // to notice the change.
  b.palette.table[11] ^= 1;  // same numbers, different entry bytes
  EXPECT_FALSE(a == b);
  // Self-assignment must succeed without a report.
  EXPECT_TRUE(a.assign(a));
  EXPECT_TRUE(a == a);
  expectNoError(manager);
}

TEST_F(HeaderTest, CloneAndCreateLiveInManagerMemory) {
  VEK_Header source(&manager);
  source.width = 3;
  source.height = 2;
  fillPalette(source, 2);
  VEK_Header* copy = VEK_Header::clone(&manager, source);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(*copy == source);
  // The clone is released through destroy() and must not be used afterwards.
  EXPECT_TRUE(copy->destroy());

  // The header itself is granted, its palette table is not: null, nothing leaks.
  manager.memory_manager().fail_after(1);
  EXPECT_EQ(VEK_Header::clone(&manager, source), nullptr);
  // The 6 bytes are the palette table, 2 entries of 3 bytes, which shows that the second request
  // was the one refused.
  expectStatus(manager, {0x80010000u, "VEK_ManagerImpl::allocate() - 6 [bytes] required."});
  manager.memory_manager().never_fail();
  // Destroying null counts as success, so a caller can pass on a failed clone without a check.
  EXPECT_TRUE(VEK_Utility::destroy(nullptr));
}

TEST_F(HeaderTest, PaletteCopyRefusesInconsistentCounts) {
  uint8_t bytes[4] = {1, 2, 3, 4};
  VEK_Header::VEK_Palette from(&manager), to(&manager);
  // 3 entries of 1 bit in one channel: 3 / 8 = 0 bytes, but a table is given.
  from.bits = 1;
  from.channels = 1;
  from.entries = 3;
  // This table is stack memory and not the manager's, which is why from.table is set to null
  // before the test ends.
  from.table = bytes;
  EXPECT_FALSE(to.value(from));
  expectStatus(manager, {0x80800000u, "VEK_Header::VEK_Palette::value()"});
  // A refused copy still takes over the three counts; it is the table that stays null.
  EXPECT_EQ(to.bits, 1);
  EXPECT_EQ(to.channels, 1);
  EXPECT_EQ(to.entries, 3u);
  EXPECT_EQ(to.table, nullptr);
  manager.reset();

  // A count without a table.
  from.bits = 8;
  from.table = nullptr;
  // 3 entries of one 8-bit channel need 3 bytes, so a null table contradicts the counts.
  EXPECT_FALSE(to.value(from));
  expectStatus(manager, {0x80800000u, "VEK_Header::VEK_Palette::value()"});
  manager.reset();

  // 8 x 3 x 0x0AAAAAAB bits is 0x20000001 bytes; 32-bit arithmetic would wrap it to 1.
  manager.memory_manager().fail_above(1 << 20);
  from.bits = 8;
  from.channels = 3;
  from.entries = 0x0AAAAAAB;
  from.table = bytes;
  EXPECT_FALSE(to.value(from));
  expectStatus(manager, {0x80010000u, "VEK_ManagerImpl::allocate() - 536870913 [bytes] required."});
  EXPECT_EQ(to.table, nullptr);
  from.table = nullptr;
}

TEST_F(HeaderTest, PaletteCopyReplacesAndEmpties) {
  VEK_Header a(&manager), b(&manager);
  fillPalette(a, 2);
  fillPalette(b, 5);
  // The target already owns a 5-entry table, so this copy has to replace 15 bytes with 6.
  ASSERT_TRUE(b.palette.value(a.palette));
  EXPECT_EQ(b.palette.entries, 2u);
  EXPECT_FALSE(b.palette != a.palette);
  VEK_Header::VEK_Palette empty(&manager);
  // An empty palette is a valid source: null table and zero counts agree, unlike the count without
  // a table refused above.
  ASSERT_TRUE(b.palette.value(empty));
  EXPECT_TRUE(b.palette.empty());
  EXPECT_TRUE(b.palette != a.palette);
  expectNoError(manager);
}

}  // namespace vek_header_test
}  // namespace vek
