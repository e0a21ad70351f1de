// vek/src/core/rotate/source/vek_rotate90qvrle.cpp - quarter turns of `qv_rle` images on their runs
#include "core/rotate/source/vek_rotate90qvrle.h"

#include <cstring>
#include <utility>

#include "core/rotate/source/vek_rotate90.h"

namespace vek {

// Turns one-bit run-coded images by quarter turns. The creator gives the upstream engine back for
// whole turns and otherwise makes an engine, whose initiate sets up the input buffer and an edge
// list with one entry per output line. Execute fills that list on its first call and then copies
// out one line per call, with m_line as the cursor.
VEK_Engine* VEK_Rotate90QVRLE::engine(VEK_Engine* upstream, int64_t angle) {
  if (upstream == nullptr || upstream->header() == nullptr || angle % 90 != 0) {
    m_manager->report(kStatusArgument, "VEK_Rotate90QVRLE::engine()", "vek_rotate90qvrle", 52);
    return nullptr;
  }
  if (angle % 360 == 0) return upstream;
  return make_engine<VEK_Rotate90QVRLEEngine>(upstream, angle);
}

bool VEK_Rotate90QVRLEEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                       VEK_DstBuffer* dst, int64_t angle) {
  const char* kText = "VEK_Rotate90QVRLEEngine::initiate()";
  const char* kFile = "vek_rotate90qvrleengine";
  if (!check_interface(kText, kFile, 71)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (header->bits_per_sample != 1 || header->channels != 1 || header->width > 0xFFFFFFFFu ||
      header->encode_type() != VEK_EncodeType_qv_rle::instance()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 80);
    return false;
  }
  // A negative angle is folded first, so -90 becomes 270. Zero is refused here because engine()
  // already answers whole turns without an engine.
  m_angle = vek_normal_angle(angle);
  if (m_angle != 90 && m_angle != 180 && m_angle != 270) {
    m_manager->report(kStatusArgument, kText, kFile, 86);
    return false;
  }
  m_buffer = VEK_QVRLEBuffer::create(m_manager, src, header);
  if (m_buffer == nullptr) return false;  // also refuses a height of 2^32 or more
  m_input = m_buffer;
  uint64_t w = header->width, h = header->height;
  // A quarter turn exchanges the sides: 100 x 40 becomes 40 x 100, so the edge list then needs 100
  // lines.
  if (m_angle != 180) std::swap(w, h);
  m_width = static_cast<uint32_t>(w);
  m_height = static_cast<uint32_t>(h);
  m_edges = VEK_EdgeList::create(m_manager, m_height);
  if (m_edges == nullptr) return false;
  m_header.width = w;
  m_header.height = h;
  return m_dst->block_bytes(VEK_QVRLEPairLine::line_bytes(w));
}

bool VEK_Rotate90QVRLEEngine::execute() {
  if (m_line >= m_height) return false;
  if (!m_built) {
    // Set before the build so that a failed build is not tried again; moving m_line to the end
    // makes later calls return false too.
    m_built = true;
    if (!m_edges->build_turn(*m_buffer, static_cast<uint32_t>(m_angle))) {
      m_line = m_height;
      return false;
    }
  }
  const VEK_EdgeList::VEK_EdgeVector& v = m_edges->line(m_line);
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  for (uint32_t i = 0; i < v.count(); ++i) {
    const uint32_t value = v.value(i);
    std::memcpy(out + 4 * uint64_t{i}, &value, 4);
  }
  // Eight 0xFF bytes form the closing pair of -1 values, so a line with four edge values takes 16
  // + 8 = 24 bytes.
  std::memset(out + 4 * uint64_t{v.count()}, 0xFF, 8);
  ++m_line;
  return m_dst->release(4 * uint64_t{v.count()} + 8);
}

void VEK_Rotate90QVRLEEngine::end_edges() {
  if (m_edges == nullptr) return;
  // The member is cleared before end(), so the destructor finds nothing left to end after
  // finish().
  VEK_EdgeList* edges = m_edges;
  m_edges = nullptr;
  edges->end();
}

bool VEK_Rotate90QVRLEEngine::finish() {
  end_input();
  end_edges();
  return VEK_ProcessEngine::finish();
}

}  // namespace vek
