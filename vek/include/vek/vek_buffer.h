// vek/include/vek/vek_buffer.h - destination and source buffers between engines
// An engine writes its output block by block into its destination buffer (writer block
// size W); each downstream engine reads it through a source buffer of its own (reader
// block size S). A read that finds too little written makes the buffer ask the manager
// to execute the writing engine, so a chain is pulled from its end.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "vek/vek_container.h"
#include "vek/vek_object.h"

namespace vek {

class VEK_SrcBuffer;

class VEK_DstBuffer : public VEK_Object {
 public:
  using VEK_Object::VEK_Object;

  // Writer side.
  virtual uint64_t block_bytes() const = 0;
  virtual bool block_bytes(uint64_t bytes) = 0;
  /// Room for block_bytes() bytes, or null.
  virtual uint8_t* get() = 0;
  /// Commits \p bytes of the block taken by get.
  virtual bool release(uint64_t bytes) = 0;
  /// Room for one or more writer blocks in a row, or null; \p bytes gets its size, at
  /// least block_bytes(). release() then commits up to that size. By default one block.
  virtual uint8_t* get_run(uint64_t* bytes) {
    *bytes = block_bytes();
    return get();
  }
  /// Commits the \p bytes at \p block, memory that stays unchanged for the whole run:
  /// kept as it is where the buffer can, else copied in through get and release.
  virtual bool hand_over(const uint8_t* block, uint64_t bytes) {
    uint8_t* out = get();
    if (out == nullptr) return false;
    std::memcpy(out, block, bytes);
    return release(bytes);
  }

  // Reader side, called by source buffers.
  virtual uint64_t src_block_bytes() const = 0;
  virtual bool src_block_bytes(uint64_t bytes) = 0;
  /// Copies the block at \p position into \p memory (or lets the writer write it there).
  virtual bool src_get(uint8_t* memory, uint64_t position, uint64_t* bytes) = 0;
  /// The block at \p position inside the buffer, or null at the end of the data.
  virtual const uint8_t* src_get(uint64_t position, uint64_t* bytes) = 0;
  virtual bool src_skip(VEK_SrcBuffer* reader, uint64_t position, uint64_t* bytes) = 0;
  virtual bool src_release(VEK_SrcBuffer* reader, uint64_t position) = 0;
  virtual bool src_end(VEK_SrcBuffer* reader) = 0;
  /// Copies two or more whole reader blocks from \p position into \p memory, as many as
  /// are at hand and fit \p max_bytes, and gives their size in \p bytes. False, with
  /// nothing copied, where that is not possible at once (the default).
  virtual bool src_get_run(uint8_t*, uint64_t, uint64_t, uint64_t*) { return false; }
  /// Whether the blocks src_get gives in place stay unchanged for the whole run.
  virtual bool src_stable() const { return false; }

  // Creation of the readers, once per buffer; \p front is what readers know it by.
  virtual VEK_Vector<VEK_SrcBuffer*> create_src_buffer(VEK_DstBuffer* front, uint64_t count) = 0;
  virtual VEK_SrcBuffer* create_src_buffer(VEK_DstBuffer* front) = 0;
  virtual void notify_end() = 0;
  virtual VEK_Vector<VEK_SrcBuffer*> create_src_buffer(uint64_t count) = 0;
  virtual VEK_SrcBuffer* create_src_buffer() = 0;
};

/// Defaults shared by the destination buffers.
class VEK_DstBufferImpl : public VEK_DstBuffer {
 public:
  using VEK_DstBuffer::VEK_DstBuffer;

  /// Makes the block at \p position available only; the reader then consumes it.
  bool src_skip(VEK_SrcBuffer* reader, uint64_t position, uint64_t* bytes) override;
  VEK_Vector<VEK_SrcBuffer*> create_src_buffer(VEK_DstBuffer* front, uint64_t count) override;
  VEK_SrcBuffer* create_src_buffer(VEK_DstBuffer* front) override;
  void notify_end() override {}
  VEK_Vector<VEK_SrcBuffer*> create_src_buffer(uint64_t count) override {
    return create_src_buffer(this, count);
  }
  VEK_SrcBuffer* create_src_buffer() override { return create_src_buffer(this); }

 protected:
  /// Hook of buffers that track their readers; false undoes the creation.
  virtual bool add_reader(VEK_SrcBuffer* reader);

  bool sources_created = false;
};

/// State, counters and sizes of the real (non-proxy) destination buffers.
class VEK_DstBufferBase : public VEK_DstBufferImpl {
 public:
  enum State : int32_t { kNew = 0, kClosed = 1, kReady = 2, kWriting = 3, kOverflow = 4 };

  using VEK_DstBufferImpl::create_src_buffer;
  using VEK_DstBufferImpl::VEK_DstBufferImpl;

