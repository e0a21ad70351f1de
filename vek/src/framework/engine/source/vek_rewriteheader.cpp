// vek/src/framework/engine/source/vek_rewriteheader.cpp - VEK_RewriteHeader and its engine
#include "vek/vek_branch.h"

namespace vek {

// Passes the bytes through unchanged but shows later engines a different header, by starting as a
// plain copy and then replacing the block sizes and the stored header.
bool VEK_RewriteHeaderEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                       VEK_DstBuffer* dst, const VEK_Header* new_header) {
  if (!check_interface("VEK_RewriteHeaderEngine::initiate()", "vek_rewriteheaderengine", 45))
    return false;
  if (!VEK_NopEngine::initiate(header, src, dst)) return false;
  bool ok = true;
  if (new_header->is_raw()) {
    // Downstream reads the same bytes cut into lines of the new header.
    const uint64_t line = new_header->line_bytes();
    ok = src->block_bytes(line);
    ok = dst->block_bytes(line) && ok;
  }
  // Must follow the base initiate, which stores the old header in m_header.
  return m_header.assign(*new_header) && ok;
}

VEK_Engine* VEK_RewriteHeader::engine(VEK_Engine* upstream, const VEK_Header* new_header) {
  // The engine's initiate reads new_header without a null check, so null has to be stopped here.
  if (upstream == nullptr || new_header == nullptr) {
    m_manager->report(kStatusArgument, "VEK_RewriteHeader::engine()", "vek_rewriteheader", 55);
    return nullptr;
  }
  return make_engine<VEK_RewriteHeaderEngine>(upstream, new_header);
}

}  // namespace vek
