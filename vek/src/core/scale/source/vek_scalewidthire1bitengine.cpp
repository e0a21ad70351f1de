// vek/src/core/scale/source/vek_scalewidthire1bitengine.cpp - whole-factor widening of 1-bit lines
#include "core/scale/source/vek_scalewidthire1bitengine.h"

#include <cstring>

namespace vek {

void vek_fill_enlarge_table(uint8_t* table, uint64_t factor) {
  for (unsigned v = 0; v < 256; ++v) {
    uint8_t* entry = table + v * factor;
    for (unsigned k = 0; k < 8; ++k) {
      if ((v & (0x80u >> k)) == 0) continue;
      // Output bits k x factor .. (k + 1) x factor - 1 of the entry.
      uint64_t first = k * factor, end = first + factor;
      while (first < end && first % 8 != 0) {
        entry[first / 8] = static_cast<uint8_t>(entry[first / 8] | (0x80u >> (first % 8)));
        ++first;
      }
      if (end - first >= 8) {
        std::memset(entry + first / 8, 0xFF, (end - first) / 8);
        first += (end - first) / 8 * 8;
      }
      for (; first < end; ++first) {
        entry[first / 8] = static_cast<uint8_t>(entry[first / 8] | (0x80u >> (first % 8)));
      }
    }
  }
}

namespace {

// Whole bytes k < \p bytes as table entries of a constant size: the copies become plain
// stores rather than calls.
template <uint64_t F>
void enlargeWholeBytes(const uint8_t* in, uint8_t* out, uint64_t bytes, const uint8_t* table) {
  for (uint64_t k = 0; k < bytes; ++k) std::memcpy(out + F * k, table + in[k] * F, F);
}

// Factor 2, sixteen bytes at a time: each nibble's bits spread to every other place and
// doubled make the output byte of that nibble (n3 n3 n2 n2 n1 n1 n0 n0); high and low
// nibbles' bytes then interleave. The rest go through the table.
void enlargeWholeBytesBy2(const uint8_t* in, uint8_t* out, uint64_t bytes, const uint8_t* table) {
  using Bytes = uint8_t __attribute__((vector_size(16)));
  uint64_t k = 0;
  for (; k + 16 <= bytes; k += 16) {
    Bytes b;
    std::memcpy(&b, in + k, sizeof b);
    Bytes hi = b >> 4, lo = b & 15;
    hi = (hi | (hi << 2)) & 0x33;
    hi = (hi | (hi << 1)) & 0x55;
    hi |= hi << 1;
    lo = (lo | (lo << 2)) & 0x33;
    lo = (lo | (lo << 1)) & 0x55;
    lo |= lo << 1;
    const Bytes first =
        __builtin_shufflevector(hi, lo, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Bytes second = __builtin_shufflevector(hi, lo, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13,
                                                 29, 14, 30, 15, 31);
    std::memcpy(out + 2 * k, &first, sizeof first);
    std::memcpy(out + 2 * k + 16, &second, sizeof second);
  }
  enlargeWholeBytes<2>(in + k, out + 2 * k, bytes - k, table);
}

}  // namespace

void vek_enlarge_bits(const uint8_t* in, uint8_t* out, uint64_t width, uint64_t factor,
                      const uint8_t* table) {
  const uint64_t whole = width / 8, rest = width % 8;
  switch (factor) {
    case 2: enlargeWholeBytesBy2(in, out, whole, table); break;
    case 3: enlargeWholeBytes<3>(in, out, whole, table); break;
    case 4: enlargeWholeBytes<4>(in, out, whole, table); break;
    default:
      for (uint64_t k = 0; k < whole; ++k)
        std::memcpy(out + factor * k, table + in[k] * factor, factor);
      break;
  }
  if (rest != 0) {
    const uint8_t last = static_cast<uint8_t>(in[whole] & ((0xFF00u >> rest) & 0xFF));
    std::memcpy(out + factor * whole, table + last * factor, (factor * rest + 7) / 8);
  }
}

bool VEK_ScaleWidthIRE1BitEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                           VEK_DstBuffer* dst, uint64_t factor) {
  const char* kText = "VEK_ScaleWidthIRE1BitEngine::initiate()";
  const char* kFile = "vek_scalewidthire1bitengine";
  if (!check_interface(kText, kFile, 61)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  uint64_t width = 0;
  if (factor == 0 || factor > UINT64_MAX / 256 ||
      __builtin_mul_overflow(header->width, factor, &width)) {
    m_manager->report(kStatusArgument, kText, kFile, 67);
    return false;
  }
  if (header->bits_per_sample != 1 || header->channels != 1 || !header->is_raw()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 71);
    return false;
  }
  m_factor = factor;
  m_width = header->width;
  m_line_bytes = (m_width + 7) / 8;
  m_header.width = width;
  m_table = static_cast<uint8_t*>(m_manager->callocate(256 * factor));
  if (m_table == nullptr) return false;
  vek_fill_enlarge_table(m_table, factor);
  return src->block_bytes(m_line_bytes) && m_dst->block_bytes(m_header.line_bytes());
}

bool VEK_ScaleWidthIRE1BitEngine::execute() {
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  // Expanded straight from the source block, without a copy of the line first.
  const uint8_t* in = m_src->get_block();
  if (in == nullptr) {
    m_dst->release(0);
    return false;
  }
  vek_enlarge_bits(in, out, m_width, m_factor, m_table);
  m_src->release();
  return m_dst->release(m_dst->block_bytes());
}

bool VEK_ScaleWidthIRE1BitEngine::finish() {
  release_table();
  return VEK_ProcessEngine::finish();
}

void VEK_ScaleWidthIRE1BitEngine::release_table() {
  if (m_table != nullptr) m_manager->free(m_table);
  m_table = nullptr;
}

}  // namespace vek
