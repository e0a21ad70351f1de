// tests/vek/core/qvrle/vek_qvrlerun_test.cpp - runs, run vectors and pair lines
#include "vek/vek_qvrlerun.h"

#include <gtest/gtest.h>

#include <string>

#include "support/vek_test_qvrle.h"

namespace vek::test {
namespace vek_qvrlerun_test {

using Runs = std::vector<std::pair<unsigned int, unsigned int>>;

// Takes exactly count() runs, so a terminator counted as a run would appear here as an additional
// pair and fail the comparison.
Runs runs_of(const VEK_QVRLEPairLine& line) {
  Runs out;
  for (uint64_t k = 0; k < line.count(); ++k) out.push_back(line.run(k));
  return out;
}

// ASSERT_TRUE needs a function returning void. Its failure leaves only this helper: the test is
// marked as failed, yet the caller goes on with a partly filled line.
void fill(VEK_QVRLEPairLine& line, const Runs& runs) {
  for (const auto& r : runs) ASSERT_TRUE(line.push_back(r.first, r.second));
}

// Both ends must hold the mark T for a terminator; T in the start alone, as in {T, 5}, is still a
// run.
TEST(QVRLERunTest, DefaultRunsAreTerminators) {
  EXPECT_TRUE(VEK_QVRLERun().is_end());
  EXPECT_FALSE((VEK_QVRLERun{T, 5}.is_end()));
  VEK_QVRLENRun<unsigned int> labelled;
  EXPECT_TRUE(labelled.is_end());
  EXPECT_EQ(labelled.label, 0u);
  labelled.label = 7;  // the label plays no part
  EXPECT_TRUE(labelled.is_end());
}

struct LineBytesCase {
  uint64_t width;
  uint64_t bytes;
};
// ((w + 1) / 2) runs of 8 bytes and the 8-byte terminator
constexpr LineBytesCase kLineBytes[] = {{1, 16}, {2, 16}, {3, 24}, {10, 48}, {4960, 19848}};

// Separate runs need a clear pixel between them, so width 10 holds at most five, at 0, 2, 4, 6 and
// 8: 5 * 8 + 8 = 48 bytes. Widths 1 and 2 both hold one run and give 16.
TEST(QVRLEPairLineTest, LineBytesIsTheLargestCodedLine) {
  for (const auto& c : kLineBytes) EXPECT_EQ(VEK_QVRLEPairLine::line_bytes(c.width), c.bytes);
}

// Run ends are inclusive: {0, 4} covers five pixels.
struct MergeCase {
  const char* name;
  Runs a, b, expected;
};
// Runs join when the next start is at most the last end + 1. {0, 4} and {5, 9} become {0, 9},
// while {0, 1} and {3, 4} stay apart because pixel 2 is clear. In the bridged case {5, 9} touches
// both neighbours, so a run from one line has to close a gap in the other.
const MergeCase kMerge[] = {
    {"BridgedByTheOther", {{0, 4}, {10, 12}}, {{5, 9}}, {{0, 12}}},
    {"Touching", {{0, 4}}, {{5, 9}}, {{0, 9}}},
    {"TouchingAtTheEnd", {{5, 9}}, {{10, 12}}, {{5, 12}}},
    {"Overlapping", {{2, 6}}, {{4, 12}}, {{2, 12}}},
    {"OneClearPixelApart", {{0, 1}}, {{3, 4}}, {{0, 1}, {3, 4}}},
    {"EmptyFirst", {}, {{3, 7}}, {{3, 7}}},
    {"EmptySecond", {{3, 7}, {9, 9}}, {}, {{3, 7}, {9, 9}}},
    {"BothEmpty", {}, {}, {}},
    {"Interleaved",
     {{0, 0}, {4, 4}, {8, 8}},
     {{2, 2}, {6, 6}},
     {{0, 0}, {2, 2}, {4, 4}, {6, 6}, {8, 8}}},
    {"OneCoversAll", {{1, 2}, {5, 6}, {9, 9}}, {{0, 20}}, {{0, 20}}},
};

class QVRLEPairLineMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(QVRLEPairLineMerge, GivesTheUnionAsMaximalRuns) {
  TestManager m;
  VEK_QVRLEPairLine a(&m), b(&m), out(&m);
  fill(a, GetParam().a);
  fill(b, GetParam().b);
  ASSERT_TRUE(out.push_back(50, 60));  // old contents must go
  ASSERT_TRUE(out.merge_or(a, b));
  EXPECT_EQ(runs_of(out), GetParam().expected);
  // The swapped order must give the same union, and it is written over the first result, so a
  // merge that appended would show up here too.
  ASSERT_TRUE(out.merge_or(b, a));
  EXPECT_EQ(runs_of(out), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, QVRLEPairLineMerge, ::testing::ValuesIn(kMerge),
                         [](const auto& i) { return std::string(i.param.name); });

/// Writes one line per execute with a run vector or a pair line, into blocks of a
/// chosen size.
class RunsWriter : public VEK_GenerateEngine {
 public:
  using VEK_GenerateEngine::VEK_GenerateEngine;
  // The block size is set only after the base class has accepted the header and the buffer.
  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst, uint64_t block_bytes,
                std::vector<Runs> lines, bool pair_line) {
    m_lines = std::move(lines);
    m_pair_line = pair_line;
    return VEK_GenerateEngine::initiate(header, dst) && dst->block_bytes(block_bytes);
  }
  // An empty entry of m_lines still goes through write(), since an empty line has to leave its
  // terminator in the stream. False after the last line ends the drain.
  bool execute() override {
    if (m_next >= m_lines.size()) return false;
    const Runs& runs = m_lines[m_next++];
    if (m_pair_line) {
      VEK_QVRLEPairLine line(m_manager);
      for (const auto& r : runs) line.push_back(r.first, r.second);
      return line.write(m_dst);
    }
    VEK_QVRLERunVector vec(m_manager);
    for (const auto& r : runs) vec.push_back(r.first, r.second);
    // On the first line this moves the cursor past (1, 2), yet the expected stream still begins
    // with that run.
    VEK_QVRLERun skipped;
    vec.next(skipped);  // the cursor does not limit what is written
    return vec.write(m_dst);
  }

