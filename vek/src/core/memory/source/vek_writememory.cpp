// vek/src/core/memory/source/vek_writememory.cpp - memory and byte-array writers
#include <algorithm>
#include <cstring>

#include "vek/vek_memory.h"

namespace vek {
namespace {

// Clears the bits behind the last pixel of a line that ends inside a byte.
uint8_t lastByteMask(const VEK_Header& h) {
  // Encoded data has no pixel lines to trim, and samples of 8 bits or more end on a byte edge, so
  // the mask keeps every bit.
  if (!h.is_raw() || h.bits_per_sample >= 8) return 0xFF;
  // The product is taken in 64 bits so that a wide line cannot wrap before the remainder is
  // formed.
  unsigned r = static_cast<unsigned>((uint64_t{h.channels} * h.bits_per_sample * h.width) % 8);
  // r counts the used bits of the last byte, filled from the high bit down. Ten 1-bit pixels in
  // one channel give r = 2 and the mask 0xC0; sixteen give r = 0 and 0xFF, where a shift by 8
  // would wrongly clear the whole byte.
  return r == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - r));
}

}  // namespace

VEK_Engine* VEK_WriteMemory::engine(VEK_Engine* upstream, uint8_t* data, uint64_t bytes,
                                    uint64_t* counter, VEK_WriteMemoryCallback callback,
                                    void* context) {
  // A missing upstream and an upstream without a header end in the same report, since both leave
  // header null.
  const VEK_Header* header = upstream != nullptr ? upstream->header() : nullptr;
  if (header == nullptr) {
    m_manager->report(kStatusArgument, "VEK_WriteMemory::engine()", "vek_writememory", 51);
    return nullptr;
  }
  // With no further chunks to ask for, raw data goes to the byte-array writer, which can take the
  // whole plane in one call. That path is stricter: it rejects a null or empty array, while the
  // chunked writer accepts null data with a size of 0.
  if (callback == vek_no_write_chunk && header->is_raw()) {
    VEK_WriteRawByteArray array(m_manager);
    return array.engine(upstream, data, bytes, counter);
  }
  VEK_SrcBuffer* src = upstream->src_buffer();
  auto* engine = vek_new<VEK_WriteMemoryEngine>(m_manager);
  bool ok =
      engine != nullptr && engine->initiate(header, src, data, bytes, counter, callback, context);
  return settle_engine(engine, ok, src, nullptr);
}

bool VEK_WriteMemoryEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, uint8_t* data,
                                     uint64_t bytes, uint64_t* counter,
                                     VEK_WriteMemoryCallback callback, void* context) {
  if (!check_interface("VEK_WriteMemoryEngine::initiate()", "vek_writememoryengine", 58))
    return false;
  if (!VEK_AnalyzeEngine::initiate(header, src)) return false;
  // Null data with 0 bytes is valid: the first byte to be written then makes execute() ask the
  // callback for a chunk.
  if ((data == nullptr && bytes != 0) || callback == nullptr) {
    m_manager->report(kStatusArgument, "VEK_WriteMemoryEngine::initiate()", "vek_writememoryengine",
                      67);
    return false;
  }
  // Without a caller's counter the engine counts into its own field, so execute() can add to
  // m_counter without a test.
  m_counter = counter != nullptr ? counter : &m_own_counter;
  *m_counter = 0;
  m_callback = callback;
  m_info.context = context;
  // m_info keeps the start and full size of the chunk for the callback, while m_position and
  // m_left move with the copy. A callback that returns true and leaves m_info alone therefore has
  // the same buffer filled again from its start.
  m_info.data = m_position = data;
  m_info.bytes = m_left = bytes;
  m_height = header->height;
  m_raw = header->is_raw();
  m_mask = lastByteMask(*header);
  // Raw data is asked for one line per block, because execute() masks the last byte of each block
  // and counts blocks as lines. Encoded data has no such tie and takes the default size.
  return src->block_bytes(m_raw ? header->line_bytes() : m_manager->default_block_bytes());
}

