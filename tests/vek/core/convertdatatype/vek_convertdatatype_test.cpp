// tests/vek/core/convertdatatype/vek_convertdatatype_test.cpp - VEK_ConvertDataType: which
// route each request takes (nothing, table, 1-bit engines, shift with or without limit,
// general) and what it computes, the report of its own and the table route's memory
#include "vek/vek_convertdatatype.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/convert1to8xnbits/source/vek_convert1to8xnbitsengine.h"
#include "core/convertdatatype/source/vek_convertdatatype1bitengine.h"
#include "core/convertdatatype/source/vek_convertdatatype8xnbitsengine.h"
#include "core/convertdatatype/source/vek_sampletype.h"
#include "core/lut/source/vek_lut8xnbitsengine.h"
#include "core/shiftdata/source/vek_shiftdataengine.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace {

using test::drain;

// Builds conversion requests over in-memory images and checks both which engine comes back and
// what samples it delivers. A table of cases drives the main test: the fixture writes a case's
// samples into a zeroed image, the operator appends its engine to the upstream one, routeOf names
// the returned engine by its dynamic type, and draining it gives the values to compare. The
// separate tests cover missing arguments, allocations that fail while a table is built, and a
// sample size that the chosen engine refuses.
const VEK_DataType* const kU = VEK_DataType_u_integer::instance();
const VEK_DataType* const kS = VEK_DataType_s_integer::instance();
const VEK_DataType* const kF = VEK_DataType_floating::instance();

// Upstream means the engine passed in came back and nothing was added. The other values stand for
// an engine class or class template, except Same1bit, which routeOf gives to whatever matched none
// of the rest.
enum class Route { Upstream, Table, Shift, Widen1To8, From1bit, To1bit, Same1bit, General };

template <class... T>
struct Types {};
using AllTypes = Types<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, float, double>;
using Lut8Inputs = Types<int8_t, uint8_t, int16_t, uint16_t>;

template <template <class> class E, class... T>
bool isOne(VEK_Engine* e, Types<T...>) {
  // The fold joins one cast per listed type with ||, so it stops at the first instantiation that
  // fits and gives false when none does.
  return ((dynamic_cast<E<T>*>(e) != nullptr) || ...);
}
template <template <class, class> class E, class S, class... T>
bool isRow(VEK_Engine* e, Types<T...>) {
  // S stays fixed while T runs through the list, which makes this one row of the grid of input and
  // output types.
  return ((dynamic_cast<E<S, T>*>(e) != nullptr) || ...);
}
template <template <class, class> class E, class... S, class Ts>
bool isTwo(VEK_Engine* e, Types<S...>, Ts t) {
  // Runs one row per input type and hands the whole output list to each. Lut8Inputs with AllTypes
  // tries up to 4 x 8 = 32 instantiations, the general engine up to 8 x 8 = 64.
  return (isRow<E, S>(e, t) || ...);
}

// Tells the route from the class of the last engine only. The comparison with upstream comes
// first, because an unchanged engine is a result of its own whatever its class is. A null engine
// would fall through to Same1bit, so callers must rule out null before they ask.
Route routeOf(VEK_Engine* e, VEK_Engine* upstream) {
  if (e == upstream) return Route::Upstream;
  if (dynamic_cast<VEK_ShiftDataEngine*>(e) != nullptr) return Route::Shift;
  if (isTwo<VEK_Lut8xNbitsEngine>(e, Lut8Inputs{}, AllTypes{})) return Route::Table;
  if (isOne<VEK_Convert1To8xNBitsEngine>(e, Lut8Inputs{})) return Route::Widen1To8;
  if (isOne<VEK_ConvertDataTypeFrom1bitEngine>(e, AllTypes{})) return Route::From1bit;
  if (isOne<VEK_ConvertDataTypeTo1bitEngine>(e, AllTypes{})) return Route::To1bit;
  if (isTwo<VEK_ConvertDataType8xNbitsEngine>(e, AllTypes{}, AllTypes{})) return Route::General;
  return Route::Same1bit;  // NOT or constant image of the 1-bit operator
}

