// vek/src/qvextension/noisereduction/vek_noisereductionmxn.cpp - removal of specks that fit
// in m x n pixels
// The engine sees the packed 1-bit rows as bytes. For the current line it takes the band of
// the n lines from it down, with the line above (window row 0) and the line below the band
// (row L) as its frame. A maximal run of the band's column projection P has clear columns on
// both sides in every row of the frame, so where rows 0 and L are clear over the run too, the
// pixels of the band inside it are whole specks and are cleared.
#include "vek/vek_branch.h"
#include "vek/vek_autodestroyptr.h"
#include "vek/vek_noisereduction.h"
#include "vek/vek_qvrlerun.h"

#include <cstring>
#include <new>

namespace vek {

namespace {

constexpr const char* kMxNEngineInitiate = "VEK_NoiseReductionMxNEngine::initiate()";

bool isOneChannelBytes(const VEK_Header& h, uint16_t bits) {
  return h.data_type() == VEK_DataType_u_integer::instance() && h.is_raw() &&
         h.bits_per_sample == bits && h.channels == 1 && h.palette.empty();
}

/// Byte masks of the columns b..c: byte b / 8 with \p first, whole bytes up to c / 8,
/// which takes \p last (\p first & \p last when both are one byte).
struct ColumnSpan {
  ColumnSpan(uint32_t b, uint32_t c)
      : from(b / 8),
        to(c / 8),
        first(static_cast<uint8_t>(0xFFu >> (b % 8))),
        last(static_cast<uint8_t>(0xFFu << (7 - c % 8))) {
    if (from == to) first = last = static_cast<uint8_t>(first & last);
  }
  bool clear_in(const uint8_t* row) const {
    if ((row[from] & first) != 0 || (row[to] & last) != 0) return false;
    for (uint64_t j = from + 1; j < to; ++j) {
      if (row[j] != 0) return false;
    }
    return true;
  }
  void clear(uint8_t* row) const {
    row[from] = static_cast<uint8_t>(row[from] & ~first);
    row[to] = static_cast<uint8_t>(row[to] & ~last);
    for (uint64_t j = from + 1; j < to; ++j) row[j] = 0;
  }

  uint64_t from, to;
  uint8_t first, last;
};

}  // namespace

VEK_Engine* VEK_NoiseReductionMxN::engine(VEK_Engine* upstream, unsigned int m, unsigned int n) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_NoiseReductionMxN::engine()", "vek_noisereductionmxn",
                      55);
    return nullptr;
  }
  const VEK_Header* header = upstream->header();
  if (!isOneChannelBytes(*header, 1)) {
    m_manager->report(kStatusUnsupported, "VEK_NoiseReductionMxN::initiate()",
                      "vek_noisereductionmxn", 61);
    return nullptr;
  }
  VEK_Header bits(m_manager);
  VEK_Header bytes(m_manager);
  if (!bits.assign(*header) || !bytes.assign(*header)) return nullptr;
  bytes.bits_per_sample = 8;
  bytes.width = (header->width + 7) / 8;
  VEK_Engine* view = VEK_RewriteHeader(m_manager).engine(upstream, &bytes);
  if (view == nullptr) return nullptr;
  VEK_Engine* cleaned = make_engine<VEK_NoiseReductionMxNEngine>(view, m, n);
  if (cleaned == nullptr) return nullptr;
  return VEK_RewriteHeader(m_manager).engine(cleaned, &bits);
}

