// vek/src/core/qvrle/source/vek_qvrlebuffer.cpp - a whole `qv_rle` image held in memory
// The runs of all lines lie in one vector, with the index of each line's first run beside
// it, so that reading a page costs two growing vectors, not one allocation per line.
#include "vek/vek_qvrlebuffer.h"

#include <algorithm>

#include "core/qvrle/source/vek_qvrlecreate.h"

namespace vek {

namespace {
constexpr uint64_t kBuffer2To32 = uint64_t{1} << 32;
constexpr const char* kRead = "VEK_QVRLEBuffer::regist_runarray()";
}  // namespace

VEK_QVRLEBufferBase::VEK_QVRLEBufferBase(VEK_Manager* manager)
    : VEK_Object(manager), m_header(manager) {}

VEK_QVRLEBufferBase::~VEK_QVRLEBufferBase() {
  if (m_block != nullptr) m_manager->free(m_block);
}

bool VEK_QVRLEBufferBase::check(const VEK_Header& h) {
  return h.width < kBuffer2To32 && h.height < kBuffer2To32 && h.bits_per_sample == 1 &&
         h.channels == 1 && h.data_type() == VEK_DataType_u_integer::instance() &&
         h.encode_type() == VEK_EncodeType_qv_rle::instance();
}

bool VEK_QVRLEBufferBase::initiate(VEK_SrcBuffer* src, const VEK_Header* header) {
  if (src == nullptr || header == nullptr) {
    m_manager->report(kStatusArgument, "VEK_QVRLEBufferBase::initiate()");
    return false;
  }
  if (!check(*header)) {
    m_manager->report(kStatusUnsupported, "VEK_QVRLEBufferBase::initiate()");
    return false;
  }
  if (!m_header.assign(*header)) return false;
  m_src = src;
  m_holder = vek_new<SrcBufHolder>(m_manager);
  if (m_holder == nullptr) return false;
  m_holder->initiated = true;
  return m_holder->depend(src);
}

bool VEK_QVRLEBufferBase::end_holder() {
  if (m_holder == nullptr) return true;
  SrcBufHolder* holder = m_holder;
  m_holder = nullptr;
  m_src = nullptr;
  return holder->end();
}

bool VEK_QVRLEBufferBase::finish() {
  if (m_block != nullptr) {
    m_manager->free(m_block);
    m_block = nullptr;
  }
  return end_holder();
}

VEK_QVRLEBuffer::VEK_QVRLEBuffer(VEK_Manager* manager)
    : VEK_QVRLEBufferBase(manager), m_runs(manager), m_line_first(manager) {}

VEK_QVRLEBuffer* VEK_QVRLEBuffer::create(VEK_Manager* manager, VEK_SrcBuffer* src,
                                         const VEK_Header* header) {
  return detail::create_initiated<VEK_QVRLEBuffer>(manager, src, header);
}

bool VEK_QVRLEBuffer::initiate(VEK_SrcBuffer* src, const VEK_Header* header) {
  if (!VEK_QVRLEBufferBase::initiate(src, header)) return false;
  m_height = header->height;
  if (!check(*header)) {  // the same rule, under this class's name
    m_manager->report(kStatusUnsupported, "VEK_QVRLEBuffer::initiate()");
    return false;
  }
  return true;
}

bool VEK_QVRLEBuffer::finish() {
  m_runs.clear();
  m_line_first.clear();
  return VEK_QVRLEBufferBase::finish();
}

bool VEK_QVRLEBuffer::regist_runarray() {
  if (m_read) return true;
  // A read that failed is not tried again: the source has gone on, and the rest of its
  // data is not the image's start.
  if (m_failed) return false;
  m_failed = true;
  if (m_src == nullptr) {
    m_manager->report(kStatusSourceData, kRead);
    return false;
  }
  m_runs.clear();
  m_line_first.clear();
  if (m_block == nullptr) {
    const uint64_t bytes = (m_src->block_bytes() + 3) / 4 * 4;
    if (bytes != m_src->block_bytes() && !m_src->block_bytes(bytes)) return false;
    m_block = static_cast<uint8_t*>(m_manager->allocate(bytes));
    if (m_block == nullptr) return false;
    m_block_bytes = bytes;
  }
  if (!m_line_first.reserve(m_height + 1) || !m_line_first.push_back(0)) return false;
  const uint64_t width = m_header.width;
  while (m_line_first.size() <= m_height) {
    uint64_t bytes = 0;
    if (!m_src->get(m_block, &bytes) || bytes % VEK_QVRLERun::kRecordBytes != 0 ||
        bytes > m_block_bytes) {
      m_manager->report(kStatusSourceData, kRead);
      return false;
    }
    if (!m_src->release()) return false;
    // Room for the whole block at once, doubling: a page of runs is copied about once.
    const uint64_t room = m_runs.size() + bytes / VEK_QVRLERun::kRecordBytes;
    if (room > m_runs.capacity() && !m_runs.reserve(std::max(room, 2 * m_runs.capacity())))
      return false;
    for (uint64_t at = 0; at < bytes; at += VEK_QVRLERun::kRecordBytes) {
      const VEK_QVRLERun run = VEK_QVRLERun::load(m_block + at);
      if (run.is_end()) {
        if (!m_line_first.push_back(m_runs.size())) return false;
        if (m_line_first.size() > m_height) break;  // the rest of the block is not ours
        continue;
      }
      if (run.start > run.end || run.end >= width) {
        m_manager->report(kStatusSourceData, kRead);
        return false;
      }
      if (!m_runs.push_back(Pair(run.start, run.end))) return false;
    }
  }
  m_failed = false;
  m_read = true;
  return end_holder();
}

VEK_QVRLEPairLine VEK_QVRLEBuffer::view(uint64_t n, bool at_end) {
  if (!regist_runarray() || n >= m_height) return VEK_QVRLEPairLine(m_manager);
  const uint64_t first = m_line_first[n];
  const uint64_t count = m_line_first[n + 1] - first;
  return VEK_QVRLEPairLine(m_manager, &m_runs, first, count, at_end ? count : 0);
}

VEK_QVRLEPairLine VEK_QVRLEBuffer::line(uint64_t n) { return view(n, false); }

VEK_QVRLEPairLine VEK_QVRLEBuffer::line_end(uint64_t n) { return view(n, true); }

}  // namespace vek