 private:
  std::vector<Runs> m_lines;
  size_t m_next = 0;
  bool m_pair_line = false;
};

struct WriteCase {
  const char* name;
  uint64_t block_bytes;
  bool pair_line;
};
// The longest line is three runs and a terminator, 32 bytes. It fits whole into 64, takes two
// blocks of 16 and four of 8. A block of 23 bytes has room for two 8-byte pairs with 7 bytes left
// over.
const WriteCase kWrite[] = {
    {"VectorWholeLines", 64, false},   {"VectorTwoRunsABlock", 16, false},
    {"VectorRoundedDown", 23, false},  {"PairLineWholeLines", 64, true},
    {"PairLineOneRunABlock", 8, true},
};

class QVRLEWrite : public ::testing::TestWithParam<WriteCase> {};

// The three lines are written as seven pairs, 4 + 1 + 2, or 56 bytes. The expected bytes are the
// same for each block size and both writers, so block borders must leave no trace in the stream.
TEST_P(QVRLEWrite, WritesRunsAndTerminatorAcrossBlocks) {
  TestManager m;
  VEK_Header h(&m);
  one_bit_header(h, 100, 3, VEK_EncodeType_qv_rle::instance());
  VEK_DstBuffer* dst = m.create_dst_proxy();
  RunsWriter* w = vek_new<RunsWriter>(&m);
  ASSERT_TRUE(w->initiate(&h, dst, GetParam().block_bytes,
                          {{{1, 2}, {4, 9}, {20, 99}}, {}, {{0, 0}}}, GetParam().pair_line));
  // initiate() was called directly above, so the test sets the flag itself before the engine is
  // registered.
  w->initiated = true;
  VEK_EngineCreator creator(&m);
  VEK_Engine* e = creator.regist_engine(w, nullptr, dst);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(drain(e), le_bytes({1, 2, 4, 9, 20, 99, T, T, T, T, 0, 0, T, T}));
  expectNoError(m);
  VEK_Status s(&m);
  m.terminate(s);
}

INSTANTIATE_TEST_SUITE_P(Blocks, QVRLEWrite, ::testing::ValuesIn(kWrite),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(QVRLERunVectorTest, HandsOutRunsInOrder) {
  TestManager m;
  VEK_QVRLERunVector v(&m);
  ASSERT_TRUE(v.push_back(3, 4));
  ASSERT_TRUE(v.push_back(8, 8));
  uint32_t s = 0, e = 0;
  ASSERT_TRUE(v.next(s, e));
  EXPECT_EQ(s, 3u);
  EXPECT_EQ(e, 4u);
  ASSERT_TRUE(v.next(s, e));
  EXPECT_EQ(s, 8u);
  // The end is told by the return value; no terminator is handed out as a run.
  EXPECT_FALSE(v.next(s, e));
  v.clear();
  // clear() must reset the cursor as well as the runs; otherwise a refilled vector would start
  // reading in the middle.
  EXPECT_EQ(v.cursor(), 0u);
  EXPECT_TRUE(v.empty());

  VEK_QVRLENRunVector<unsigned int> n(&m);
  ASSERT_TRUE(n.push_back(5, 1, 2));  // label, start, end
  unsigned int label = 0;
  ASSERT_TRUE(n.next(label, s, e));
  EXPECT_EQ(label, 5u);
  EXPECT_EQ(s, 1u);
  EXPECT_EQ(e, 2u);
}

}  // namespace vek_qvrlerun_test
}  // namespace vek::test
