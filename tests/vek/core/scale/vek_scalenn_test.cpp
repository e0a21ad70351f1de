// tests/vek/core/scale/vek_scalenn_test.cpp - nearest-neighbour scaling and its operators
// The pixels and lines taken for the worked examples, the hand-over of whole multiples to
// the exact enlargements, the refusals, and a counting source that shows which source
// lines the height engine reads and skips.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/scale/source/vek_scaleheightireengine.h"
#include "core/scale/source/vek_scaleheightnnengine.h"
#include "core/scale/source/vek_scalewidthire1bitengine.h"
#include "core/scale/source/vek_scalewidthire8xnbitsengine.h"
#include "core/scale/source/vek_scalewidthnnengine.h"
#include "support/vek_test_bits.h"
#include "support/vek_test_lines.h"
#include "vek/vek_scale.h"

namespace vek {
namespace vek_scalenn_test {

using test::bits;
using test::drain;

// Drives the nearest-neighbour width and height scalers over small in-memory lines and compares
// the drained bytes with picks worked out by hand or in integer arithmetic. The operators take the
// target size, not a factor, and the tests use dynamic_cast to see which engine an operator chose.
// CountedSource sits at the upstream end of a chain and copies its read and skip totals into a
// Counts owned by the test. A chain is consumed by draining, so tests look at engine types and
// headers first and at the counts afterwards. Later tests cover equal sizes, whole multiples,
// refused formats and null upstreams, where both the result and the manager's status are checked.
const VEK_DataType* kU = VEK_DataType_u_integer::instance();
const VEK_DataType* kS = VEK_DataType_s_integer::instance();
const VEK_DataType* kF = VEK_DataType_floating::instance();

// Gives each byte its own index as value, so a scaled 8-bit line reads directly as the list of
// source pixels taken. Values wrap after 255; the callers stay at 20 or below.
std::vector<uint8_t> ramp(uint64_t n) {
  std::vector<uint8_t> v;
  for (uint64_t i = 0; i < n; ++i) v.push_back(static_cast<uint8_t>(i));
  return v;
}

class ScaleNNTest : public test::EngineTest {};

// A line source whose counts outlive it: the chain ends it once its last line is read.
struct Counts {
  uint64_t executes = 0, skips = 0;
};

// Lets the base class do the reading and copies its running totals out after each call, whether
// that call succeeded or not. The copy has to happen during the run, since the totals can no
// longer be read from the source once the chain has ended it.
class CountedSource : public test::BlockSource {
 public:
  using test::BlockSource::BlockSource;
  bool execute() override {
    const bool ok = test::BlockSource::execute();
    note();
    return ok;
  }
  bool skip() override {
    const bool ok = test::BlockSource::skip();
    note();
    return ok;
  }
  // Must be set before the first execute or skip, because note() dereferences it without a check.
  // The Counts it points to must live until the chain is drained.
  Counts* counts = nullptr;

