// vek/src/core/memory/source/vek_readmemory.cpp - memory and byte-array readers
#include <algorithm>
#include <cstring>

#include "vek/vek_memory.h"

namespace vek {

// Feeds image data held in memory into a pipeline, in one of two ways. VEK_ReadMemoryEngine copies
// the data block by block into a destination buffer and asks a callback for the next piece when
// one runs out. VEK_ReadByteArray instead sets up a VEK_ByteArrayDstBuffer that hands out pointers
// into the caller's array, so its engine's execute() and the buffer's writing calls only report a
// sequence error. On that buffer block_bytes() comes first, then src_block_bytes(), then the
// reads.
bool vek_no_read_chunk(VEK_ReadMemoryCallbackInfo*) { return false; }
bool vek_no_write_chunk(VEK_WriteMemoryCallbackInfo*) { return false; }

VEK_Engine* VEK_ReadMemory::engine(const VEK_Header* header, const uint8_t* data, uint64_t bytes,
                                   uint64_t* counter, VEK_ReadMemoryCallback callback,
                                   void* context) {
  // The callback is compared by address and not called on this path. Another function that also
  // returns false would still get the copying engine.
  if (callback == vek_no_read_chunk) {
    VEK_ReadByteArray array(m_manager);
    return array.engine(header, data, bytes, counter);
  }
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  auto* engine = vek_new<VEK_ReadMemoryEngine>(m_manager);
  bool ok =
      engine != nullptr && engine->initiate(header, dst, data, bytes, counter, callback, context);
  return settle_engine(engine, ok, nullptr, dst);
}

bool VEK_ReadMemoryEngine::initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                                    const uint8_t* data, uint64_t bytes, uint64_t* counter,
                                    VEK_ReadMemoryCallback callback, void* context) {
  if (!check_interface("VEK_ReadMemoryEngine::initiate()", "vek_readmemoryengine", 54))
    return false;
  if (!VEK_BufferOutputEngine::initiate(header, dst)) return false;
  // Null data with zero bytes is allowed: the first execute() then goes straight to the callback
  // for its data.
  if ((data == nullptr && bytes != 0) || callback == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ReadMemoryEngine::initiate()", "vek_readmemoryengine",
                      63);
    return false;
  }
  // Falling back to the engine's own counter lets execute() add to *m_counter without a null test.
  m_counter = counter != nullptr ? counter : &m_own_counter;
  *m_counter = 0;
  m_callback = callback;
  m_info.context = context;
  m_info.data = m_position = data;
  m_info.bytes = m_left = bytes;
  // For raw data one block is one line, which is why execute() can compare m_blocks with the
  // height.
  return dst->block_bytes(m_header.is_raw() ? m_header.line_bytes()
                                            : m_manager->default_block_bytes());
}

bool VEK_ReadMemoryEngine::execute() {
  if (!m_go_on) return false;
  bool raw = m_header.is_raw();
  // Raw data end after the last line; bytes left over are ignored and the callback is not asked
  // again.
  if (raw && m_blocks >= m_header.height) return false;
  uint64_t n = m_dst->block_bytes();
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  // A piece that covers the block needs one copy. If it is used up exactly, the callback is asked
  // only when a later block needs data.
  if (m_left >= n) {
    std::memcpy(out, m_position, n);
    m_position += n;
    m_left -= n;
    *m_counter += n;
    ++m_blocks;
    return m_dst->release(n);
  }
  // The block is put together from several pieces. With n = 100, 60 bytes left and a next piece of
  // 70, the loop copies 60, calls the callback, copies 40 and keeps 30 for the next block.
  uint64_t filled = 0;
  while (filled < n) {
    if (m_left > 0) {
      uint64_t piece = std::min(m_left, n - filled);
      std::memcpy(out + filled, m_position, piece);
      m_position += piece;
      m_left -= piece;
      *m_counter += piece;
      filled += piece;
      continue;
    }
    m_go_on = m_callback(&m_info);
    ++m_info.call_index;
    if (!m_go_on) {
      // Raw data ending here are an error even at a line boundary, since the height test above has
      // shown that a line is still due. The block taken with get() is given back with length 0.
      if (raw) {
        m_dst->release(0);
        m_manager->report(kStatusSourceData, "VEK_ReadMemoryEngine::execute()",
                          "vek_readmemoryengine", 145);
        return false;
      }
      if (filled == 0) {
        m_dst->release(0);
        return false;
      }
      return m_dst->release(filled);  // the end of a coded stream
    }
    // A callback that returns true must deliver at least one byte; with m_left still 0 the loop
    // would otherwise go on calling it without filling anything.
    if (m_info.data == nullptr || m_info.bytes == 0) {
      m_go_on = false;
      m_dst->release(0);
      m_manager->report(kStatusSourceData, "VEK_ReadMemoryEngine::execute()",
                        "vek_readmemoryengine", 136);
      return false;
    }
    m_position = m_info.data;
    m_left = m_info.bytes;
  }
  ++m_blocks;
  return m_dst->release(n);
}