struct RouteCase {
  const char* name;
  // The image size takes part in the choice: scale 257 from 8 to 16 bits uses a table at 1000 x
  // 1000 but the general engine at 10 x 10.
  uint64_t width, height;
  uint16_t in_bits;
  const VEK_DataType* in_type;
  const VEK_DataType* type;
  uint16_t bits;
  // A result is sample x scale + offset, rounded for integer targets and limited to the target's
  // range.
  double scale, offset;
  Route route;
  std::vector<double> in, out;  // first samples of the image (1 bit: whole bytes) and results
};

// The samples sit on rounding and range edges. In Sixteenth16To8, 4736 / 256 = 18.5 gives 19, so
// the shift rounds halves up, and 65535 / 256 would round to 256 but is held at 255.
// Shift512Limited turns 255 x 512 = 130560 into 65535. OneBitFractionalOffset gives 10.5 -> 11 for
// a set bit and 0.5 -> 1 for a clear one. In To1bit, 127 / 255 stays below one half and 128 / 255
// lies above it, so the eight samples pack to 00110010, which is 0x32.
const RouteCase kRoutes[] = {
    {"Table257",
     1000,
     1000,
     8,
     kU,
     kU,
     16,
     257,
     0,
     Route::Table,
     {0, 1, 128, 255},
     {0, 257, 32896, 65535}},
    {"Small257General",
     10,
     10,
     8,
     kU,
     kU,
     16,
     257,
     0,
     Route::General,
     {0, 1, 255},
     {0, 257, 65535}},
    {"Shift256", 10, 10, 8, kU, kU, 16, 256, 0, Route::Shift, {1, 255}, {256, 65280}},
    {"Shift512Limited", 10, 10, 8, kU, kU, 16, 512, 0, Route::Shift, {100, 255}, {51200, 65535}},
    // ln(128) x 1.4426950408889634 = 6.999999999999999 is not a whole number.
    {"Scale128ToSignedGeneral", 10, 10, 8, kU, kS, 16, 128, 0, Route::General, {255}, {32640}},
    {"Shift32ToSigned", 10, 10, 8, kU, kS, 16, 32, 0, Route::Shift, {255}, {8160}},
    {"Shift256ToSignedLimited",
     10,
     10,
     8,
     kU,
     kS,
     16,
     256,
     0,
     Route::Shift,
     {100, 255},
     {25600, 32767}},
    {"HalfToSignedLimited", 10, 10, 8, kU, kS, 8, 0.5, 0, Route::Shift, {100, 255}, {50, 127}},
    {"Sixteenth16To8", 10, 10, 16, kU, kU, 8, 1.0 / 256, 0, Route::Shift, {4736, 65535}, {19, 255}},
    {"SignedToUnsignedLimited",
     10,
     10,
     8,
     kS,
     kU,
     8,
     2,
     0,
     Route::Shift,
     {-5, 100, 127},
     {0, 200, 254}},
    {"Scale8General", 10, 10, 8, kU, kU, 16, 8, 0, Route::General, {3, 255}, {24, 2040}},
    {"MaskTo8",
     16,
     2,
     1,
     kU,
     kU,
     8,
     255,
     0,
     Route::Widen1To8,
     {0x81},
     {255, 0, 0, 0, 0, 0, 0, 255}},
    {"MaskTo32",
     8,
     2,
     1,
     kU,
     kU,
     32,
     4294967295.0,
     0,
     Route::From1bit,
     {0x41},
     {0, 4294967295.0, 0}},
    {"OneBit200ToSigned", 8, 2, 1, kU, kS, 8, 200, 0, Route::From1bit, {0x80}, {127, 0}},
    {"OneBitFractionalOffset", 8, 2, 1, kU, kU, 8, 10, 0.5, Route::From1bit, {0x80}, {11, 1}},
    {"OneBitToOneBit", 8, 2, 1, kU, kS, 1, 1, 0, Route::Upstream, {0x5A}, {0x5A}},
    {"OneBitInverted", 8, 2, 1, kU, kU, 1, -1, 1, Route::Same1bit, {0x5A}, {0xA5}},
    {"To1bit",
     8,
     1,
     8,
     kU,
     kU,
     1,
     1.0 / 255,
     0,
     Route::To1bit,
     {0, 127, 128, 255, 0, 0, 200, 1},
     {0x32}},
    {"FloatGeneral", 10, 10, 32, kF, kU, 8, 255, 0, Route::General, {0.5, 1.5, -1}, {128, 255, 0}},
    {"TinyOffsetIsNothing", 10, 10, 8, kU, kU, 8, 1, 1e-17, Route::Upstream, {7}, {7}},
    {"ScaleZeroTableOfOffset",
     300,
     300,
     8,
     kU,
     kU,
     8,
     0,
     300,
     Route::Table,
     {0, 9, 255},
     {255, 255, 255}},
    {"SignedTableFrom128",
     300,
     300,
     8,
     kS,
     kU,
     16,
     1,
     128,
     Route::Table,
     {-128, -1, 127},
     {0, 127, 255}},
    {"Signed16TableToFloat",
     300,
     300,
     16,
     kS,
     kF,
     32,
     0.5,
     0,
     Route::Table,
     {-32768, -3, 32767},
     {-16384, -1.5, 16383.5}},
};

