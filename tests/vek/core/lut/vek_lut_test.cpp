// tests/vek/core/lut/vek_lut_test.cpp - one-dimensional look-up tables
#include "vek/vek_lut.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "support/vek_test_samples.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_lut_test {

using test::kF;
using test::kS;
using test::kU;

using test::drain;
using test::expectNoError;
using test::sampleBytes;
using test::samplesOf;

// Origin expected in the status when a table or a sample depth is refused. The refusals through
// VEK_LutU8xNbits and VEK_LutS8xNbits for such depths carry it too, so it is shared by several
// tests.
constexpr const char* kTableText = "VEK_Lut8xNbitsEngine::initiate()";
constexpr const char* kTableFile = "vek_lut8xnbitsengine_templ";

// Fixture that owns the tables built by table() until the test ends, so tests can hold plain
// references to them and pass their addresses to engines.
class LutTest : public test::EngineTest {
 protected:
  /// A table of \p channels x \p entries entries of type T from \p entry(channel, index).
  template <class T, class F>
  VEK_LutData& table(uint16_t channels, uint32_t entries, const VEK_DataType* type, F entry) {
    // Each table lives in its own heap block and the vector holds only the pointers, so references
    // returned earlier stay valid when the vector grows.
    m_tables.push_back(test::makeOnHeap<VEK_LutData>(&manager));
    VEK_LutData& t = *m_tables.back();
    // The layout is set before value() is called, because value() checks the byte count it
    // receives against bits, channels and entries.
    t.bits = 8 * sizeof(T);
    t.channels = channels;
    t.entries = entries;
    t.data_type = type;
    std::vector<T> v;
    // The entries of one channel lie together: with three channels of 256 entries, channel 1
    // starts at entry 256. The cast wraps values that do not fit T.
    for (uint16_t k = 0; k < channels; ++k) {
      for (uint32_t i = 0; i < entries; ++i) v.push_back(static_cast<T>(entry(k, i)));
    }
    // A non-fatal check, since gtest's ASSERT macros return without a value and cannot be used in
    // a function that returns a reference.
    EXPECT_TRUE(t.value(v.data(), v.size() * sizeof(T)));
    return t;
  }