bool VEK_NoiseReductionMxNEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                           VEK_DstBuffer* dst, unsigned int m, unsigned int n) {
  if (!check_interface(kMxNEngineInitiate, "vek_noisereductionmxnengine", 70)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  // The encoder takes rows of up to 2^31 - 1 pixels.
  if (!isOneChannelBytes(*header, 8) || header->width > 0x7FFFFFFFu / 8) {
    m_manager->report(kStatusUnsupported, kMxNEngineInitiate, "vek_noisereductionmxnengine", 79);
    return false;
  }
  if (m == 0 || n == 0 || m > 0xFFFFFFFDu || n > 0xFFFFFFFDu) {
    m_manager->report(kStatusArgument, kMxNEngineInitiate, "vek_noisereductionmxnengine", 85);
    return false;
  }
  m_m = m;
  m_n = n;
  m_row_bytes = header->width;
  m_height = header->height;
  m_attr = VEK_KernelAttr(uint64_t{m} + 2, uint64_t{n} + 2, 0, 1);
  VEK_Vector<unsigned int> fill(m_manager);
  if (!fill.push_back(0)) return false;
  m_ring = VEK_RingBufferConstantFill::create(m_manager, src, header, m_attr, fill);
  if (m_ring == nullptr) return false;
  m_projection = static_cast<uint8_t*>(m_manager->callocate(m_row_bytes));
  const uint64_t run_values = (32 * m_row_bytes + 8) / 4;
  m_runs = static_cast<uint32_t*>(m_manager->callocate(run_values * 4));
  if (m_projection == nullptr || m_runs == nullptr) return false;
  void* stream = m_manager->allocate(sizeof(DataOutStream));
  if (stream == nullptr) return false;
  m_stream = new (stream) DataOutStream(m_runs, run_values);
  void* encoder = m_manager->allocate(sizeof(QVRLEEncoder));
  if (encoder == nullptr) return false;
  m_encoder = new (encoder) QVRLEEncoder(m_stream, static_cast<int32_t>(8 * m_row_bytes));
  return m_encoder->good() && dst->block_bytes(m_row_bytes);
}

void VEK_NoiseReductionMxNEngine::remove_specks(uint64_t last) {
  uint8_t* const* rows = m_ring->rows();
  m_stream->rewind();
  if (!m_encoder->encode(m_projection)) return;
  for (const uint32_t* run = m_runs; run[0] != kQVRLEEnd || run[1] != kQVRLEEnd; run += 2) {
    const uint32_t b = run[0], c = run[1];
    if (uint64_t{c} - b + 1 > m_m) continue;
    const ColumnSpan span(b, c);
    if (!span.clear_in(rows[0]) || !span.clear_in(rows[last])) continue;
    for (uint64_t r = 1; r < last; ++r) span.clear(rows[r]);
    span.clear(m_projection);
  }
}

bool VEK_NoiseReductionMxNEngine::execute() {
  if (m_line >= m_height) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr || !m_ring->next()) return false;
  uint8_t* const* rows = m_ring->rows();
  const uint64_t e = m_line;
  // Near the bottom the band ends on the first line below the image, which reads as 0.
  const uint64_t k = (m_height >= m_n && e > m_height - m_n) ? e + m_n - m_height : 0;
  const uint64_t last = m_n + 1 - k;
  uint8_t* p = m_projection;
  if (e == 0) {
    // Specks that start on the first line may be shorter than the band: try each height.
    std::memcpy(p, rows[1], m_row_bytes);
    for (uint64_t i = 2; i <= m_n; ++i) {
      for (uint64_t j = 0; j < m_row_bytes; ++j) p[j] = static_cast<uint8_t>(p[j] | rows[i][j]);
      remove_specks(i);
    }
  }
  for (uint64_t j = 0; j < m_row_bytes; ++j) {
    if (p[j] == 0) {
      p[j] = rows[last][j];
      continue;
    }
    uint8_t v = 0;
    for (uint64_t r = 0; r <= last; ++r) v = static_cast<uint8_t>(v | rows[r][j]);
    p[j] = v;
  }
  remove_specks(last);
  std::memcpy(out, rows[1], m_row_bytes);
  ++m_line;
  return m_dst->release(m_row_bytes);
}

bool VEK_NoiseReductionMxNEngine::finish() {
  const bool ok = vek_end_held(m_ring);
  if (m_encoder != nullptr) {
    m_encoder->~QVRLEEncoder();
    m_manager->free(m_encoder);
  }
  if (m_stream != nullptr) {
    m_stream->~DataOutStream();
    m_manager->free(m_stream);
  }
  m_manager->free(m_projection);
  m_manager->free(m_runs);
  m_encoder = nullptr;
  m_stream = nullptr;
  m_projection = nullptr;
  m_runs = nullptr;
  return VEK_ProcessEngine::finish() && ok;
}

}  // namespace vek
