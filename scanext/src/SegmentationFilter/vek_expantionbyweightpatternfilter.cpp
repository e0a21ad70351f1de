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

constexpr const char* kExpansionOperator = "VEK_ExpansionByWeightPatternFilter::engine()";
constexpr const char* kExpansionOperatorFile = "vek_expantionbyweightpatternfilter";
constexpr const char* kExpansionInitiate = "VEK_ExpansionByWeightPatternFilterEngine::initiate()";
constexpr const char* kExpansionEngineFile = "vek_expantionbyweightpatternfilterengine";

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
  if (!header->is_raw() || header->data_type() != VEK_DataType_u_integer::instance() ||
      header->bits_per_sample != 8 || header->channels != 1 || !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, kExpansionInitiate, kExpansionEngineFile, 129);
    return false;
  }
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
  m_threshold = uint64_t{count} * 255;
  for (uint64_t r = 0; r < m_weight.height; ++r) {
    for (uint64_t k = 0; k < m_weight.width; ++k) {
      const double factor = m_has_weights ? m_weights.at(r, k) : 1.0;
      if (m_weight.at(r, k) != 0 && !m_sum_taps.push_back({r, k, m_weight.at(r, k) * factor})) {
        return false;
      }
      if (m_expansion.at(r, k) != 0 && !m_set_taps.push_back({r, k, 1.0})) return false;
    }
  }
  VEK_Vector<unsigned int> fill(m_manager);
  if (!fill.push_back(0)) return false;
  m_window = VEK_RingBufferConstantFill::create(m_manager, src, header, m_weight, fill);
  if (m_window == nullptr) return false;
  m_ring = vek_new<RingBuf>(m_manager);
  if (m_ring == nullptr || !m_ring->initiate(m_weight.height, m_width)) return false;
  return dst->block_bytes(m_width);
}

bool VEK_ExpansionByWeightPatternFilterEngine::apply_next_window() {
  if (!m_window->next()) return false;
  uint8_t* const* rows = m_window->rows();
  const uint64_t c = m_windows++, ox = m_weight.x, oy = m_weight.y, rows_n = m_weight.height;
  if (c == 0) {
    for (uint64_t j = 0; j < rows_n; ++j) std::memcpy(m_ring->line(j), rows[j] + ox, m_width);
  } else {
    m_ring->rotate();
    std::memcpy(m_ring->line(rows_n - 1), rows[rows_n - 1] + ox, m_width);
  }
  const Tap* sum_taps = m_sum_taps.data();
  const uint64_t sum_count = m_sum_taps.size();
  for (uint64_t x = 0; x < m_width; ++x) {
    bool hit;
    if (m_has_weights) {
      double sum = 0;
      for (uint64_t t = 0; t < sum_count; ++t) {
        sum += rows[sum_taps[t].row][x + sum_taps[t].column] * sum_taps[t].factor;
      }
      hit = sum >= static_cast<double>(m_threshold);
    } else {
      uint64_t sum = 0;
      for (uint64_t t = 0; t < sum_count; ++t) {
        sum += uint64_t{rows[sum_taps[t].row][x + sum_taps[t].column]} *
               m_weight.at(sum_taps[t].row, sum_taps[t].column);
      }
      hit = sum >= m_threshold;
    }
    if (!hit) continue;
    for (const Tap& t : m_set_taps) {
      // Target pixel (x + column - ox, c + row - oy); lines above the origin take only
      // windows centred at or above them.
      if (x + t.column < ox || x + t.column - ox >= m_width) continue;
      if (c + t.row < oy || c + t.row - oy >= m_height) continue;
      const uint64_t y = c + t.row - oy;
      if (y < oy && c > y) continue;
      m_ring->line(t.row)[x + t.column - ox] = 255;
    }
  }
  return true;
}

bool VEK_ExpansionByWeightPatternFilterEngine::execute() {
  if (m_line >= m_height) return false;
  const uint64_t below = m_weight.height - 1 - m_weight.y;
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

bool VEK_ExpansionByWeightPatternFilterEngine::finish() {
  const bool window = vek_end_held(m_window);
  const bool ring = vek_end_held(m_ring);
  return VEK_ProcessEngine::finish() && window && ring;
}

}  // namespace vek
