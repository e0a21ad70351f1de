// vek/src/qvextension/noisereduction/vek_noisereduction8neighbors.cpp - the 3 x 3 neighbour
// count filter
#include "vek/vek_convert1bit.h"
#include "vek/vek_autodestroyptr.h"
#include "vek/vek_noisereduction.h"

namespace vek {

namespace {

// Clears set pixels that have too few set pixels around them and keeps the value of the others.
// The filter itself works on raw 8-bit gray, so engine() widens 1-bit input to 0 and 255 and turns
// the result back to 1 bit. The core engine checks the format, moves a window of three rows down
// the image and asks decide() about each set pixel. Decisions read the input rows and go to a
// separate output block, so clearing one pixel does not affect the count of its neighbours.
constexpr const char* kNeighborsOperator = "VEK_NoiseReductionFilter8Neighbors::engine()";
constexpr const char* kCoreInitiate = "VEK_NoiseReductionFilterNeighborsCoreEngine::initiate()";

}  // namespace

VEK_Engine* VEK_NoiseReductionFilter8Neighbors::engine(VEK_Engine* upstream,
                                                       unsigned int min_count) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, kNeighborsOperator, "vek_noisereductionfilter8neighbors",
                      57);
    return nullptr;
  }
  // Taken before upstream is replaced by the 8-bit conversion, because the way back at the end
  // depends on the original depth.
  const bool one_bit = upstream->header()->bits_per_sample == 1;
  if (one_bit) {
    upstream = VEK_Convert1To8xNBits(m_manager).engine(upstream, VEK_DataType_u_integer::instance(),
                                                       8, 0, 255);
    if (upstream == nullptr) {
      m_manager->report(kStatusArgument, kNeighborsOperator, "vek_noisereductionfilter8neighbors",
                        66);
      return nullptr;
    }
  }
  VEK_Engine* filtered = make_engine<VEK_NoiseReductionFilter8NeighborsEngine>(upstream, min_count);
  if (filtered == nullptr || !one_bit) return filtered;
  // The filter passes on only 0 or an unchanged 255 here, so the threshold 127 separates the two.
  return VEK_ConvertGrayTo1Bit(m_manager).engine(filtered, 127, false);
}

bool VEK_NoiseReductionFilterNeighborsCoreEngine::initiate(const VEK_Header* header,
                                                           VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                                           unsigned int min_count) {
  if (!check_interface(kCoreInitiate, "vek_noisereductionfilterneighborscoreengine", 60)) {
    return false;
  }
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (header->bits_per_sample != 8 || header->channels != 1 ||
      header->data_type() != VEK_DataType_u_integer::instance() || !header->is_raw() ||
      !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, kCoreInitiate,
                      "vek_noisereductionfilterneighborscoreengine", 70);
    return false;
  }
  m_width = header->width;
  m_height = header->height;
  m_min_count = min_count;
  // Pixels outside the image count as clear. A corner pixel therefore reaches a count of 4 at
  // most, itself and three neighbours, and is cleared whenever min_count is 5 or more.
  VEK_Vector<unsigned int> fill(m_manager);
  if (!fill.push_back(0)) return false;
  m_ring = VEK_RingBufferConstantFill::create(m_manager, src, header, m_attr, fill);
  return m_ring != nullptr && dst->block_bytes(m_width);
}

bool VEK_NoiseReductionFilterNeighborsCoreEngine::execute() {
  if (m_line >= m_height) return false;
  // Counted before the reads that may fail, so there are never more than m_height attempts.
  ++m_line;
  if (!m_ring->next()) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  uint8_t* const* rows = m_ring->rows();
  const uint8_t* centre = rows[1] + 1;
  // Clear pixels skip decide(), so the filter never sets a pixel, and decide() may rely on the
  // centre being set.
  for (uint64_t x = 0; x < m_width; ++x) out[x] = centre[x] == 0 ? 0 : decide(rows, x);
  return m_dst->release(m_dst->block_bytes());
}

bool VEK_NoiseReductionFilterNeighborsCoreEngine::finish() {
  const bool ok = vek_end_held(m_ring);
  return VEK_ProcessEngine::finish() && ok;
}

bool VEK_NoiseReductionFilter8NeighborsEngine::initiate(const VEK_Header* header,
                                                        VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                                        unsigned int min_count) {
  constexpr const char* kText = "VEK_NoiseReductionFilter8NeighborsEngine::initiate()";
  if (!check_interface(kText, "vek_noisereductionfilter8neighborsengine", 58)) return false;
  if (!VEK_NoiseReductionFilterNeighborsCoreEngine::initiate(header, src, dst, min_count)) {
    return false;
  }
  // The count includes the pixel itself, hence 9 as the upper limit: the centre and its eight
  // neighbours.
  if (min_count < 1 || min_count > 9) {
    m_manager->report(kStatusArgument, kText, "vek_noisereductionfilter8neighborsengine", 66);
    return false;
  }
  return true;
}

uint8_t VEK_NoiseReductionFilter8NeighborsEngine::decide(const uint8_t* const* rows,
                                                         uint64_t x) const {
  const uint8_t c = rows[1][x + 1];
  const uint64_t need = m_min_count;
  // Starts at 1 for the centre, so a min_count of 1 keeps every set pixel without looking at a
  // neighbour.
  uint64_t count = 1;
  if (count >= need) return c;
  // Upper row, then left and right, then lower row; stop as soon as there are enough.
  const uint8_t* probes[8] = {rows[0] + x,     rows[0] + x + 1, rows[0] + x + 2, rows[1] + x,
                              rows[1] + x + 2, rows[2] + x,     rows[2] + x + 1, rows[2] + x + 2};
  for (const uint8_t* p : probes) {
    // The count rises only for a set neighbour, as && skips the increment otherwise. With need 3,
    // the second set neighbour ends the search.
    if (*p != 0 && ++count >= need) return c;
  }
  return 0;
}

}  // namespace vek
