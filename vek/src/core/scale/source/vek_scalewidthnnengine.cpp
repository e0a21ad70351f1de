// vek/src/core/scale/source/vek_scalewidthnnengine.cpp - nearest-neighbour widening and narrowing
#include "core/scale/source/vek_scalewidthnnengine.h"

#include <cstring>

namespace vek {

// Resamples line width through a table of source positions computed once at initiate, so execute
// does no floating-point work per pixel. For each line execute takes a source block and a
// destination block, gathers pixels by table entry and releases both. The table belongs to the
// engine; finish and the destructor both free it, and the pointer is cleared so that the second
// call does nothing.
void VEK_ScaleWidthNNEngine::release_table() {
  if (m_table != nullptr) m_manager->free(m_table);
  m_table = nullptr;
}

bool VEK_ScaleWidthNNEngine::finish() {
  release_table();
  return VEK_ScaleWidthEngine::finish();
}

bool VEK_ScaleWidthNNEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                      VEK_DstBuffer* dst, uint64_t width) {
  const char* kText = "VEK_ScaleWidthNNEngine::initiate()";
  const char* kFile = "vek_scalewidthnnengine";
  if (!check_interface(kText, kFile, 77)) return false;
  if (!VEK_ScaleWidthEngine::initiate(header, src, dst, width)) return false;
  if (!vek_nn_accepts(*header)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 84);
    return false;
  }
  m_bits = header->bits_per_sample;
  // Bytes per pixel: 3 channels of 16 bits give 6. For 1-bit data it is 1, which turns the table
  // entries below into plain pixel numbers, used as bit numbers.
  m_unit = (m_channels * m_bits + 7) / 8;
  uint64_t bytes = 0;
  if (__builtin_mul_overflow(m_dst_width, sizeof(uint64_t), &bytes)) {
    m_manager->report(kStatusArgument, kText, kFile, 91);
    return false;
  }
  m_table = static_cast<uint64_t*>(m_manager->allocate(bytes));
  if (m_table == nullptr) return false;
  const double f = static_cast<double>(m_src_width) / static_cast<double>(m_dst_width);
  // Starting half a step in samples at pixel centres. From 3 pixels to 4, f is 0.75 and the
  // sources are 0, 1, 1, 2; with a unit of 3 the table holds 0, 3, 3, 6.
  double p = f / 2;
  for (uint64_t i = 0; i < m_dst_width; ++i, p += f) {
    uint64_t x = static_cast<uint64_t>(p);
    if (x >= m_src_width) x = m_src_width - 1;  // a rounding drift of the sum only
    m_table[i] = x * m_unit;
  }
  return true;
}

namespace {

// A constant size lets the compiler turn each copy into plain moves.
template <uint64_t Unit>
void vekNNCopyPixels(const uint8_t* in, uint8_t* out, const uint64_t* table, uint64_t n) {
  for (uint64_t i = 0; i < n; ++i, out += Unit) std::memcpy(out, in + table[i], Unit);
}

}  // namespace

bool VEK_ScaleWidthNNEngine::execute() {
  if (m_lines >= m_src_height) return false;
  const uint8_t* in = m_src->get_block();
  if (in == nullptr) return false;
  ++m_lines;
  uint8_t* out = m_dst->get();
  if (out == nullptr) {
    // The source line is already counted in m_lines, so its block is given back here too.
    m_src->release();
    return false;
  }
  const uint64_t n = m_dst_width;
  if (m_bits == 1) {
    for (uint64_t i = 0; i < n; i += 8) {
      // The last byte may be partial: at width 10 the second round handles 2 pixels and leaves the
      // 6 low bits 0.
      const uint64_t end = n - i < 8 ? n - i : 8;
      unsigned byte = 0;
      for (uint64_t k = 0; k < end; ++k) {
        // The upper part of the entry selects the byte and the low three bits the place from the
        // top: entry 10 is byte 1, mask 0x20.
        const uint64_t at = m_table[i + k];
        if (in[at >> 3] & (0x80u >> (at & 7))) byte |= 0x80u >> k;
      }
      out[i >> 3] = static_cast<uint8_t>(byte);
    }
  } else {
    switch (m_unit) {
      case 1: vekNNCopyPixels<1>(in, out, m_table, n); break;
      case 2: vekNNCopyPixels<2>(in, out, m_table, n); break;
      case 3: vekNNCopyPixels<3>(in, out, m_table, n); break;
      case 4: vekNNCopyPixels<4>(in, out, m_table, n); break;
      default:
        for (uint64_t i = 0; i < n; ++i) std::memcpy(out + i * m_unit, in + m_table[i], m_unit);
        break;
    }
  }
  const bool consumed = m_src->release();
  const bool written = m_dst->release(m_dst_line_bytes);
  return consumed && written;
}

}  // namespace vek