  bool finish() override { return true; }
  uint64_t block_bytes() const override { return m_block_bytes; }
  /// Only while new, and 0 < W <= capacity.
  bool block_bytes(uint64_t bytes) override;
  uint64_t src_block_bytes() const override { return m_src_block_bytes; }
  /// S != 0; makes the buffer ready.
  bool src_block_bytes(uint64_t bytes) override;
  VEK_Vector<VEK_SrcBuffer*> create_src_buffer(uint64_t) override {
    return VEK_Vector<VEK_SrcBuffer*>(m_manager);
  }
  VEK_SrcBuffer* create_src_buffer() override { return nullptr; }

  virtual void close() { state = kClosed; }
  /// Keeps \p capacity (bytes the writer may cover); 0 is refused.
  virtual bool initiate(uint64_t capacity);

  void front(VEK_DstBuffer* f) { m_front = f; }
  VEK_DstBuffer* front() const { return m_front; }
  uint64_t capacity() const { return m_capacity; }
  uint64_t written() const { return m_written; }
  uint64_t skipped() const { return m_skipped; }

  int32_t state = kNew;

 protected:
  uint64_t m_written = 0;
  uint64_t m_skipped = 0;
  VEK_DstBuffer* m_front = nullptr;
  uint64_t m_capacity = 0;
  uint64_t m_block_bytes = 0;
  uint64_t m_src_block_bytes = 0;
};

/// What the workflow gives an engine being built; bound to the real buffer at
/// registration, after which everything is forwarded.
class VEK_DstBufferProxy : public VEK_DstBufferImpl {
 public:
  using VEK_DstBufferImpl::create_src_buffer;
  using VEK_DstBufferImpl::VEK_DstBufferImpl;

  bool end() override;
  bool finish() override;
  uint64_t block_bytes() const override;
  bool block_bytes(uint64_t bytes) override;
  uint8_t* get() override { return m_bound->get(); }
  uint8_t* get_run(uint64_t* bytes) override { return m_bound->get_run(bytes); }
  bool hand_over(const uint8_t* block, uint64_t bytes) override {
    return m_bound->hand_over(block, bytes);
  }
  bool release(uint64_t bytes) override { return m_bound->release(bytes); }
  uint64_t src_block_bytes() const override { return m_bound->src_block_bytes(); }
  bool src_block_bytes(uint64_t bytes) override { return m_bound->src_block_bytes(bytes); }
  bool src_get(uint8_t* memory, uint64_t position, uint64_t* bytes) override {
    return m_bound->src_get(memory, position, bytes);
  }
  const uint8_t* src_get(uint64_t position, uint64_t* bytes) override {
    return m_bound->src_get(position, bytes);
  }
  bool src_skip(VEK_SrcBuffer* reader, uint64_t position, uint64_t* bytes) override {
    return m_bound->src_skip(reader, position, bytes);
  }
  bool src_release(VEK_SrcBuffer* reader, uint64_t position) override {
    return m_bound->src_release(reader, position);
  }
  bool src_end(VEK_SrcBuffer* reader) override { return m_bound->src_end(reader); }
  bool src_get_run(uint8_t* memory, uint64_t position, uint64_t max_bytes,
                   uint64_t* bytes) override {
    return m_bound->src_get_run(memory, position, max_bytes, bytes);
  }
  bool src_stable() const override { return m_bound->src_stable(); }
  VEK_Vector<VEK_SrcBuffer*> create_src_buffer(VEK_DstBuffer* front, uint64_t count) override {
    return m_bound->create_src_buffer(front, count);
  }
  VEK_SrcBuffer* create_src_buffer(VEK_DstBuffer* front) override {
    return m_bound->create_src_buffer(front);
  }
  void notify_end() override {
    if (m_bound != nullptr) m_bound->notify_end();
  }
  VEK_Vector<VEK_SrcBuffer*> create_src_buffer(uint64_t count) override {
    return m_bound->create_src_buffer(this, count);
  }
  VEK_SrcBuffer* create_src_buffer() override { return m_bound->create_src_buffer(this); }

  virtual bool initiate() { return true; }
  /// Binds the real buffer: passes the stored W on and becomes its front.
  bool bind(VEK_DstBufferBase* buffer);
  VEK_DstBufferBase* bound() const { return m_bound; }

 private:
  VEK_DstBufferBase* m_bound = nullptr;
  uint64_t m_block_bytes = 0;
};

/// The block buffer of single-threaded runs: memory blocks of m bytes (a multiple of S
/// that holds W) from the slowest reader's released position to the writer's.
class VEK_STBlockDstBuffer : public VEK_DstBufferBase {
 public:
  struct Block {
    uint8_t* data = nullptr;
    bool owned = false;  // from the manager; false for a reader's memory written in place
                         // and for memory handed over by the writer
  };

