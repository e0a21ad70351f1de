// vek/src/core/qvrle/source/vek_qvrlecodec.cpp - run-length encode and decode engines
#include "vek/vek_qvrlecodec.h"

#include <cstring>
#include <new>

namespace vek {

namespace {

// Exclusive limit on the width: the codec objects take it as int32_t, so 2^31 - 1 is the widest
// line whose cast stays positive.
constexpr uint64_t k2To31 = uint64_t{1} << 31;

/// Constructs a T in manager memory; null when the manager has none (reported there).
template <class T, class... Args>
T* make_in(VEK_Manager* manager, Args&&... args) {
  void* p = manager->allocate(sizeof(T));
  return p == nullptr ? nullptr : new (p) T(std::forward<Args>(args)...);
}

// Counterpart of make_in: the object was placed in manager memory, so its destructor is run by
// hand before the memory goes back. Null is accepted and the pointer is cleared, which lets finish
// run after an initiate that stopped halfway, or run twice.
template <class T>
void unmake(VEK_Manager* manager, T*& object) {
  if (object == nullptr) return;
  object->~T();
  manager->free(object);
  object = nullptr;
}

bool is_one_bit_line(const VEK_Header& h, const VEK_EncodeType* encoding) {
  return h.bits_per_sample == 1 && h.channels == 1 && h.width < k2To31 &&
         h.encode_type() == encoding && h.data_type() == VEK_DataType_u_integer::instance();
}

}  // namespace

VEK_Engine* VEK_EncodeQVRLE::engine(VEK_Engine* upstream) {
  const VEK_Header* header = upstream != nullptr ? upstream->header() : nullptr;
  if (header == nullptr) {
    m_manager->report(kStatusArgument, "VEK_EncodeQVRLE::engine()");
    return nullptr;
  }
  // An image that is already run-length coded needs no engine, so the caller gets its own upstream
  // back as the pipe end.
  if (header->encode_type() == VEK_EncodeType_qv_rle::instance()) return upstream;
  return make_engine<VEK_EncodeQVRLEEngine>(upstream);
}

VEK_Engine* VEK_DecodeQVRLE::engine(VEK_Engine* upstream) {
  const VEK_Header* header = upstream != nullptr ? upstream->header() : nullptr;
  if (header == nullptr) {
    m_manager->report(kStatusArgument, "VEK_DecodeQVRLE::engine()");
    return nullptr;
  }
  // Raw input passes through in the same way; the caller must not assume that a new engine was
  // made.
  if (header->encode_type() == VEK_EncodeType_raw::instance()) return upstream;
  return make_engine<VEK_DecodeQVRLEEngine>(upstream);
}

// ---- encoding -----------------------------------------------------------------------------

bool VEK_EncodeQVRLEEngine::DataOutStream::write(uint32_t value) {
  // The destination block is fetched only when a value is there to go into it, so no empty block
  // is held after an exact fill.
  if (m_position == 0) {
    m_block = m_dst->get();
    if (m_block == nullptr) return false;
  }
  std::memcpy(m_block + m_position, &value, sizeof value);
  m_position += sizeof value;
  // Lines follow each other in the block without padding, and a line may run on into the next
  // block. The copy has no bounds test of its own: it relies on a block size that is a multiple of
  // the 4-byte value, so that the position lands exactly on the end.
  if (m_position < m_block_bytes) return true;
  m_position = 0;
  m_block = nullptr;
  return m_dst->release(m_block_bytes);
}

// Releases the partly filled last block with its true byte count. After an exact fill the position
// is 0 and there is nothing left to release.
bool VEK_EncodeQVRLEEngine::DataOutStream::flush() {
  if (m_position == 0) return true;
  const uint64_t bytes = m_position;
  m_position = 0;
  m_block = nullptr;
  return m_dst->release(bytes);
}

bool VEK_EncodeQVRLEEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                     VEK_DstBuffer* dst) {
  if (!check_interface("VEK_EncodeQVRLEEngine::initiate()", "", 0)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!is_one_bit_line(*header, VEK_EncodeType_raw::instance())) {
    m_manager->report(kStatusUnsupported, "VEK_EncodeQVRLEEngine::initiate()");
    return false;
  }
  if (!m_header.encode_type(VEK_EncodeType_qv_rle::instance())) return false;
  // Source blocks are set to one raw line, because execute takes each block as one row.
  if (!src->block_bytes(header->line_bytes())) return false;
  const uint64_t need = VEK_QVRLERun::max_line_bytes(header->width);
  const uint64_t w = dst->block_bytes();
  if (w < need) {
    // The destination block is raised to the longest possible coded line. One that is already
    // larger is only rounded up to whole 8-byte start and end pairs: 100 becomes (100 + 7) / 8 * 8
    // = 104.
    if (!dst->block_bytes(need)) return false;
  } else if (w % 8 != 0) {
    if (!dst->block_bytes((w + 7) / 8 * 8)) return false;
  }
  // The stream has to exist first, since the encoder keeps a pointer to it.
  m_stream = make_in<DataOutStream>(m_manager, dst);
  if (m_stream == nullptr) return false;
  m_encoder = make_in<QVRLEEncoder>(m_manager, m_stream, static_cast<int32_t>(header->width));
  return m_encoder != nullptr && m_encoder->good();
}

