// vek/src/framework/buffer/source/vek_srcbuffer.cpp - the source buffer of one reader
#include "vek/vek_buffer.h"

namespace vek {

// Gives one reader its own position in a shared destination buffer and turns its calls into
// requests to that buffer. Gets advance m_position and count blocks, and releases report how far
// the reader has finished so that memory can be dropped. The block size can change only until the
// first get, and each block taken may be released once.
bool VEK_SrcBufferImpl::initiate(VEK_DstBuffer* front) {
  if (front == nullptr) {
    m_manager->report(kStatusArgument, "VEK_SrcBufferImpl::initiate()");
    return false;
  }
  m_front = front;
  // The reader starts with the writer's block size. m_front must be set first, because
  // block_bytes() forwards to it.
  return block_bytes(front->block_bytes()) && depend(front);
}

bool VEK_SrcBufferImpl::finish() { return m_front == nullptr || m_front->src_end(this); }

uint64_t VEK_SrcBufferImpl::block_bytes() const { return m_front->src_block_bytes(); }

bool VEK_SrcBufferImpl::block_bytes(uint64_t bytes) {
  if (m_gets != 0) {
    m_manager->report(kStatusSequence, "VEK_SrcBufferImpl::block_bytes()");
    return false;
  }
  if (bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_SrcBufferImpl::block_bytes()");
    return false;
  }
  return m_front->src_block_bytes(bytes);
}

const uint8_t* VEK_SrcBufferImpl::get_block(uint64_t* bytes) {
  if (bytes != nullptr) *bytes = 0;
  uint64_t got = 0;
  const uint8_t* block = m_front->src_get(m_position, &got);
  if (block == nullptr) return nullptr;
  m_position += got;
  // A caller that passes no pointer can't learn the length of a short block, so it gets full
  // blocks only.
  if (bytes != nullptr) {
    *bytes = got;
  } else if (got < m_front->src_block_bytes()) {
    m_front->src_release(this, m_position);  // a short block counts as the end
    return nullptr;
  }
  ++m_gets;
  return block;
}

bool VEK_SrcBufferImpl::get(uint8_t* memory, uint64_t* bytes) {
  if (memory == nullptr) {
    m_manager->report(kStatusArgument, "VEK_SrcBufferImpl::get()");
    return false;
  }
  if (bytes != nullptr) *bytes = 0;
  uint64_t got = 0;
  if (!m_front->src_get(memory, m_position, &got)) return false;
  m_position += got;
  if (bytes != nullptr) {
    *bytes = got;
  } else if (got < m_front->src_block_bytes()) {
    m_front->src_release(this, m_position);
    return false;
  }
  ++m_gets;
  return true;
}

bool VEK_SrcBufferImpl::get_run(uint8_t* memory, uint64_t max_bytes, uint64_t* bytes) {
  const uint64_t s = m_front->src_block_bytes();
  uint64_t got = 0;
  // A run needs room for at least two blocks: with s = 100, 199 bytes fall back to get() and 200
  // may run. A refused run falls back too.
  if (memory == nullptr || max_bytes / 2 < s ||
      !m_front->src_get_run(memory, m_position, max_bytes, &got))
    return get(memory, bytes);
  const uint64_t blocks = got / s;
  m_position += got;
  m_gets += blocks;
  // One release() covers the whole run: 300 bytes of 100-byte blocks count as 3 gets and leave 2
  // extra. The field holds a single run, so release it before taking another; src_get_run must
  // deliver at least one block.
  m_run_extra = blocks - 1;
  if (bytes != nullptr) *bytes = got;
  return true;
}

bool VEK_SrcBufferImpl::skip() {
  uint64_t n = 0;
  if (!m_front->src_skip(this, m_position, &n)) return false;
  m_position += n;
  // Zero means that nothing was stored for the skipped part. Positions count stored bytes, so the
  // reader stays where it is.
  if (n == 0) return true;
  m_skipped += n;
  return m_front->src_release(this, m_front->src_block_bytes() * m_releases + m_skipped);
}

bool VEK_SrcBufferImpl::release() {
  // Each release must be matched by an earlier get; blocks taken as a run were already counted one
  // by one.
  if (m_releases >= m_gets) {
    m_manager->report(kStatusSequence, "VEK_SrcBufferImpl::release()");
    return false;
  }
  m_releases += 1 + m_run_extra;
  m_run_extra = 0;
  return m_front->src_release(this, m_front->src_block_bytes() * m_releases + m_skipped);
}

}  // namespace vek
