// vek/src/framework/buffer/source/vek_dstbuffer.cpp - destination buffer defaults, base and proxy
#include "vek/vek_buffer.h"

namespace vek {

// Provides the shared behaviour of destination buffers: creating their readers, checking block
// sizes and forwarding through a proxy. A concrete buffer is given its capacity first, then the
// writer's block size, and last the reader's block size, which makes it ready. The proxy can
// remember a writer block size before a buffer is bound, and passes it on in bind().
bool VEK_DstBufferImpl::src_skip(VEK_SrcBuffer*, uint64_t position, uint64_t* bytes) {
  uint64_t got = 0;
  bool ok = src_get(position, &got) != nullptr;
  if (bytes != nullptr) *bytes = got;
  return ok;
}

bool VEK_DstBufferImpl::add_reader(VEK_SrcBuffer*) { return true; }

// Creates all the readers or none. sources_created is set on success alone, so readers can be made
// once but a failed attempt may be repeated.
VEK_Vector<VEK_SrcBuffer*> VEK_DstBufferImpl::create_src_buffer(VEK_DstBuffer* front,
                                                                uint64_t count) {
  VEK_Vector<VEK_SrcBuffer*> made(m_manager);
  if (sources_created) {
    m_manager->report(kStatusSequence, "VEK_DstBufferImpl::create_src_buffer()");
    return made;
  }
  if (count == 0) {
    m_manager->report(kStatusArgument, "VEK_DstBufferImpl::create_src_buffer()");
    return made;
  }
  bool ok = made.reserve(count);
  for (uint64_t i = 0; ok && i < count; ++i) {
    auto* source = vek_new<VEK_SrcBufferImpl>(m_manager);
    if (source == nullptr) break;
    if (!source->initiate(front) || !add_reader(source)) {
      // This source isn't in the list yet, so the cleanup after the loop would miss it.
      source->end();
      break;
    }
    source->initiated = true;
    if (!made.push_back(source)) {
      source->end();
      break;
    }
  }
  if (made.size() != count) {
    for (VEK_SrcBuffer* source : made) source->end();
    made.clear();
    return made;
  }
  sources_created = true;
  return made;
}

VEK_SrcBuffer* VEK_DstBufferImpl::create_src_buffer(VEK_DstBuffer* front) {
  if (sources_created) {
    m_manager->report(kStatusSequence, "VEK_DstBufferImpl::create_src_buffer()");
    return nullptr;
  }
  VEK_Vector<VEK_SrcBuffer*> made = create_src_buffer(front, 1);
  return made.empty() ? nullptr : made[0];
}

// Accepted only in state kNew, before src_block_bytes() has made the buffer ready. The capacity
// must already be set, because a block larger than it is refused.
bool VEK_DstBufferBase::block_bytes(uint64_t bytes) {
  if (state != kNew) {
    m_manager->report(kStatusSequence, "VEK_DstBufferBase::block_bytes()");
    return false;
  }
  if (bytes == 0 || bytes > m_capacity) {
    m_manager->report(kStatusArgument, "VEK_DstBufferBase::block_bytes()");
    return false;
  }
  m_block_bytes = bytes;
  return true;
}

// Setting the reader's block size is also the step that moves the buffer to kReady.
bool VEK_DstBufferBase::src_block_bytes(uint64_t bytes) {
  if (bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_DstBufferBase::src_block_bytes()");
    return false;
  }
  m_src_block_bytes = bytes;
  state = kReady;
  return true;
}

bool VEK_DstBufferBase::initiate(uint64_t capacity) {
  if (capacity == 0) {
    m_manager->report(kStatusArgument, "VEK_DstBufferBase::initiate()");
    return false;
  }
  m_capacity = capacity;
  return true;
}

// Closes the bound buffer before ending the proxy itself; ending the bound buffer is left to
// finish().
bool VEK_DstBufferProxy::end() {
  if (m_bound != nullptr) m_bound->close();
  return VEK_Object::end();
}

bool VEK_DstBufferProxy::finish() { return m_bound == nullptr || m_bound->end(); }

uint64_t VEK_DstBufferProxy::block_bytes() const {
  return m_bound != nullptr ? m_bound->block_bytes() : m_block_bytes;
}

bool VEK_DstBufferProxy::block_bytes(uint64_t bytes) {
  if (m_bound != nullptr) return m_bound->block_bytes(bytes);
  m_block_bytes = bytes;
  if (bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_DstBufferProxy::block_bytes()");
    return false;
  }
  return true;
}

bool VEK_DstBufferProxy::bind(VEK_DstBufferBase* buffer) {
  if (buffer == nullptr) return false;
  // The size stored earlier is checked here by the real buffer, so a size never set or above the
  // capacity makes the bind fail, with m_bound left unchanged.
  if (!buffer->block_bytes(m_block_bytes)) return false;
  // The buffer learns its front so that it can name the proxy when it asks the manager to run the
  // writer.
  buffer->front(this);
  m_bound = buffer;
  return true;
}

}  // namespace vek