VEK_Engine* VEK_ReadByteArray::engine(const VEK_Header* header, const uint8_t* data, uint64_t bytes,
                                      uint64_t* counter) {
  auto* buffer = vek_new<VEK_ByteArrayDstBuffer>(m_manager);
  if (buffer != nullptr) {
    if (buffer->initiate(header, data, bytes, counter)) {
      buffer->initiated = true;
    } else {
      buffer->end();
      buffer = nullptr;
    }
  }
  auto* engine = vek_new<VEK_ReadByteArrayEngine>(m_manager);
  bool ok = engine != nullptr && engine->initiate(header, buffer);
  return settle_engine(engine, ok, nullptr, buffer);
}

bool VEK_ReadByteArrayEngine::initiate(const VEK_Header* header, VEK_DstBuffer* buffer) {
  if (!check_interface("VEK_ReadByteArrayEngine::initiate()", "vek_readbytearrayengine", 68))
    return false;
  if (!VEK_BufferOutputEngine::initiate(header, buffer)) return false;
  return buffer->block_bytes(m_header.is_raw() ? m_header.line_bytes()
                                               : m_manager->default_block_bytes());
}

// There is nothing to execute, because readers take their data from the buffer through src_get().
bool VEK_ReadByteArrayEngine::execute() {
  m_manager->report(kStatusSequence, "VEK_ReadByteArrayEngine::execute()",
                    "vek_readbytearrayengine", 35);
  return false;
}

bool VEK_ByteArrayDstBuffer::initiate(const VEK_Header* header, const uint8_t* data, uint64_t bytes,
                                      uint64_t* counter) {
  if (data == nullptr || bytes == 0 || header == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ByteArrayDstBuffer::initiate()",
                      "vek_bytearraydstbuffer", 298);
    return false;
  }
  m_data = data;
  m_length = bytes;
  m_counter = counter != nullptr ? counter : &m_own_counter;
  *m_counter = 0;
  // A raw array that is too small is still accepted here; src_get() reports the error once a read
  // reaches the missing part, so the lines before it stay readable.
  m_short = header->is_raw() && bytes < header->plane_bytes();
  return true;
}

bool VEK_ByteArrayDstBuffer::block_bytes(uint64_t bytes) {
  // The writing block size is fixed once the reading side has chosen its own.
  if (m_src_block_bytes != 0) {
    m_manager->report(kStatusSequence, "VEK_ByteArrayDstBuffer::block_bytes()",
                      "vek_bytearraydstbuffer", 52);
    return false;
  }
  if (bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_ByteArrayDstBuffer::block_bytes()",
                      "vek_bytearraydstbuffer", 58);
    return false;
  }
  m_block_bytes = bytes;
  return true;
}

bool VEK_ByteArrayDstBuffer::skip() {
  m_manager->report(kStatusSequence, "VEK_ByteArrayDstBuffer::skip()", "vek_bytearraydstbuffer",
                    84);
  return false;
}

