// tests/vek/core/shiftdata/vek_shiftdata_test.cpp - wrapping and saturating sample shifts:
// the rounding and limit cases, the choice of engine by headroom, the reports, and all 36
// (source, destination) pairs against the exact rounded value
#include "vek/vek_shiftdata.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/shiftdata/source/vek_shiftdataengine.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_shiftdata_test {

using test::kF;
using test::kS;
using test::kU;

using test::drain;
using test::expectNoError;
using test::expectStatus;

// Runs integer samples through the shift operators and compares the results with hand-worked
// values and with a 64-bit reference calculation. A kind pairs a sample width and type with its
// value range; pack() and unpack() turn wide integers into sample bytes and back, and shifted()
// joins them around one engine run. Results outside the destination range either wrap modulo
// 2^bits or clamp to the limits, depending on with_limit. Other tests look at the engine class
// chosen for a given shift, and at the exact status left by refused requests. The last suite
// crosses all kinds with a set of shifts and boundary values.
struct IntKind {
  const char* name;
  uint16_t bits;
  const VEK_DataType* type;
  int64_t lo, hi;
};

const IntKind kChar{"Char", 8, kS, -128, 127};
const IntKind kUChar{"UChar", 8, kU, 0, 255};
const IntKind kShort{"Short", 16, kS, -32768, 32767};
const IntKind kUShort{"UShort", 16, kU, 0, 65535};
const IntKind kInt{"Int", 32, kS, -2147483648LL, 2147483647LL};
const IntKind kUInt{"UInt", 32, kU, 0, 4294967295LL};
// The order only affects the order of the generated pairs. A kind added here joins the pair suite
// without further changes.
const IntKind* const kKinds[] = {&kChar, &kUChar, &kShort, &kUShort, &kInt, &kUInt};

// Narrowing keeps the low bits, so -128 as Char becomes 0x80 and -1 as Short becomes 0xFFFF.
// Values are expected to lie within the kind's range; anything beyond it would lose its high bits.
std::vector<uint8_t> pack(const IntKind& k, const std::vector<int64_t>& values) {
  const size_t size = k.bits / 8;
  std::vector<uint8_t> out(values.size() * size);
  for (size_t i = 0; i < values.size(); ++i) {
    // Host byte order: the low bytes of the two's-complement value.
    const uint64_t v = static_cast<uint64_t>(values[i]);
    if (size == 1) out[i] = static_cast<uint8_t>(v);
    if (size == 2) {
      const uint16_t w = static_cast<uint16_t>(v);
      // memcpy writes the sample without assuming that the byte buffer is aligned for it.
      std::memcpy(&out[i * 2], &w, 2);
    }
    if (size == 4) {
      const uint32_t w = static_cast<uint32_t>(v);
      std::memcpy(&out[i * 4], &w, 4);
    }
  }
  return out;
}

// Reverses pack(), widening every sample to 64 bits so that signed and unsigned kinds can be
// compared in one type. An incomplete sample at the end is ignored.
std::vector<int64_t> unpack(const IntKind& k, const std::vector<uint8_t>& bytes) {
  const size_t size = k.bits / 8;
  std::vector<int64_t> out;
  for (size_t i = 0; i + size <= bytes.size(); i += size) {
    // Starts at zero because a narrow sample fills only its first bytes, and the rest must not
    // hold leftovers.
    uint32_t w = 0;
    std::memcpy(&w, &bytes[i], size);
    int64_t v = w;
    // Restores the sign of signed kinds: the Char byte 0xC8 reads as 200, which is above 127, and
    // becomes 200 - 256 = -56. Unsigned kinds have lo equal to 0 and are left as read.
    if (k.lo < 0 && v > k.hi) v -= int64_t{1} << k.bits;
    out.push_back(v);
  }
  return out;
}

