// vek/src/core/dlut/source/vek_dlutengine.cpp - common base of the multi-dimensional table engines
#include "core/dlut/source/vek_dlutengine.h"

#include <cstring>

namespace vek {
namespace {

// G^N x R, or 0 when it passes 32 bits.
uint64_t tableEntries(uint32_t grid, uint32_t in_channels, uint32_t out_channels) {
  // Testing after each multiplication keeps n within 32 bits, so the next product with a 32-bit
  // grid fits into 64 bits. A grid of 17 with 3 inputs and 3 outputs gives 14739.
  uint64_t n = out_channels;
  for (uint32_t k = 0; k < in_channels; ++k) {
    n *= grid;
    if (n > UINT32_MAX) return 0;
  }
  return n;
}

}  // namespace

// Checks every argument before the first allocation, so a refused call leaves no table behind.
bool VEK_DLutEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                              uint16_t table_bits, uint16_t out_channels, uint16_t grid,
                              bool last_fastest, const void* table, const VEK_ColorType* color) {
  const char* kText = "VEK_DLutEngine::initiate()";
  const char* kFile = "vek_dlutengine";
  if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
  const uint16_t bits = header->bits_per_sample;
  if (header->channels < 1 || header->channels > kDLutMaxChannels || !header->palette.empty() ||
      (bits != 8 && bits != 16) || header->data_type() != VEK_DataType_u_integer::instance()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 62);
    return false;
  }
  const uint64_t entries = tableEntries(grid, header->channels, out_channels);
  if ((table_bits != 8 && table_bits != 16) || table == nullptr || grid < 2 || grid > 65 ||
      out_channels < 1 || out_channels > kDLutMaxChannels || entries == 0) {
    m_manager->report(kStatusArgument, kText, kFile, 70);
    return false;
  }
  m_header.channels = out_channels;
  if ((color != nullptr && !m_header.color_type(color)) || !m_header.is_valid()) {
    m_manager->report(kStatusArgument, kText, kFile, 76);
    return false;
  }

  m_in_channels = header->channels;
  m_out_channels = out_channels;
  m_grid = grid;
  // The table is stored in the sample width of the input, whatever width it was supplied in.
  m_table = m_manager->allocate(entries * (bits / 8));
  if (m_table == nullptr) return false;
  if (table_bits == bits) {
    std::memcpy(m_table, table, entries * (bits / 8));
  } else if (bits == 16) {
    const auto* in = static_cast<const uint8_t*>(table);
    auto* out = static_cast<uint16_t*>(m_table);
    // The factor 257 spreads 8 bits over the full 16-bit range: 0 stays 0, 128 becomes 32896 and
    // 255 becomes 65535.
    for (uint64_t i = 0; i < entries; ++i) out[i] = static_cast<uint16_t>(in[i] * 257u);
  } else {
    const auto* in = static_cast<const uint16_t*>(table);
    auto* out = static_cast<uint8_t*>(m_table);
    // The reverse of the widening, rounded down: 65535 gives 255 and 256 gives 0.
    for (uint64_t i = 0; i < entries; ++i) out[i] = static_cast<uint8_t>(in[i] / 257u);
  }

  m_max_value = (1u << bits) - 1;
  // Grid steps per input unit: for grid 17 and 8 bits it is 16 / 255, so the input 255 falls on
  // the last node, 16.
  m_step = static_cast<double>(grid - 1) / m_max_value;
  // Room for one entry per possible input value, 256 or 65536.
  m_index = static_cast<uint64_t*>(m_manager->allocate((uint64_t{1} << bits) * sizeof(uint64_t)));
  if (m_index == nullptr) {
    // The table was already allocated and has to be given back.
    release_tables();
    return false;
  }

  const uint32_t n = m_in_channels;
  if (last_fastest) {
    // Strides count table elements. With 3 inputs, 3 outputs and grid 17 they are 867, 51 and 3
    // here, and 3, 51 and 867 in the other order.
    m_strides[n - 1] = m_out_channels;
    for (uint32_t k = n - 1; k-- > 0;) m_strides[k] = m_strides[k + 1] * m_grid;
  } else {
    m_strides[0] = m_out_channels;
    for (uint32_t k = 1; k < n; ++k) m_strides[k] = m_strides[k - 1] * m_grid;
  }
  // One slot past the channel strides holds the size of the whole table, so m_strides needs n + 1
  // elements.
  m_strides[n] = entries;

  return src->block_bytes(header->line_bytes()) && m_dst->block_bytes(m_header.line_bytes());
}

bool VEK_DLutEngine::finish() {
  release_tables();
  return VEK_ProcessLineToLineWSEngine::finish();
}

// Clearing the pointers makes a second call harmless, as when finish() follows an initiate() that
// failed and already released them.
void VEK_DLutEngine::release_tables() {
  if (m_table != nullptr) m_manager->free(m_table);
  if (m_index != nullptr) m_manager->free(m_index);
  m_table = nullptr;
  m_index = nullptr;
}

}  // namespace vek