uint8_t* VEK_ByteArrayDstBuffer::get() {
  m_manager->report(kStatusSequence, "VEK_ByteArrayDstBuffer::get()", "vek_bytearraydstbuffer", 95);
  return nullptr;
}

bool VEK_ByteArrayDstBuffer::release(uint64_t) {
  m_manager->report(kStatusSequence, "VEK_ByteArrayDstBuffer::release()", "vek_bytearraydstbuffer",
                    106);
  return false;
}

bool VEK_ByteArrayDstBuffer::src_block_bytes(uint64_t bytes) {
  // A non-zero counter means that data have been read, after which the reading block size can't
  // change.
  if (*m_counter != 0) {
    m_manager->report(kStatusSequence, "VEK_ByteArrayDstBuffer::src_block_bytes()",
                      "vek_bytearraydstbuffer", 118);
    return false;
  }
  if (bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_ByteArrayDstBuffer::src_block_bytes()",
                      "vek_bytearraydstbuffer", 124);
    return false;
  }
  m_src_block_bytes = bytes;
  return true;
}

const uint8_t* VEK_ByteArrayDstBuffer::src_get(uint64_t position, uint64_t* bytes) {
  if (bytes != nullptr) *bytes = 0;
  // Reading past the end of a complete array is the normal end of data and gives null without a
  // report.
  if (position >= m_length) {
    if (m_short)
      m_manager->report(kStatusSourceData, "VEK_ByteArrayDstBuffer::src_get()",
                        "vek_bytearraydstbuffer", 157);
    return nullptr;
  }
  // The last block may be shorter: with 250 bytes and blocks of 100, position 200 yields 50. When
  // m_short is set, that partial block is refused instead.
  uint64_t n = std::min(m_length - position, m_src_block_bytes);
  if (n != m_src_block_bytes && m_short) {
    m_manager->report(kStatusSourceData, "VEK_ByteArrayDstBuffer::src_get()",
                      "vek_bytearraydstbuffer", 170);
    return nullptr;
  }
  *m_counter = std::max(*m_counter, position + n);
  if (bytes != nullptr) *bytes = n;
  return m_data + position;
}

bool VEK_ByteArrayDstBuffer::src_get(uint8_t* memory, uint64_t position, uint64_t* bytes) {
  uint64_t n = 0;
  const uint8_t* block = src_get(position, &n);
  if (bytes != nullptr) *bytes = n;
  if (block == nullptr) return false;
  std::memcpy(memory, block, n);
  return true;
}

// Copies several whole blocks at once. With blocks of 100, 1050 bytes in all, position 200 and
// max_bytes 550, it takes min(5, 8) = 5 blocks, or 500 bytes. Below two blocks it returns false
// without a report and leaves *bytes untouched. Unlike in src_get(), bytes must not be null.
bool VEK_ByteArrayDstBuffer::src_get_run(uint8_t* memory, uint64_t position, uint64_t max_bytes,
                                         uint64_t* bytes) {
  const uint64_t s = m_src_block_bytes;
  if (s == 0 || position >= m_length) return false;
  const uint64_t blocks = std::min(max_bytes / s, (m_length - position) / s);
  if (blocks < 2) return false;
  const uint64_t n = blocks * s;
  std::memcpy(memory, m_data + position, n);
  *m_counter = std::max(*m_counter, position + n);
  *bytes = n;
  return true;
}

bool VEK_ByteArrayDstBuffer::src_skip(uint64_t position, uint64_t blocks) {
  uint64_t span = 0;
  // Testing position against m_length first keeps the subtraction from wrapping. With 250 bytes,
  // blocks of 100 and position 100, one block can be skipped but two can't, as only 150 bytes
  // remain. On success the counter is set outright, whereas the reads only ever raise it.
  if (__builtin_mul_overflow(blocks, m_src_block_bytes, &span) || position > m_length ||
      m_length - position < span) {
    m_manager->report(kStatusSequence, "VEK_ByteArrayDstBuffer::src_skip()",
                      "vek_bytearraydstbuffer", 212);
    return false;
  }
  *m_counter = position + span;
  return true;
}

}  // namespace vek
