// tests/pf/framework/jobinfo/specialpages_test.cpp - unpacking the special-pages summary
#include "qvpf/specialpages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace specialpages_test {

using namespace Qvpf;
using Bytes = std::vector<uint8_t>;

// A record of \p type and \p length whose bytes from 2 on are base + n.
Bytes Record(uint8_t type, uint8_t length, uint8_t base) {
  Bytes r(length);
  r[0] = type;
  r[1] = length;
  for (size_t n = 2; n < length; ++n) r[n] = uint8_t(base + n);
  return r;
}

Bytes Summary(std::initializer_list<Bytes> records, bool end = true) {
  Bytes v = {0xAA, 0xBB, 0xCC, 0xDD};  // header, skipped
  for (const Bytes& r : records) v.insert(v.end(), r.begin(), r.end());
  if (end) v.push_back(0);
  return v;
}

Bytes EntryBytes(const SpecialPagesEntry& e) { return Bytes(e.bytes, e.bytes + 18); }

TEST(SpecialPagesTest, EndAloneGivesOneEndEntry) {
  SpecialPagesEntryList list;
  const Bytes v = {1, 2, 3, 4, 0};
  EXPECT_EQ(list.Parse(v.data(), v.size()), 0u);
  ASSERT_EQ(list.Size(), 1u);
  EXPECT_EQ(EntryBytes(list.Entries()[0]), Bytes(18, 0));
  EXPECT_FALSE(list.AtEnd());
}

TEST(SpecialPagesTest, UnpacksEachRecordKind) {
  SpecialPagesEntryList list;
  const Bytes v =
      Summary({Record(1, 14, 0x10), Record(3, 17, 0x20), Record(4, 16, 0x40), Record(2, 20, 0x60)});
  ASSERT_EQ(list.Parse(v.data(), v.size()), 4u);
  ASSERT_EQ(list.Size(), 5u);
  // Cover: e1 r2, e2 r7, w4 r3-4, w6 r10-11, w8 r12-13, e10 r6, e11 r5, w12 r8, e14 r9.
  EXPECT_EQ(EntryBytes(list.Entries()[0]),
            (Bytes{0x01, 0x12, 0x17, 0x00, 0x13, 0x14, 0x1A, 0x1B, 0x1C, 0x1D, 0x16, 0x15, 0x18,
                   0x00, 0x19, 0x00, 0x00, 0x00}));
  // Insert: e1 r2, w2 r3-4, w4 r13-14, w6 r15-16, e8 r6, e9 r5, w10 r7, e12 r8, w14 r11-12,
  // w16 r9-10.
  EXPECT_EQ(EntryBytes(list.Entries()[1]),
            (Bytes{0x03, 0x22, 0x23, 0x24, 0x2D, 0x2E, 0x2F, 0x30, 0x26, 0x25, 0x27, 0x00, 0x28,
                   0x00, 0x2B, 0x2C, 0x29, 0x2A}));
  // Exception: w2 r2-3, w4 r12-13, w6 r14-15, e8 r5, e9 r4, w10 256, e12 r6, e13 r7,
  // w14 r8-9, w16 r10-11.
  EXPECT_EQ(EntryBytes(list.Entries()[2]),
            (Bytes{0x04, 0x00, 0x42, 0x43, 0x4C, 0x4D, 0x4E, 0x4F, 0x45, 0x44, 0x00, 0x01, 0x46,
                   0x47, 0x48, 0x49, 0x4A, 0x4B}));
  // A back cover longer than its minimum: the rest of its bytes are stepped over.
  EXPECT_EQ(list.Entries()[3].Type(), 2);
  EXPECT_EQ(list.Entries()[3].Word(4), 0x6463);
  EXPECT_EQ(list.Entries()[4].Type(), 0);
  EXPECT_EQ(list.Entries()[2].Word(10), 256);
}

TEST(SpecialPagesTest, CursorWalksTheEntries) {
  SpecialPagesEntryList list;
  const Bytes v = Summary({Record(1, 14, 0)});
  ASSERT_EQ(list.Parse(v.data(), v.size()), 1u);
  SpecialPagesEntry e;
  ASSERT_NE(list.Current(), nullptr);
  EXPECT_EQ(list.Current()->Type(), 1);
  EXPECT_TRUE(list.Next(&e));
  EXPECT_EQ(e.Type(), 1);
  EXPECT_TRUE(list.Next(&e));
  EXPECT_EQ(e.Type(), 0);
  EXPECT_FALSE(list.Next(&e));
  EXPECT_TRUE(list.AtEnd());
  EXPECT_EQ(list.Current(), nullptr);
  list.Rewind();
  EXPECT_EQ(list.Current()->Type(), 1);
}

struct BadCase {
  const char* name;
  Bytes value;
};

class MalformedSummaryTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedSummaryTest, GivesAnEmptyList) {
  SpecialPagesEntryList list;
  const Bytes good = Summary({Record(1, 14, 0)});
  ASSERT_EQ(list.Parse(good.data(), good.size()), 1u);
  // An exact-size copy, so that a read past the value is caught by the sanitizer build.
  const Bytes v = GetParam().value;
  EXPECT_EQ(list.Parse(v.empty() ? nullptr : v.data(), v.size()), 0u);
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_TRUE(list.AtEnd());
}

Bytes Cut(Bytes v, size_t n) {
  v.resize(n);
  return v;
}
Bytes WithLength(Bytes r, uint8_t length) {
  r[1] = length;
  return r;
}

const BadCase kBad[] = {
    {"UnknownType", Summary({Record(7, 14, 0)})},
    {"NoEndRecord", Summary({Record(1, 14, 0)}, false)},
    {"RecordCutShort", Cut(Summary({Record(3, 17, 0)}), 4 + 16)},
    {"RecordBeyondItsLength", Summary({WithLength(Record(4, 16, 0), 40)}, false)},
    // A length of 0 would read the same record again and again.
    {"ZeroLength", Summary({WithLength(Record(1, 14, 0), 0)})},
    {"LengthBelowMinimum", Summary({WithLength(Record(3, 17, 0), 16)})},
    {"HeaderOnly", Bytes{1, 2, 3, 4}},
    {"ShorterThanHeader", Bytes{0, 0, 0}},
    {"Empty", Bytes{}},
};

INSTANTIATE_TEST_SUITE_P(Table, MalformedSummaryTest, ::testing::ValuesIn(kBad),
                         [](const auto& i) { return std::string(i.param.name); });

// Random and cut values: every parse ends, and reads stay inside the value.
TEST(SpecialPagesTest, RandomAndCutValuesEnd) {
  const Bytes good =
      Summary({Record(1, 14, 1), Record(3, 17, 2), Record(4, 16, 3), Record(2, 14, 4)});
  SpecialPagesEntryList list;
  for (size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + n);
    EXPECT_EQ(list.Parse(cut.data(), cut.size()), 0u) << n;
  }
  uint32_t seed = 7;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 16; };
  for (int round = 0; round < 2000; ++round) {
    Bytes v(next() % 96);
    for (auto& b : v) b = uint8_t(next() % 6 == 0 ? next() % 5 : next());
    for (size_t at = 4; at + 1 < v.size(); at += 14 + next() % 4) {
      v[at] = uint8_t(next() % 5);  // plausible type and length bytes now and then
      v[at + 1] = uint8_t(next() % 24);
    }
    const size_t count = list.Parse(v.data(), v.size());
    if (count > 0) {
      ASSERT_EQ(list.Size(), count + 1);
      EXPECT_EQ(list.Entries().back().Type(), 0);
    }
  }
}

}  // namespace specialpages_test
