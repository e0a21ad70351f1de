// vek/src/framework/utility/source/vek_ringbuffer.cpp - VEK_RingBuffer and its two variants
#include "vek/vek_ringbuffer.h"

#include <cstring>

#include "vek/vek_descriptor.h"
#include "vek/vek_manager.h"
#include "vek/vek_status.h"

namespace vek {
namespace {

constexpr const char* kFile = "vek_ringbuffer";
constexpr const char* kInitiate = "VEK_RingBuffer::initiate()";
constexpr const char* kFillInitiate = "VEK_RingBufferConstantFill::initiate()";

bool supportedSamples(const VEK_Header& h) {
  const uint16_t b = h.bits_per_sample;
  if (h.data_type() == VEK_DataType_u_integer::instance() ||
      h.data_type() == VEK_DataType_s_integer::instance())
    return b == 8 || b == 16 || b == 32;
  if (h.data_type() == VEK_DataType_floating::instance()) return b == 32 || b == 64;
  return false;
}

template <class R>
R* createRing(R* ring, bool ok) {
  if (ring == nullptr) return nullptr;
  if (!ok) {
    ring->end();
    return nullptr;
  }
  ring->initiated = true;
  return ring;
}

}  // namespace

VEK_RingBuffer::~VEK_RingBuffer() { finish(); }

bool VEK_RingBuffer::finish() {
  if (m_rows != nullptr) m_manager->free(m_rows);
  if (m_storage != nullptr) m_manager->free(m_storage);
  m_rows = nullptr;
  m_storage = nullptr;
  return true;
}

bool VEK_RingBuffer::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                              const VEK_KernelAttr& attr) {
  if (src == nullptr || header == nullptr || attr.width == 0 || attr.height == 0 ||
      attr.x >= attr.width || attr.y >= attr.height || !header->is_valid()) {
    m_manager->report(kStatusArgument, kInitiate, kFile, 93);
    return false;
  }
  if (!supportedSamples(*header) || !header->is_raw()) {
    m_manager->report(kStatusUnsupported, kInitiate, kFile, 113);
    return false;
  }
  m_source = src;
  m_width = header->width;
  m_height = header->height;
  m_pixel_bytes = static_cast<uint16_t>(header->bits_per_sample * header->channels / 8);
  m_attr.width = attr.width;
  m_attr.height = attr.height;
  m_attr.x = attr.x;
  m_attr.y = attr.y;
  m_left_border = attr.x * m_pixel_bytes;
  m_last_pixel = (attr.x + m_width - 1) * m_pixel_bytes;
  m_row_length = (attr.width - 1 + m_width) * m_pixel_bytes;
  m_row_count = attr.height;
  m_origin_y = attr.y;
  m_storage = static_cast<uint8_t*>(m_manager->allocate(m_row_count * m_row_length));
  if (m_storage == nullptr) return false;
  m_rows = static_cast<uint8_t**>(m_manager->allocate(m_row_count * sizeof(uint8_t*)));
  if (m_rows == nullptr) return false;
  for (uint64_t j = 0; j < m_row_count; ++j) m_rows[j] = m_storage + j * m_row_length;
  return m_source->block_bytes(m_width * m_pixel_bytes);
}

bool VEK_RingBuffer::skip() {
  if (m_current >= m_height) return true;
  ++m_current;
  ++m_pending;
  if (m_pending <= m_row_count && (m_filled || m_pending <= m_origin_y + 1)) return true;
  // No window will hold this line: drop it in the source.
  --m_pending;
  return skip_source();
}

bool VEK_RingBuffer::refresh() {
  if (m_pending == 0) return true;
  --m_current;
  --m_pending;
  return next();
}

bool VEK_RingBuffer::read_row(uint64_t j) {
  if (!m_source->get(m_rows[j] + m_left_border, nullptr)) return false;
  ++m_lines_read;
  return m_source->release();
}

bool VEK_RingBuffer::skip_source() {
  ++m_lines_read;
  return m_source->skip();
}

void VEK_RingBuffer::advance() {
  ++m_current;
  m_pending = 0;
}

// ---- constant fill ----

VEK_RingBufferConstantFill* VEK_RingBufferConstantFill::create(
    VEK_Manager* manager, VEK_SrcBuffer* src, const VEK_Header* header, const VEK_KernelAttr& attr,
    const VEK_Vector<unsigned int>& values) {
  auto* ring = vek_new<VEK_RingBufferConstantFill>(manager);
  return createRing(ring, ring != nullptr && ring->initiate(src, header, attr, values));
}

