// vek/src/framework/engine/source/vek_processengine.cpp - line, plane, analyze and pass-through
// executes, and the operator base
#include "vek/vek_engine.h"

namespace vek {

// Moves data through engines block by block: initiate sets the source block to a line or a plane,
// and each execute takes a source and a destination block, runs the derived step and reports
// whether it worked. The line engines count their position in m_line and return false once the
// height is reached. The pass-through engine copies runs of bytes without interpreting them. The
// creator methods at the end turn a new engine into a registered one, or end its buffers when that
// fails.
bool VEK_ProcessLineToLineEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                           VEK_DstBuffer* dst) {
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!header->is_raw()) {
    m_manager->report(kStatusUnsupported, "VEK_ProcessLineToLineEngine::initiate()",
                      "vek_processlinetolineengine", 52);
    return false;
  }
  return src->block_bytes(header->line_bytes());
}

bool VEK_ProcessLineToLineEngine::execute() {
  if (m_line >= m_header.height) return false;
  const uint8_t* in = m_src->get_block();
  if (in == nullptr) return false;
  uint8_t* out = m_dst->get();
  if (out == nullptr) {
    // The source block is already held at this point, so it has to be given back before leaving.
    m_src->release();
    return false;
  }
  bool processed = process(in, out);
  // Releasing with 0 bytes returns the output block without adding data to it. Both releases and
  // the line count happen even when process fails, so no block stays held and the same line is not
  // tried again.
  bool written = m_dst->release(processed ? m_header.line_bytes() : 0);
  bool consumed = m_src->release();
  ++m_line;
  return processed && written && consumed;
}

// Skipped lines count towards the height just like executed ones: with a height of 10, three skips
// leave seven executes.
bool VEK_ProcessLineToLineWSEngine::skip() {
  if (m_line >= m_header.height) return false;
  ++m_line;
  return m_src->skip();
}

bool VEK_ProcessPlaneToLineEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                            VEK_DstBuffer* dst) {
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!header->is_raw()) {
    m_manager->report(kStatusUnsupported, "VEK_ProcessPlaneToLineEngine::initiate()",
                      "vek_processplanetolineengine", 53);
    return false;
  }
  return src->block_bytes(header->plane_bytes());
}

bool VEK_ProcessPlaneToLineEngine::execute() {
  if (m_line >= m_header.height) return false;
  // The whole plane is fetched once and held across calls, so a height of 4 means one get_block
  // and four calls of process on the same pointer.
  if (m_line == 0) {
    m_plane = m_src->get_block();
    if (m_plane == nullptr) return false;
  }
  uint8_t* out = m_dst->get();
  if (out == nullptr) {
    if (m_plane != nullptr) m_src->release();
    m_plane = nullptr;
    return false;
  }
  bool processed = process(m_plane, out);
  ++m_line;
  bool written = m_dst->release(processed ? m_header.line_bytes() : 0);
  return processed && written;
}

bool VEK_AnalyzePlaneEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src) {
  if (!VEK_AnalyzeEngine::initiate(header, src)) return false;
  if (!header->is_raw()) {
    m_manager->report(kStatusUnsupported, "VEK_AnalyzePlaneEngine::initiate()",
                      "vek_analyzeplaneengine", 50);
    return false;
  }
  return src->block_bytes(header->plane_bytes());
}

bool VEK_AnalyzePlaneEngine::execute() {
  if (m_executes != 0) return false;
  const uint8_t* plane = m_src->get_block();
  if (plane == nullptr) return false;
  bool analyzed = analyze(plane);
  bool released = m_src->release();
  // Counted even if analyze failed, so the plane is analyzed at most once; a failed get_block
  // returns earlier and can be tried again.
  ++m_executes;
  return analyzed && released;
}

bool VEK_NopEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) {
  if (!check_interface("VEK_NopEngine::initiate()", "vek_nopengine", 71)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  // Gives the output the source's block size. The base initiate has already rejected a null src or
  // dst, which makes both safe to use here.
  return dst->block_bytes(src->block_bytes());
}

bool VEK_NopEngine::execute() {
  // As many blocks at once as both buffers allow: one memcpy where the source holds them.
  uint64_t room = 0;
  uint8_t* out = m_dst->get_run(&room);
  if (out == nullptr) return false;
  uint64_t bytes = 0;
  // The source writes straight into the destination's block, at most room bytes, and bytes
  // receives the amount. Only that amount is released as output below.
  if (!m_src->get_run(out, room, &bytes)) {
    m_dst->release(0);
    return false;
  }
  bool consumed = m_src->release();
  bool written = m_dst->release(bytes);
  return consumed && written;
}

VEK_Engine* VEK_EngineCreator::regist_engine(VEK_Engine* engine, VEK_SrcBuffer* src,
                                             VEK_DstBuffer* dst) {
  if (engine == nullptr) {
    if (src != nullptr) src->end();
    if (dst != nullptr) dst->end();
    return nullptr;
  }
  VEK_Engine* registered = m_manager->regist(engine, dst);
  // An engine that arrives here through settle_engine is initiated, so its own finish ends src and
  // dst; ending them here as well would repeat that.
  if (registered == nullptr) engine->end();
  return registered;
}

VEK_Engine* VEK_EngineCreator::regist_engine(VEK_Engine* engine, VEK_Vector<VEK_SrcBuffer*>& srcs,
                                             VEK_DstBuffer* dst) {
  if (engine == nullptr) {
    for (VEK_SrcBuffer* src : srcs)
      if (src != nullptr) src->end();
    // The caller's vector is emptied so that it keeps no pointers to ended sources.
    srcs.clear();
    if (dst != nullptr) dst->end();
    return nullptr;
  }
  VEK_Engine* registered = m_manager->regist(engine, dst);
  if (registered == nullptr) engine->end();
  return registered;
}

VEK_Engine* VEK_EngineCreator::settle_engine(VEK_Engine* engine, bool initiated, VEK_SrcBuffer* src,
                                             VEK_DstBuffer* dst) {
  if (engine != nullptr) {
    if (initiated) {
      // Set before registration, so that if registration fails, the engine's end also ends its
      // buffers.
      engine->initiated = true;
    } else {
      // With the flag still false, this end leaves the buffers alone. The null engine then makes
      // regist_engine end them, exactly once.
      engine->end();
      engine = nullptr;
    }
  }
  return regist_engine(engine, src, dst);
}

VEK_Engine* VEK_Nop::engine(const VEK_Header* header, VEK_SrcBuffer* src) {
  VEK_DstBuffer* dst = m_manager->create_dst_proxy();
  auto* engine = vek_new<VEK_NopEngine>(m_manager);
  // A null engine or a null dst just makes ok false, and settle_engine cleans up whatever does
  // exist.
  bool ok = engine != nullptr && engine->initiate(header, src, dst);
  return settle_engine(engine, ok, src, dst);
}

}  // namespace vek