  /// Runs a line of 23 three-sample pixels (four steps of sixteen samples and a tail)
  /// through one shared table of Out entries entry(i), i the table index, and expects
  /// every sample to come out as its entry.
  template <class In, class Out, class F>
  void expectEveryEntry(const VEK_DataType* in_type, const VEK_DataType* out_type, F entry) {
    // One entry for each value of the input type: 256 for 8-bit and 65536 for 16-bit samples.
    constexpr uint32_t kEntries = uint32_t{1} << (8 * sizeof(In));
    // Index 0 belongs to the lowest sample, which is -128 for int8_t, -32768 for int16_t and 0 for
    // unsigned types.
    constexpr int64_t kLowest = std::is_signed_v<In> ? -int64_t{kEntries / 2} : 0;
    VEK_LutData& t = table<Out>(1, kEntries, out_type, [&](int, int i) { return entry(i); });
    std::vector<In> in;
    std::vector<Out> expected;
    for (uint32_t s = 0; s < 23 * 3; ++s) {
      // The product wraps at 32 bits and the modulus keeps its low 8 or 16 bits. For 256 entries
      // the indexes run 0, 177, 98 and so on; as the multiplier is odd and the modulus a power of
      // two, the 69 indexes are all different.
      const uint32_t index = (s * 2654435761u) % kEntries;  // spread over the range
      in.push_back(static_cast<In>(kLowest + index));
      // Takes the same cast as table(), so that expected values and table entries agree even where
      // an entry does not fit Out.
      expected.push_back(static_cast<Out>(entry(static_cast<int>(index))));
    }
    VEK_Engine* e = VEK_Lut(&manager).engine(
        lines(header(23, 1, 8 * sizeof(In), 3, in_type), sampleBytes<In>(in)), &t, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(samplesOf<Out>(drain(e)), expected);
    expectNoError(manager);
  }

 private:
  std::vector<test::HeapPtr<VEK_LutData>> m_tables;
};

// Entries on a line are computed, the others looked up: both give each entry exactly.
TEST_F(LutTest, LongLinesThroughOneTableGiveEveryEntry) {
  // Ends exactly at the top of the range: 255 * 257 = 65535.
  expectEveryEntry<uint8_t, uint16_t>(kU, kU, [](int i) { return i * 257; });
  // A falling line, from 60000 down to 9000, so the step between entries is negative.
  expectEveryEntry<uint8_t, uint16_t>(kU, kU, [](int i) { return 60000 - 200 * i; });
  expectEveryEntry<uint8_t, uint8_t>(kU, kU, [](int i) { return 255 - i; });
  // Past 16 bits the entries wrap: no longer a line.
  expectEveryEntry<uint8_t, uint16_t>(kU, kU, [](int i) { return (1000 + 257 * i) & 0xFFFF; });
  // One entry off an otherwise straight line: index 200 holds 7 instead of 400. First, second and
  // last entry still fit the line, so testing only those would wrongly treat the table as linear.
  expectEveryEntry<uint8_t, uint16_t>(kU, kU, [](int i) { return i == 200 ? 7 : 2 * i; });
  expectEveryEntry<int8_t, int16_t>(kS, kS, [](int i) { return (i - 128) * -3 + 5; });
  // The entries run from 70000 to 266605, so neither the start nor the results fit 16 bits.
  expectEveryEntry<uint16_t, uint32_t>(kU, kU, [](int i) { return 70000 + 3 * i; });
  // The ends are -1310720000 and 1310680000. Both fit int32_t, but their difference of 2621400000
  // does not, so a slope worked out from the ends in 32 bits would overflow.
  expectEveryEntry<int16_t, int32_t>(kS, kS, [](int i) { return (i - 32768) * 40000; });
}

TEST_F(LutTest, SharedTableMapsEveryChannel) {
  // One table channel serves all three sample channels, and the null colour type given to engine()
  // leaves the colour type of the source in place.
  VEK_LutData& inverse = table<uint8_t>(1, 256, kU, [](int, int i) { return 255 - i; });
  VEK_Engine* e = VEK_Lut(&manager).engine(
      lines(header(2, 1, 8, 3, kU, VEK_ColorType_s_rgb::instance()), {0, 1, 2, 253, 254, 255}),
      &inverse, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->bits_per_sample, 8);
  EXPECT_EQ(e->header()->data_type(), kU);
  EXPECT_EQ(e->header()->color_type(), VEK_ColorType_s_rgb::instance());
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{255, 254, 253, 2, 1, 0}));
  expectNoError(manager);
}

TEST_F(LutTest, PerChannelTables) {
  // Channel k adds 10 * k, so equal samples 5, 5, 5 must come out as 5, 15, 25; a mix-up of
  // channels or of the table order would show at once.
  VEK_LutData& shift = table<uint8_t>(3, 256, kU, [](int k, int i) { return i + 10 * k; });
  VEK_Engine* e =
      VEK_Lut(&manager).engine(lines(header(2, 1, 8, 3), {5, 5, 5, 0, 1, 2}), &shift, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{5, 15, 25, 0, 11, 22}));
  expectNoError(manager);
}

TEST_F(LutTest, EntryWidthDecidesTheOutput) {
  VEK_LutData& wide = table<uint16_t>(1, 256, kU, [](int, int i) { return i * 257; });
  VEK_Engine* e = VEK_Lut(&manager).engine(lines(header(3, 1, 8, 1), {0, 1, 255}), &wide, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->bits_per_sample, 16);
  const std::vector<uint8_t> out = drain(e);
  EXPECT_EQ(out.size(), 6u);  // the output line is twice as long
  EXPECT_EQ(samplesOf<uint16_t>(out), (std::vector<uint16_t>{0, 257, 65535}));

  // 16-bit input needs all 65536 entries even for 8-bit output. The shift drops the low byte, so
  // 0x00FF becomes 0 and not 1.
  VEK_LutData& narrow = table<uint8_t>(1, 65536, kU, [](int, int i) { return i >> 8; });
  VEK_Engine* n = VEK_Lut(&manager).engine(
      lines(header(3, 1, 16, 1), sampleBytes<uint16_t>({0x1234, 0xFFFF, 0x00FF})), &narrow,
      nullptr);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->header()->bits_per_sample, 8);
  EXPECT_EQ(drain(n), (std::vector<uint8_t>{0x12, 0xFF, 0x00}));
  expectNoError(manager);
}

