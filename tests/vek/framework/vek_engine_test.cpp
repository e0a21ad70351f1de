// tests/vek/framework/vek_engine_test.cpp - the version check, the base executes and their
// reports, skipping through line engines, branch and the multi-input initiate
#include "vek/vek_engine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/vek_test_engines.h"
#include "support/vek_test_support.h"

namespace vek {
namespace vek_engine_test {

using test::expectNoError;
using test::expectStatus;
using test::TestManager;
using test::TestOperator;

// Runs small chains of engines and checks what reaches their end, what the buffers counted and
// which errors the manager kept. A pattern source feeds an inverting, flipping or deliberately
// failing engine, and the test pulls lines through a reader, a collecting sink or a summing
// engine. Ops builds these engines, and the fixture supplies the manager, the builder and the
// header that they share. A second, table-driven part calls initiate() with bad arguments and
// compares the report, down to its source line. The version check stands apart from both.
TEST(CheckVersionTest, OnlyOneSevenZero) {
  struct Case {
    uint32_t version;
    bool ok;
  };
  // The whole 32-bit value has to match: 0x01070001 shares its upper half with the accepted
  // version and is still refused.
  const Case cases[] = {{0x01070000u, true},  {0x01080000u, false}, {0x02070000u, false},
                        {0x01070001u, false}, {0x0107FFFFu, false}, {0u, false}};
  for (const Case& c : cases) EXPECT_EQ(check_version(c.version), c.ok) << std::hex << c.version;
  EXPECT_EQ(kInterfaceVersion, 0x01070000u);
}

// Fails process on one chosen line; counts its calls.
class FlakyEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;
  // The extra argument arrives through make_engine(), see Ops::flaky(). The output block is set to
  // one line, matching what process() writes per call.
  bool initiate(const VEK_Header* h, VEK_SrcBuffer* s, VEK_DstBuffer* d, uint64_t bad) {
    m_bad = bad;
    return VEK_ProcessLineToLineEngine::initiate(h, s, d) && d->block_bytes(h->line_bytes());
  }
  bool process(const void* in, void* out) override {
    std::memcpy(out, in, m_header.line_bytes());
    return calls++ != m_bad;
  }
  uint64_t calls = 0;
  uint64_t m_bad = 0;
};

// Sums the plane on its one call.
class SumEngine : public VEK_AnalyzePlaneEngine {
 public:
  using VEK_AnalyzePlaneEngine::VEK_AnalyzePlaneEngine;
  bool analyze(const void* plane) override {
    auto* p = static_cast<const uint8_t*>(plane);
    for (uint64_t i = 0; i < m_bytes; ++i) sum += p[i];
    return true;
  }
  bool initiate(const VEK_Header* h, VEK_SrcBuffer* s) override {
    // analyze() receives a bare pointer without a length, so the plane's size has to be kept from
    // the header here.
    m_bytes = h->plane_bytes();
    return VEK_AnalyzePlaneEngine::initiate(h, s);
  }
  uint64_t sum = 0;
  uint64_t m_bytes = 0;
};

// Output line y is input line height - 1 - y.
class FlipEngine : public VEK_ProcessPlaneToLineEngine {
 public:
  using VEK_ProcessPlaneToLineEngine::VEK_ProcessPlaneToLineEngine;
  bool initiate(const VEK_Header* h, VEK_SrcBuffer* s, VEK_DstBuffer* d) override {
    return VEK_ProcessPlaneToLineEngine::initiate(h, s, d) && d->block_bytes(h->line_bytes());
  }
  bool process(const void* plane, void* out) override {
    uint64_t n = m_header.line_bytes();
    std::memcpy(out, static_cast<const uint8_t*>(plane) + (m_header.height - 1 - m_line) * n, n);
    return true;
  }
};

class Ops : public TestOperator {
 public:
  using TestOperator::TestOperator;
  FlakyEngine* flaky(VEK_Engine* up, uint64_t bad) {
    return static_cast<FlakyEngine*>(make_engine<FlakyEngine>(up, bad));
  }
  VEK_Engine* flip(VEK_Engine* up) { return make_engine<FlipEngine>(up); }
  SumEngine* sum(VEK_Engine* up) {
    VEK_SrcBuffer* src = up->src_buffer();
    auto* e = vek_new<SumEngine>(m_manager);
    // SumEngine produces no output, so its initiate() takes the header and source alone, and
    // settle_engine() gets a null last argument.
    bool ok = e != nullptr && e->initiate(up->header(), src);
    return static_cast<SumEngine*>(settle_engine(e, ok, src, nullptr));
  }
};

class EngineTest : public ::testing::Test {
 protected:
  // The manager is declared first because op and header are built with its address; members are
  // destroyed in reverse order, so it also outlives them.
  TestManager manager;
  Ops op{&manager};
  VEK_Header header{&manager};
};

TEST_F(EngineTest, LineEngineRunsOncePerLineAndCountsFailedLines) {
  test::grayHeader(header, 6, 4);
  FlakyEngine* flaky = op.flaky(op.pattern(header), 1);
  VEK_SrcBuffer* reader = flaky->src_buffer();  // sets the buffer's reader block size
  ASSERT_NE(reader, nullptr);
  // False has two meanings here: call 1 is the line that fails, while calls 4 and 5 come after the
  // four lines are used up.
  const bool expected[] = {true, false, true, true, false, false};
  for (bool e : expected) EXPECT_EQ(flaky->execute(), e);
  // Line 1 failed: its block was released with 0 bytes, the counter went on, and after
  // four lines the engine touches its buffers no more.
  EXPECT_EQ(flaky->calls, 4u);
  // dst() is a proxy, and the byte counter sits in the buffer bound behind it. The dynamic_cast
  // also checks which kind of buffer was bound.
  auto* out =
      dynamic_cast<VEK_STBlockDstBuffer*>(static_cast<VEK_DstBufferProxy*>(flaky->dst())->bound());
  ASSERT_NE(out, nullptr);
  // Three good lines of 6 bytes; the failed line adds nothing.
  EXPECT_EQ(out->written(), 18u);
  reader->end();
  // clear() returns false when an error is kept, so true here shows that a failed line alone is
  // not reported as an error.
  EXPECT_TRUE(manager.clear());
  expectNoError(manager);
}

TEST_F(EngineTest, SkipTravelsThroughLineEnginesWithoutOutput) {
  test::grayHeader(header, 3, 3);
  VEK_Engine* invert = op.invert(op.pattern(header));
  VEK_SrcBuffer* reader = invert->src_buffer();
  ASSERT_NE(reader, nullptr);
  EXPECT_TRUE(reader->skip());
  auto* impl = static_cast<VEK_SrcBufferImpl*>(reader);
  EXPECT_EQ(impl->position(), 0u);  // the skipped line occupies no position
  auto* out = static_cast<VEK_DstBufferProxy*>(static_cast<VEK_BufferOutputEngine*>(invert)->dst());
  EXPECT_EQ(out->bound()->written(), 0u);
  // Skipped bytes have their own counter and leave written() at 0.
  EXPECT_EQ(out->bound()->skipped(), 3u);  // one line of W bytes
  const uint8_t* line = reader->get_block();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line[0], static_cast<uint8_t>(~test::patternByte(1, 0)));
  EXPECT_TRUE(reader->release());
  reader->end();
  EXPECT_TRUE(manager.clear());
  expectNoError(manager);
}