// Codes one row per call. A null row is taken as the end of the input, and only then is the last
// block flushed, as write releases full blocks only; without that the tail of the image would be
// lost.
bool VEK_EncodeQVRLEEngine::execute() {
  const uint8_t* row = m_src->get_block();
  if (row == nullptr) {
    m_stream->flush();
    return false;
  }
  if (!m_encoder->encode(row)) {
    m_manager->report(kStatusSourceData, "VEK_EncodeQVRLEEngine::execute()");
    return false;
  }
  return m_src->release();
}

bool VEK_EncodeQVRLEEngine::finish() {
  // The encoder goes before the stream it writes to, and both go before the base finish.
  unmake(m_manager, m_encoder);
  unmake(m_manager, m_stream);
  return VEK_ProcessEngine::finish();
}

// ---- decoding -----------------------------------------------------------------------------

bool VEK_DecodeQVRLEEngine::DataInStream::initiate(VEK_SrcBuffer* src) {
  if (src == nullptr) return false;
  m_src = src;
  // The stream reads into a block of its own, rounded up to whole 8-byte pairs: a source block of
  // 20 bytes gives 24.
  const uint64_t bytes = (src->block_bytes() + 7) / 8 * 8;
  m_block = static_cast<uint8_t*>(m_manager->allocate(bytes));
  return m_block != nullptr;
}

bool VEK_DecodeQVRLEEngine::DataInStream::finish() {
  if (m_block != nullptr) m_manager->free(m_block);
  m_block = nullptr;
  m_src = nullptr;
  return true;
}

// Hands out one 4-byte value and refills when the block is used up. An empty block, or one that is
// not a multiple of 8 bytes, counts as failure, so a start and its end always come from the same
// block.
bool VEK_DecodeQVRLEEngine::DataInStream::read(uint32_t& value) {
  if (m_position >= m_bytes) {
    uint64_t bytes = 0;
    // Both are zeroed before the refill, so that after a failure no stale value can be read.
    m_position = m_bytes = 0;
    if (m_src == nullptr || !m_src->get(m_block, &bytes)) return false;
    // The source can be released this early because the values are served from the stream's own
    // copy.
    if (bytes == 0 || bytes % 8 != 0 || !m_src->release()) return false;
    m_bytes = bytes;
  }
  std::memcpy(&value, m_block + m_position, sizeof value);
  m_position += sizeof value;
  return true;
}

bool VEK_DecodeQVRLEEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                     VEK_DstBuffer* dst) {
  if (!check_interface("VEK_DecodeQVRLEEngine::initiate()", "", 0)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!is_one_bit_line(*header, VEK_EncodeType_qv_rle::instance())) {
    m_manager->report(kStatusUnsupported, "VEK_DecodeQVRLEEngine::initiate()");
    return false;
  }
  m_stream = vek_new<DataInStream>(m_manager);
  if (m_stream == nullptr) return false;
  // The initiated flag is set only after success; a stream that fails here is ended and forgotten
  // at once, so finish does not end it again.
  if (!m_stream->initiate(src)) {
    m_stream->end();
    m_stream = nullptr;
    return false;
  }
  m_stream->initiated = true;
  m_decoder = make_in<QVRLEDecoder>(m_manager, m_stream, static_cast<int32_t>(header->width));
  if (m_decoder == nullptr || !m_decoder->good()) return false;
  // The output header is switched to raw before its line size is asked for, because the
  // destination block must hold a decoded line.
  if (!m_header.encode_type(VEK_EncodeType_raw::instance())) return false;
  return dst->block_bytes(m_header.line_bytes());
}

// The header's height ends the image, not the end of the data, so anything after the last line
// stays unread.
bool VEK_DecodeQVRLEEngine::execute() {
  if (m_lines >= m_header.height) return false;
  uint8_t* row = m_dst->get();
  if (row == nullptr) return false;
  if (!m_decoder->decode(row)) {
    // The block was already taken from the destination, so it is given back with zero bytes before
    // the error is reported.
    m_dst->release(0);
    m_manager->report(kStatusSourceData, "VEK_DecodeQVRLEEngine::execute()");
    return false;
  }
  ++m_lines;
  return m_dst->release(m_header.line_bytes());
}

bool VEK_DecodeQVRLEEngine::finish() {
  // The decoder holds a pointer to the stream and is therefore destroyed first.
  unmake(m_manager, m_decoder);
  if (m_stream != nullptr) {
    m_stream->end();
    m_stream = nullptr;
  }
  return VEK_ProcessEngine::finish();
}

}  // namespace vek