  explicit VEK_STBlockDstBuffer(VEK_Manager* manager);
  ~VEK_STBlockDstBuffer() override;
  using VEK_DstBufferBase::create_src_buffer;

  bool finish() override;
  uint8_t* get() override;
  /// The rest of the current memory block in whole writer blocks, within the capacity;
  /// where that is a single block, what get() gives.
  uint8_t* get_run(uint64_t* bytes) override;
  /// Commits \p bytes; more than W (than the room of get_run) is refused (0x80800000),
  /// committing nothing.
  bool release(uint64_t bytes) override;
  /// Keeps \p block itself as the next memory block where that is one whole writer block
  /// (m = W = \p bytes) starting a block of its own.
  bool hand_over(const uint8_t* block, uint64_t bytes) override;
  bool src_get(uint8_t* memory, uint64_t position, uint64_t* bytes) override;
  const uint8_t* src_get(uint64_t position, uint64_t* bytes) override;
  bool src_skip(VEK_SrcBuffer* reader, uint64_t position, uint64_t* bytes) override;
  bool src_release(VEK_SrcBuffer* reader, uint64_t position) override;
  bool src_end(VEK_SrcBuffer* reader) override;

  /// The memory block size m (computed on first use; 0 after a report).
  uint64_t mem_block_bytes();
  uint64_t reader_count() const { return m_readers.size(); }
  uint64_t block_count() const { return m_blocks.size(); }
  uint64_t dropped() const { return m_dropped; }

 protected:
  bool add_reader(VEK_SrcBuffer* reader) override;
  virtual bool add_block();
  virtual bool drop_block();

 private:
  /// Block index (from the first kept block) and offset of \p position >= dropped.
  void locate(uint64_t position, uint64_t* k, uint64_t* offset) const;
  /// The block of W bytes for writes that do not fit the current memory block.
  uint8_t* overflow();

  uint64_t m_mem_block_bytes = 0;
  uint64_t m_run_bytes = 0;  // what the current get handed out
  uint64_t m_dropped = 0;
  uint8_t* m_overflow = nullptr;
  Block m_cache;
  VEK_Vector<Block> m_blocks;
  VEK_List<std::pair<VEK_SrcBuffer*, uint64_t>> m_readers;
};

class VEK_SrcBuffer : public VEK_Object {
 public:
  using VEK_Object::VEK_Object;
  /// S, the size of one read block (shared by all readers of one buffer).
  virtual uint64_t block_bytes() const = 0;
  /// Sets S; only before the first block was obtained.
  virtual bool block_bytes(uint64_t bytes) = 0;
  /// Copies the next block into \p memory. Without \p bytes a short block counts as none.
  virtual bool get(uint8_t* memory, uint64_t* bytes) = 0;
  /// The next block in place, or null. Without \p bytes a short block counts as none.
  virtual const uint8_t* get_block(uint64_t* bytes) = 0;
  /// Copies the next blocks into \p memory: as many whole ones as the buffer has at hand
  /// and \p max_bytes holds, else one as get(memory, bytes) does. The next release() is
  /// for all of them.
  virtual bool get_run(uint8_t* memory, uint64_t /*max_bytes*/, uint64_t* bytes) {
    return get(memory, bytes);
  }
  /// Passes over one block.
  virtual bool skip() = 0;
  /// Whether the blocks get_block gives stay unchanged for the whole run, so that they
  /// may be handed on without a copy.
  virtual bool stable() const { return false; }
  /// The block taken last is done.
  virtual bool release() = 0;
  virtual bool initiate(VEK_DstBuffer* front) = 0;
  const uint8_t* get_block() { return get_block(nullptr); }
};

class VEK_SrcBufferImpl : public VEK_SrcBuffer {
 public:
  using VEK_SrcBuffer::get_block;
  using VEK_SrcBuffer::VEK_SrcBuffer;

  bool finish() override;
  uint64_t block_bytes() const override;
  bool block_bytes(uint64_t bytes) override;
  bool get(uint8_t* memory, uint64_t* bytes) override;
  const uint8_t* get_block(uint64_t* bytes) override;
  bool get_run(uint8_t* memory, uint64_t max_bytes, uint64_t* bytes) override;
  bool skip() override;
  bool stable() const override { return m_front->src_stable(); }
  bool release() override;
  bool initiate(VEK_DstBuffer* front) override;

  VEK_DstBuffer* front() const { return m_front; }
  uint64_t position() const { return m_position; }

 private:
  VEK_DstBuffer* m_front = nullptr;
  uint64_t m_position = 0;
  uint64_t m_gets = 0;
  uint64_t m_releases = 0;
  uint64_t m_skipped = 0;
  uint64_t m_run_extra = 0;  // blocks of the last get_run beyond the first
};

}  // namespace vek