// Converts between the doubles of a case and the raw bytes that engines read and write, so that
// one table can describe integer, floating and 1-bit images alike.
class ConvertDataTypeRouteTest : public test::EngineTest,
                                 public ::testing::WithParamInterface<RouteCase> {
 protected:
  // The image bytes: the case's first samples, zeros behind them.
  std::vector<uint8_t> imageBytes(const RouteCase& c, const VEK_Header& h) {
    // Value-initialised to zero at the full plane size, so the samples a case doesn't list are
    // defined too.
    std::vector<uint8_t> bytes(h.plane_bytes());
    // A 1-bit sample has no C++ type of its own, so such a case lists packed bytes, eight pixels
    // in each.
    if (c.in_bits == 1) {
      for (size_t i = 0; i < c.in.size(); ++i) bytes[i] = static_cast<uint8_t>(c.in[i]);
      return bytes;
    }
    // Turns the run-time pair of bits and type into a compile-time type: the lambda is called with
    // S set to the matching sample type, which lets one body serve all sample formats in the
    // table.
    vek_with_sample_type(vek_sample_type(c.in_bits, c.in_type),
                         [&]<class S>(std::type_identity<S>) {
                           auto* s = reinterpret_cast<S*>(bytes.data());
                           for (size_t i = 0; i < c.in.size(); ++i) s[i] = static_cast<S>(c.in[i]);
                         });
    return bytes;
  }
  std::vector<double> firstSamples(const RouteCase& c, const std::vector<uint8_t>& out) {
    std::vector<double> got;
    if (c.bits == 1) {
      // Bounded by both sizes, so an output that is too short yields fewer values and fails the
      // comparison instead of being read past its end.
      for (size_t i = 0; i < c.out.size() && i < out.size(); ++i) got.push_back(out[i]);
      return got;
    }
    vek_with_sample_type(vek_sample_type(c.bits, c.type), [&]<class T>(std::type_identity<T>) {
      const auto* t = reinterpret_cast<const T*>(out.data());
      // The sample must lie wholly inside the output: with 4-byte samples and 10 bytes, i = 2
      // would need 12 and the loop stops after two.
      for (size_t i = 0; i < c.out.size() && (i + 1) * sizeof(T) <= out.size(); ++i)
        got.push_back(static_cast<double>(t[i]));
    });
    return got;
  }
};

