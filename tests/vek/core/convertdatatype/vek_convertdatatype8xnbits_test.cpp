// tests/vek/core/convertdatatype/vek_convertdatatype8xnbits_test.cpp - linear conversion
// between whole-byte sample types: the rounding and saturation cases, the refusals, and all
// 64 (source, target) pairs against a scalar form of the saturating rule
#include "vek/vek_convertdatatype.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "support/vek_test_lines.h"
#include "support/vek_test_samples.h"

namespace vek {
namespace vek_convertdatatype8xnbits_test {

using test::kF;
using test::kS;
using test::kU;

using test::drain;
using test::expectNoError;
using test::expectStatus;
using test::sampleBytes;
using test::samplesOf;

// Converts lines between whole-byte sample types with value * scale + offset, and checks rounding,
// saturation and refusals. Hand-picked cases go through a fixture helper that packs typed samples
// into a one-line image and unpacks the drained result. A second, parameterised test covers each
// source and target pairing: it writes boundary values as raw bytes, converts them under several
// rules, and compares each output sample with a scalar model. That model works in double and
// relies on a table giving each sample type's width, form and limits.
constexpr const char* kEngineText = "VEK_ConvertDataType8xNbitsEngine::initiate()";
constexpr const char* kEngineFile = "vek_convertdatatype8xnbitsengine_templ";

// Holds the typed round trip for the hand-picked cases. S fixes the width of the input samples and
// T must match to_type and to_bits, since the drained bytes are simply reinterpreted as T.
class ConvertDataType8xNbitsTest : public test::EngineTest {
 protected:
  /// Converts one line of samples \p in of (\p type, \p bits) to samples of type T.
  template <class T, class S>
  std::vector<T> convert(const std::vector<S>& in, const VEK_DataType* type,
                         const VEK_DataType* to_type, uint16_t to_bits, double scale,
                         double offset) {
    // The whole vector becomes one line with one channel, so the width equals the number of
    // samples.
    const VEK_Header& h = header(in.size(), 1, sizeof(S) * 8, 1, type);
    VEK_Engine* e = VEK_ConvertDataType8xNbits(&manager).engine(lines(h, sampleBytes(in)), to_type,
                                                                to_bits, scale, offset);
    EXPECT_NE(e, nullptr);
    // The check above does not stop a function that returns a value, so this return keeps a null
    // engine from being dereferenced.
    if (e == nullptr) return {};
    EXPECT_EQ(e->header()->data_type(), to_type);
    EXPECT_EQ(e->header()->bits_per_sample, to_bits);
    return samplesOf<T>(drain(e));
  }
};

TEST_F(ConvertDataType8xNbitsTest, ScalesAndRoundsIntegerSamples) {
  // 257 maps the full 8-bit range onto the full 16-bit range: 255 * 257 = 65535.
  EXPECT_EQ((convert<uint16_t, uint8_t>({255, 1, 0}, kU, kU, 16, 257, 0)),
            (std::vector<uint16_t>{65535, 257, 0}));
  // 128 / 257 = 0.498..., 129 / 257 = 0.502...
  EXPECT_EQ((convert<uint8_t, uint16_t>({65535, 128, 129}, kU, kU, 8, 1.0 / 257, 0)),
            (std::vector<uint8_t>{255, 0, 1}));
  // -129 / 256 = -0.504: halves away from zero
  EXPECT_EQ((convert<int8_t, int16_t>({-32768, -129, 32767}, kS, kS, 8, 1.0 / 256, 0)),
            (std::vector<int8_t>{-128, -1, 127}));
  // Half of -5 is -2.5 and must become -3; rounding to even would give -2, and adding 0.5 before
  // truncating would also give -2.
  EXPECT_EQ((convert<int8_t, int8_t>({-5, 5, -3, 3}, kS, kS, 8, 0.5, 0)),
            (std::vector<int8_t>{-3, 3, -2, 2}));
  EXPECT_EQ((convert<uint8_t, uint8_t>({5, 3}, kU, kU, 8, 0.5, 0)), (std::vector<uint8_t>{3, 2}));
  // Equal widths with different signedness must saturate instead of reusing the bits: -5 becomes
  // 0, and below 4294967295 becomes 2147483647.
  EXPECT_EQ((convert<uint32_t, int32_t>({-5, 7}, kS, kU, 32, 1, 0)), (std::vector<uint32_t>{0, 7}));
  EXPECT_EQ((convert<int32_t, uint32_t>({4294967295u, 2}, kU, kS, 32, 1, 0)),
            (std::vector<int32_t>{2147483647, 2}));
  expectNoError(manager);
}

TEST_F(ConvertDataType8xNbitsTest, SaturatesFloatingSamples) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ((convert<uint8_t, float>({300.7f, -3.2f, nan, 2.5f}, kF, kU, 8, 1, 0)),
            (std::vector<uint8_t>{255, 0, 0, 3}));
  // 1e39 is finite as a double but beyond float, and the expected result is the largest finite
  // float rather than infinity.
  const std::vector<float> narrowed = convert<float, double>({1e39, -1e39, 0.1}, kF, kF, 32, 1, 0);
  EXPECT_EQ(narrowed, (std::vector<float>{FLT_MAX, -FLT_MAX, 0.1f}));
  EXPECT_EQ(static_cast<double>(FLT_MAX), 3.4028234663852886e38);
  expectNoError(manager);
}

TEST_F(ConvertDataType8xNbitsTest, ScaleWithinEpsilonOfOneAddsTheOffsetOnly) {
  // Multiplied, 4294967295 would move by one unit in the last place.
  EXPECT_EQ((convert<double, uint32_t>({4294967295u}, kU, kF, 64, 1.0000000000000002, 0.25)),
            (std::vector<double>{4294967295.25}));
  expectNoError(manager);
}

// Unlike the one-bit operator, which hands back its upstream for an identity conversion, this one
// returns a new engine even for scale 1, offset 0 and the same type.
TEST_F(ConvertDataType8xNbitsTest, AddsAnEngineEvenWhenNothingChanges) {
  VEK_Engine* up = lines(header(2, 1, 8, 1), {1, 2});
  VEK_Engine* e = VEK_ConvertDataType8xNbits(&manager).engine(up, kU, 8, 1, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_NE(e, up);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{1, 2}));
}

