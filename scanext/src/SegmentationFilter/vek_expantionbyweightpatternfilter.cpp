// scanext/src/SegmentationFilter/vek_expantionbyweightpatternfilter.cpp - gap filling along
// a weight pattern
// The output lines that windows still write into wait in a ring of pattern-height lines;
// the window centred on line c covers ring lines c - origin .. c - origin + height - 1, so
// its expansion entry in window row r always lands in ring line r.
#include "scanext/vek_expantionbyweightpatternfilter.h"

#include <algorithm>
#include <cstring>

#include "vek/vek_autodestroyptr.h"

namespace vek {

namespace {

// Grows the set pixels of an 8-bit mask. Where the weighted sum of a pixel's neighbourhood reaches
// count times 255, the pixels marked by the expansion pattern become 255; the rest of the output
// copies the input. The operator checks the kernels and builds the engine, whose initiate() turns
// them into tap lists and picks the type to sum in. Each execute() call applies windows until the
// due line may leave, then copies it out of the ring. Sums read the input window while results go
// to the ring, so pixels set here do not feed later sums.
constexpr const char* kExpansionOperator = "VEK_ExpansionByWeightPatternFilter::engine()";
constexpr const char* kExpansionOperatorFile = "vek_expantionbyweightpatternfilter";
constexpr const char* kExpansionInitiate = "VEK_ExpansionByWeightPatternFilterEngine::initiate()";
constexpr const char* kExpansionEngineFile = "vek_expantionbyweightpatternfilterengine";

// Compares size and origin, not entries. initiate() reads the other kernels at the weight kernel's
// rows and columns, so those positions must exist in all of them.
bool patternsAlike(const VEK_KernelAttr& a, const VEK_KernelAttr& b) {
  return a.width == b.width && a.height == b.height && a.x == b.x && a.y == b.y;
}

}  // namespace

VEK_Engine* VEK_ExpansionByWeightPatternFilter::engine(VEK_Engine* upstream, unsigned int count,
                                                       const VEK_Kernel<unsigned int>* weight,
                                                       const VEK_Kernel<unsigned int>* expansion,
                                                       const VEK_Kernel<double>* weights) {
  if (upstream == nullptr || upstream->header() == nullptr || weight == nullptr ||
      expansion == nullptr) {
    m_manager->report(kStatusArgument, kExpansionOperator, kExpansionOperatorFile, 69);
    return nullptr;
  }
  if (!patternsAlike(*weight, *expansion) ||
      (weights != nullptr && !patternsAlike(*weight, *weights))) {
    m_manager->report(kStatusArgument, kExpansionOperator, kExpansionOperatorFile, 75);
    return nullptr;
  }
  return make_engine<VEK_ExpansionByWeightPatternFilterEngine>(upstream, count, weight, expansion,
                                                               weights);
}

RingBuf::~RingBuf() { finish(); }

// One block holds the pixels and a pointer table holds the line order, so rotate() need not move
// pixels. Count and width are stored only after both allocations succeed; finish() releases what a
// failed call obtained.
bool RingBuf::initiate(uint64_t count, uint64_t width) {
  m_lines = static_cast<uint8_t**>(m_manager->callocate(count * sizeof(uint8_t*)));
  if (m_lines == nullptr) {
    m_manager->report(kStatusMemory, "RingBuf::initiate()",
                      "vek_expantionbyweightpatternfilterengine", 273);
    return false;
  }
  m_storage = static_cast<uint8_t*>(m_manager->callocate(count * width));
  if (m_storage == nullptr) {
    m_manager->report(kStatusMemory, "RingBuf::initiate()",
                      "vek_expantionbyweightpatternfilterengine", 281);
    return false;
  }
  m_count = count;
  m_width = width;
  for (uint64_t i = 0; i < count; ++i) m_lines[i] = m_storage + i * width;
  return true;
}

// The destructor calls this as well, so the pointers are cleared to keep a block from being freed
// twice.
bool RingBuf::finish() {
  m_manager->free(m_storage);
  m_manager->free(m_lines);
  m_storage = nullptr;
  m_lines = nullptr;
  m_count = 0;
  return true;
}

void RingBuf::rotate() {
  if (m_count < 2) return;
  uint8_t* first = m_lines[0];
  std::memmove(m_lines, m_lines + 1, (m_count - 1) * sizeof(uint8_t*));
  m_lines[m_count - 1] = first;
}

bool VEK_ExpansionByWeightPatternFilterEngine::initiate(const VEK_Header* header,
                                                        VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                                        unsigned int count,
                                                        const VEK_Kernel<unsigned int>* weight,
                                                        const VEK_Kernel<unsigned int>* expansion,
                                                        const VEK_Kernel<double>* weights) {
  if (!check_interface(kExpansionInitiate, kExpansionEngineFile, 120)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  // The sums and the ring address pixel x as byte x of a line, which holds only for one 8-bit
  // channel.
  if (!header->is_raw() || header->data_type() != VEK_DataType_u_integer::instance() ||
      header->bits_per_sample != 8 || header->channels != 1 || !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, kExpansionInitiate, kExpansionEngineFile, 129);
    return false;
  }
  // Height 3 with origin 1 leaves one line below the origin and passes; height 4 with origin 1
  // leaves two and is refused. This keeps the ring index in execute() from dropping below zero.
  if (weight == nullptr || expansion == nullptr || !weight->is_valid() || !expansion->is_valid() ||
      (weights != nullptr && !weights->is_valid()) || weight->height - 1 - weight->y > weight->y) {
    // The ring keeps a line until the last window below it; that needs an origin at or
    // below the pattern's middle line.
    m_manager->report(kStatusArgument, kExpansionInitiate, kExpansionEngineFile, 134);
    return false;
  }
  if (!m_weight.assign(*weight) || !m_expansion.assign(*expansion)) return false;
  m_has_weights = weights != nullptr;
  if (m_has_weights && !m_weights.assign(*weights)) return false;
  m_width = header->width;
  m_height = header->height;
  // Widened before multiplying, since a large count times 255 would wrap in 32 bits.
  m_threshold = uint64_t{count} * 255;
  for (uint64_t r = 0; r < m_weight.height; ++r) {
    for (uint64_t k = 0; k < m_weight.width; ++k) {
      const double factor = m_has_weights ? m_weights.at(r, k) : 1.0;
      // Zero entries are dropped here, so the cost per line follows the number of nonzero weights.
      // The factor is the integer weight times the optional real one: 2 with 0.5 counts as 1.0.
      if (m_weight.at(r, k) != 0 && !m_sum_taps.push_back({r, k, m_weight.at(r, k) * factor})) {
        return false;
      }
      if (m_expansion.at(r, k) != 0 && !m_set_taps.push_back({r, k, 1.0})) return false;
    }
  }
  // Pixels outside the image read as 0 and add nothing to a sum, so a hit near the border needs
  // enough set pixels inside it.
  VEK_Vector<unsigned int> fill(m_manager);
  if (!fill.push_back(0)) return false;
  m_window = VEK_RingBufferConstantFill::create(m_manager, src, header, m_weight, fill);
  if (m_window == nullptr) return false;
  m_ring = vek_new<RingBuf>(m_manager);
  if (m_ring == nullptr || !m_ring->initiate(m_weight.height, m_width)) return false;
  // Narrow sums suffice when every weight at full scale, and the threshold, fit them.
  uint64_t largest = m_threshold;
  for (const Tap& t : m_sum_taps) largest += uint64_t{m_weight.at(t.row, t.column)} * 255;
  m_narrow_sums = largest <= UINT32_MAX;
  // No 16-bit lane can then wrap, even with every tap reading 255. As 65535 is 257 times 255,
  // count and weights together may reach 257; nine unit weights with count 3 give 3060.
  m_short_sums = !m_has_weights && largest <= UINT16_MAX;
  if (m_short_sums) {
    // At least one element is requested, so an empty tap list does not become a request for zero
    // bytes.
    m_tap_rows = static_cast<const uint8_t**>(
        m_manager->allocate(std::max<uint64_t>(m_sum_taps.size(), 1) * sizeof(uint8_t*)));
    m_tap_weights = static_cast<uint16_t*>(
        m_manager->allocate(std::max<uint64_t>(m_sum_taps.size(), 1) * sizeof(uint16_t)));
    if (m_tap_rows == nullptr || m_tap_weights == nullptr) {
      m_manager->report(kStatusMemory, kExpansionInitiate, kExpansionEngineFile, 158);
      return false;
    }
    for (uint64_t t = 0; t < m_sum_taps.size(); ++t) {
      const Tap& tap = m_sum_taps.data()[t];
      // The cast loses nothing, because the limit on short sums keeps each weight at 257 or less.
      m_tap_weights[t] = static_cast<uint16_t>(m_weight.at(tap.row, tap.column));
      m_unit_weights = m_unit_weights && m_tap_weights[t] == 1;
    }
  }
  // The element size has to match the branch apply_next_window() takes: double with real weights,
  // otherwise 32 or 64 bits.
  const uint64_t sum_bytes =
      m_has_weights ? sizeof(double) : (m_narrow_sums ? sizeof(uint32_t) : sizeof(uint64_t));
  m_hits = static_cast<uint8_t*>(m_manager->allocate(m_width));
  // Left null when the hits allocation failed, so the one test below covers both buffers.
  m_sums = m_hits == nullptr ? nullptr : m_manager->allocate(m_width * sum_bytes);
  if (m_sums == nullptr) {
    m_manager->report(kStatusMemory, kExpansionInitiate, kExpansionEngineFile, 160);
    return false;
  }
  // Three typed views of one allocation; only m_sums is freed.
  m_double_sums = static_cast<double*>(m_sums);
  m_narrow = static_cast<uint32_t*>(m_sums);
  m_wide = static_cast<uint64_t*>(m_sums);
  return dst->block_bytes(m_width);
}

// Applies one window in three steps: its bottom line enters the ring, m_hits receives 255 for each
// column whose sum reaches the threshold, and each expansion tap ORs the hits into its ring line.
// The copy must precede the OR, or it would wipe pixels just set.
bool VEK_ExpansionByWeightPatternFilterEngine::apply_next_window() {
  if (!m_window->next()) return false;
  uint8_t* const* rows = m_window->rows();
  const uint64_t c = m_windows++, ox = m_weight.x, oy = m_weight.y, rows_n = m_weight.height;
  // Only the first window fills the whole ring. Later ones bring in just the newest line, because
  // the others already carry set pixels that a fresh copy would erase.
  if (c == 0) {
    for (uint64_t j = 0; j < rows_n; ++j) std::memcpy(m_ring->line(j), rows[j] + ox, m_width);
  } else {
    m_ring->rotate();
    std::memcpy(m_ring->line(rows_n - 1), rows[rows_n - 1] + ox, m_width);
  }
  // Sums a tap at a time over the whole line, so that the loops vectorise; the taps add in
  // the same order for every pixel, as one pixel at a time would.
  const Tap* sum_taps = m_sum_taps.data();
  const uint64_t sum_count = m_sum_taps.size();
  uint8_t* hits = m_hits;
  if (m_has_weights) {
    double* sums = m_double_sums;
    std::fill(sums, sums + m_width, 0.0);
    for (uint64_t t = 0; t < sum_count; ++t) {
      // Window rows start ox columns left of the image, so row[x] is source pixel x + column - ox.
      // With ox 1, column 0 reads the left neighbour.
      const uint8_t* row = rows[sum_taps[t].row] + sum_taps[t].column;
      const double factor = sum_taps[t].factor;
      for (uint64_t x = 0; x < m_width; ++x) sums[x] += row[x] * factor;
    }
    const double threshold = static_cast<double>(m_threshold);
    for (uint64_t x = 0; x < m_width; ++x) hits[x] = sums[x] >= threshold ? 255 : 0;
  } else if (m_short_sums) {
    // Eight pixels at a time in 16-bit lanes; written out rather than through helpers, as
    // the 32-bit build passes no vectors between functions.
    using Bytes = uint8_t __attribute__((vector_size(8)));
    using Lanes = uint16_t __attribute__((vector_size(16)));
    const uint8_t** taps = m_tap_rows;
    const uint16_t* tap_weights = m_tap_weights;
    // Resolved once per window, because the tap loop is the inner one here and would otherwise
    // repeat the lookup for every block of pixels.
    for (uint64_t t = 0; t < sum_count; ++t) taps[t] = rows[sum_taps[t].row] + sum_taps[t].column;
    const uint16_t threshold = static_cast<uint16_t>(m_threshold);
    const Lanes zero = {}, limit = zero + threshold;
    uint64_t x = 0;
    if (m_unit_weights) {
      // Sixteen pixels a round, two lanes of eight.
      for (; x + 16 <= m_width; x += 16) {
        Lanes low = zero, high = zero;
        for (uint64_t t = 0; t < sum_count; ++t) {
          Bytes b[2];
          std::memcpy(b, taps[t] + x, sizeof b);
          low += __builtin_convertvector(b[0], Lanes);
          high += __builtin_convertvector(b[1], Lanes);
        }
        // A lane comparison yields all ones or zero, and narrowing it to a byte gives exactly the
        // 255 or 0 that the scalar loop writes.
        const Bytes hit[2] = {__builtin_convertvector(low >= limit, Bytes),
                              __builtin_convertvector(high >= limit, Bytes)};
        std::memcpy(hits + x, hit, sizeof hit);
      }
    }
    for (; x + 8 <= m_width; x += 8) {
      Lanes acc = zero;
      for (uint64_t t = 0; t < sum_count; ++t) {
        Bytes b;
        std::memcpy(&b, taps[t] + x, sizeof b);
        acc += tap_weights[t] * __builtin_convertvector(b, Lanes);
      }
      const Bytes hit = __builtin_convertvector(acc >= limit, Bytes);
      std::memcpy(hits + x, &hit, sizeof hit);
    }
    for (; x < m_width; ++x) {
      uint32_t sum = 0;
      for (uint64_t t = 0; t < sum_count; ++t) sum += taps[t][x] * uint32_t{tap_weights[t]};
      hits[x] = sum >= threshold ? 255 : 0;
    }
  } else if (m_narrow_sums) {
    uint32_t* sums = m_narrow;
    std::fill(sums, sums + m_width, 0u);
    for (uint64_t t = 0; t < sum_count; ++t) {
      const uint8_t* row = rows[sum_taps[t].row] + sum_taps[t].column;
      const uint32_t w = m_weight.at(sum_taps[t].row, sum_taps[t].column);
      if (w == 1) {
        for (uint64_t x = 0; x < m_width; ++x) sums[x] += row[x];
      } else {
        for (uint64_t x = 0; x < m_width; ++x) sums[x] += row[x] * w;
      }
    }
    const uint32_t threshold = static_cast<uint32_t>(m_threshold);
    for (uint64_t x = 0; x < m_width; ++x) hits[x] = sums[x] >= threshold ? 255 : 0;
  } else {
    // Needed once the full-scale sum plus threshold passes 32 bits; a single weight of 20000000
    // already gives 5100000000.
    uint64_t* sums = m_wide;
    std::fill(sums, sums + m_width, uint64_t{0});
    for (uint64_t t = 0; t < sum_count; ++t) {
      const uint8_t* row = rows[sum_taps[t].row] + sum_taps[t].column;
      const uint64_t w = m_weight.at(sum_taps[t].row, sum_taps[t].column);
      for (uint64_t x = 0; x < m_width; ++x) sums[x] += uint64_t{row[x]} * w;
    }
    for (uint64_t x = 0; x < m_width; ++x) hits[x] = sums[x] >= m_threshold ? 255 : 0;
  }
  for (const Tap& t : m_set_taps) {
    // Target pixel (x + column - ox, c + row - oy); lines above the origin take only
    // windows centred at or above them.
    if (c + t.row < oy || c + t.row - oy >= m_height) continue;
    const uint64_t y = c + t.row - oy;
    if (y < oy && c > y) continue;
    // Columns x whose target x + column - ox lies on the line; a hit sets it to 255.
    if (t.column >= ox + m_width) continue;
    // With ox 1 and width 10, column 0 gives x from 1 to 9 and writes columns 0 to 8; column 2
    // gives x from 0 to 8 and writes columns 1 to 9.
    const uint64_t from = t.column < ox ? ox - t.column : 0;
    const uint64_t to = std::min(m_width, m_width + ox - t.column);
    uint8_t* line = m_ring->line(t.row);
    const uint64_t shift = t.column - ox;  // modulo 2^64: x + shift is the target column
    using Block = uint8_t __attribute__((vector_size(16)));
    uint64_t x = from;
    // The OR keeps pixels set by the input or by earlier windows. Going through memcpy allows
    // addresses that are not aligned to 16 bytes.
    for (; x + 16 <= to; x += 16) {
      Block set, now;
      std::memcpy(&set, hits + x, sizeof set);
      std::memcpy(&now, line + (x + shift), sizeof now);
      now |= set;
      std::memcpy(line + (x + shift), &now, sizeof now);
    }
    for (; x < to; ++x) line[x + shift] |= hits[x];
  }
  return true;
}

// Emits one line per call, and returns false both after the last line and on failure.
bool VEK_ExpansionByWeightPatternFilterEngine::execute() {
  if (m_line >= m_height) return false;
  const uint64_t below = m_weight.height - 1 - m_weight.y;
  // Clamped to the last image line, so the final output lines need no further windows.
  const uint64_t last = std::min(m_line + below, m_height - 1);
  while (m_windows <= last) {
    if (!apply_next_window()) return false;
  }
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  // The ring holds lines c - origin .. for the last window c.
  const uint64_t index = m_line + m_weight.y - (m_windows - 1);
  std::memcpy(out, m_ring->line(index), m_width);
  ++m_line;
  return m_dst->release(m_width);
}

VEK_ExpansionByWeightPatternFilterEngine::~VEK_ExpansionByWeightPatternFilterEngine() {
  release_scratch();
}

// Clears each pointer it frees, as both finish() and the destructor call it.
void VEK_ExpansionByWeightPatternFilterEngine::release_scratch() {
  if (m_sums != nullptr) m_manager->free(m_sums);
  if (m_hits != nullptr) m_manager->free(m_hits);
  if (m_tap_rows != nullptr) m_manager->free(m_tap_rows);
  if (m_tap_weights != nullptr) m_manager->free(m_tap_weights);
  m_sums = nullptr;
  m_hits = nullptr;
  m_tap_rows = nullptr;
  m_tap_weights = nullptr;
}

bool VEK_ExpansionByWeightPatternFilterEngine::finish() {
  release_scratch();
  // Both results are taken before the return, so a failure in one does not keep the other from
  // being ended.
  const bool window = vek_end_held(m_window);
  const bool ring = vek_end_held(m_ring);
  return VEK_ProcessEngine::finish() && window && ring;
}

}  // namespace vek