 private:
  void note() {
    counts->executes = executes;
    counts->skips = skips;
  }
};

class CountedLines : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  // Cuts the flat bytes into one row per line and starts a CountedSource on them. The caller keeps
  // ownership of counts.
  VEK_Engine* engine(const VEK_Header& h, const std::vector<uint8_t>& bytes, Counts* counts) {
    std::vector<std::vector<uint8_t>> rows;
    // Only whole lines are taken; a shorter rest at the end is dropped. The step is line_bytes(),
    // so a header with empty lines would never leave this loop.
    for (uint64_t at = 0; at + h.line_bytes() <= bytes.size(); at += h.line_bytes())
      rows.emplace_back(bytes.begin() + at, bytes.begin() + at + h.line_bytes());
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    auto* e = vek_new<CountedSource>(m_manager);
    if (e != nullptr) e->counts = counts;
    // A failed allocation and a refused initiate() both end up as ok being false, so the single
    // settle_engine call below deals with either.
    const bool ok = e != nullptr && e->initiate(&h, dst, std::move(rows), h.line_bytes());
    return settle_engine(e, ok, nullptr, dst);
  }
};

// One size change with the source index expected for each output position. The same list serves
// for pixels and for lines, as both directions follow one rule.
struct Pick {
  const char* name;
  uint64_t from, to;
  std::vector<uint8_t> taken;
};

// Index i takes floor((i + 0.5) x from / to). For 10 to 4 the step is 2.5, so the centres 1.25,
// 3.75, 6.25 and 8.75 give 1, 3, 6 and 8. For 3 to 7 the step is below 1 and source indices
// repeat.
const Pick kPicks[] = {{"TenToFour", 10, 4, {1, 3, 6, 8}},
                       {"ThreeToSeven", 3, 7, {0, 0, 1, 1, 1, 2, 2}},
                       {"SixToFour", 6, 4, {0, 2, 3, 5}},
                       {"FiveToTwo", 5, 2, {1, 3}}};

class ScaleNNPickTest : public test::EngineTest, public ::testing::WithParamInterface<Pick> {};

// Checks one size pair across and then down. None of the pairs is a whole multiple, so both
// operators have to choose their nearest-neighbour engine.
TEST_P(ScaleNNPickTest, TakesTheNearestPixelAndLine) {
  const Pick& c = GetParam();
  VEK_Engine* w =
      VEK_ScaleWidthNN(&manager).engine(lines(header(c.from, 1, 8, 1), ramp(c.from)), c.to);
  EXPECT_NE(dynamic_cast<VEK_ScaleWidthNNEngine*>(w), nullptr);
  EXPECT_EQ(drain(w), c.taken);
  // 16-bit lines of two samples: the line number in both.
  std::vector<uint8_t> in;
  // Two samples of two bytes make a line of four bytes. The comparison is made on bytes, so the
  // host's byte order does not matter.
  for (uint64_t y = 0; y < c.from; ++y) in.insert(in.end(), {uint8_t(y), 0, uint8_t(y), 0});
  Counts counts;
  VEK_Engine* src = CountedLines(&manager).engine(header(2, c.from, 16, 1, kS), in, &counts);
  VEK_Engine* h = VEK_ScaleHeightNN(&manager).engine(src, c.to);
  EXPECT_NE(dynamic_cast<VEK_ScaleHeightNNEngine*>(h), nullptr);
  std::vector<uint8_t> want;
  for (uint8_t y : c.taken) want.insert(want.end(), {y, 0, y, 0});
  // Draining comes before the count checks, as lines are pulled from the source only while the
  // result is read.
  EXPECT_EQ(drain(h), want);
  // Each line used is read once, the others up to the last used one are skipped.
  const std::set<uint8_t> used(c.taken.begin(), c.taken.end());
  EXPECT_EQ(counts.executes, used.size());
  EXPECT_EQ(counts.skips, *used.rbegin() + 1u - used.size());
  test::expectNoError(manager);
}
INSTANTIATE_TEST_SUITE_P(Examples, ScaleNNPickTest, ::testing::ValuesIn(kPicks),
                         [](const auto& i) { return std::string(i.param.name); });

// Random heights, both ways: the lines given are floor((i + 0.5) x f), every used source
// line is read once, and no line after the last used one is asked for.
TEST(ScaleNNCountTest, HeightEngineReadsEachUsedLineOnce) {
  // The fixed seed repeats the same size pairs on each run, so a failing pair can be reproduced.
  std::mt19937 random(5);
  std::uniform_int_distribution<uint64_t> side(2, 60);
  for (int round = 0; round < 40; ++round) {
    const uint64_t from = side(random);
    uint64_t to = side(random);
    // Equal sizes and whole multiples would bypass the engine under test. As from is at least 2,
    // adding 1 to a multiple always leaves a remainder; 60 may become 61.
    if (to % from == 0) ++to;
    // Each round has its own manager, so the status read at the end belongs to this size pair
    // alone.
    test::TestManager m;
    VEK_Header h(&m);
    test::setHeader(h, 3, from, 8, 1);
    std::vector<uint8_t> in;
    // Every byte of a line holds the line number, below 60 here, so out[3 * i] names the source
    // line of output line i.
    for (uint64_t y = 0; y < from; ++y) in.insert(in.end(), 3, static_cast<uint8_t>(y));
    Counts counts;
    VEK_Engine* src = CountedLines(&m).engine(h, in, &counts);
    VEK_Engine* e = VEK_ScaleHeightNN(&m).engine(src, to);
    ASSERT_NE(e, nullptr);
    const std::vector<uint8_t> out = drain(e);
    ASSERT_EQ(out.size(), 3 * to);
    std::set<uint64_t> used;
    for (uint64_t i = 0; i < to; ++i) {
      const auto want = static_cast<uint64_t>((2 * i + 1) * from / (2 * to));  // exact floor
      // The running sum may land one line lower where (i + 0.5) x f is whole.
      const bool whole = (2 * i + 1) * from % (2 * to) == 0;
      EXPECT_TRUE(out[3 * i] == want || (whole && out[3 * i] + 1u == want))
          << from << " to " << to << " line " << i;
      // Collects the lines really delivered, not the wanted ones, so the counts below also hold
      // where the sum landed one lower.
      used.insert(out[3 * i]);
    }
    EXPECT_EQ(counts.executes, used.size()) << from << " to " << to;
    EXPECT_EQ(counts.executes + counts.skips, *used.rbegin() + 1) << from << " to " << to;
    VEK_Status status(&m);
    m.terminate(status);
    EXPECT_EQ(status.code(), 0);
  }
}

TEST_F(ScaleNNTest, SkippedLinesKeepTheOthers) {
  for (uint64_t to : {4u, 7u, 23u}) {
    // Draining uses up a chain, so the full run and the skipping run each need a new one.
    auto build = [&] {
      return VEK_ScaleHeightNN(&manager).engine(lines(header(2, 10, 8, 1), ramp(20)), to);
    };
    const std::vector<uint8_t> full = drain(build());
    ASSERT_EQ(full.size(), 2 * to);
    VEK_SrcBuffer* src = take(build());
    for (uint64_t y = 0; y < to; ++y) {
      if (y % 2 == 0) {
        ASSERT_TRUE(src->skip()) << y;
        continue;
      }
      const uint8_t* p = src->get_block();
      ASSERT_NE(p, nullptr) << to << " " << y;
      EXPECT_EQ(std::vector<uint8_t>(p, p + 2),
                std::vector<uint8_t>(full.begin() + 2 * y, full.begin() + 2 * y + 2))
          << to << " " << y;
      // Each block obtained is released before the next line is asked for; a skipped line has no
      // block to release.
      src->release();
    }
  }
  test::expectNoError(manager);
}

TEST_F(ScaleNNTest, OneBitLinesGatherBitsAndClearTheRest) {
  // 1 0 1 1 0 0 1 0 1 1 (10 pixels) to 6: pixels 0, 2, 4, 5, 7, 9 (f = 10/6).
  VEK_Engine* e =
      VEK_ScaleWidthNN(&manager).engine(lines(header(10, 1, 1, 1), bits("1011001011")), 6);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{0xC4}));  // 1100 01, two low bits 0
  // 13 to 9 over two lines: f = 13/9, pixels 0, 2, 3, 5, 7, 9, 10, 12 and 11.
  const std::string a = "1100110011001", b = "0101010101010";
  // The two lines are packed separately because each starts on a byte boundary: 13 pixels fill two
  // bytes with three bits spare. The nine result pixels also cross into a second byte.
  std::vector<uint8_t> in = bits(a);
  const std::vector<uint8_t> second = bits(b);
  in.insert(in.end(), second.begin(), second.end());
  VEK_Engine* two = VEK_ScaleWidthNN(&manager).engine(lines(header(13, 2, 1, 1), in), 9);
  std::string wa, wb;
  for (uint64_t i = 0; i < 9; ++i) {
    // This is floor((i + 0.5) x 13 / 9) in integers. The product (2i + 1) x 13 is odd and so never
    // a multiple of 18, which keeps the rounding tolerance of the height test out of this one.
    const uint64_t x = (2 * i + 1) * 13 / 18;
    wa += a[x];
    wb += b[x];
  }
  std::vector<uint8_t> want = bits(wa);
  const std::vector<uint8_t> want_b = bits(wb);
  want.insert(want.end(), want_b.begin(), want_b.end());
  EXPECT_EQ(drain(two), want);
  test::expectNoError(manager);
}