bool VEK_WriteMemoryEngine::execute() {
  // Once the callback has refused or given an unusable chunk, later calls stop here.
  if (!m_go_on) return false;
  // Raw input ends after m_height lines; encoded input has no line count to go by and ends when
  // get_block() gives null.
  if (m_raw && m_lines >= m_height) return false;
  uint64_t n = 0;
  const uint8_t* in = m_src->get_block(&n);
  if (in == nullptr) return false;
  uint8_t* last = nullptr;
  // A block that fits exactly also goes this way, so the callback is not called when the data ends
  // together with the chunk.
  if (n <= m_left) {
    std::memcpy(m_position, in, n);
    m_position += n;
    m_left -= n;
    *m_counter += n;
    last = m_position - 1;
  } else {
    // The block is spread over as many chunks as it needs. With n = 10 and m_left = 4, four bytes
    // fill the old chunk, the callback supplies one of 8 bytes, six go there and m_left becomes 2.
    uint64_t done = 0;
    while (done < n) {
      if (m_left > 0) {
        uint64_t piece = std::min(m_left, n - done);
        std::memcpy(m_position, in + done, piece);
        m_position += piece;
        m_left -= piece;
        *m_counter += piece;
        done += piece;
        last = m_position - 1;
        continue;
      }
      // During the call call_index holds the number of earlier calls, so the first call sees its
      // starting value.
      m_go_on = m_callback(&m_info);
      ++m_info.call_index;
      if (!m_go_on) {
        m_manager->report(kStatusOutputFull, "VEK_WriteMemoryEngine::execute()",
                          "vek_writememoryengine", 155);
        return false;
      }
      // An empty chunk counts as a full output; accepting it would make this loop call the
      // callback again without progress.
      if (m_info.data == nullptr || m_info.bytes == 0) {
        m_go_on = false;
        m_manager->report(kStatusOutputFull, "VEK_WriteMemoryEngine::execute()",
                          "vek_writememoryengine", 147);
        return false;
      }
      m_position = m_info.data;
      m_left = m_info.bytes;
    }
  }
  // Masking follows the copy because the input block is const. The byte is still in the current
  // chunk, as the callback runs only while bytes of the block remain.
  if (m_mask != 0xFF && last != nullptr) *last &= m_mask;
  ++m_lines;
  return m_src->release();
}

VEK_Engine* VEK_WriteRawByteArray::engine(VEK_Engine* upstream, uint8_t* data, uint64_t bytes,
                                          uint64_t* counter) {
  if (upstream == nullptr) {
    m_manager->report(kStatusArgument, "VEK_WriteRawByteArray::engine()", "vek_writerawbytearray",
                      68);
    return nullptr;
  }
  VEK_SrcBuffer* src = upstream->src_buffer();
  const VEK_Header* header = upstream->header();
  auto* engine = vek_new<VEK_WriteRawByteArrayEngine>(m_manager);
  bool ok = engine != nullptr && engine->initiate(header, src, data, bytes, counter);
  return settle_engine(engine, ok, src, nullptr);
}

bool VEK_WriteRawByteArrayEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                           uint8_t* data, uint64_t bytes, uint64_t* counter) {
  if (!check_interface("VEK_WriteRawByteArrayEngine::initiate()", "vek_writerawbytearrayengine",
                       55))
    return false;
  if (!VEK_AnalyzeEngine::initiate(header, src)) return false;
  if (!header->is_raw()) {
    m_manager->report(kStatusUnsupported, "VEK_WriteRawByteArrayEngine::initiate()",
                      "vek_writerawbytearrayengine", 64);
    return false;
  }
  // Unlike the chunked writer there is no later source of space, so an empty array is refused at
  // once.
  if (data == nullptr || bytes == 0) {
    m_manager->report(kStatusArgument, "VEK_WriteRawByteArrayEngine::initiate()",
                      "vek_writerawbytearrayengine", 70);
    return false;
  }
  m_position = data;
  m_left = bytes;
  m_height = header->height;
  m_mask = lastByteMask(*header);
  m_counter = counter != nullptr ? counter : &m_own_counter;
  *m_counter = 0;
  // A short array does not fail here; the flag makes the first execute() report it when the plane
  // is copied whole. The line-by-line path checks its remaining space itself.
  m_short = bytes < header->plane_bytes();
  // Lines with padding bits must come one at a time so that each last byte can be masked;
  // otherwise the block is the whole plane.
  return src->block_bytes(m_mask != 0xFF ? header->line_bytes() : header->plane_bytes());
}

bool VEK_WriteRawByteArrayEngine::execute() {
  // k is 1 on the first call and serves as the line number in the line-by-line path.
  uint64_t k = ++m_executes;
  uint64_t block = m_src->block_bytes();
  if (m_mask == 0xFF) {
    if (k > 1) return false;
    if (m_short) {
      m_manager->report(kStatusOutputFull, "VEK_WriteRawByteArrayEngine::execute()",
                        "vek_writerawbytearrayengine", 147);
      return false;
    }
    // The source writes straight into the caller's array, and this one call delivers the complete
    // image.
    if (!m_src->get(m_position, nullptr)) return false;
    *m_counter = block;
    return m_src->release();
  }
  if (k > m_height) return false;
  // Lines that fit are written before the report. With 2-byte lines, 3 lines and an array of 5
  // bytes, two lines are stored, the third finds 1 byte left, and the counter stays at 4.
  if (block > m_left) {
    m_manager->report(kStatusOutputFull, "VEK_WriteRawByteArrayEngine::execute()",
                      "vek_writerawbytearrayengine", 124);
    return false;
  }
  uint64_t n = 0;
  if (!m_src->get(m_position, &n)) return false;
  m_position += n;
  m_left -= n;
  *m_counter += n;
  if (n > 0) m_position[-1] &= m_mask;
  return m_src->release();
}

}  // namespace vek
