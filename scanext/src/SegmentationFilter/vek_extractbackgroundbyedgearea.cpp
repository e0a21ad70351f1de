// scanext/src/SegmentationFilter/vek_extractbackgroundbyedgearea.cpp - border edge level
// A strip's level is read from its histogram at a small quantile counted from the dark end,
// so that a few strong edges (documents touching the border) decide it; levels above the
// ceiling are taken for a border without usable edges.
#include "scanext/vek_extractbackgroundbyedgearea.h"

#include <algorithm>
#include <cmath>

namespace vek {

namespace {

// Estimates one level from the four border strips of an 8-bit gray image. The engine reads a line
// per execute() call and count_line() adds its pixels to the histograms of the strips it crosses.
// After the last line strip_level() turns each histogram into a level, and combine() merges the
// four into the caller's variable, which is not written before then and must still exist at that
// point.
constexpr const char* kBorderEngineInitiate = "VEK_ExtractBackgroundByEdgeAreaEngine::initiate()";
constexpr const char* kBorderEngineFile = "vek_extractbackgroundbyedgeareaengine";

}  // namespace

VEK_ExtractBackgroundByEdgeAreaOption::VEK_ExtractBackgroundByEdgeAreaOption(uint32_t r)
    : resolution(r) {
  // The width is 4 at 75 and scales with resolution: 150 gives 8, and anything up to 50 gives 3.
  if (r != 75) {
    const double f = std::max(static_cast<double>(r), 50.0) / 75.0;
    strip_width = static_cast<uint32_t>(std::round(f * 4));
  }
}

VEK_Engine* VEK_ExtractBackgroundByEdgeArea::engine(
    VEK_Engine* upstream, uint32_t* level, const VEK_ExtractBackgroundByEdgeAreaOption* option) {
  if (upstream == nullptr || upstream->header() == nullptr || level == nullptr ||
      option == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ExtractBackgroundByEdgeArea::engine()",
                      "vek_extractbackgroundbyedgearea", 64);
    return nullptr;
  }
  VEK_SrcBuffer* src = upstream->src_buffer();
  auto* engine = vek_new<VEK_ExtractBackgroundByEdgeAreaEngine>(m_manager);
  // No destination buffer is involved, because the result goes to level rather than to an image.
  const bool ok = engine != nullptr && engine->initiate(upstream->header(), src, level, *option);
  return settle_engine(engine, ok, src, nullptr);
}

bool VEK_ExtractBackgroundByEdgeAreaEngine::initiate(
    const VEK_Header* header, VEK_SrcBuffer* src, uint32_t* level,
    const VEK_ExtractBackgroundByEdgeAreaOption& option) {
  if (!check_interface(kBorderEngineInitiate, kBorderEngineFile, 174)) return false;
  if (!VEK_AnalyzeEngine::initiate(header, src)) return false;
  if (!header->is_raw() || header->data_type() != VEK_DataType_u_integer::instance() ||
      header->bits_per_sample != 8 || header->channels != 1 ||
      header->color_type() != VEK_ColorType_gray::instance() || !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, kBorderEngineInitiate, kBorderEngineFile, 183);
    return false;
  }
  m_width = header->width;
  m_height = header->height;
  m_line = 0;
  m_level = level;
  m_option = option;
  // Index 0 is the top strip, 1 the right, 2 the bottom and 3 the left.
  for (auto& h : m_histograms) h.fill(0);
  return src->block_bytes(m_width);
}

void VEK_ExtractBackgroundByEdgeAreaEngine::count_line(const uint8_t* line) {
  const uint64_t strip = m_option.strip_width;
  const uint64_t y = m_line;
  if (y < strip) {
    for (uint64_t x = 0; x < m_width; ++x) ++m_histograms[0][line[x]];
  }
  if (y + strip + 1 > m_height) {
    for (uint64_t x = 0; x < m_width; ++x) ++m_histograms[2][line[x]];
  }
  // A line narrower than the strip counts in full on both sides. Corner pixels likewise belong to
  // two strips.
  const uint64_t left = std::min(strip, m_width);
  for (uint64_t x = 0; x < left; ++x) ++m_histograms[3][line[x]];
  for (uint64_t x = m_width - std::min(strip, m_width); x < m_width; ++x) {
    ++m_histograms[1][line[x]];
  }
}

bool VEK_ExtractBackgroundByEdgeAreaEngine::execute() {
  if (m_line >= m_height) return false;
  uint64_t bytes = 0;
  const uint8_t* line = m_src->get_block(&bytes);
  if (line == nullptr) return false;
  count_line(line);
  const bool released = m_src->release();
  if (++m_line == m_height) {
    // The target is a share of the strip's area: width 1000, strip 4 and a quantile of 0.01 give
    // 40 pixels. The cast drops fractions.
    const double q = m_option.quantile, strip = m_option.strip_width;
    const auto across = static_cast<uint64_t>(static_cast<double>(m_width) * strip * q);
    const auto down = static_cast<uint64_t>(static_cast<double>(m_height) * strip * q);
    *m_level = combine({strip_level(m_histograms[0], across), strip_level(m_histograms[1], down),
                        strip_level(m_histograms[2], across), strip_level(m_histograms[3], down)},
                       m_option);
  }
  return released;
}

// Counts bins from value 0 until target pixels are reached. With target 10 and bins of 4, 0 and 7
// pixels, three bins are used and the level is 253. A target of 0 gives 256.
uint32_t VEK_ExtractBackgroundByEdgeAreaEngine::strip_level(const Histogram& histogram,
                                                            uint64_t target) {
  uint64_t sum = 0;
  uint32_t bins = 0;
  while (sum < target && bins < 256) sum += histogram[bins++];
  return 256 - bins;
}

// Sorting puts the usable levels first, so the cases can take them by position.
uint32_t VEK_ExtractBackgroundByEdgeAreaEngine::combine(
    std::array<uint32_t, 4> levels, const VEK_ExtractBackgroundByEdgeAreaOption& option) {
  std::sort(levels.begin(), levels.end());
  const int64_t p = levels[0], q = levels[1], r = levels[2], s = levels[3];
  const int64_t spread = option.spread, ceiling = option.ceiling;
  const auto usable = std::count_if(levels.begin(), levels.end(),
                                    [&](uint32_t l) { return int64_t{l} <= ceiling; });
  int64_t sum = 0, count = 0;
  switch (usable) {
    case 0: return static_cast<uint32_t>(ceiling);
    case 1: return static_cast<uint32_t>(p);
    case 2: return static_cast<uint32_t>((p + q) / 2);
    case 3:
      // The middle usable level is the anchor, and its neighbours join only within spread. Levels
      // 20, 25 and 40 with spread 10 drop the 40 and give 45 / 2 = 22.
      sum = q;
      count = 1;
      if (p >= std::max<int64_t>(q - spread, 0)) sum += p, ++count;
      if (r <= q + spread) sum += r, ++count;
      return static_cast<uint32_t>(sum / count);
    default: break;
  }
  // The two middle levels disagree too much to serve as an anchor, so all four are averaged.
  if (r > q + 2 * spread) return static_cast<uint32_t>((p + q + r + s) / 4);
  // Levels 10, 30, 35 and 50 with spread 10 give m = 32; both outer levels lie too far off, and
  // the result is 65 / 2 = 32.
  const auto m = static_cast<int64_t>(static_cast<double>(q + r) * 0.5);
  sum = q + r;
  count = 2;
  if (p >= std::max<int64_t>(m - spread, 0)) sum += p, ++count;
  if (s <= m + spread) sum += s, ++count;
  return static_cast<uint32_t>(sum / count);
}

}  // namespace vek
