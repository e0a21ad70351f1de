// tests/vek/core/qvrle/vek_qvrlebuffer_test.cpp - a whole run-length image in memory
#include "vek/vek_qvrlebuffer.h"

#include <gtest/gtest.h>

#include "support/vek_test_qvrle.h"

namespace vek::test {
namespace vek_qvrlebuffer_test {

using Runs = std::vector<std::pair<unsigned int, unsigned int>>;

// Shared set-up for the buffer tests. Whatever a test stores in m_src and m_buffer is ended by
// TearDown, so a test that builds its own source must store it there too.
class QVRLEBufferTest : public ::testing::Test {
 protected:
  // Returns null when either the source or the buffer could not be made. m_src is set before
  // create runs, so a refused buffer still leaves the source to be ended.
  VEK_QVRLEBuffer* buffer(uint64_t width, uint64_t height, std::vector<uint8_t> stream) {
    VEK_Engine* src = make_coded_source(m, width, height, std::move(stream));
    if (src == nullptr) return nullptr;
    m_src = src->src_buffer();
    m_buffer = VEK_QVRLEBuffer::create(&m, m_src, src->header());
    return m_buffer;
  }
  /// Walks line \p n from its start view to its end view.
  Runs walk(uint64_t n) {
    Runs out;
    VEK_QVRLEPairLine end = m_buffer->line_end(n);
    for (VEK_QVRLEPairLine it = m_buffer->line(n); it != end; ++it) out.push_back(*it);
    return out;
  }
  void TearDown() override {
    // The buffer's owner ends the source too, as an engine's finish does.
    if (m_buffer != nullptr) m_buffer->end();
    if (m_src != nullptr) m_src->end();
    VEK_Status s(&m);
    m.terminate(s);
  }
  TestManager m;
  VEK_SrcBuffer* m_src = nullptr;
  VEK_QVRLEBuffer* m_buffer = nullptr;
};

TEST_F(QVRLEBufferTest, GivesEveryLineInAnyOrder) {
  ASSERT_NE(buffer(10, 3, le_bytes({0, 4, 6, 9, T, T, T, T, 3, 3, T, T})), nullptr);
  EXPECT_EQ(m_buffer->height(), 3u);
  // The last line is asked for first, so it must be reachable without walking the earlier ones.
  EXPECT_EQ(walk(2), (Runs{{3, 3}}));
  EXPECT_EQ(walk(0), (Runs{{0, 4}, {6, 9}}));
  EXPECT_TRUE(walk(1).empty());
  EXPECT_EQ(m_buffer->line(0).count(), 2u);
  EXPECT_EQ(m_buffer->line(5).count(), 0u);  // no such line
  // Its walk ends at once: the start and end views of a line that is not there are equal.
  EXPECT_TRUE(m_buffer->line(5) == m_buffer->line_end(5));
  EXPECT_TRUE(m_buffer->line(3) == m_buffer->line_end(3));
  EXPECT_TRUE(walk(5).empty());
  expectNoError(m);
}

TEST_F(QVRLEBufferTest, LinesMergeLikeOwnedLines) {
  ASSERT_NE(buffer(16, 2, le_bytes({0, 4, 10, 12, T, T, 5, 9, T, T})), nullptr);
  VEK_QVRLEPairLine out(&m);
  // (0, 4) touches (5, 9), which touches (10, 12). Runs without a clear pixel between them must
  // join even when they come from different lines, giving the single run (0, 12).
  ASSERT_TRUE(out.merge_or(m_buffer->line(0), m_buffer->line(1)));
  ASSERT_EQ(out.count(), 1u);
  EXPECT_EQ(out.run(0), std::make_pair(0u, 12u));
}

struct BadImage {
  const char* name;
  uint64_t height;
  std::vector<uint8_t> stream;
};
// Each stream breaks one rule for a 10-pixel line: two lines where three are due, a start above
// its end, an end of 10 where 9 is the last pixel, and five values (20 bytes), which leave half a
// pair over.
const BadImage kBadImages[] = {
    {"EndsBeforeTheHeight", 3, le_bytes({0, 1, T, T, T, T})},
    {"StartAfterEnd", 1, le_bytes({4, 3, T, T})},
    {"EndAtWidth", 1, le_bytes({0, 10, T, T})},
    {"BlockNotWholePairs", 1, le_bytes({0, 1, T, T, 5})},
};

class QVRLEBufferCorrupt : public QVRLEBufferTest,
                           public ::testing::WithParamInterface<BadImage> {};

TEST_P(QVRLEBufferCorrupt, ReadFailsAndLinesAreEmpty) {
  // Creation succeeds even on a corrupt stream. The test never calls regist_runarray() itself, yet
  // the status expected below carries its name: asking for a line is what brings the failure out.
  ASSERT_NE(buffer(10, GetParam().height, GetParam().stream), nullptr);
  EXPECT_EQ(m_buffer->line(0).count(), 0u);
  EXPECT_TRUE(m_buffer->line(0) == m_buffer->line_end(0)) << "the walk of an empty line ends";
  expectStatus(m, {0x80400000, "VEK_QVRLEBuffer::regist_runarray()"});
}

INSTANTIATE_TEST_SUITE_P(Streams, QVRLEBufferCorrupt, ::testing::ValuesIn(kBadImages),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(QVRLEBufferTest, FailedReadStaysFailed) {
  // The first block's run ends outside the line; the second alone would read as a whole
  // image.
  VEK_Header h(&m);
  one_bit_header(h, 10, 1, VEK_EncodeType_qv_rle::instance());
  VEK_Engine* src = make_source(m, h, {le_bytes({0, 20, T, T}), le_bytes({0, 4, T, T})});
  ASSERT_NE(src, nullptr);
  m_src = src->src_buffer();
  m_buffer = VEK_QVRLEBuffer::create(&m, m_src, src->header());
  ASSERT_NE(m_buffer, nullptr);
  // This first access hits the bad run, whose end 20 lies outside width 10. The later calls must
  // not go on to the second block, which would pass as a valid one-line image.
  const VEK_QVRLEPairLine end = m_buffer->line_end(0);
  EXPECT_EQ(end.count(), 0u);
  EXPECT_FALSE(m_buffer->regist_runarray()) << "not read again from where the source is";
  EXPECT_EQ(m_buffer->line(0).count(), 0u);
  EXPECT_TRUE(m_buffer->line(0) == end);
  expectStatus(m, {0x80400000, "VEK_QVRLEBuffer::regist_runarray()"});
}

TEST_F(QVRLEBufferTest, CreateRefusesBadArguments) {
  EXPECT_EQ(VEK_QVRLEBuffer::create(&m, nullptr, nullptr), nullptr);
  expectStatus(m, {0x80800000, "VEK_QVRLEBufferBase::initiate()"});
  VEK_Status s(&m);
  m.terminate(s);

  VEK_Header h(&m);
  one_bit_header(h, 8, 1, VEK_EncodeType_qv_rle::instance());
  h.channels = 2;
  VEK_Engine* src = make_source(m, h, {le_bytes({T, T})});
  ASSERT_NE(src, nullptr);
  // Stored by hand because buffer() is not used here. TearDown then ends the source although the
  // buffer was refused and m_buffer stays null.
  m_src = src->src_buffer();
  EXPECT_EQ(VEK_QVRLEBuffer::create(&m, m_src, src->header()), nullptr);
  expectStatus(m, {0x81000000, "VEK_QVRLEBufferBase::initiate()"});
}

}  // namespace vek_qvrlebuffer_test
}  // namespace vek::test