TEST_P(ConvertDataTypeRouteTest, TakesTheCheapestRoute) {
  const RouteCase& c = GetParam();
  VEK_Header& h = header(c.width, c.height, c.in_bits, 1, c.in_type);
  VEK_Engine* up = lines(h, imageBytes(c, h));
  // Only builds the chain; the samples are computed later, when drain pulls the lines.
  VEK_Engine* end = VEK_ConvertDataType(&manager).engine(up, c.type, c.bits, c.scale, c.offset);
  ASSERT_NE(end, nullptr) << manager.status().function();
  EXPECT_EQ(routeOf(end, up), c.route);
  // When the upstream comes back, its header still describes the input. OneBitToOneBit asks for
  // kS, yet its header was made with kU, so checking the type would fail there.
  if (c.route != Route::Upstream) {
    EXPECT_EQ(end->header()->bits_per_sample, c.bits);
    // Between two 1-bit formats the sample type isn't checked, only the bit count above.
    if (c.in_bits != 1 || c.bits != 1) {
      EXPECT_EQ(end->header()->data_type(), c.type);
    }
  }
  // Compared exactly, without a tolerance: a double holds 32-bit integers and floats without loss,
  // and the cases use results such as -1.5 that binary fractions represent exactly.
  EXPECT_EQ(firstSamples(c, drain(end)), c.out);
  test::expectNoError(manager);
}

INSTANTIATE_TEST_SUITE_P(Requests, ConvertDataTypeRouteTest, ::testing::ValuesIn(kRoutes),
                         [](const auto& i) { return std::string(i.param.name); });

class ConvertDataTypeTest : public test::EngineTest {};

// A null upstream and a null target type must end in the same report, so the second half repeats
// the checks of the first with only the type missing.
TEST_F(ConvertDataTypeTest, ReportsMissingArguments) {
  VEK_ConvertDataType op(&manager);
  EXPECT_EQ(op.engine(nullptr, kU, 8, 1, 0), nullptr);
  EXPECT_EQ(manager.status().line(), 68);
  expectReport(0x80800000u, "VEK_ConvertDataType::engine()", "vek_convertdatatype");
  VEK_Engine* up = lines(header(4, 1, 8, 1), std::vector<uint8_t>(4));
  EXPECT_EQ(op.engine(up, nullptr, 8, 1, 0), nullptr);
  EXPECT_EQ(manager.status().line(), 68);
  expectReport(0x80800000u, "VEK_ConvertDataType::engine()", "vek_convertdatatype");
}

TEST_F(ConvertDataTypeTest, TableRouteWithoutMemoryGivesNull) {
  VEK_Header& h = header(1000, 1000, 8, 1);
  // One byte is enough for a million-pixel header because the engine is refused while it is being
  // built. The size itself matters: it makes this the Table257 request, which takes the table
  // route.
  VEK_Engine* up = lines(h, std::vector<uint8_t>(1));  // no line is ever read
  // The temporary table is granted, its copy in the table data is not.
  manager.memory_manager().fail_after(1);
  EXPECT_EQ(VEK_ConvertDataType(&manager).engine(up, kU, 16, 257, 0), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
  // Allocation has to work again before the next round, which sets its own point of failure.
  manager.memory_manager().never_fail();
  manager.reset();
  // Now the very first allocation fails, so the temporary table itself is missing. Both points of
  // failure must give null and the same code.
  manager.memory_manager().fail_after(0);
  EXPECT_EQ(VEK_ConvertDataType(&manager).engine(up, kU, 16, 257, 0), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u);
  manager.memory_manager().never_fail();
  manager.reset();
}

TEST_F(ConvertDataTypeTest, ARouteThatCannotProduceTheTargetReportsItself) {
  // A 24-bit target passes the route choice and is refused by the general engine.
  VEK_Engine* up = lines(header(2, 1, 8, 1), std::vector<uint8_t>(2));
  // Scale 3 is no power of two and two samples are far too few for a table, so the request ends at
  // the general engine. The operator must hand on that engine's null and leave its code in the
  // status.
  EXPECT_EQ(VEK_ConvertDataType(&manager).engine(up, kU, 24, 3, 0), nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x81000000u);
  manager.reset();
}

}  // namespace
}  // namespace vek