class ShiftDataTest : public test::EngineTest {
 protected:
  // Puts all values on a single line, one channel each, so the image width equals the number of
  // values.
  VEK_Engine* source(const IntKind& k, const std::vector<int64_t>& values) {
    return lines(header(values.size(), 1, k.bits, 1, k.type), pack(k, values));
  }
  // Does one complete run: packs the values, shifts them, checks the header and unpacks the
  // result. Each call builds its own source, so wrapping and saturating runs do not disturb each
  // other.
  std::vector<int64_t> shifted(const IntKind& from, const IntKind& to,
                               const std::vector<int64_t>& values, int16_t shift, bool with_limit) {
    VEK_Engine* e =
        VEK_ShiftData(&manager).engine(source(from, values), to.type, to.bits, shift, with_limit);
    EXPECT_NE(e, nullptr);
    // The ASSERT macros can only leave functions returning void, so a null engine is recorded as a
    // failure above and then answered with an empty list.
    if (e == nullptr) return {};
    // The header is read before drain(), since draining uses up the engine.
    EXPECT_EQ(e->header()->data_type(), to.type);
    EXPECT_EQ(e->header()->bits_per_sample, to.bits);
    return unpack(to, drain(e));
  }
};

// The three lists run in parallel: in[i] must give wrapping[i] without limits and saturating[i]
// with them. A negative shift moves to the right.
struct ValueCase {
  const char* name;
  const IntKind* from;
  const IntKind* to;
  int16_t shift;
  std::vector<int64_t> in, wrapping, saturating;
};

// ShortToUCharRight4 shows each effect: -100 / 16 = -6.25 rounds to -6, which wraps to 250 or
// clamps to 0, and 4095 / 16 = 255.9 rounds to 256, which wraps to 0 or clamps to 255. In
// CharRight1 the half -1.5 moves away from zero to -2. UCharToCharRight1 takes 255 to 127.5 and
// then 128, so rounding alone pushes it past 127.
const ValueCase kValueCases[] = {
    {"UCharToCharNoShift", &kUChar, &kChar, 0, {200, 5}, {-56, 5}, {127, 5}},
    {"UCharLeft1", &kUChar, &kUChar, 1, {200, 100}, {144, 200}, {255, 200}},
    {"CharRight1",
     &kChar,
     &kChar,
     -1,
     {-1, -3, 1, 3, 127, -128},
     {-1, -2, 1, 2, 64, -64},
     {-1, -2, 1, 2, 64, -64}},
    {"ShortToUCharRight4",
     &kShort,
     &kUChar,
     -4,
     {-100, 24, 100, 4095},
     {250, 2, 6, 0},
     {0, 2, 6, 255}},
    {"UCharToCharRight1", &kUChar, &kChar, -1, {255, 3}, {-128, 2}, {127, 2}},
    {"UCharToCharRight2", &kUChar, &kChar, -2, {255, 2}, {64, 1}, {64, 1}},
    {"CharToShortLeft8", &kChar, &kShort, 8, {-128, 127}, {-32768, 32512}, {-32768, 32512}},
    {"CharToShortLeft9", &kChar, &kShort, 9, {-128, 127}, {0, -512}, {-32768, 32767}},
    {"ShortLeft3", &kShort, &kShort, 3, {-5000, 5000}, {25536, -25536}, {-32768, 32767}},
    {"IntToUIntRight1",
     &kInt,
     &kUInt,
     -1,
     {2147483647, -3},
     {1073741824, 4294967294LL},
     {1073741824, 0}},
    {"IntRight31", &kInt, &kInt, -31, {-1, -1073741824, 1073741824}, {0, -1, 1}, {0, -1, 1}},
    {"IntLeft31", &kInt, &kInt, 31, {1, 0}, {-2147483648LL, 0}, {2147483647, 0}},
    {"UIntLeft31", &kUInt, &kUInt, 31, {2, 1}, {0, 2147483648LL}, {4294967295LL, 2147483648LL}},
    {"UShortToUCharNoShift", &kUShort, &kUChar, 0, {4660, 52}, {52, 52}, {255, 52}},
};

class ShiftDataValueTest : public ShiftDataTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ShiftDataValueTest, WrapsOrSaturates) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(shifted(*c.from, *c.to, c.in, c.shift, false), c.wrapping);
  EXPECT_EQ(shifted(*c.from, *c.to, c.in, c.shift, true), c.saturating);
  expectNoError(manager);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftDataValueTest, ::testing::ValuesIn(kValueCases),
                         [](const auto& i) { return std::string(i.param.name); });