TEST_F(ConvertDataType8xNbitsTest, RefusesWidthsWithoutASampleType) {
  EXPECT_EQ(VEK_ConvertDataType8xNbits(&manager).engine(nullptr, kU, 8, 1, 0), nullptr);
  expectStatus(manager, {0x80800000u, "VEK_ConvertDataType8xNbits::engine()",
                         "vek_convertdatatype8xnbits", 58});
  manager.reset();

  // A 24-bit request reaches the 64-bit floating target, which refuses it.
  const VEK_Header& h8 = header(2, 1, 8, 1);
  EXPECT_EQ(VEK_ConvertDataType8xNbits(&manager).engine(lines(h8, {1, 2}), kU, 24, 1, 0), nullptr);
  expectStatus(manager, {0x81000000u, kEngineText, kEngineFile, 110});
  manager.reset();

  // 4-bit input reaches the 64-bit floating source type.
  const VEK_Header& h4 = header(2, 1, 4, 1);
  EXPECT_EQ(VEK_ConvertDataType8xNbits(&manager).engine(lines(h4, {0x12}), kU, 8, 1, 0), nullptr);
  expectStatus(manager, {0x81000000u, kEngineText, kEngineFile, 103});
  manager.reset();

  VEK_Header& indexed = header(2, 1, 8, 1);
  // The sample size itself is supported, so the palette alone causes this refusal; it is reported
  // from the same place as an unsupported source width.
  addPalette(indexed);
  EXPECT_EQ(VEK_ConvertDataType8xNbits(&manager).engine(lines(indexed, {0, 1}), kU, 16, 1, 0),
            nullptr);
  expectStatus(manager, {0x81000000u, kEngineText, kEngineFile, 103});
}

// --- All 64 pairs against a scalar form of the rule --------------------------------------

enum class Form { Signed, Unsigned, Float, Double };

