// tests/vek/framework/vek_workflow_test.cpp - dependency counting, the relation table,
// destination buffers of the workflow and the ending of chains that run dry
#include "vek/vek_workflow.h"

#include <gtest/gtest.h>

#include "support/vek_test_engines.h"
#include "support/vek_test_support.h"

namespace vek {
namespace vek_workflow_test {

using test::expectNoError;
using test::expectStatus;
using test::Log;
using test::TestManager;
using test::TestOperator;

// An object that notes its finish.
class Noted : public VEK_Object {
 public:
  // Log and name are kept as bare pointers, so both must outlive the object.
  Noted(VEK_Manager* m, Log* log, const char* name) : VEK_Object(m), m_log(log), m_name(name) {}
  // The tests read the order in which objects are destroyed from these entries.
  bool finish() override {
    m_log->push_back(m_name);
    return true;
  }

 private:
  Log* m_log;
  const char* m_name;
};

class DependMapTest : public ::testing::Test {
 protected:
  Noted* make(const char* name) { return vek_new<Noted>(&manager, &log, name); }
  TestManager manager;
  Log log;
};

// A refused dependency leaves no trace: the count of a stays 0, and a single end() still destroys
// it.
TEST_F(DependMapTest, RefusesSelfAndNull) {
  VEK_DependMap map(&manager);
  Noted* a = make("a");
  EXPECT_FALSE(map.depend(a, a));
  expectStatus(manager, {0x80800000u, "VEK_DependMap::depend()"});
  // The manager keeps its first error, so it is reset before the next refusal can be checked.
  manager.reset();
  EXPECT_FALSE(map.depend(a, nullptr));
  EXPECT_FALSE(map.depend(nullptr, a));
  expectStatus(manager, {0x80800000u, "VEK_DependMap::depend()"});
  EXPECT_EQ(map.count(a), 0u);
  manager.reset();
  EXPECT_FALSE(map.end(nullptr));
  expectStatus(manager, {0x80800000u, "VEK_DependMap::end()"});
  EXPECT_TRUE(map.end(a));
  EXPECT_EQ(log, Log{"a"});
}

// The count says how many ends an object survives. With two dependencies on b, the third end
// destroys it, wherever the ends come from.
TEST_F(DependMapTest, ObjectEndsWithItsLastReference) {
  VEK_DependMap map(&manager);
  Noted* a = make("a");
  Noted* b = make("b");
  ASSERT_TRUE(map.depend(a, b));
  ASSERT_TRUE(map.depend(a, b));  // keys (a, 0) and (a, 1)
  EXPECT_EQ(map.count(b), 2u);
  EXPECT_TRUE(map.end(b));  // count 2 -> 1, b stays
  EXPECT_EQ(map.count(b), 1u);
  EXPECT_TRUE(log.empty());
  // Ending a ends b twice through its two keys: the first uses up the count.
  EXPECT_TRUE(map.end(a));
  // One end was spent directly on b (2 -> 1). The end of a supplies the other two: 1 -> 0, then
  // destruction. That is why a is logged before b.
  EXPECT_EQ(log, (Log{"a", "b"}));
  expectNoError(manager);
}

TEST_F(DependMapTest, TwoReadersOfOneBuffer) {
  VEK_DependMap map(&manager);
  Noted* front = make("front");
  Noted* r1 = make("r1");
  Noted* r2 = make("r2");
  ASSERT_TRUE(map.depend(r1, front));
  ASSERT_TRUE(map.depend(r2, front));
  // Two readers give the front a count of 2. The writer's end takes it to 1 and that of r1 to 0,
  // so nothing but r1 is logged until r2 ends.
  EXPECT_TRUE(map.end(front));  // its writer's end
  EXPECT_TRUE(map.end(r1));
  EXPECT_EQ(log, Log{"r1"});
  EXPECT_TRUE(map.end(r2));  // the third end destroys the front
  EXPECT_EQ(log, (Log{"r1", "r2", "front"}));
}

class WorkflowTest : public ::testing::Test {
 protected:
  TestManager manager;
  TestOperator op{&manager};
  Log log;
  VEK_Header header{&manager};
};

TEST_F(WorkflowTest, DefaultsAndProxies) {
  EXPECT_EQ(manager.default_block_bytes(), 4096u);
  VEK_DstBuffer* proxy = manager.create_dst_proxy();
  ASSERT_NE(dynamic_cast<VEK_DstBufferProxy*>(proxy), nullptr);
  EXPECT_TRUE(proxy->initiated);
  EXPECT_TRUE(proxy->end());
  // With an error already standing, the manager makes no proxy and returns null. The earlier
  // report is not overwritten.
  manager.report(kStatusUnsupported, "kept");
  EXPECT_EQ(manager.create_dst_proxy(), nullptr);
  expectStatus(manager, {0x81000000u, "kept"});
}

TEST_F(WorkflowTest, DestinationBufferCapacity) {
  struct Case {
    uint64_t width, height;
    const VEK_EncodeType* encode;
    uint64_t capacity;  // 0: refused
  };
  // Raw output needs line bytes times height: 10 * 3 = 30. For 2^40 x 2^40 the product is 2^80,
  // which would wrap to 0 in 64 bits, so it must be refused. The run-length case expects
  // 0x800000000 (2^35) bytes instead of a size computed from 10 x 3.
  const Case cases[] = {
      {10, 3, VEK_EncodeType_raw::instance(), 30},
      {0, 3, VEK_EncodeType_raw::instance(), 0},
      {uint64_t{1} << 40, uint64_t{1} << 40, VEK_EncodeType_raw::instance(), 0},  // no wrap
      {10, 3, VEK_EncodeType_qv_rle::instance(), 0x800000000ull},
  };
  for (const Case& c : cases) {
    // Each case gets its own manager, because the error of a refused case would stay and spoil the
    // cases after it.
    TestManager m;
    // The engine is initiated with a plain 1 x 1 header. The size and encoding under test are
    // written into its output header afterwards, so it is create_dst_buffer() that meets them and
    // not initiate().
    test::grayHeader(header, 1, 1);
    auto* engine = vek_new<test::PatternEngine>(&m);
    VEK_DstBuffer* proxy = m.create_dst_proxy();
    ASSERT_TRUE(engine->initiate(&header, proxy, nullptr, ""));
    // This engine is not made through the operator, so the test sets the flag itself and takes it
    // back before end().
    engine->initiated = true;
    VEK_Header* out = const_cast<VEK_Header*>(engine->header());
    out->width = c.width;
    out->height = c.height;
    out->encode_type(c.encode);
    VEK_DstBufferBase* buffer = m.workflow()->create_dst_buffer(engine);
    if (c.capacity == 0) {
      EXPECT_EQ(buffer, nullptr);
      expectStatus(m, {0x81000000u, "VEK_BlockWorkflow::create_dst_buffer()"});
    } else {
      ASSERT_NE(dynamic_cast<VEK_STBlockDstBuffer*>(buffer), nullptr);
      EXPECT_EQ(buffer->capacity(), c.capacity);
      EXPECT_TRUE(buffer->end());
    }
    engine->initiated = false;
    EXPECT_TRUE(engine->end());
    EXPECT_TRUE(proxy->end());
  }
}

TEST_F(WorkflowTest, OperatorWithAZeroWidthImageGivesNull) {
  test::grayHeader(header, 4, 2);
  VEK_Engine* source = op.pattern(header);
  ASSERT_NE(source, nullptr);
  // The width is zeroed after the source has been made from a good 4 x 2 header, so the refusal
  // comes from the engine below it.
  const_cast<VEK_Header*>(source->header())->width = 0;
  // The invert engine's initiate refuses the header before any buffer is made.
  EXPECT_EQ(op.invert(source), nullptr);
  expectStatus(manager,
               {0x80800000u, "VEK_BufferOutputEngine::initiate()", "vek_bufferoutputengine", 141});
}

TEST_F(WorkflowTest, ChainRunsAndEndsFromTheTop) {
  test::grayHeader(header, 5, 4);
  VEK_Engine* source = op.pattern(header, &log, "pattern");
  VEK_Engine* middle = op.invert(source, &log, "invert");
  test::CollectEngine* sink = op.collect(middle, &log, "sink");
  ASSERT_NE(sink, nullptr);
  // Driving the last engine is enough: it draws the lines through the engines above it until
  // execute() returns false.
  while (sink->execute()) {
  }
  // The sink ran dry: the chain above it is ended from its first engine down.
  EXPECT_EQ(log, (Log{"pattern", "invert"}));
  ASSERT_EQ(sink->data.size(), 20u);
  // The operator ~ works on a promoted int, so the cast is needed to get a byte back: ~0x0F is
  // 0xFFFFFFF0 and becomes 0xF0.
  for (uint64_t y = 0; y < 4; ++y)
    for (uint64_t x = 0; x < 5; ++x)
      EXPECT_EQ(sink->data[y * 5 + x], static_cast<uint8_t>(~test::patternByte(y, x)));
  // The sink outlives its last execute(). It is terminate() that ends it and fills in the final
  // status.
  VEK_Status status(&manager);
  EXPECT_TRUE(manager.terminate(status));
  EXPECT_EQ(log, (Log{"pattern", "invert", "sink"}));
  EXPECT_EQ(status.code(), 0);
}

// Nothing is executed here, so this covers the ending of chains that have not run. The sinks must
// go in the reverse order of their making.
TEST_F(WorkflowTest, ClearEndsSinksLastFirstThenWriters) {
  test::grayHeader(header, 2, 2);
  VEK_Engine* a = op.pattern(header, &log, "writerA");
  VEK_Engine* b = op.pattern(header, &log, "writerB");
  ASSERT_NE(op.collect(a, &log, "sink1"), nullptr);
  ASSERT_NE(op.collect(b, &log, "sink2"), nullptr);
  EXPECT_TRUE(manager.clear());
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "sink2");
  EXPECT_EQ(log[1], "sink1");
  // The writers follow in the order of their buffers' keys.
  EXPECT_TRUE((log[2] == "writerA" && log[3] == "writerB") ||
              (log[2] == "writerB" && log[3] == "writerA"));
}

TEST_F(WorkflowTest, BranchedBufferLivesUntilItsLastReader) {
  test::grayHeader(header, 3, 2);
  VEK_Engine* source = op.pattern(header, &log, "pattern");
  // One image is to be read by two sinks. The branches are distinct engines, and the header of the
  // first equals that of the source.
  VEK_Vector<VEK_Engine*> branches = source->branch(2);
  ASSERT_EQ(branches.size(), 2u);
  EXPECT_NE(branches[0], branches[1]);
  EXPECT_TRUE(*branches[0]->header() == *source->header());
  test::CollectEngine* first = op.collect(branches[0], &log, "first");
  test::CollectEngine* second = op.collect(branches[1], &log, "second");
  // The first sink runs to its end before the second starts, so the whole image must be held for
  // the slower reader.
  while (first->execute()) {
  }
  // The pattern has written its whole image and has run dry; its buffer lives on for
  // the second reader, which still receives every line.
  EXPECT_EQ(log, Log{"pattern"});
  while (second->execute()) {
  }
  EXPECT_EQ(first->data, second->data);
  EXPECT_EQ(first->data.size(), 6u);
  EXPECT_TRUE(manager.clear());
  // The pattern appears once although two readers hung on it, and the sinks are again ended last
  // first.
  EXPECT_EQ(log, (Log{"pattern", "second", "first"}));
  expectNoError(manager);
}

TEST_F(WorkflowTest, SecondSourceBufferIsRefused) {
  test::grayHeader(header, 3, 2);
  VEK_Engine* source = op.pattern(header);
  VEK_SrcBuffer* reader = source->src_buffer();
  ASSERT_NE(reader, nullptr);
  // An engine's output can be handed to one reader. A second request gives null and an error;
  // several readers need branch().
  EXPECT_EQ(source->src_buffer(), nullptr);
  expectStatus(manager, {0x80080000u, "VEK_DstBufferImpl::create_src_buffer()"});
  // No engine has taken this buffer over, so the test ends it itself.
  EXPECT_TRUE(reader->end());
}

TEST_F(WorkflowTest, FailedInitiateEndsTheTakenBuffers) {
  test::grayHeader(header, 3, 2);
  VEK_Engine* source = op.pattern(header, &log, "pattern");
  header.encode_type(VEK_EncodeType_qv_rle::instance());
  // The encoding is switched after the source was made, so that the engine below it, which works
  // line by line, refuses the header. By then it has already taken the source buffer.
  const_cast<VEK_Header*>(source->header())->encode_type(VEK_EncodeType_qv_rle::instance());
  EXPECT_EQ(op.invert(source), nullptr);
  expectStatus(manager, {0x81000000u, "VEK_ProcessLineToLineEngine::initiate()",
                         "vek_processlinetolineengine", 52});
  // The source buffer taken for the failed engine was ended, and none can be made again.
  EXPECT_EQ(source->src_buffer(), nullptr);
  // With an error standing, clear() returns false, yet it still ends the pattern, and does so
  // once.
  EXPECT_FALSE(manager.clear());
  EXPECT_EQ(log, Log{"pattern"});
}

}  // namespace vek_workflow_test
}  // namespace vek