bool VEK_RingBufferConstantFill::append(const void* sample, uint64_t bytes) {
  const auto* p = static_cast<const uint8_t*>(sample);
  for (uint64_t i = 0; i < bytes; ++i) {
    if (!m_pattern.push_back(p[i])) return false;
  }
  return true;
}

bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<unsigned int>& values) {
  if (!VEK_RingBuffer::initiate(src, header, attr)) return false;
  if (header->data_type() != VEK_DataType_u_integer::instance() ||
      values.size() < header->channels) {
    m_manager->report(kStatusArgument, kFillInitiate, kFile, 664);
    return false;
  }
  for (uint16_t c = 0; c < header->channels; ++c) {
    const unsigned int v = values[c];
    if (header->bits_per_sample == 8) {
      if (v > 255) {
        m_manager->report(kStatusArgument, kFillInitiate, kFile, 675);
        return false;
      }
      const auto s = static_cast<uint8_t>(v);
      if (!append(&s, 1)) return false;
    } else if (header->bits_per_sample == 16) {
      if (v > 65535) {
        m_manager->report(kStatusArgument, kFillInitiate, kFile, 685);
        return false;
      }
      const auto s = static_cast<uint16_t>(v);
      if (!append(&s, 2)) return false;
    } else {
      const auto s = static_cast<uint32_t>(v);
      if (!append(&s, 4)) return false;
    }
  }
  return true;
}

bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<int>& values) {
  if (!VEK_RingBuffer::initiate(src, header, attr)) return false;
  if (header->data_type() != VEK_DataType_s_integer::instance() ||
      values.size() < header->channels) {
    m_manager->report(kStatusArgument, kFillInitiate, kFile, 726);
    return false;
  }
  for (uint16_t c = 0; c < header->channels; ++c) {
    const int v = values[c];
    if (header->bits_per_sample == 8) {
      if (v < -128 || v > 127) {
        m_manager->report(kStatusArgument, kFillInitiate, kFile, 737);
        return false;
      }
      const auto s = static_cast<int8_t>(v);
      if (!append(&s, 1)) return false;
    } else if (header->bits_per_sample == 16) {
      if (v < -32768 || v > 32767) {
        m_manager->report(kStatusArgument, kFillInitiate, kFile, 747);
        return false;
      }
      const auto s = static_cast<int16_t>(v);
      if (!append(&s, 2)) return false;
    } else {
      const auto s = static_cast<int32_t>(v);
      if (!append(&s, 4)) return false;
    }
  }
  return true;
}

bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<float>& values) {
  if (!VEK_RingBuffer::initiate(src, header, attr)) return false;
  if (header->data_type() != VEK_DataType_floating::instance() || header->bits_per_sample != 32 ||
      values.size() < header->channels) {
    m_manager->report(kStatusArgument, kFillInitiate, kFile, 788);
    return false;
  }
  for (uint16_t c = 0; c < header->channels; ++c) {
    const float s = values[c];
    if (!append(&s, sizeof s)) return false;
  }
  return true;
}

bool VEK_RingBufferConstantFill::initiate(VEK_SrcBuffer* src, const VEK_Header* header,
                                          const VEK_KernelAttr& attr,
                                          const VEK_Vector<double>& values) {
  if (!VEK_RingBuffer::initiate(src, header, attr)) return false;
  if (header->data_type() != VEK_DataType_floating::instance() || header->bits_per_sample != 64 ||
      values.size() < header->channels) {
    m_manager->report(kStatusArgument, kFillInitiate, kFile, 826);
    return false;
  }
  for (uint16_t c = 0; c < header->channels; ++c) {
    const double s = values[c];
    if (!append(&s, sizeof s)) return false;
  }
  return true;
}

void VEK_RingBufferConstantFill::fill_rows(uint64_t first) {
  if (first >= m_row_count) return;
  if (m_pixel_bytes == 1) {
    std::memset(m_rows[first], m_pattern[0], (m_row_count - first) * m_row_length);
    return;
  }
  uint8_t* row = m_rows[first];
  for (uint64_t at = 0; at < m_row_length; at += m_pixel_bytes) {
    std::memcpy(row + at, m_pattern.data(), m_pixel_bytes);
  }
  for (uint64_t j = first + 1; j < m_row_count; ++j) std::memcpy(m_rows[j], row, m_row_length);
}

