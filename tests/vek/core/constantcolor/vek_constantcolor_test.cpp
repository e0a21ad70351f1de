// tests/vek/core/constantcolor/vek_constantcolor_test.cpp - constant planes through the operators
#include "vek/vek_constantcolor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/constantcolor/source/vek_constantcolorrawengine.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_constantcolor_test {

using test::kF;
using test::kS;
using test::kU;

using test::drain;
using test::expectNoError;
using test::expectStatus;

// Builds constant-colour engines from a header and a list of channel values, then checks either
// the bytes they deliver or the status left behind by a refusal. The success path runs through
// plane(), which hands the values to the operator and drains the engine into a byte vector. The
// refusal tests go through the same operator with a table of bad combinations, and one test
// initiates two engine classes directly to reach checks of their own. Expected statuses are
// compared by code, function, file and line, so they pin down which check refused.
class ConstantColorTest : public test::EngineTest {
 protected:
  template <class V>
  VEK_Vector<V> values(std::initializer_list<V> list) {
    VEK_Vector<V> v(&manager);
    for (V x : list) v.push_back(x);
    return v;
  }
  template <class V>
  std::vector<uint8_t> plane(const VEK_Header& h, std::initializer_list<V> list) {
    // The element type V selects the engine() overload, so the literals in a test matter: 255u, -1
    // and a double take different routes.
    VEK_Engine* e = VEK_ConstantColor(&manager).engine(&h, values(list));
    // GoogleTest's ASSERT macros need a function returning void, so this helper records the
    // failure and then returns an empty plane instead of draining a null engine.
    EXPECT_NE(e, nullptr);
    return e == nullptr ? std::vector<uint8_t>{} : drain(e);
  }
  static std::vector<uint8_t> repeat(std::vector<uint8_t> line, int times) {
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), line.begin(), line.end());
    return out;
  }
};

TEST_F(ConstantColorTest, WritesThePartsOfEveryLine) {
  EXPECT_EQ(plane(header(5, 3, 8, 1), {255u}), std::vector<uint8_t>(15, 0xFF));
  // Ten one-bit samples need two bytes per line; the six spare bits are set along with the
  // samples, which gives 0xFF rather than 0xC0 at the end.
  EXPECT_EQ(plane(header(10, 2, 1, 1), {1u}), repeat({0xFF, 0xFF}, 2));
  EXPECT_EQ(plane(header(10, 1, 1, 1), {0u}), (std::vector<uint8_t>{0x00, 0x00}));
  EXPECT_EQ(plane(header(3, 2, 1, 3), {1u, 0u, 1u}), repeat({0xB6, 0x80}, 2));   // 101 101 101
  EXPECT_EQ(plane(header(2, 1, 2, 2), {2u, 1u}), (std::vector<uint8_t>{0x99}));  // 10 01 10 01
  EXPECT_EQ(plane(header(3, 1, 4, 1), {3u}), (std::vector<uint8_t>{0x33, 0x30}));
  EXPECT_EQ(plane(header(2, 1, 8, 2, VEK_DataType_s_integer::instance()), {-1, 127}),
            (std::vector<uint8_t>{0xFF, 0x7F, 0xFF, 0x7F}));
  // Values beyond the channel count are ignored.
  EXPECT_EQ(plane(header(1, 1, 8, 3), {10u, 20u, 30u, 40u}), (std::vector<uint8_t>{10, 20, 30}));
  expectNoError(manager);
}

TEST_F(ConstantColorTest, CopiesDoublesBitForBit) {
  // One third has no finite binary form, so a detour through float would change the low bits and
  // fail the memcmp.
  const double v = -1.0 / 3.0;
  const std::vector<uint8_t> got =
      plane(header(2, 1, 64, 1, VEK_DataType_floating::instance()), {v});
  ASSERT_EQ(got.size(), 16u);
  EXPECT_EQ(std::memcmp(got.data(), &v, 8), 0);
  EXPECT_EQ(std::memcmp(got.data() + 8, &v, 8), 0);
  const uint16_t w = 0xBEEF;
  // The two bytes of 0xBEEF differ, so swapped output would be noticed; comparing with a native
  // uint16_t keeps the test independent of the platform's byte order.
  const std::vector<uint8_t> wide = plane(header(1, 1, 16, 1), {0xBEEFu});
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(std::memcmp(wide.data(), &w, 2), 0);  // machine byte order
}