// Describes one sample type for the scalar model. Form and bits together select the C++ type, and
// lo and hi are the saturation limits, all of which are exact in a double.
struct SampleKind {
  const char* name;
  uint16_t bits;
  const VEK_DataType* type;
  Form form;
  double lo, hi;
};

// The lower floating limits are the negated maxima, because FLT_MIN and DBL_MIN are the smallest
// positive normal values, not the most negative ones.
const SampleKind kKinds[] = {
    {"S8", 8, kS, Form::Signed, -128, 127},
    {"U8", 8, kU, Form::Unsigned, 0, 255},
    {"S16", 16, kS, Form::Signed, -32768, 32767},
    {"U16", 16, kU, Form::Unsigned, 0, 65535},
    {"S32", 32, kS, Form::Signed, -2147483648.0, 2147483647.0},
    {"U32", 32, kU, Form::Unsigned, 0, 4294967295.0},
    {"F32", 32, kF, Form::Float, -FLT_MAX, FLT_MAX},
    {"F64", 64, kF, Form::Double, -DBL_MAX, DBL_MAX},
};

// Stores x as a T through memcpy, so p needs no alignment. An x outside the range of T would make
// the cast undefined, which is why sourceValues() filters the list first.
template <class T>
void put(uint8_t* p, double x) {
  const T v = static_cast<T>(x);
  std::memcpy(p, &v, sizeof v);
}

// Counterpart of put(). Each type used here widens to double without loss, so the comparison sees
// the stored sample exactly.
template <class T>
double get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return static_cast<double>(v);
}

// Chooses the stored type from form and bits; for the integer forms, a width other than 8 or 16 is
// treated as 32.
void write(const SampleKind& k, uint8_t* p, double x) {
  switch (k.form) {
    case Form::Signed:
      k.bits == 8 ? put<int8_t>(p, x) : k.bits == 16 ? put<int16_t>(p, x) : put<int32_t>(p, x);
      break;
    case Form::Unsigned:
      k.bits == 8 ? put<uint8_t>(p, x) : k.bits == 16 ? put<uint16_t>(p, x) : put<uint32_t>(p, x);
      break;
    case Form::Float: put<float>(p, x); break;
    case Form::Double: put<double>(p, x); break;
  }
}

// Must choose types exactly as write() does, or the bytes would be read back as another type.
double read(const SampleKind& k, const uint8_t* p) {
  switch (k.form) {
    case Form::Signed:
      return k.bits == 8 ? get<int8_t>(p) : k.bits == 16 ? get<int16_t>(p) : get<int32_t>(p);
    case Form::Unsigned:
      return k.bits == 8 ? get<uint8_t>(p) : k.bits == 16 ? get<uint16_t>(p) : get<uint32_t>(p);
    case Form::Float: return get<float>(p);
    default: return get<double>(p);
  }
}

// The saturating rule written out: not a number and values below the range give the
// smallest value, values above it the largest; integers round halves away from zero.
double reference(const SampleKind& k, double v) {
  // NaN fails both range comparisons, so without the explicit test it would fall through to the
  // rounding step. Clamping also has to precede the float cast below, which is undefined for
  // doubles beyond the float range.
  if (std::isnan(v) || v < k.lo) return k.lo;
  if (v > k.hi) return k.hi;
  switch (k.form) {
    case Form::Float: return static_cast<float>(v);
    case Form::Double: return v;
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    default: return std::round(v);
  }
}

// The source values of \p k among a list around the limits of every type.
std::vector<double> sourceValues(const SampleKind& k) {
  const double inf = std::numeric_limits<double>::infinity();
  const double all[] = {-inf,
                        -1e39,
                        -4294967296.0,
                        -2147483649.0,
                        -2147483648.0,
                        -65536,
                        -32769,
                        -32768,
                        -256,
                        -129,
                        -128,
                        -3,
                        -2.5,
                        -1,
                        0,
                        1,
                        2.5,
                        3,
                        127,
                        128,
                        129,
                        254,
                        255,
                        256,
                        32767,
                        32768,
                        65535,
                        65536,
                        2147483647.0,
                        2147483648.0,
                        4294967295.0,
                        4294967296.0,
                        1e39,
                        inf,
                        std::nan("")};
  std::vector<double> out;
  for (double x : all) {
    // False for NaN, because comparisons with it fail, so the float case below has to admit NaN
    // separately.
    const bool in_range = x >= k.lo && x <= k.hi;
    switch (k.form) {
      case Form::Signed:
      case Form::Unsigned:
        // The floor test drops 2.5 and -2.5, which an integer source cannot hold.
        if (in_range && std::floor(x) == x) out.push_back(x);
        break;
      case Form::Float:
        // Infinities and NaN are valid float samples, but the finite values 1e39 and -1e39 are
        // left out because they cannot be cast to float.
        if (in_range || std::isinf(x) || std::isnan(x)) out.push_back(x);
        break;
      case Form::Double: out.push_back(x); break;
    }
  }
  return out;
}