TEST_F(EngineTest, SingleReaderGetsTheLineWrittenIntoItsOwnMemory) {
  test::grayHeader(header, 8, 2);
  test::PatternEngine* source = op.pattern(header);
  VEK_SrcBuffer* reader = source->src_buffer();
  std::vector<uint8_t> line(8);
  for (uint64_t y = 0; y < 2; ++y) {
    // The reader passes its own line buffer, which must hold a full line, here 8 bytes.
    ASSERT_TRUE(reader->get(line.data(), nullptr));
    // Written in place, no copy (after the last line the source has run dry and is gone).
    if (y == 0) {
      EXPECT_EQ(source->last_out, line.data());
    }
    EXPECT_EQ(line[7], test::patternByte(y, 7));
    EXPECT_TRUE(reader->release());
  }
  EXPECT_FALSE(reader->get(line.data(), nullptr));
  reader->end();
  EXPECT_TRUE(manager.clear());
  expectNoError(manager);
}

TEST_F(EngineTest, WSEngineRefusesSkipPastItsHeight) {
  test::grayHeader(header, 2, 1);
  VEK_Engine* invert = op.invert(op.pattern(header));
  VEK_SrcBuffer* reader = invert->src_buffer();
  ASSERT_NE(reader, nullptr);
  // This uses up the single line of the 2 x 1 image, so the skip() and execute() that follow must
  // both refuse.
  EXPECT_TRUE(invert->execute());
  EXPECT_FALSE(invert->skip());
  EXPECT_FALSE(invert->execute());
  reader->end();
  EXPECT_TRUE(manager.clear());
}

