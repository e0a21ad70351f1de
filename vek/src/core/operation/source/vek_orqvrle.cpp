// vek/src/core/operation/source/vek_orqvrle.cpp - OR of two `qv_rle` images on their runs
#include "core/operation/source/vek_qvrleoperation.h"

namespace vek {

// ORs two run-length coded 1-bit images on their runs, without unpacking them to pixels. engine()
// collects headers and sources and starts the engine, whose initiate() wraps each source in a
// VEK_QVRLEBuffer; execute() then merges one pair of lines per call and writes it to the
// destination.
bool vek_is_qvrle_line_image(const VEK_Header& h) {
  return h.bits_per_sample == 1 && h.channels == 1 && h.width < (uint64_t{1} << 32) &&
         h.encode_type() == VEK_EncodeType_qv_rle::instance();
}

VEK_Engine* VEK_OrQVRLE::engine(VEK_Engine* base, VEK_Engine* overlay) {
  if (base == nullptr || overlay == nullptr) {
    m_manager->report(kStatusArgument, "VEK_OrQVRLE::engine()", "vek_orqvrle", 61);
    return nullptr;
  }
  VEK_Vector<const VEK_Header*> headers(m_manager);
  if (!headers.push_back(base->header()) || !headers.push_back(overlay->header())) return nullptr;
  VEK_Vector<VEK_SrcBuffer*> srcs(m_manager);
  VEK_SrcBuffer* first = base->src_buffer();
  VEK_SrcBuffer* second = first == nullptr ? nullptr : overlay->src_buffer();
  if (first == nullptr || second == nullptr || !srcs.push_back(first) || !srcs.push_back(second)) {
    // Nothing has been passed to regist_engine() yet, so both sources are ended here, whether or
    // not they were stored.
    if (first != nullptr) first->end();
    if (second != nullptr) second->end();
    return nullptr;
  }
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  auto* e = vek_new<VEK_OrQVRLEEngine>(m_manager);
  if (e != nullptr) {
    if (e->initiate(headers, srcs, dst)) {
      e->initiated = true;
    } else {
      // A failed engine is ended and dropped, but the sources and destination still go through
      // regist_engine().
      e->end();
      e = nullptr;
    }
  }
  return regist_engine(e, srcs, dst);
}

bool VEK_OrQVRLEEngine::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                 const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst) {
  const char* kText = "VEK_OrQVRLEEngine::initiate()";
  const char* kFile = "vek_orqvrleengine";
  if (!check_interface(kText, kFile, 80)) return false;
  if (!VEK_MultiInputProcessEngine::initiate(headers, sources, dst)) return false;
  // The headers must be equal as a whole, so there are no offsets or clipping and line n of one
  // image always meets line n of the other.
  if (headers.size() != 2 || !vek_is_qvrle_line_image(*headers[0]) || *headers[1] != *headers[0]) {
    m_manager->report(kStatusUnsupported, kText, kFile, 89);
    return false;
  }
  m_base = VEK_QVRLEBuffer::create(m_manager, sources[0], headers[0]);
  if (m_base == nullptr) return false;
  m_overlay = VEK_QVRLEBuffer::create(m_manager, sources[1], headers[1]);
  // The base buffer stays in its member on this failure, where end_buffers() finds it.
  if (m_overlay == nullptr) return false;
  return m_dst->block_bytes(VEK_QVRLEPairLine::line_bytes(headers[0]->width));
}

bool VEK_OrQVRLEEngine::execute() {
  if (m_line >= m_base->height()) return false;
  const VEK_QVRLEPairLine a = m_base->line(m_line);
  const VEK_QVRLEPairLine b = m_overlay->line(m_line);
  // A failed merge leaves m_line unchanged, whereas a failed write comes after the step to the
  // next line.
  if (!m_out.merge_or(a, b)) return false;
  ++m_line;
  return m_out.write(m_dst);
}

void VEK_OrQVRLEEngine::end_buffers() {
  VEK_QVRLEBuffer* buffers[2] = {m_base, m_overlay};
  // Clearing the members first makes a second call harmless.
  m_base = m_overlay = nullptr;
  for (VEK_QVRLEBuffer* b : buffers)
    if (b != nullptr) b->end();
}

bool VEK_OrQVRLEEngine::finish() {
  end_buffers();
  return VEK_MultiInputProcessEngine::finish();
}

}  // namespace vek
