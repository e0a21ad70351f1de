// vek/src/framework/engine/source/vek_engine.cpp - engine roots, output and input parts
#include "vek/vek_engine.h"

namespace vek {

// Supplies the start, finish and end steps that concrete engines inherit: an input half that holds
// source buffers, an output half that holds a header copy and a destination, and combinations of
// both. A combined initiate runs the output half first and stops at the first failure. The
// initiated flag, set by settle_engine after initiate succeeds, decides whether finish ends the
// attached buffers or leaves them to the creator. Failures are reported to the manager, whose
// status is_ok reads back, so an earlier error can stop a later initiate. Engines without output
// answer requests for it with a sequence error.
bool check_version(uint32_t version) { return version == kInterfaceVersion; }

// Only an initiated engine is unregistered. The manager's end comes before "&& ok" so that it runs
// even when unregist fails, and ok is a local because ending can destroy this object.
bool VEK_Engine::end() {
  bool ok = true;
  if (initiated) ok = m_manager->unregist(this);
  return m_manager->end(this) && ok;
}

bool VEK_Engine::is_ok() const { return !vek_is_error(m_manager->status().code()); }

bool VEK_Engine::check_interface(const char* function, const char* file, int32_t line) {
  if (check_version(kInterfaceVersion)) return true;
  m_manager->report(kStatusVersion, function, file, line);
  return false;
}

bool VEK_BufferInputEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src) {
  if (header == nullptr || src == nullptr) {
    m_input_manager->report(kStatusArgument, "VEK_BufferInputEngine::initiate()",
                            "vek_bufferinputengine", 52);
    return false;
  }
  if (!header->is_valid()) {
    m_input_manager->report(kStatusArgument, "VEK_BufferInputEngine::initiate()",
                            "vek_bufferinputengine", 58);
    return false;
  }
  // Stored only after both checks, so a rejected call gives the engine no hold on src.
  m_src = src;
  return true;
}

// The derived finish methods pass the initiated flag as end_source. An engine that failed late in
// initiate, say on a header that is not raw, has m_src set already, yet settle_engine will end
// that source itself; ending it here too would do it twice.
bool VEK_BufferInputEngine::finish(bool end_source) {
  if (!end_source || m_src == nullptr) return true;
  return m_src->end();
}

VEK_NBuffersInputEngine::~VEK_NBuffersInputEngine() {
  for (VEK_Header* header : m_headers) VEK_Utility::destroy(header);
}

bool VEK_NBuffersInputEngine::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                       const VEK_Vector<VEK_SrcBuffer*>& sources) {
  if (headers.empty() || headers.size() != sources.size()) {
    m_input_manager->report(kStatusArgument, "VEK_NBuffersInputEngine::initiate()",
                            "vek_nbuffersinputengine", 55);
    return false;
  }
  // Every pair is checked before the first clone is made, so a bad argument at any position leaves
  // nothing half built.
  for (uint64_t i = 0; i < headers.size(); ++i) {
    if (headers[i] == nullptr || sources[i] == nullptr || !headers[i]->is_valid()) {
      m_input_manager->report(kStatusArgument, "VEK_NBuffersInputEngine::initiate()",
                              "vek_nbuffersinputengine", 65);
      return false;
    }
  }
  for (const VEK_Header* header : headers) {
    VEK_Header* copy = VEK_Header::clone(m_input_manager, *header);
    if (copy == nullptr) return false;
    // A clone that could not be stored is out of reach for finish and the destructor, so it is
    // destroyed on the spot.
    if (!m_headers.push_back(copy)) {
      copy->destroy();
      return false;
    }
  }
  if (!m_sources.assign(sources.begin(), sources.end())) return false;
  return m_sources.size() == sources.size();
}

bool VEK_NBuffersInputEngine::finish(bool end_sources) {
  // The header clones belong to this engine and go regardless of end_sources. Clearing the list
  // afterwards keeps the destructor from destroying them a second time.
  for (VEK_Header* header : m_headers) VEK_Utility::destroy(header);
  m_headers.clear();
  bool ok = true;
  if (end_sources) {
    // The end call stands before "&& ok", so one failing source does not keep the rest from being
    // ended.
    for (VEK_SrcBuffer* source : m_sources)
      if (source != nullptr) ok = source->end() && ok;
    m_sources.clear();
  }
  return ok;
}

bool VEK_BufferOutputEngine::end() {
  // The destination is notified first, while this engine is still registered; the base end
  // unregisters it and may destroy it.
  if (m_dst != nullptr) m_dst->notify_end();
  return VEK_Engine::end();
}

bool VEK_BufferOutputEngine::finish() {
  // Without the initiated flag the destination is left alone, since settle_engine ends it after a
  // failed start.
  if (!initiated || m_dst == nullptr) return true;
  return m_dst->end();
}