TEST_F(EngineTest, PlaneAndAnalyzeEnginesTakeTheWholePlaneOnce) {
  test::grayHeader(header, 4, 3);
  VEK_Engine* flip = op.flip(op.pattern(header));
  SumEngine* sum = op.sum(flip);
  ASSERT_NE(sum, nullptr);
  EXPECT_TRUE(sum->execute());
  uint64_t expected = 0;
  for (uint64_t y = 0; y < 3; ++y)
    for (uint64_t x = 0; x < 4; ++x) expected += test::patternByte(y, x);
  EXPECT_EQ(sum->sum, expected);
  EXPECT_FALSE(sum->execute());  // later calls leave the result alone
  EXPECT_EQ(sum->sum, expected);
  VEK_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
}

TEST_F(EngineTest, PlaneEngineWritesLinesFromThePlane) {
  test::grayHeader(header, 2, 3);
  test::CollectEngine* sink = op.collect(op.flip(op.pattern(header)));
  while (sink->execute()) {
  }
  // The size is asserted first because the checks below index into data.
  ASSERT_EQ(sink->data.size(), 6u);
  EXPECT_EQ(sink->data[0], test::patternByte(2, 0));
  EXPECT_EQ(sink->data[4], test::patternByte(0, 0));
  expectNoError(manager);
}

TEST_F(EngineTest, EnginesWithoutOutputReportMisuse) {
  test::grayHeader(header, 2, 2);
  test::CollectEngine* sink = op.collect(op.pattern(header));
  struct Case {
    const char* text;
    int32_t line;
    bool (*call)(VEK_Engine*);
  };
  // The numbers are the source lines the reports carry, so moving a report call in that source
  // means updating this table. Each lambda turns a refused call into false, whatever type the call
  // returns.
  const Case cases[] = {
      {"VEK_NoOutputEngine::skip()", 32, [](VEK_Engine* e) { return e->skip(); }},
      {"VEK_NoOutputEngine::header()", 43, [](VEK_Engine* e) { return e->header() != nullptr; }},
      {"VEK_NoOutputEngine::src_buffer()", 54,
       [](VEK_Engine* e) { return e->src_buffer() != nullptr; }},
      {"VEK_NoOutputEngine::branch()", 66, [](VEK_Engine* e) { return !e->branch(2).empty(); }},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.call(sink));
    expectStatus(manager, {0x80080000u, c.text, "vek_nooutputengine", c.line});
    // A kept error makes the manager drop later reports, so without the reset the next case would
    // still see this one.
    manager.reset();
  }
  EXPECT_TRUE(manager.clear());
}

TEST_F(EngineTest, BranchGivesDistinctPassThroughs) {
  test::grayHeader(header, 2, 2);
  VEK_Engine* source = op.pattern(header);
  VEK_Vector<VEK_Engine*> three = source->branch(3);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_NE(three[0], three[1]);
  EXPECT_NE(three[1], three[2]);
  for (VEK_Engine* e : three) {
    EXPECT_NE(dynamic_cast<VEK_NopEngine*>(e), nullptr);
    // Headers are compared by value; the branches need not share the source's header object.
    EXPECT_TRUE(*e->header() == *source->header());
  }
  // The buffer has made its readers: a second branch gives nothing.
  EXPECT_TRUE(source->branch(2).empty());
  expectStatus(manager, {0x80080000u, "VEK_DstBufferImpl::create_src_buffer()"});
  EXPECT_FALSE(manager.clear());
}

// run() makes the bad call and returns what initiate() answered, which must be false. It ends the
// objects it created itself, after taking that result.
struct InitiateCase {
  const char* name;
  test::Report report;
  bool (*run)(VEK_Manager*, VEK_Header&);
};

