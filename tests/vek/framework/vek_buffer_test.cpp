// tests/vek/framework/vek_buffer_test.cpp - block buffer sizes, overflow area, readers,
// skips and the failure reports of destination and source buffers
#include "vek/vek_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/vek_test_support.h"

namespace vek {
namespace vek_buffer_test {

using test::expectNoError;
using test::expectStatus;
using test::TestManager;

// A block buffer driven by hand: the test writes, its readers read; nothing is registered,
// so a read that finds too little written sees the end of the data.
class BlockBufferTest : public ::testing::Test {
 protected:
  // Leaves the buffer one step short of use: the writer block size w is set, but get() is refused
  // until a reader block size is known too. The caller supplies that through src_block_bytes or by
  // creating a reader.
  VEK_STBlockDstBuffer* make(uint64_t capacity, uint64_t w) {
    auto* b = vek_new<VEK_STBlockDstBuffer>(&manager);
    EXPECT_TRUE(b->initiate(capacity));
    // The buffer is driven without an engine, so the test raises this flag itself.
    b->initiated = true;
    EXPECT_TRUE(b->block_bytes(w));
    return b;
  }
  // Writes \p n bytes counting on from \p next.
  bool write(VEK_STBlockDstBuffer* b, uint64_t n) {
    uint8_t* p = b->get();
    if (p == nullptr) return false;
    for (uint64_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(next++);
    return b->release(n);
  }
  TestManager manager;
  // Runs on across writes, so while all bytes come from it each byte equals its position in the
  // stream modulo 256, which lets readers check content by position alone.
  uint64_t next = 0;
};

TEST_F(BlockBufferTest, MemoryBlockSize) {
  struct Case {
    uint64_t w, s, m;
  };
  // The memory block is a whole number of reader blocks s. For w = 100, s = 30 it is 4 * 30 = 120.
  // For w = 60, s = 30 it is 90 and not 60: an exact multiple still gets one reader block more,
  // while equal sizes stay as they are.
  const Case cases[] = {{100, 100, 100}, {100, 30, 120}, {60, 30, 90}, {30, 100, 100}};
  for (const Case& c : cases) {
    VEK_STBlockDstBuffer* b = make(1000, c.w);
    ASSERT_TRUE(b->src_block_bytes(c.s));
    EXPECT_EQ(b->mem_block_bytes(), c.m) << c.w << "/" << c.s;
    EXPECT_TRUE(b->end());
  }
  expectNoError(manager);
}

TEST_F(BlockBufferTest, StraddlingWriteGoesThroughTheOverflowArea) {
  // W = 60, S = 50: m = 100. Writes of 45 bytes: the third starts at 90, 10 bytes
  // before the end of the first block.
  VEK_STBlockDstBuffer* b = make(1000, 60);
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->block_bytes(50));
  ASSERT_TRUE(write(b, 45));
  ASSERT_TRUE(write(b, 45));
  // The second write began at 45 with 55 bytes left, less than W, but its 45 bytes still fit the
  // first block.
  EXPECT_EQ(b->block_count(), 1u);
  // get and release are called apart here, and not through write(), so that the state can be
  // checked between them.
  uint8_t* p = b->get();
  EXPECT_EQ(b->state, VEK_DstBufferBase::kOverflow);
  for (int i = 0; i < 45; ++i) p[i] = static_cast<uint8_t>(next++);
  ASSERT_TRUE(b->release(45));
  EXPECT_EQ(b->block_count(), 2u);  // 10 bytes to the old block, 35 to a new one
  for (uint64_t pos = 0; pos < 100; pos += 50) {
    uint64_t n = 0;
    // The second read covers bytes 50 to 99, of which the last 10 came from the straddling write.
    const uint8_t* block = reader->get_block(&n);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(n, 50u);
    for (uint64_t i = 0; i < n; ++i) EXPECT_EQ(block[i], static_cast<uint8_t>(pos + i));
    EXPECT_TRUE(reader->release());
  }
  // The reader has passed the first block: it is dropped (kept in the cache).
  EXPECT_EQ(b->dropped(), 100u);
  uint64_t n = 0;
  const uint8_t* tail = reader->get_block(&n);
  ASSERT_NE(tail, nullptr);
  // 135 bytes were written and 100 read, which leaves 35. The last of them is byte 134.
  EXPECT_EQ(n, 35u);  // the short last block, with a count
  EXPECT_EQ(tail[34], 134);
  EXPECT_TRUE(reader->end());
  EXPECT_TRUE(b->end());
  expectNoError(manager);
}

TEST_F(BlockBufferTest, ReleaseOfMoreThanTheBlockIsRefused) {
  VEK_STBlockDstBuffer* b = make(1000, 10);
  // Creating the reader is enough to make get() usable; without a block_bytes call of its own the
  // reader takes the writer's block size.
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  ASSERT_NE(b->get(), nullptr);
  EXPECT_FALSE(b->release(11));
  expectStatus(manager, {0x80800000u, "VEK_STBlockDstBuffer::release()"});
  EXPECT_EQ(b->written(), 0u);
  // A refused release commits nothing and gives up the block, so the writer must call get() again
  // before it retries.
  EXPECT_EQ(b->state, VEK_DstBufferBase::kReady);
  manager.reset();
  EXPECT_TRUE(write(b, 10));  // exactly W is fine
  EXPECT_EQ(b->written(), 10u);
  reader->end();
  b->end();
}

TEST_F(BlockBufferTest, RunIsTheRestOfTheMemoryBlockInWholeWriterBlocks) {
  // W = 10, S = 50: m = 50. After 10 bytes the run has room for four blocks; more is refused.
  VEK_STBlockDstBuffer* b = make(1000, 10);
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  ASSERT_TRUE(reader->block_bytes(50));
  ASSERT_TRUE(write(b, 10));
  uint64_t room = 0;
  uint8_t* p = b->get_run(&room);
  ASSERT_NE(p, nullptr);
  // 50 - 10 bytes are left in the memory block, which is four whole writer blocks of 10.
  EXPECT_EQ(room, 40u);
  EXPECT_FALSE(b->release(41));
  expectStatus(manager, {0x80800000u, "VEK_STBlockDstBuffer::release()"});
  EXPECT_EQ(b->written(), 10u);
  manager.reset();
  // The refused release ended the run, so a new one is fetched; it starts at the same place
  // because written is still 10.
  p = b->get_run(&room);
  for (uint64_t i = 0; i < 35; ++i) p[i] = static_cast<uint8_t>(next++);
  ASSERT_TRUE(b->release(35));  // a run may commit less than its room
  EXPECT_EQ(b->block_count(), 1u);
  // 5 bytes left in the memory block: less than W, so one block through the overflow area.
  p = b->get_run(&room);
  // The room is a full writer block of 10, not the 5 bytes left, since the overflow area can take
  // what does not fit.
  EXPECT_EQ(room, 10u);
  EXPECT_EQ(b->state, VEK_DstBufferBase::kOverflow);
  // Gives the run back without committing anything, so the reader finds 45 bytes and not 50.
  EXPECT_TRUE(b->release(0));
  uint64_t n = 0;
  const uint8_t* block = reader->get_block(&n);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(n, 45u);
  for (uint64_t i = 0; i < n; ++i) EXPECT_EQ(block[i], static_cast<uint8_t>(i));
  EXPECT_TRUE(reader->release());
  reader->end();
  b->end();
  expectNoError(manager);
}

TEST_F(BlockBufferTest, RunStopsAtTheCapacity) {
  // With W = 10 the blocks end at 10, 20 and 30, and 30 is the first end that reaches 25. The
  // memory block of 100 would have room for more.
  VEK_STBlockDstBuffer* b = make(25, 10);
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  ASSERT_TRUE(reader->block_bytes(100));  // m = 100
  uint64_t room = 0;
  ASSERT_NE(b->get_run(&room), nullptr);
  EXPECT_EQ(room, 30u);  // up to the block that reaches the 25 bytes
  EXPECT_TRUE(b->release(25));
  reader->end();
  b->end();
  expectNoError(manager);
}

TEST_F(BlockBufferTest, AtTheCapacityABlockIsAddedOnlyForCommittedBytes) {
  VEK_STBlockDstBuffer* b = make(20, 10);
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  ASSERT_TRUE(reader->block_bytes(10));
  ASSERT_TRUE(write(b, 10));
  ASSERT_TRUE(write(b, 10));
  EXPECT_EQ(b->block_count(), 2u);
  // All 20 bytes are written, yet the writer still gets a place, because it may find out only now
  // that it has no more data. Adding a memory block at this point would waste one.
  ASSERT_NE(b->get(), nullptr);  // the writer looks for its end
  EXPECT_TRUE(b->release(0));
  EXPECT_EQ(b->block_count(), 2u);
  ASSERT_TRUE(write(b, 3));  // a writer that does write there is still kept
  // The capacity is not a hard limit for written bytes: 3 bytes beyond the 20 get a block of their
  // own.
  EXPECT_EQ(b->block_count(), 3u);
  uint64_t n = 0;
  for (uint64_t pos = 0; pos < 20; pos += 10) {
    ASSERT_NE(reader->get_block(&n), nullptr);
    EXPECT_TRUE(reader->release());
  }
  const uint8_t* tail = reader->get_block(&n);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(tail, tail + n), (std::vector<uint8_t>{20, 21, 22}));
  EXPECT_TRUE(reader->release());
  reader->end();
  b->end();
  expectNoError(manager);
}

TEST_F(BlockBufferTest, WholeBlockHandedOverIsKeptInPlace) {
  // The buffer can pass on the pointers it is handed without copying, so this storage must outlive
  // the reads.
  const std::vector<uint8_t> lines = {1, 2, 3, 4, 5, 6, 7, 8};
  VEK_STBlockDstBuffer* b = make(8, 4);
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  ASSERT_TRUE(reader->block_bytes(4));  // m = W = S
  ASSERT_TRUE(b->hand_over(lines.data(), 4));
  ASSERT_TRUE(b->hand_over(lines.data() + 4, 4));
  EXPECT_EQ(b->written(), 8u);
  // Comparing addresses, not contents, proves that no copy was made. This works when one
  // handed-over block is exactly one memory block and one reader block.
  EXPECT_EQ(reader->get_block(), lines.data());
  EXPECT_TRUE(reader->release());
  EXPECT_EQ(reader->get_block(), lines.data() + 4);
  EXPECT_TRUE(reader->release());
  reader->end();
  b->end();

  // A memory block of two writer blocks takes a copy.
  VEK_STBlockDstBuffer* c = make(8, 4);
  VEK_SrcBuffer* plane = c->create_src_buffer(c);
  ASSERT_TRUE(plane->block_bytes(8));
  ASSERT_TRUE(c->hand_over(lines.data(), 4));
  ASSERT_TRUE(c->hand_over(lines.data() + 4, 4));
  uint64_t n = 0;
  const uint8_t* block = plane->get_block(&n);
  ASSERT_EQ(n, 8u);
  // The reader wants 8 bytes in one piece, but they arrive in two calls of 4, so they are gathered
  // in the buffer's own memory.
  EXPECT_NE(block, lines.data());
  EXPECT_EQ(std::vector<uint8_t>(block, block + n), lines);
  EXPECT_TRUE(plane->release());
  plane->end();
  c->end();
  expectNoError(manager);
}

TEST_F(BlockBufferTest, ShortLastBlockWithoutCountIsTheEnd) {
  VEK_STBlockDstBuffer* b = make(25, 10);
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  ASSERT_TRUE(write(b, 10));
  ASSERT_TRUE(write(b, 10));
  ASSERT_TRUE(write(b, 5));
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(reader->get_block(), nullptr);
    EXPECT_TRUE(reader->release());
  }
  // The caller passed no count, so it could not learn that only 5 of 10 bytes are there; the short
  // block is therefore reported as the end.
  EXPECT_EQ(reader->get_block(), nullptr);
  // The cast reaches position(), which shows that the 5 bytes were consumed although no block was
  // returned.
  EXPECT_EQ(static_cast<VEK_SrcBufferImpl*>(reader)->position(), 25u);  // moved past it
  EXPECT_EQ(reader->get_block(), nullptr);
  reader->end();
  b->end();
  expectNoError(manager);
}

