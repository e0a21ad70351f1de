// tests/vek/core/qvrle/vek_qvrleline_test.cpp - line readers of run-length images
#include "vek/vek_qvrleline.h"

#include <gtest/gtest.h>

#include "support/vek_test_qvrle.h"

namespace vek::test {
namespace vek_qvrleline_test {

using Runs = std::vector<std::pair<uint32_t, uint32_t>>;

class QVRLELineReaderTest : public ::testing::Test {
 protected:
  /// A reader on a `qv_rle` source of \p width holding \p stream in one block.
  VEK_QVRLELine* reader(uint64_t width, uint64_t height, std::vector<uint8_t> stream) {
    m_source = make_coded_source(m, width, height, std::move(stream));
    if (m_source == nullptr) return nullptr;
    m_src = m_source->src_buffer();
    m_reader = VEK_QVRLELine::create(&m, m_src, m_source->header());
    return m_reader;
  }
  /// The next line's runs; false for a null line.
  bool next(Runs& runs) {
    runs.clear();
    VEK_QVRLERunVector* v = m_reader->get_next_line();
    if (v == nullptr) return false;
    VEK_QVRLERun r;
    while (v->next(r)) runs.emplace_back(r.start, r.end);
    return true;
  }
  void TearDown() override {
    // The reader's owner ends the source too, as an engine's finish does.
    if (m_reader != nullptr) m_reader->end();
    if (m_src != nullptr) m_src->end();
    VEK_Status s(&m);
    m.terminate(s);
  }
  TestManager m;
  VEK_Engine* m_source = nullptr;
  VEK_SrcBuffer* m_src = nullptr;
  VEK_QVRLELine* m_reader = nullptr;
};

TEST_F(QVRLELineReaderTest, ReadsLinesAcrossBlocks) {
  // width 3: the reader takes blocks of ((3 + 1) / 2) x 8 + 8 = 24 bytes, three records.
  ASSERT_NE(reader(3, 4,
                   le_bytes({0, 0, 2, 2, T, T,  // line 0 fills the first block
                             T, T,              // line 1: terminator first in block 2
                             1, 2, T, T,        // line 2 ends in block 3
                             0, 2, T, T})),     // line 3 crosses into block 4
            nullptr);
  Runs runs;
  ASSERT_TRUE(next(runs));
  EXPECT_EQ(runs, (Runs{{0, 0}, {2, 2}}));
  ASSERT_TRUE(next(runs));  // an empty line, not the end
  EXPECT_TRUE(runs.empty());
  ASSERT_TRUE(next(runs));
  EXPECT_EQ(runs, (Runs{{1, 2}}));
  ASSERT_TRUE(next(runs));
  EXPECT_EQ(runs, (Runs{{0, 2}}));
  EXPECT_FALSE(next(runs));
  expectNoError(m);
}

TEST_F(QVRLELineReaderTest, UnterminatedLineGivesNull) {
  ASSERT_NE(reader(8, 2, le_bytes({T, T, 1, 2})), nullptr);
  Runs runs;
  ASSERT_TRUE(next(runs));
  EXPECT_FALSE(next(runs));
  expectNoError(m);  // the end of the data is no error
}

struct BadStream {
  const char* name;
  std::vector<uint8_t> stream;
  const char* function;
};

class QVRLELineReaderCorrupt : public QVRLELineReaderTest,
                               public ::testing::WithParamInterface<BadStream> {};

TEST_P(QVRLELineReaderCorrupt, ReportsAndGivesNull) {
  ASSERT_NE(reader(8, 2, GetParam().stream), nullptr);
  EXPECT_EQ(m_reader->get_next_line(), nullptr);
  expectStatus(m, {0x80400000, GetParam().function});
}

std::vector<uint8_t> with_tail(std::vector<uint8_t> v, size_t extra) {
  v.resize(v.size() + extra, 0);
  return v;
}

const BadStream kBad[] = {
    {"BlockNotWholePairs", with_tail(le_bytes({1, 2}), 4),
     "VEK_QVRLELineBase::get_next_line() - invalid src_buffer's block bytes."},
    {"EndAtWidth", le_bytes({0, 8, T, T}),
     "VEK_QVRLELineBase::get_next_line() - run outside the line."},
    {"StartAfterEnd", le_bytes({4, 3, T, T}),
     "VEK_QVRLELineBase::get_next_line() - run outside the line."},
};
INSTANTIATE_TEST_SUITE_P(Streams, QVRLELineReaderCorrupt, ::testing::ValuesIn(kBad),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(QVRLELineReaderTest, CreateRefusesBadArguments) {
  EXPECT_EQ(VEK_QVRLELine::create(&m, nullptr, nullptr), nullptr);
  expectStatus(m, {0x80800000, "VEK_QVRLELineBase::initiate()"});
  VEK_Status s(&m);
  m.terminate(s);

  VEK_Header h(&m);
  one_bit_header(h, 8, 1, VEK_EncodeType_raw::instance());
  VEK_Engine* raw = make_source(m, h, {{0x00}});
  ASSERT_NE(raw, nullptr);
  m_src = raw->src_buffer();
  EXPECT_EQ(VEK_QVRLELine::create(&m, m_src, raw->header()), nullptr);
  expectStatus(m, {0x81000000, "VEK_QVRLELineBase::initiate()"});
}

TEST_F(QVRLELineReaderTest, LabelledReaderTakesTwelveByteRecords) {
  VEK_Header h(&m);
  h.width = 5;
  h.height = 2;
  h.bits_per_sample = 32;
  h.channels = 1;
  h.encode_type(VEK_EncodeType_qv_rlen::instance());
  // (1, 3) label 2, terminator; then (0, 4) label 1, terminator with a label that is
  // not looked at
  VEK_Engine* src = make_source(m, h, {le_bytes({1, 3, 2, T, T, 0, 0, 4, 1, T, T, 9})});
  ASSERT_NE(src, nullptr);
  m_src = src->src_buffer();
  auto* r = VEK_QVRLENLine<unsigned int>::create(&m, m_src, src->header());
  ASSERT_NE(r, nullptr);
  unsigned int label = 0;
  uint32_t s = 0, e = 0;
  auto* v = r->get_next_line();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->next(label, s, e));
  EXPECT_EQ(std::vector<uint32_t>({label, s, e}), std::vector<uint32_t>({2, 1, 3}));
  EXPECT_FALSE(v->next(label, s, e));
  v = r->get_next_line();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->next(label, s, e));
  EXPECT_EQ(std::vector<uint32_t>({label, s, e}), std::vector<uint32_t>({1, 0, 4}));
  EXPECT_EQ(r->get_next_line(), nullptr);
  expectNoError(m);
  r->end();
}

}  // namespace vek_qvrleline_test
}  // namespace vek::test
