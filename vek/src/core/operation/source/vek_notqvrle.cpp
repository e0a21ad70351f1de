// vek/src/core/operation/source/vek_notqvrle.cpp - complement of a `qv_rle` image on its runs
// The output runs are the gaps between the input runs and at both ends of the line.
#include "core/operation/source/vek_qvrleoperation.h"

namespace vek {

VEK_Engine* VEK_NotQVRLE::engine(VEK_Engine* upstream) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_NotQVRLE::engine()", "vek_notqvrle", 61);
    return nullptr;
  }
  return make_engine<VEK_NotQVRLEEngine>(upstream);
}

bool VEK_NotQVRLEEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                  VEK_DstBuffer* dst) {
  const char* kText = "VEK_NotQVRLEEngine::initiate()";
  const char* kFile = "vek_notqvrleengine";
  if (!check_interface(kText, kFile, 95)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!vek_is_qvrle_line_image(*header)) {
    m_manager->report(kStatusUnsupported, kText, kFile, 104);
    return false;
  }
  m_last = static_cast<uint32_t>(header->width - 1);
  m_buffer = VEK_QVRLEBuffer::create(m_manager, src, header);
  if (m_buffer == nullptr) return false;
  m_input = m_buffer;
  return m_dst->block_bytes(VEK_QVRLEPairLine::line_bytes(header->width));
}

bool VEK_NotQVRLEEngine::execute() {
  if (m_line >= m_buffer->height()) return false;
  const VEK_QVRLEPairLine in = m_buffer->line(m_line);
  VEK_QVRLEPairLine& out = m_out;
  out.clear();
  // The next pixel not yet covered, in 64 bits so that it may pass the last one.
  uint64_t next = 0;
  bool stored = true;
  for (uint64_t k = 0; k < in.count() && stored; ++k) {
    const auto [s, e] = in.run(k);
    if (s > next) stored = out.push_back(static_cast<uint32_t>(next), s - 1);
    next = uint64_t{e} + 1;
  }
  if (stored && next <= m_last) stored = out.push_back(static_cast<uint32_t>(next), m_last);
  if (!stored) return false;
  ++m_line;
  return out.write(m_dst);
}

}  // namespace vek