// With the same type and width and a shift of 0, both operators return the source itself. Draining
// it afterwards shows that neither of them consumed it.
TEST_F(ShiftDataTest, NothingToDoGivesTheUpstream) {
  VEK_Engine* up = source(kUChar, {1, 2});
  EXPECT_EQ(VEK_ShiftDataNL(&manager).engine(up, kU, 8, 0), up);
  EXPECT_EQ(VEK_ShiftDataWL(&manager).engine(up, kU, 8, 0), up);
  EXPECT_EQ(drain(up), (std::vector<uint8_t>{1, 2}));
  expectNoError(manager);
}

// True only for the wrapping engine with exactly these source and destination sample types. A null
// engine gives false, so a refused request fails the check too.
template <class S, class D>
bool wraps(VEK_Engine* e) {
  return dynamic_cast<VEK_ShiftDataNLEngine<S, D>*>(e) != nullptr;
}
template <class S, class D>
bool saturates(VEK_Engine* e) {
  return dynamic_cast<VEK_ShiftDataWLEngine<S, D>*>(e) != nullptr;
}

// Saturation is needed only when a result can leave the destination range. These pairs probe the
// last shift at which wrapping is still exact and, next to it, a shift that needs clamping.
TEST_F(ShiftDataTest, HeadroomPicksTheWrappingEngine) {
  VEK_ShiftDataWL op(&manager);
  // The sample value 1 is arbitrary: the choice depends on the two kinds and the shift, not on the
  // data.
  auto with = [&](const IntKind& from, const IntKind& to, int16_t shift) {
    return op.engine(source(from, {1}), to.type, to.bits, shift);
  };
  // Headroom 7, 8, 15, -2, -1, -9 and -26: up to it the wrapping engine is exact.
  EXPECT_TRUE((wraps<uint8_t, int16_t>(with(kUChar, kShort, 7))));
  EXPECT_TRUE((saturates<uint8_t, int16_t>(with(kUChar, kShort, 8))));
  EXPECT_TRUE((wraps<int8_t, int16_t>(with(kChar, kShort, 8))));
  EXPECT_TRUE((saturates<int8_t, int16_t>(with(kChar, kShort, 9))));
  EXPECT_TRUE((wraps<uint16_t, int32_t>(with(kUShort, kInt, 15))));
  EXPECT_TRUE((saturates<uint16_t, int32_t>(with(kUShort, kInt, 16))));
  // Right shifts into a narrower kind need one bit more than the difference, because rounding can
  // carry upward. 255 shifted right by 1 rounds to 128 and misses Char, but by 2 it gives 64.
  EXPECT_TRUE((wraps<uint8_t, int8_t>(with(kUChar, kChar, -2))));
  EXPECT_TRUE((saturates<uint8_t, int8_t>(with(kUChar, kChar, -1))));
  EXPECT_TRUE((wraps<int8_t, int8_t>(with(kChar, kChar, -1))));
  EXPECT_TRUE((saturates<int8_t, int8_t>(with(kChar, kChar, 1))));
  // The same carry applies here: 32767 / 256 rounds to 128, one too many for Char, while 32767 /
  // 512 rounds to 64.
  EXPECT_TRUE((wraps<int16_t, int8_t>(with(kShort, kChar, -9))));
  EXPECT_TRUE((saturates<int16_t, int8_t>(with(kShort, kChar, -8))));
  EXPECT_TRUE((wraps<uint32_t, int8_t>(with(kUInt, kChar, -26))));
  EXPECT_TRUE((saturates<uint32_t, int8_t>(with(kUInt, kChar, -25))));
  // Signed to unsigned always clamps.
  EXPECT_TRUE((saturates<int8_t, uint32_t>(with(kChar, kUInt, -31))));
  expectNoError(manager);
}