TEST_F(ConstantColorTest, StopsAfterTheLastLine) {
  VEK_Engine* e = VEK_ConstantColor(&manager).engine(&header(4, 2, 8, 1), values({7u}));
  ASSERT_NE(e, nullptr);
  ASSERT_NE(take(e), nullptr);
  // The header has two lines, so two calls succeed and the third reports the end by returning
  // false.
  EXPECT_TRUE(e->execute());
  EXPECT_TRUE(e->execute());
  EXPECT_FALSE(e->execute());
}

// One refused request and the status it must leave: bits, channels and type shape the header, kind
// and values choose the overload and its input, and the last four fields are the expected status.
struct RefusedCase {
  const char* name;
  uint16_t bits;
  uint16_t channels;
  const VEK_DataType* type;
  int kind;  // 0 unsigned, 1 signed, 2 double
  // Stored as double so that one table serves all three value types; 32-bit signed and unsigned
  // integers are exact in a double.
  std::vector<double> values;
  uint32_t code;
  const char* function;
  const char* file;
  int32_t line;
};

class ConstantColorRefusedTest : public ConstantColorTest,
                                 public ::testing::WithParamInterface<RefusedCase> {};

// Runs one row of kRefused: the engine must come back null and the status must match the row,
// whichever stage refused it.
TEST_P(ConstantColorRefusedTest, ReportsAndGivesNull) {
  const RefusedCase& c = GetParam();
  const VEK_Header& h = header(3, 2, c.bits, c.channels, c.type);
  VEK_ConstantColor op(&manager);
  VEK_Engine* e = nullptr;
  if (c.kind == 0) {
    VEK_Vector<unsigned int> v(&manager);
    // Rows of kind 0 must hold non-negative values within the unsigned range, because converting
    // any other double to unsigned int is undefined behaviour.
    for (double x : c.values) v.push_back(static_cast<unsigned int>(x));
    e = op.engine(&h, v);
  } else if (c.kind == 1) {
    VEK_Vector<int> v(&manager);
    for (double x : c.values) v.push_back(static_cast<int>(x));
    e = op.engine(&h, v);
  } else {
    VEK_Vector<double> v(&manager);
    for (double x : c.values) v.push_back(x);
    e = op.engine(&h, v);
  }
  EXPECT_EQ(e, nullptr);
  expectStatus(manager, {c.code, c.function, c.file, c.line});
}

constexpr const char* kOp = "VEK_ConstantColorRaw::engine()";
constexpr const char* k8xN = "VEK_ConstantColorRaw8xNBitsEngine::initiate()";
constexpr const char* kCommon = "VEK_ConstantColorRawEngine::initiate()";