// When the target is a multiple of the source size, the operators hand over to the repeating
// engines. The type is checked before each drain, while the engine still exists.
TEST_F(ScaleNNTest, WholeMultiplesGoToTheExactEnlargements) {
  // 3 to 9 is factor 3.
  VEK_Engine* w = VEK_ScaleWidthNN(&manager).engine(lines(header(3, 1, 8, 1), {4, 5, 6}), 9);
  EXPECT_NE(dynamic_cast<VEK_ScaleWidthIRE8xNBitsEngine<unsigned char>*>(w), nullptr);
  EXPECT_EQ(drain(w), (std::vector<uint8_t>{4, 4, 4, 5, 5, 5, 6, 6, 6}));
  VEK_Engine* one = VEK_ScaleWidthNN(&manager).engine(lines(header(3, 1, 1, 1), bits("101")), 6);
  EXPECT_NE(dynamic_cast<VEK_ScaleWidthIRE1BitEngine*>(one), nullptr);
  EXPECT_EQ(drain(one), bits("110011"));
  VEK_Engine* h = VEK_ScaleHeightNN(&manager).engine(lines(header(1, 2, 8, 1), {7, 8}), 4);
  EXPECT_NE(dynamic_cast<VEK_ScaleHeightIREEngine*>(h), nullptr);
  EXPECT_EQ(drain(h), (std::vector<uint8_t>{7, 7, 8, 8}));
  // The same size gives the upstream back, factor 1 too.
  test::BlockSource* up = lines(header(3, 2, 8, 1), ramp(6));
  // The nearest-neighbour operators are given the unchanged size, the other two a factor of 1.
  // Getting the same pointer back means nothing was wrapped around the source, so it can be
  // offered four times.
  EXPECT_EQ(VEK_ScaleWidthNN(&manager).engine(up, 3), up);
  EXPECT_EQ(VEK_ScaleHeightNN(&manager).engine(up, 2), up);
  EXPECT_EQ(VEK_ScaleHeightIRE(&manager).engine(up, 1), up);
  EXPECT_EQ(VEK_ScaleWidthIRE(&manager).engine(up, 1), up);
  test::expectNoError(manager);
}