TEST_F(BlockBufferTest, TwoReadersDropOnlyToTheSlowest) {
  // Both readers share the same stored bytes, so a block can be dropped only when the slowest
  // reader has released it.
  VEK_STBlockDstBuffer* b = make(100, 10);
  VEK_Vector<VEK_SrcBuffer*> readers = b->create_src_buffer(b, 2);
  ASSERT_EQ(readers.size(), 2u);
  EXPECT_EQ(b->reader_count(), 2u);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(write(b, 10));
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(readers[0]->get_block(), nullptr);
    ASSERT_TRUE(readers[0]->release());
  }
  // The first reader stands at 30, but the lowest position decides.
  EXPECT_EQ(b->dropped(), 0u);  // the second reader is still at 0
  ASSERT_NE(readers[1]->get_block(), nullptr);
  ASSERT_TRUE(readers[1]->release());
  EXPECT_EQ(b->dropped(), 10u);
  // The first reader leaves: the next release of the second drops up to its own position.
  EXPECT_TRUE(readers[0]->end());
  EXPECT_EQ(b->reader_count(), 1u);
  ASSERT_NE(readers[1]->get_block(), nullptr);
  // The reader that left at 30 no longer counts, so this release moves the lowest position from 10
  // to 20.
  ASSERT_TRUE(readers[1]->release());
  EXPECT_EQ(b->dropped(), 20u);
  readers[1]->end();
  b->end();
  expectNoError(manager);
}