const InitiateCase kInitiates[] = {
    {"OutputNullDestination",
     {0x80800000u, "VEK_BufferOutputEngine::initiate()", "vek_bufferoutputengine", 135},
     [](VEK_Manager* m, VEK_Header& h) {
       auto* e = vek_new<test::PatternEngine>(m);
       bool ok = e->initiate(&h, nullptr, nullptr, "");
       e->end();
       return ok;
     }},
    {"InputNullSource",
     {0x80800000u, "VEK_BufferInputEngine::initiate()", "vek_bufferinputengine", 52},
     [](VEK_Manager* m, VEK_Header& h) {
       auto* e = vek_new<test::CollectEngine>(m);
       bool ok = e->initiate(&h, nullptr, nullptr, "");
       e->end();
       return ok;
     }},
    {"InputInvalidHeader",
     {0x80800000u, "VEK_BufferInputEngine::initiate()", "vek_bufferinputengine", 58},
     [](VEK_Manager* m, VEK_Header& h) {
       h.channels = 3;  // gray with three channels
       // A real source is supplied so that the null-source check passes and the header is the one
       // thing left to refuse.
       auto* s = vek_new<VEK_SrcBufferImpl>(m);
       auto* e = vek_new<test::CollectEngine>(m);
       bool ok = e->initiate(&h, s, nullptr, "");
       e->end();
       // The lambda ends the source itself after the refused initiate(), separately from the
       // engine.
       s->end();
       return ok;
     }},
    {"NBuffersNoInputs",
     {0x80800000u, "VEK_NBuffersInputEngine::initiate()", "vek_nbuffersinputengine", 55},
     [](VEK_Manager* m, VEK_Header&) {
       VEK_NBuffersInputEngine e(m);
       return e.initiate(VEK_Vector<const VEK_Header*>(m), VEK_Vector<VEK_SrcBuffer*>(m));
     }},
    {"NBuffersSecondInvalid",
     {0x80800000u, "VEK_NBuffersInputEngine::initiate()", "vek_nbuffersinputengine", 65},
     [](VEK_Manager* m, VEK_Header& h) {
       // A default header has zero sizes and is not valid. It stands second, so the check has to
       // go past the first, valid header to find it.
       VEK_Header bad(m);
       VEK_Vector<const VEK_Header*> headers(m);
       headers.push_back(&h);
       headers.push_back(&bad);
       VEK_Vector<VEK_SrcBuffer*> sources(m);
       auto* s = vek_new<VEK_SrcBufferImpl>(m);
       sources.push_back(s);
       // The same source fills both places to match the two headers, and it is ended once.
       sources.push_back(s);
       VEK_NBuffersInputEngine e(m);
       bool ok = e.initiate(headers, sources);
       s->end();
       return ok;
     }},
    {"MultiInputEmpty",
     {0x80800000u, "VEK_MultiInputProcessEngine::initiate()", "vek_multiinputprocessengine", 49},
     [](VEK_Manager* m, VEK_Header&) {
       // The lambda calls just initiate() and end() on this engine, so the body of execute() plays
       // no part in the result.
       struct Multi : VEK_MultiInputProcessEngine {
         using VEK_MultiInputProcessEngine::VEK_MultiInputProcessEngine;
         bool execute() override { return false; }
       };
       auto* e = vek_new<Multi>(m);
       bool ok =
           e->initiate(VEK_Vector<const VEK_Header*>(m), VEK_Vector<VEK_SrcBuffer*>(m), nullptr);
       e->end();
       return ok;
     }},
};

class BaseInitiateTest : public ::testing::TestWithParam<InitiateCase> {};

TEST_P(BaseInitiateTest, ReportsItsLine) {
  // A fresh manager and header per row keep one row's error or changed channel count from reaching
  // the next.
  TestManager manager;
  VEK_Header h(&manager);
  test::grayHeader(h, 2, 2);
  EXPECT_FALSE(GetParam().run(&manager, h));
  expectStatus(manager, GetParam().report);
}
INSTANTIATE_TEST_SUITE_P(Rows, BaseInitiateTest, ::testing::ValuesIn(kInitiates),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_engine_test
}  // namespace vek