VEK_SrcBuffer* VEK_BufferOutputEngine::src_buffer() {
  auto* dst = dynamic_cast<VEK_DstBufferImpl*>(m_dst);
  return dst != nullptr ? dst->create_src_buffer() : nullptr;
}

bool VEK_BufferOutputEngine::initiate(const VEK_Header* header, VEK_DstBuffer* dst) {
  if (!is_ok()) return false;
  if (header == nullptr || dst == nullptr) {
    m_manager->report(kStatusArgument, "VEK_BufferOutputEngine::initiate()",
                      "vek_bufferoutputengine", 135);
    return false;
  }
  if (!header->is_valid()) {
    m_manager->report(kStatusArgument, "VEK_BufferOutputEngine::initiate()",
                      "vek_bufferoutputengine", 141);
    return false;
  }
  if (!m_header.assign(*header)) return false;
  m_dst = dst;
  return true;
}

// Returns either count engines, none of them null, or an empty vector, so the size tells success
// from failure. Each engine is a pass-through with its own reader on this engine's output.
VEK_Vector<VEK_Engine*> VEK_BufferOutputEngine::branch(uint64_t count) {
  VEK_Vector<VEK_Engine*> engines(m_manager);
  auto* dst = dynamic_cast<VEK_DstBufferImpl*>(m_dst);
  if (dst == nullptr) return engines;
  VEK_Vector<VEK_SrcBuffer*> sources = dst->create_src_buffer(count);
  if (sources.size() != count) return engines;
  if (!engines.resize(count, nullptr)) {
    // The readers hold the buffer: without their engines they must go now.
    for (VEK_SrcBuffer* source : sources) source->end();
    return engines;
  }
  VEK_Nop nop(m_manager);
  bool complete = true;
  for (uint64_t i = 0; i < count; ++i) {
    // The loop goes on after a failure because each source has to reach nop.engine, which either
    // hands it to an engine or ends it.
    engines[i] = nop.engine(&m_header, sources[i]);
    complete = complete && engines[i] != nullptr;
  }
  if (!complete) engines.clear();
  return engines;
}

bool VEK_ProcessEngine::finish() {
  // Both halves finish before the results are combined; a direct && would skip the output after an
  // input failure.
  bool input = VEK_BufferInputEngine::finish(initiated);
  bool output = VEK_BufferOutputEngine::finish();
  return input && output;
}

bool VEK_ProcessEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) {
  return VEK_BufferOutputEngine::initiate(header, dst) &&
         VEK_BufferInputEngine::initiate(header, src);
}

bool VEK_NoOutputEngine::skip() {
  m_manager->report(kStatusSequence, "VEK_NoOutputEngine::skip()", "vek_nooutputengine", 32);
  return false;
}

const VEK_Header* VEK_NoOutputEngine::header() {
  m_manager->report(kStatusSequence, "VEK_NoOutputEngine::header()", "vek_nooutputengine", 43);
  return nullptr;
}

VEK_SrcBuffer* VEK_NoOutputEngine::src_buffer() {
  m_manager->report(kStatusSequence, "VEK_NoOutputEngine::src_buffer()", "vek_nooutputengine", 54);
  return nullptr;
}

VEK_Vector<VEK_Engine*> VEK_NoOutputEngine::branch(uint64_t) {
  m_manager->report(kStatusSequence, "VEK_NoOutputEngine::branch()", "vek_nooutputengine", 66);
  return VEK_Vector<VEK_Engine*>(m_manager);
}

bool VEK_AnalyzeEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src) {
  // There is no output half here to check the manager's status, so it is checked before the input
  // is attached.
  return is_ok() && VEK_BufferInputEngine::initiate(header, src);
}

bool VEK_AnalyzeEngine::finish() {
  bool input = VEK_BufferInputEngine::finish(initiated);
  return VEK_NoOutputEngine::finish() && input;
}

bool VEK_MultiInputProcessEngine::finish() {
  bool inputs = VEK_NBuffersInputEngine::finish(initiated);
  bool output = VEK_BufferOutputEngine::finish();
  return inputs && output;
}

bool VEK_MultiInputProcessEngine::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                           const VEK_Vector<VEK_SrcBuffer*>& sources,
                                           VEK_DstBuffer* dst) {
  // Tested before headers[0] is read below. The first input's header is the one copied as the
  // output header, while the input half compares the number of headers with the number of sources.
  if (headers.empty()) {
    m_manager->report(kStatusArgument, "VEK_MultiInputProcessEngine::initiate()",
                      "vek_multiinputprocessengine", 49);
    return false;
  }
  return VEK_BufferOutputEngine::initiate(headers[0], dst) &&
         VEK_NBuffersInputEngine::initiate(headers, sources);
}

}  // namespace vek