// Picking whole pixels never mixes two values, so indices stay valid and the palette can stay on
// the header. An averaging scaler could not treat indices this way.
TEST_F(ScaleNNTest, PaletteIndicesAreRepeatedLikeSamples) {
  VEK_Header& h = header(3, 1, 8, 1, kU, VEK_ColorType_s_rgb::instance());
  addPalette(h);
  VEK_Engine* e = VEK_ScaleWidthNN(&manager).engine(lines(h, {1, 0, 1}), 5);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(e->header()->palette.empty());
  EXPECT_EQ(drain(e), (std::vector<uint8_t>{1, 1, 0, 1, 1}));  // pixels 0 0 1 2 2
  test::expectNoError(manager);
}

// One refused request. The function name tells which engine's initiate() reported it, and so which
// way the operator went.
struct Refusal {
  const char* name;
  bool horizontal;
  uint16_t bits, channels;
  const VEK_DataType* type;
  uint64_t size;
  uint32_t code;
  const char* function;
};

// The images are 3 x 3. A target of 0 leaves no remainder when divided by 3 and is reported by the
// repeating engines, while 5 is no multiple of 3 and is reported by the nearest-neighbour ones.
const Refusal kRefusals[] = {
    {"WidthToZero", true, 8, 1, kU, 0, 0x80800000, "VEK_ScaleWidthIRE8xNBitsEngine::initiate()"},
    {"OneBitWidthToZero", true, 1, 1, kU, 0, 0x80800000, "VEK_ScaleWidthIRE1BitEngine::initiate()"},
    {"HeightToZero", false, 16, 2, kS, 0, 0x80800000, "VEK_ScaleHeightIREEngine::initiate()"},
    {"OneBitThreeChannels", true, 1, 3, kU, 5, 0x81000000, "VEK_ScaleWidthNNEngine::initiate()"},
    {"Floating", false, 32, 1, kF, 5, 0x81000000, "VEK_ScaleHeightNNEngine::initiate()"},
    {"FourBits", true, 4, 1, kU, 5, 0x81000000, "VEK_ScaleWidthNNEngine::initiate()"},
};

class ScaleNNRefusalTest : public test::EngineTest,
                           public ::testing::WithParamInterface<Refusal> {};

// Besides the null result, the manager must hold the code and the function of the refusing engine.
// The sample values are all zero and play no part.
TEST_P(ScaleNNRefusalTest, ReportsAndGivesNull) {
  const Refusal& c = GetParam();
  VEK_Header& h = header(3, 3, c.bits, c.channels, c.type);
  VEK_Engine* up = lines(h, std::vector<uint8_t>(h.plane_bytes(), 0));
  ASSERT_NE(up, nullptr);
  VEK_Engine* e = c.horizontal ? VEK_ScaleWidthNN(&manager).engine(up, c.size)
                               : VEK_ScaleHeightNN(&manager).engine(up, c.size);
  EXPECT_EQ(e, nullptr);
  // The codes have their top bit set, so both sides are compared as unsigned 32-bit values.
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.code);
  EXPECT_STREQ(manager.status().function(), c.function);
}
INSTANTIATE_TEST_SUITE_P(Inputs, ScaleNNRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

// Here the operator itself reports, before any engine exists, so the status names engine() and not
// initiate(). The lambdas capture nothing, which lets them be stored as plain function pointers.
TEST(ScaleNNOperatorTest, NullUpstreamIsABadArgument) {
  struct Case {
    const char* function;
    VEK_Engine* (*make)(VEK_Manager&);
  };
  const Case cases[] = {
      {"VEK_ScaleWidthNN::engine()",
       [](VEK_Manager& m) { return VEK_ScaleWidthNN(&m).engine(nullptr, 2); }},
      {"VEK_ScaleHeightNN::engine()",
       [](VEK_Manager& m) { return VEK_ScaleHeightNN(&m).engine(nullptr, 2); }},
      {"VEK_ScaleWidthIRE::engine()",
       [](VEK_Manager& m) { return VEK_ScaleWidthIRE(&m).engine(nullptr, 2); }},
      {"VEK_ScaleHeightIRE::engine()",
       [](VEK_Manager& m) { return VEK_ScaleHeightIRE(&m).engine(nullptr, 2); }},
  };
  for (const Case& c : cases) {
    // A new manager for each case keeps the report of the previous one from being mistaken for
    // this one.
    test::TestManager manager;
    EXPECT_EQ(c.make(manager), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80800000u);
    EXPECT_STREQ(manager.status().function(), c.function);
  }
}

}  // namespace vek_scalenn_test
}  // namespace vek