TEST_F(BlockBufferTest, SkipThroughAWriterThatDoesNotWrite) {
  // One line skipped (k = 1) by a writer that skips without writing: written stays,
  // skipped grows by W, the reader does not move.
  VEK_STBlockDstBuffer* b = make(100, 10);
  VEK_SrcBuffer* reader = b->create_src_buffer(b);
  // Starts at a value no skip here would give, so the later check for 10 cannot pass on a
  // leftover.
  uint64_t n = 99;
  // No engine is registered for the buffer: the manager's skip gives false.
  EXPECT_FALSE(b->src_skip(reader, 0, &n));
  ASSERT_TRUE(write(b, 10));
  // The data is already written, so the skip needs no engine and succeeds where the first one
  // failed.
  EXPECT_TRUE(b->src_skip(reader, 0, &n));  // the block is there: consumed
  EXPECT_EQ(n, 10u);
  reader->end();
  b->end();
}

// One misuse and the status it must leave. run builds its own objects, makes the wrong call, ends
// the objects and returns whether the call was accepted, so a correct row returns false.
struct BufferFailure {
  const char* name;
  uint32_t code;
  const char* text;
  bool (*run)(VEK_Manager*);
};

// Works like the fixture's make but without expectations, as the rows run outside that fixture. A
// w of 0 leaves the writer block size unset, for a row that tests that call itself.
VEK_STBlockDstBuffer* blockBuffer(VEK_Manager* m, uint64_t capacity = 100, uint64_t w = 10) {
  auto* b = vek_new<VEK_STBlockDstBuffer>(m);
  b->initiate(capacity);
  b->initiated = true;
  if (w != 0) b->block_bytes(w);
  return b;
}

