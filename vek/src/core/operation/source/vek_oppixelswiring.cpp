// vek/src/core/operation/source/vek_oppixelswiring.cpp - the common step of the operators that
// build, initiate and register the two-image engines
#include "core/operation/source/vek_oppixels.h"

namespace vek {

// Gathers the header and source buffer of each input engine, creates the destination proxy, lets
// make_engine() build the two-image engine from them and passes the result to regist_engine().
VEK_Engine* VEK_OpPixelsWiring::engine(VEK_Vector<VEK_Engine*>& engines, int64_t x, int64_t y) {
  if (!check_engines(engines)) {
    m_manager->report(kStatusArgument, m_text, m_file, m_line);
    return nullptr;
  }
  VEK_Vector<const VEK_Header*> headers(m_manager);
  VEK_Vector<VEK_SrcBuffer*> sources(m_manager);
  for (VEK_Engine* input : engines) {
    const VEK_Header* h = input != nullptr ? input->header() : nullptr;
    // The header is stored before the source is requested, so a failed push_back() leaves no new
    // buffer to end.
    VEK_SrcBuffer* src = h != nullptr && headers.push_back(h) ? input->src_buffer() : nullptr;
    if (src == nullptr || !sources.push_back(src)) {
      // This source never reached the list, so it is ended here; the earlier ones go to
      // regist_engine() with a null engine.
      if (src != nullptr) src->end();
      return regist_engine(nullptr, sources, nullptr);
    }
  }
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  return regist_engine(make_engine(headers, sources, dst, x, y), sources, dst);
}

}  // namespace vek