// Points into kKinds, whose static lifetime keeps the parameters valid while the tests run.
struct Pair {
  const SampleKind* from;
  const SampleKind* to;
};

// Forms the full 8 by 8 product, including each type paired with itself.
std::vector<Pair> allPairs() {
  std::vector<Pair> pairs;
  for (const SampleKind& a : kKinds)
    for (const SampleKind& b : kKinds) pairs.push_back({&a, &b});
  return pairs;
}

// Combines the engine fixture with GoogleTest's parameter interface, which is what lets TEST_P use
// a fixture that does not itself derive from TestWithParam.
class ConvertDataType8xNbitsPairTest : public test::EngineTest,
                                       public ::testing::WithParamInterface<Pair> {};

TEST_P(ConvertDataType8xNbitsPairTest, FollowsTheSaturatingRule) {
  const SampleKind& from = *GetParam().from;
  const SampleKind& to = *GetParam().to;
  const std::vector<double> values = sourceValues(from);
  const uint64_t in_size = from.bits / 8, out_size = to.bits / 8;
  std::vector<uint8_t> line(values.size() * in_size);
  // Packs the samples back to back at the source width; the same offsets are used to read them
  // again below.
  for (size_t i = 0; i < values.size(); ++i) write(from, &line[i * in_size], values[i]);

  struct Rule {
    double scale, offset;
  };
  // The rules cover pure saturation, ties from adding one half, widening and narrowing factors, a
  // negative scale that swaps the ends of the range, and quarter fractions: 3 * 0.5 - 0.25 = 1.25.
  // With {-1.5, 2.5}, sample 255 gives -380, which an unsigned target must hold at 0.
  const Rule rules[] = {{1, 0}, {1, 0.5}, {257, 0}, {1.0 / 257, 0}, {-1.5, 2.5}, {0.5, -0.25}};
  for (const Rule& r : rules) {
    SCOPED_TRACE(testing::Message() << "scale " << r.scale << " offset " << r.offset);
    const VEK_Header& h = header(values.size(), 1, from.bits, 1, from.type);
    VEK_Engine* e = VEK_ConvertDataType8xNbits(&manager).engine(lines(h, line), to.type, to.bits,
                                                                r.scale, r.offset);
    ASSERT_NE(e, nullptr);
    const std::vector<uint8_t> out = drain(e);
    // Has to abort on a mismatch, since the loop below indexes out by the expected size.
    ASSERT_EQ(out.size(), values.size() * out_size);
    for (size_t i = 0; i < values.size(); ++i) {
      // Read back from the line instead of taken from values, because storing may round: as a
      // float, 2147483647 becomes 2147483648, and that is what the engine sees.
      const double x = read(from, &line[i * in_size]);
      // Exact equality works even for NaN input, since the model maps NaN to the lower limit and
      // so does not return NaN.
      EXPECT_EQ(read(to, &out[i * out_size]), reference(to, x * r.scale + r.offset))
          << "sample " << x;
    }
  }
  expectNoError(manager);
}

INSTANTIATE_TEST_SUITE_P(AllPairs, ConvertDataType8xNbitsPairTest, ::testing::ValuesIn(allPairs()),
                         [](const auto& i) {
                           // Gives names such as S8ToU16; they are unique as long as the names in
                           // kKinds are.
                           return std::string(i.param.from->name) + "To" + i.param.to->name;
                         });

}  // namespace vek_convertdatatype8xnbits_test
}  // namespace vek