// Each row stores the result before it ends its objects, and the status is compared after that, so
// ending them must not replace the error.
const BufferFailure kBufferFailures[] = {
    {"ProxyZeroBlock", 0x80800000u, "VEK_DstBufferProxy::block_bytes()",
     [](VEK_Manager* m) {
       VEK_DstBuffer* p = m->create_dst_proxy();
       bool ok = p->block_bytes(0);
       p->end();
       return ok;
     }},
    {"BlockBytesAfterReady", 0x80080000u, "VEK_DstBufferBase::block_bytes()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       // Giving the reader size makes the buffer ready, and from then on the writer size can no
       // longer change.
       b->src_block_bytes(10);
       bool ok = b->block_bytes(20);
       b->end();
       return ok;
     }},
    {"BlockBytesAboveCapacity", 0x80800000u, "VEK_DstBufferBase::block_bytes()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m, 100, 0);
       bool ok = b->block_bytes(101);
       b->end();
       return ok;
     }},
    {"SrcBlockBytesZero", 0x80800000u, "VEK_DstBufferBase::src_block_bytes()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       bool ok = b->src_block_bytes(0);
       b->end();
       return ok;
     }},
    {"CapacityZero", 0x80800000u, "VEK_DstBufferBase::initiate()",
     [](VEK_Manager* m) {
       auto* b = vek_new<VEK_STBlockDstBuffer>(m);
       bool ok = b->initiate(0);
       b->end();
       return ok;
     }},
    {"GetBeforeReaders", 0x80080000u, "VEK_STBlockDstBuffer::get()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       bool ok = b->get() != nullptr;
       b->end();
       return ok;
     }},
    {"GetAfterClose", 0x80080000u, "VEK_STBlockDstBuffer::get()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       b->src_block_bytes(10);
       b->close();
       bool ok = b->get() != nullptr;
       b->end();
       return ok;
     }},
    {"ReleaseWithoutGet", 0x80080000u, "VEK_STBlockDstBuffer::release()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       b->src_block_bytes(10);
       bool ok = b->release(5);
       b->end();
       return ok;
     }},
    {"IrreconcilableSizes", 0x81000000u, "VEK_STBlockDstBuffer::mem_block_bytes()",
     [](VEK_Manager* m) {
       // The memory block would have to be one reader block larger than a multiple of 3 that
       // already is the largest 64-bit value, so no size fits. The error appears at the first
       // get(), where the size is needed.
       auto* b = blockBuffer(m, UINT64_MAX, UINT64_MAX);
       b->src_block_bytes(3);
       bool ok = b->get() != nullptr;
       b->end();
       return ok;
     }},
    {"UnknownReaderEnds", 0x80800000u, "VEK_STBlockDstBuffer::src_end()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       bool ok = b->src_end(nullptr);
       b->end();
       return ok;
     }},
    {"SourcesTwice", 0x80080000u, "VEK_DstBufferImpl::create_src_buffer()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       VEK_SrcBuffer* r = b->create_src_buffer(b);
       // Readers can be created only once per buffer. The second request is refused even though it
       // asks for a different number, and the first reader stays and must still be ended.
       bool ok = b->create_src_buffer(b, 2).size() == 2;
       r->end();
       b->end();
       return ok;
     }},
    {"SourcesZero", 0x80800000u, "VEK_DstBufferImpl::create_src_buffer()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       bool ok = !b->create_src_buffer(b, 0).empty();
       b->end();
       return ok;
     }},
    {"SourceNullFront", 0x80800000u, "VEK_SrcBufferImpl::initiate()",
     [](VEK_Manager* m) {
       auto* s = vek_new<VEK_SrcBufferImpl>(m);
       bool ok = s->initiate(nullptr);
       s->end();
       return ok;
     }},
    {"SourceBlockAfterGet", 0x80080000u, "VEK_SrcBufferImpl::block_bytes()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       VEK_SrcBuffer* r = b->create_src_buffer(b);
       b->get();
       b->release(10);
       // Fetching a block fixes the reader's block size. The 10 bytes are written first so that
       // there is a block to fetch.
       r->get_block();
       bool ok = r->block_bytes(20);
       r->end();
       b->end();
       return ok;
     }},
    {"SourceBlockZero", 0x80800000u, "VEK_SrcBufferImpl::block_bytes()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       VEK_SrcBuffer* r = b->create_src_buffer(b);
       bool ok = r->block_bytes(0);
       r->end();
       b->end();
       return ok;
     }},
    {"SourceGetNull", 0x80800000u, "VEK_SrcBufferImpl::get()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       VEK_SrcBuffer* r = b->create_src_buffer(b);
       bool ok = r->get(nullptr, nullptr);
       r->end();
       b->end();
       return ok;
     }},
    {"SourceReleaseWithoutGet", 0x80080000u, "VEK_SrcBufferImpl::release()",
     [](VEK_Manager* m) {
       auto* b = blockBuffer(m);
       VEK_SrcBuffer* r = b->create_src_buffer(b);
       bool ok = r->release();
       r->end();
       b->end();
       return ok;
     }},
};

class BufferFailureTest : public ::testing::TestWithParam<BufferFailure> {};

TEST_P(BufferFailureTest, ReportsItsRow) {
  // Each row has its own manager, so the status can come only from that row's misuse.
  TestManager manager;
  EXPECT_FALSE(GetParam().run(&manager));
  expectStatus(manager, {GetParam().code, GetParam().text});
}
INSTANTIATE_TEST_SUITE_P(Rows, BufferFailureTest, ::testing::ValuesIn(kBufferFailures),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace vek_buffer_test
}  // namespace vek