TEST_F(LutTest, SignedSamplesIndexFromTheMostNegative) {
  // The identity table makes the output show the index itself: sample + 128, so -128 reads entry 0
  // and -1 reads entry 127.
  VEK_LutData& index = table<uint8_t>(1, 256, kU, [](int, int i) { return i; });
  VEK_Engine* e = VEK_Lut(&manager).engine(
      lines(header(4, 1, 8, 1, kS), sampleBytes<int8_t>({-128, 0, 127, -1})), &index, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->header()->data_type(), kU);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0, 128, 255, 127}));

  // Sample -3 reads entry 125, and (125 - 128) / 4 = -0.75. Quarters are exact in double, so the
  // results can be compared for equality.
  VEK_LutData& real = table<double>(1, 256, kF, [](int, int i) { return (i - 128) / 4.0; });
  VEK_Engine* d = VEK_Lut(&manager).engine(
      lines(header(2, 1, 8, 1, kS), sampleBytes<int8_t>({-3, 126})), &real, nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->header()->bits_per_sample, 64);
  EXPECT_EQ(samplesOf<double>(drain(d)), (std::vector<double>{-0.75, 31.5}));
  expectNoError(manager);
}

TEST_F(LutTest, SignedSixteenBitsToFloatOrInt) {
  const std::vector<uint8_t> in = sampleBytes<int16_t>({-32768, 0, 32767, -1});
  // The same offset for 16 bits is 32768: sample -1 reads entry 32767, which holds -0.5.
  VEK_LutData& half = table<float>(1, 65536, kF, [](int, int i) { return (i - 32768) * 0.5f; });
  VEK_Engine* f = VEK_Lut(&manager).engine(lines(header(4, 1, 16, 1, kS), in), &half, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->header()->bits_per_sample, 32);
  EXPECT_EQ(f->header()->data_type(), kF);
  EXPECT_EQ(samplesOf<float>(drain(f)), (std::vector<float>{-16384, 0, 16383.5f, -0.5f}));

  // -32768 * 3 = -98304 lies outside 16 bits, so the output has to take the width of the entries
  // and not that of the samples.
  VEK_LutData& triple = table<int32_t>(1, 65536, kS, [](int, int i) { return (i - 32768) * 3; });
  VEK_Engine* s = VEK_Lut(&manager).engine(lines(header(4, 1, 16, 1, kS), in), &triple, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->header()->data_type(), kS);
  EXPECT_EQ(samplesOf<int32_t>(drain(s)), (std::vector<int32_t>{-98304, 0, 98301, -3}));
  expectNoError(manager);
}

TEST_F(LutTest, EngineKeepsItsOwnCopyOfTheTable) {
  VEK_Engine* e = nullptr;
  {
    // The table is a local of this inner block and is destroyed before the engine is drained. An
    // engine that kept a pointer to it would read freed memory below.
    VEK_LutData gone(&manager);
    gone.bits = 8;
    gone.channels = 1;
    gone.entries = 256;
    std::vector<uint8_t> entries(256, 42);
    ASSERT_TRUE(gone.value(entries.data(), entries.size()));
    e = VEK_Lut(&manager).engine(lines(header(2, 1, 8, 1), {0, 200}), &gone, nullptr);
  }
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{42, 42}));
  expectNoError(manager);
}

TEST_F(LutTest, RefusesBadTables) {
  auto id8 = [](int, int i) { return i; };
  struct Case {
    const char* name;
    const VEK_LutData* table;
  };
  VEK_LutData empty(&manager);
  VEK_LutData& bad_bits = table<uint64_t>(1, 256, kU, id8);  // u_integer does not take 64 bits
  // The tables themselves are filled without complaint; the refusal comes when an engine is built
  // for three-channel 8-bit input. The entry count must then be exactly 256, so 65536 fails as
  // well as 255, and the channel count must be 1 or that of the image.
  const Case cases[] = {
      {"TooFewEntries", &table<uint8_t>(1, 255, kU, id8)},
      {"TooManyEntries", &table<uint8_t>(1, 65536, kU, id8)},
      {"TwoOfThreeChannels", &table<uint8_t>(2, 256, kU, id8)},
      {"SixtyFourBitUnsigned", &bad_bits},
      {"EightBitFloating", &table<uint8_t>(1, 256, kF, id8)},
      {"Empty", &empty},
      {"None", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VEK_Lut(&manager).engine(lines(header(2, 1, 8, 3), std::vector<uint8_t>(6)), c.table,
                                       nullptr),
              nullptr);
    expectReport(0x80800000u, kTableText, kTableFile);
  }
}