// A null from stands for 64-bit floating input, which no IntKind describes. saturating_engine
// names the engine that must report, which can differ from with_limit; line is the source line
// stored in the status.
struct RefusedCase {
  const char* name;
  const IntKind* from;
  bool palette;
  const VEK_DataType* dst_type;
  uint16_t dst_bits;
  int16_t shift;
  bool with_limit;
  uint32_t code;
  bool saturating_engine;
  int32_t line;
};

// Asking for limits does not settle who reports. WLShiftMinus32 is unsigned and far within the
// headroom, so the wrapping engine refuses it; the same shift from Char to an unsigned type
// reaches the saturating engine. The last column follows the engines' source text and has to be
// updated when their reporting lines move.
const RefusedCase kRefused[] = {
    {"NLWidth24", &kUChar, false, kU, 24, 0, false, 0x81000000u, false, 192},
    {"NLFloating", &kUChar, false, kF, 32, 0, false, 0x81000000u, false, 199},
    {"NLPalette", &kUChar, true, kU, 16, 0, false, 0x81000000u, false, 184},
    {"NLShift32", &kUChar, false, kU, 8, 32, false, 0x80800000u, false, 206},
    {"NLFloatingInput", nullptr, false, kU, 8, 1, false, 0x81000000u, false, 184},
    {"WLWidth24", &kInt, false, kU, 24, 0, true, 0x81000000u, true, 397},
    {"WLFloating", &kChar, false, kF, 8, 1, true, 0x81000000u, true, 404},
    {"WLPalette", &kUChar, true, kU, 8, 1, true, 0x81000000u, true, 389},
    {"WLShift32", &kUChar, false, kU, 32, 32, true, 0x80800000u, true, 411},
    {"WLShiftMinus32", &kUChar, false, kU, 8, -32, true, 0x80800000u, false, 206},
    {"WLShiftMinus32SignedToUnsigned", &kChar, false, kU, 8, -32, true, 0x80800000u, true, 411},
    {"WLWidth24Wrapping", &kUChar, false, kU, 24, 0, true, 0x81000000u, false, 192},
};

class ShiftDataRefusedTest : public ShiftDataTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