bool VEK_RingBufferConstantFill::read_rows(uint64_t first) {
  for (uint64_t j = first; j < m_row_count && m_lines_read < m_height; ++j) {
    if (!read_row(j)) return false;
  }
  advance();
  return true;
}

bool VEK_RingBufferConstantFill::next() {
  const uint64_t p = m_pending;
  uint64_t first = 0;
  if (!m_filled) {
    // The window's first line lies below image line 0 by the skips made so far.
    if (p > m_origin_y && m_current < m_height && !skip_source()) return false;
    fill_rows(0);
    m_filled = true;
    first = p < m_origin_y ? m_origin_y - p : 0;
    return read_rows(first);
  }
  if (p >= m_row_count && m_current < m_height && !skip_source()) return false;
  if (p + 1 < m_row_count) {
    // Rows are contiguous and never exchanged here: move their contents up.
    for (uint64_t j = 0; j + p + 1 < m_row_count; ++j) {
      std::memcpy(m_rows[j], m_rows[j + p + 1], m_row_length);
    }
    first = m_row_count - p - 1;
  }
  fill_rows(first);
  return read_rows(first);
}

// ---- outline copy ----

VEK_RingBufferOutlineCopy* VEK_RingBufferOutlineCopy::create(VEK_Manager* manager,
                                                             VEK_SrcBuffer* src,
                                                             const VEK_Header* header,
                                                             const VEK_KernelAttr& attr) {
  auto* ring = vek_new<VEK_RingBufferOutlineCopy>(manager);
  return createRing(ring, ring != nullptr && ring->initiate(src, header, attr));
}

void VEK_RingBufferOutlineCopy::copy_row(uint64_t to, uint64_t from) {
  std::memcpy(m_rows[to], m_rows[from], m_row_length);
}

bool VEK_RingBufferOutlineCopy::read_outlined(uint64_t j) {
  if (!read_row(j)) return false;
  uint8_t* row = m_rows[j];
  const uint8_t* first = row + m_left_border;
  const uint8_t* last = row + m_last_pixel;
  uint8_t* behind = row + m_last_pixel + m_pixel_bytes;
  const uint64_t after = m_attr.width - 1 - m_attr.x;
  switch (m_pixel_bytes) {
    case 1:
      for (uint64_t i = 0; i < m_attr.x; ++i) row[i] = first[0];
      for (uint64_t i = 0; i < after; ++i) behind[i] = last[0];
      break;
    case 3:
      for (uint64_t i = 0; i < m_attr.x; ++i) {
        row[3 * i] = first[0];
        row[3 * i + 1] = first[1];
        row[3 * i + 2] = first[2];
      }
      for (uint64_t i = 0; i < after; ++i) {
        behind[3 * i] = last[0];
        behind[3 * i + 1] = last[1];
        behind[3 * i + 2] = last[2];
      }
      break;
    default:
      for (uint64_t i = 0; i < m_attr.x; ++i) {
        std::memcpy(row + i * m_pixel_bytes, first, m_pixel_bytes);
      }
      for (uint64_t i = 0; i < after; ++i) {
        std::memcpy(behind + i * m_pixel_bytes, last, m_pixel_bytes);
      }
      break;
  }
  return true;
}

bool VEK_RingBufferOutlineCopy::next() {
  const uint64_t p = m_pending;
  uint64_t first = 0;
  if (!m_filled) {
    if (p > m_origin_y && m_current < m_height && !skip_source()) return false;
    if (m_lines_read < m_height && !read_outlined(0)) return false;
    // Rows above image line 0 repeat it.
    const uint64_t above = p < m_origin_y ? m_origin_y - p : 0;
    for (uint64_t j = 1; j <= above && j < m_row_count; ++j) copy_row(j, 0);
    first = above + 1;
    m_filled = true;
  } else {
    if (p >= m_row_count && m_current < m_height && !skip_source()) return false;
    if (p + 1 < m_row_count) {
      // Kept rows move by exchanging pointers, not contents.
      for (uint64_t j = 0; j + p + 1 < m_row_count; ++j) {
        uint8_t* kept = m_rows[j + p + 1];
        m_rows[j + p + 1] = m_rows[j];
        m_rows[j] = kept;
      }
      first = m_row_count - p - 1;
    }
  }
  for (uint64_t j = first; j < m_row_count; ++j) {
    if (m_lines_read < m_height) {
      if (!read_outlined(j)) return false;
    } else if (j > 0) {
      copy_row(j, j - 1);  // below the image: repeat the last line
    }
  }
  advance();
  return true;
}

}  // namespace vek