TEST_F(LutTest, RefusesUnsupportedInput) {
  VEK_LutData& t8 = table<uint8_t>(1, 256, kU, [](int, int i) { return i; });
  struct Case {
    const char* name;
    uint16_t bits;
    const VEK_DataType* type;
    bool via_signed;  // VEK_LutS8xNbits instead of VEK_LutU8xNbits
    const char* text;
    const char* file;
  };
  // The first three cases have a depth that neither engine takes and are refused by the shared
  // code. The last two have a valid depth but the wrong sign for the chosen class, so that class
  // reports them under its own name.
  const Case cases[] = {
      {"OneBit", 1, kU, false, kTableText, kTableFile},
      {"ThirtyTwoBits", 32, kU, false, kTableText, kTableFile},
      {"SignedThirtyTwoBits", 32, kS, true, kTableText, kTableFile},
      {"SignedIntoUnsigned", 8, kS, false, "VEK_LutU8xNbitsEngine::initiate()",
       "vek_lutu8xnbitsengine_templ"},
      {"UnsignedIntoSigned", 8, kU, true, "VEK_LutS8xNbitsEngine::initiate()",
       "vek_luts8xnbitsengine_templ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VEK_Header& h = header(8, 1, c.bits, 1, c.type);
    // The size comes from the header because the depth varies: eight one-bit pixels take one byte,
    // eight 32-bit pixels take 32.
    VEK_Engine* src = lines(h, std::vector<uint8_t>(h.plane_bytes()));
    VEK_Engine* e = c.via_signed ? VEK_LutS8xNbits(&manager).engine(src, &t8, nullptr)
                                 : VEK_LutU8xNbits(&manager).engine(src, &t8, nullptr);
    EXPECT_EQ(e, nullptr);
    // Unsupported input has a different code from the 0x80800000 that RefusesBadTables expects for
    // a bad table.
    expectReport(0x81000000u, c.text, c.file);
  }
  // A null source is refused in engine() of the class that was called, so each of the three
  // reports its own name instead of the shared initiate().
  EXPECT_EQ(VEK_Lut(&manager).engine(nullptr, &t8, nullptr), nullptr);
  test::expectStatus(manager, {0x80800000u, "VEK_Lut::engine()", "vek_lut", 48});
  manager.reset();
  EXPECT_EQ(VEK_LutU8xNbits(&manager).engine(nullptr, &t8, nullptr), nullptr);
  expectReport(0x80800000u, "VEK_LutU8xNbits::engine()", "vek_lutu8xnbits");
  EXPECT_EQ(VEK_LutS8xNbits(&manager).engine(nullptr, &t8, nullptr), nullptr);
  expectReport(0x80800000u, "VEK_LutS8xNbits::engine()", "vek_luts8xnbits");
}

TEST_F(LutTest, ColourTypeIsCheckedOnlyForPerChannelTables) {
  auto id8 = [](int, int i) { return i; };
  const VEK_ColorType* gray = VEK_ColorType_gray::instance();
  VEK_Engine* shared = VEK_Lut(&manager).engine(lines(header(1, 1, 8, 3), {1, 2, 3}),
                                                &table<uint8_t>(1, 256, kU, id8), gray);
  ASSERT_NE(shared, nullptr);  // set as given, though gray does not take three channels
  EXPECT_EQ(shared->header()->color_type(), gray);
  VEK_LutData& three = table<uint8_t>(3, 256, kU, id8);
  // With three table channels the colour type has to accept three channels, so the gray that
  // passed with the shared table is refused here.
  EXPECT_EQ(VEK_Lut(&manager).engine(lines(header(1, 1, 8, 3), {1, 2, 3}), &three, gray), nullptr);
  expectReport(0x80800000u, kTableText, kTableFile);
  // The same table works with a three-channel colour type, and its identity entries let the
  // samples through unchanged.
  VEK_Engine* ycc = VEK_Lut(&manager).engine(lines(header(1, 1, 8, 3), {1, 2, 3}), &three,
                                             VEK_ColorType_ycbcr::instance());
  ASSERT_NE(ycc, nullptr);
  EXPECT_EQ(ycc->header()->color_type(), VEK_ColorType_ycbcr::instance());
  EXPECT_EQ(drain(ycc), (std::vector<uint8_t>{1, 2, 3}));
  expectNoError(manager);
}

TEST_F(LutTest, RunsOutOfMemoryCleanly) {
  VEK_LutData& shift = table<uint16_t>(3, 256, kU, [](int k, int i) { return i + k; });
  // Repeats the construction with a different failure setting each round. A round must end either
  // in a null engine with the out-of-memory code or in an engine with correct output, never in
  // something between.
  for (uint64_t n = 0; n < 10; ++n) {
    SCOPED_TRACE(n);
    // The source is built before failures are switched on, so only the construction of the table
    // engine is put under pressure.
    VEK_Engine* src = lines(header(2, 1, 8, 3), {9, 9, 9, 0, 0, 0});
    ASSERT_NE(src, nullptr);
    manager.memory_manager().fail_after(n);
    VEK_Engine* e = VEK_Lut(&manager).engine(src, &shift, nullptr);
    // Switched off again before the engine is drained and the manager terminated, so these steps
    // cannot fail for lack of memory.
    manager.memory_manager().never_fail();
    if (e == nullptr)
      EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
    else
      EXPECT_EQ(samplesOf<uint16_t>(drain(e)), (std::vector<uint16_t>{9, 10, 11, 0, 1, 2}));
    VEK_Status status(&manager);
    manager.terminate(status);
  }
}

TEST_F(LutTest, TableDataValueAndValidity) {
  VEK_LutData t(&manager);
  EXPECT_TRUE(t.is_valid());  // the empty table
  t.bits = 8;
  t.channels = 1;
  t.entries = 256;
  EXPECT_FALSE(t.is_valid());  // no entries yet
  std::vector<uint8_t> entries(256, 7);
  ASSERT_TRUE(t.value(entries.data(), 256));
  EXPECT_TRUE(t.is_valid());
  // The layout asks for 1 channel * 256 entries * 1 byte, so 255 bytes are refused, and the checks
  // after it show that a refused call leaves the stored entries alone.
  EXPECT_FALSE(t.value(entries.data(), 255));
  test::expectStatus(manager, {0x80800000u, "VEK_LutData::value()", "vek_lutdata", 197});
  manager.reset();
  ASSERT_NE(t.data(), nullptr);
  EXPECT_EQ(t.data()[255], 7);  // the old entries stay
  // Both arguments have to agree with the layout: 256 entries need a pointer, and a size of 0 is
  // wrong while entries is 256.
  EXPECT_FALSE(t.value(nullptr, 256));
  EXPECT_FALSE(t.value(entries.data(), 0));
  manager.reset();
  // With no entries the expected size is 0, which makes the null pointer acceptable and lets the
  // call release the old table.
  t.entries = 0;
  EXPECT_TRUE(t.value(nullptr, 0));  // empties the table
  EXPECT_EQ(t.data(), nullptr);

  struct Case {
    uint16_t bits, channels;
    uint32_t entries;
    const VEK_DataType* type;
    bool valid;
  };
  // Covers the limits: 65536 entries pass and 65537 do not, zero channels and 12-bit entries fail,
  // 64 bits are valid only as floating and 16 bits only as integer.
  const Case cases[] = {{8, 1, 65536, kU, true}, {8, 1, 65537, kU, false}, {8, 0, 256, kU, false},
                        {12, 1, 256, kU, false}, {64, 1, 256, kF, true},   {64, 1, 256, kU, false},
                        {32, 2, 256, kS, true},  {16, 1, 256, kF, false}};
  for (const Case& c : cases) {
    VEK_LutData d(&manager);
    d.bits = c.bits;
    d.channels = 1;
    d.entries = 1;
    // Eight bytes are enough for the widest single entry, 64 bits.
    const std::vector<uint8_t> one(8);
    // Stores one entry under a 1 x 1 layout first, so that the table is not empty. For 12 bits the
    // division gives one byte, which value() accepts; it is is_valid() that rejects the width
    // later.
    ASSERT_TRUE(d.value(one.data(), c.bits / 8)) << c.bits;  // any entries will do
    // The layout is changed after the entries were stored and without storing new ones, so
    // is_valid() has to judge the attributes and not the number of bytes held.
    d.channels = c.channels;
    d.entries = c.entries;
    d.data_type = c.type;
    EXPECT_EQ(d.is_valid(), c.valid) << c.bits << " " << c.channels << " " << c.entries;
  }
}

}  // namespace vek_lut_test
}  // namespace vek