// The refusal happens while the engine is being set up, so no line is ever read and zero-filled
// samples are enough.
TEST_P(ShiftDataRefusedTest, EngineReportsAndOperatorGivesNull) {
  const RefusedCase& c = GetParam();
  VEK_Header& h =
      c.from != nullptr ? header(2, 1, c.from->bits, 1, c.from->type) : header(2, 1, 64, 1, kF);
  if (c.palette) addPalette(h);
  VEK_Engine* up = lines(h, std::vector<uint8_t>(h.plane_bytes()));
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(VEK_ShiftData(&manager).engine(up, c.dst_type, c.dst_bits, c.shift, c.with_limit),
            nullptr);
  // The expected function and module follow the engine that was picked, not the limit flag that
  // was requested.
  if (c.saturating_engine) {
    expectStatus(manager,
                 {c.code, "VEK_ShiftDataWLEngine::initiate()", "vek_shiftdatawlengine", c.line});
  } else {
    expectStatus(manager,
                 {c.code, "VEK_ShiftDataNLEngine::initiate()", "vek_shiftdatanlengine", c.line});
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShiftDataRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ShiftDataTest, NullUpstreamIsReported) {
  EXPECT_EQ(VEK_ShiftDataNL(&manager).engine(nullptr, kU, 8, 1), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_ShiftDataNL::engine()", "vek_shiftdatanl", 53});
  // Clears the first report, so the second check can only be met by the saturating operator's own.
  manager.reset();
  EXPECT_EQ(VEK_ShiftDataWL(&manager).engine(nullptr, kU, 8, 1), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_ShiftDataWL::engine()", "vek_shiftdatawl", 54});
}

// --- All 36 pairs against the exact value ------------------------------------------------

// v x 2^shift rounded to the nearest integer, halves away from zero.
int64_t exact(int64_t v, int shift) {
  // Multiplying avoids shifting a negative value. The largest product used, 4294967295 x 2^31, is
  // still below 2^63.
  if (shift >= 0) return v * (int64_t{1} << shift);
  const int n = -shift;
  const uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  // The added term is half of the divisor 2^n. n is at least 1 here, since a shift of 0 has
  // already returned above.
  const int64_t q = static_cast<int64_t>((magnitude + (uint64_t{1} << (n - 1))) >> n);
  return v < 0 ? -q : q;
}

// Keeps the low bits and reads them back in the kind's own signedness. For Short, 5000 x 8 = 40000
// is above 32767 and becomes 40000 - 65536 = -25536, while -40000 masks to 25536 and stays.
int64_t wrapped(const IntKind& k, int64_t x) {
  const uint64_t mask = (uint64_t{1} << k.bits) - 1;
  int64_t low = static_cast<int64_t>(static_cast<uint64_t>(x) & mask);
  if (k.lo < 0 && low > k.hi) low -= int64_t{1} << k.bits;
  return low;
}

int64_t clamped(const IntKind& k, int64_t x) { return x < k.lo ? k.lo : x > k.hi ? k.hi : x; }

struct KindPair {
  const IntKind* from;
  const IntKind* to;
};

// Pairs of a kind with itself are included. With a shift of 0 these get the upstream back, and the
// expected values hold for that path as well.
std::vector<KindPair> kindPairs() {
  std::vector<KindPair> pairs;
  for (const IntKind* a : kKinds)
    for (const IntKind* b : kKinds) pairs.push_back({a, b});
  return pairs;
}

class ShiftDataPairTest : public ShiftDataTest, public ::testing::WithParamInterface<KindPair> {};

// Compares each engine result with exact() followed by wrapped() or clamped(), so the expectation
// never depends on which engine the operator chose.
TEST_P(ShiftDataPairTest, MatchesTheRoundedExactValue) {
  const IntKind& from = *GetParam().from;
  const IntKind& to = *GetParam().to;
  // The values crowd around the limits of the kinds and around rounding halves. At a shift of -31,
  // 1073741824 is exactly one half and must become 1.
  const int64_t all[] = {-2147483648LL,
                         -2147483647LL,
                         -1073741825LL,
                         -65536,
                         -32769,
                         -32768,
                         -129,
                         -128,
                         -100,
                         -5,
                         -3,
                         -2,
                         -1,
                         0,
                         1,
                         2,
                         3,
                         5,
                         24,
                         100,
                         127,
                         128,
                         200,
                         255,
                         256,
                         4095,
                         32767,
                         32768,
                         65535,
                         65536,
                         1073741824LL,
                         2147483647LL,
                         2147483648LL,
                         4294967294LL,
                         4294967295LL};
  // Only values the source kind can hold are kept, as pack() would alter the others. UChar keeps
  // 11 of them, from 0 to 255.
  std::vector<int64_t> values;
  for (int64_t v : all)
    if (v >= from.lo && v <= from.hi) values.push_back(v);
  // Stays within -31 to 31, as 32 in either direction is refused. Neighbours such as 7, 8 and 9 or
  // 15 and 16 fall on both sides of several headroom limits.
  for (int16_t shift : {-31, -9, -8, -4, -1, 0, 1, 3, 7, 8, 9, 15, 16, 24, 31}) {
    SCOPED_TRACE(shift);
    const std::vector<int64_t> wrap = shifted(from, to, values, shift, false);
    const std::vector<int64_t> clamp = shifted(from, to, values, shift, true);
    // A size mismatch stops the test here, before the loop indexes both results by the input's
    // length.
    ASSERT_EQ(wrap.size(), values.size());
    ASSERT_EQ(clamp.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      const int64_t x = exact(values[i], shift);
      EXPECT_EQ(wrap[i], wrapped(to, x)) << "wrapping " << values[i];
      EXPECT_EQ(clamp[i], clamped(to, x)) << "saturating " << values[i];
    }
  }
  expectNoError(manager);
}

INSTANTIATE_TEST_SUITE_P(AllPairs, ShiftDataPairTest, ::testing::ValuesIn(kindPairs()),
                         [](const auto& i) {
                           // Both names are needed to keep the test names distinct, for example
                           // CharToUShort and UShortToChar.
                           return std::string(i.param.from->name) + "To" + i.param.to->name;
                         });

}  // namespace vek_shiftdata_test
}  // namespace vek