// The Over and Under rows use the first value outside the range: 256 for 8 unsigned bits, 4 for 2
// bits, 128 and -32769 for signed 8 and 16 bits. S4InRange shows that signed input for 4-bit
// samples is refused even when the value, 1, would fit. The later rows pair a value type with a
// header it does not match, or give two values for three channels.
const RefusedCase kRefused[] = {
    {"U8Over", 8, 1, kU, 0, {256}, 0x80800000u, kOp, "vek_constantcolorraw", 206},
    {"U16Over", 16, 1, kU, 0, {65536}, 0x80800000u, kOp, "vek_constantcolorraw", 206},
    {"U2Over", 2, 1, kU, 0, {4}, 0x80800000u, kOp, "vek_constantcolorraw", 206},
    {"U4Over", 4, 1, kU, 0, {16}, 0x80800000u, kOp, "vek_constantcolorraw", 206},
    {"S8Over", 8, 1, kS, 1, {128}, 0x80800000u, kOp, "vek_constantcolorraw", 125},
    {"S16Under", 16, 1, kS, 1, {-32769}, 0x80800000u, kOp, "vek_constantcolorraw", 125},
    {"S4InRange", 4, 1, kU, 1, {1}, 0x80800000u, kOp, "vek_constantcolorraw", 125},
    {"DoubleOnFloat32",
     32,
     1,
     kF,
     2,
     {0.5},
     0x80800000u,
     k8xN,
     "vek_constantcolorraw8xnbitsengine_templ",
     87},
    {"DoubleOn8Bit",
     8,
     1,
     kU,
     2,
     {0.5},
     0x80800000u,
     k8xN,
     "vek_constantcolorraw8xnbitsengine_templ",
     87},
    {"SignedOn1Bit",
     1,
     1,
     kU,
     1,
     {1},
     0x81000000u,
     k8xN,
     "vek_constantcolorraw8xnbitsengine_templ",
     53},
    {"UnsignedOnSigned8",
     8,
     1,
     kS,
     0,
     {1},
     0x80800000u,
     k8xN,
     "vek_constantcolorraw8xnbitsengine_templ",
     87},
    {"TooFewValues",
     8,
     3,
     kU,
     0,
     {10, 20},
     0x80800000u,
     kCommon,
     "vek_constantcolorrawengine_templ",
     59},
};
// GoogleTest requires these names to be unique and made of letters, digits or underscores, which
// also binds the name field of new rows.
INSTANTIATE_TEST_SUITE_P(Values, ConstantColorRefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& i) { return std::string(i.param.name); });

// The packed and the one-bit engine refuse 8-bit samples, each under its own name (other
// data types of their sizes are refused before, by the header check).
TEST_F(ConstantColorTest, PackedAndOneBitEnginesRefuseOtherSampleSizes) {
  const test::Report reports[] = {
      {0x81000000u, "VEK_ConstantColorRaw2xNBitsEngine::initiate()",
       "vek_constantcolorraw2xnbitsengine_templ", 55},
      {0x81000000u, "VEK_ConstantColorRaw1Engine::initiate()", "vek_constantcolorraw1engine_templ",
       52},
  };
  for (const test::Report& report : reports) {
    SCOPED_TRACE(report.function);
    // Each pass has its own manager, so the second report is not mixed with the first. It is
    // declared before the header and is therefore destroyed after it.
    test::TestManager m;
    VEK_Header h(&m);
    test::setHeader(h, 4, 1, 8, 1);
    VEK_DstBuffer* dst = m.create_dst_proxy();
    VEK_Engine* e = nullptr;
    // The address tells which report is running, so the loop variable must stay a reference: a
    // copy would have another address and both passes would take the else branch.
    if (&report == &reports[0]) {
      auto* packed = vek_new<VEK_ConstantColorRaw2xNBitsEngine<uint8_t>>(&m);
      EXPECT_FALSE(packed->initiate(&h, dst, values<uint8_t>({1})));
      e = packed;
    } else {
      auto* one_bit = vek_new<VEK_ConstantColorRaw1Engine<unsigned int>>(&m);
      EXPECT_FALSE(one_bit->initiate(&h, dst, values<unsigned int>({1})));
      e = one_bit;
    }
    // No operator is involved here, so the test does the closing steps itself: it ends the refused
    // engine, passes the destination buffer on with a null engine, and terminates the manager
    // after the status has been checked.
    e->end();
    VEK_EngineCreator(&m).regist_engine(nullptr, nullptr, dst);
    expectStatus(m, report);
    VEK_Status status(&m);
    m.terminate(status);
  }
}

TEST_F(ConstantColorTest, RefusesCodedHeaders) {
  VEK_Header& h = header(3, 2, 8, 1);
  // The encoding is set before the engine is requested. The refusal comes from the same function
  // as the TooFewValues row but with another code and line, so the two checks stay
  // distinguishable.
  h.encode_type(VEK_EncodeType_qv_rle::instance());
  EXPECT_EQ(VEK_ConstantColor(&manager).engine(&h, values({1u})), nullptr);
  expectStatus(manager, {0x81000000u, kCommon, "vek_constantcolorrawengine_templ", 52});
}

}  // namespace vek_constantcolor_test
}  // namespace vek
