// vek/src/framework/manager/vek_workflow.cpp - workflow and the manager's registration
#include "vek/vek_workflow.h"

namespace vek {

// Creates destinations, real buffers and relations, and runs or skips engines on request. An
// engine starts out with a proxy as its destination; once it is registered, registBound creates a
// buffer sized from its header and binds it to the proxy. When execute returns false, the engine
// is ended together with the engines above it that have no other reader. The functions in detail
// pass calls on to the workflow.
VEK_DstBuffer* VEK_WorkflowImpl::create_dst_proxy() {
  if (vek_is_error(m_manager->status().code())) return nullptr;
  auto* proxy = vek_new<VEK_DstBufferProxy>(m_manager);
  if (proxy == nullptr) return nullptr;
  if (!proxy->initiate()) {
    proxy->end();
    return nullptr;
  }
  proxy->initiated = true;
  return proxy;
}

VEK_DstBufferBase* VEK_BlockWorkflow::create_dst_buffer(VEK_Engine* engine) {
  const VEK_Header* header = engine != nullptr ? engine->header() : nullptr;
  uint64_t capacity = 0;
  // Raw data gets room for a full plane; other data uses a fixed capacity. A missing engine or
  // header leaves 0, which is reported as unsupported.
  if (header != nullptr) capacity = header->is_raw() ? header->plane_bytes() : kCodedCapacity;
  if (capacity == 0) {
    m_manager->report(kStatusUnsupported, "VEK_BlockWorkflow::create_dst_buffer()");
    return nullptr;
  }
  auto* buffer = vek_new<VEK_STBlockDstBuffer>(m_manager);
  if (buffer == nullptr) return nullptr;
  if (!buffer->initiate(capacity)) {
    buffer->end();
    return nullptr;
  }
  buffer->initiated = true;
  return buffer;
}

bool VEK_BlockWorkflow::execute_engine(VEK_Engine* engine) {
  if (engine->execute()) return true;
  // Any false from execute lands here, whether the data ran out or a step failed. A failed skip,
  // by contrast, ends only its own engine.
  end_dry(engine);
  return false;
}

bool VEK_BlockWorkflow::skip_engine(VEK_Engine* engine) {
  if (engine->skip()) return true;
  engine->end();
  return false;
}

// Ends the chain above a dry engine first, as far as each output had a single reader.
bool VEK_BlockWorkflow::end_dry(VEK_Engine* engine) {
  VEK_DstBuffer* front = VEK_EngineMonitor(engine).input_front();
  if (auto* proxy = dynamic_cast<VEK_DstBufferProxy*>(front)) {
    VEK_Engine* upstream = m_manager->find(proxy);
    auto* buffer = dynamic_cast<VEK_STBlockDstBuffer*>(proxy->bound());
    // Two or more readers stop the climb, since another branch still needs the upstream engine. In
    // a chain A to B to C with C dry and single readers, the recursion ends A, then B, then C.
    if (upstream != nullptr && buffer != nullptr && buffer->reader_count() < 2) end_dry(upstream);
  }
  return engine->end();
}

VEK_Relation* VEK_BlockWorkflow::create_relation() {
  void* p = m_manager->allocate(sizeof(VEK_RelationForST));
  return p == nullptr ? nullptr : new (p) VEK_RelationForST(m_manager);
}

VEK_DstBuffer* VEK_EngineMonitor::input_front() const {
  auto* input = dynamic_cast<VEK_BufferInputEngine*>(m_engine);
  // An engine without this single-buffer input yields null, and end_dry then ends that engine
  // alone.
  if (input == nullptr) return nullptr;
  auto* source = dynamic_cast<VEK_SrcBufferImpl*>(input->src());
  return source != nullptr ? source->front() : nullptr;
}

namespace detail {

VEK_Engine* registBound(VEK_WorkflowImpl* workflow, VEK_Relation* relation, VEK_Engine* engine,
                        VEK_DstBuffer* dst) {
  if (relation->regist(engine, dst) == nullptr) return nullptr;
  if (dst == nullptr) return engine;
  if (auto* proxy = dynamic_cast<VEK_DstBufferProxy*>(dst)) {
    // The engine's header determines the size, so the engine must be initiated by now.
    VEK_DstBufferBase* buffer = workflow->create_dst_buffer(engine);
    if (!proxy->bind(buffer)) {
      // After a failed bind the proxy does not hold the buffer, so it is ended here.
      if (buffer != nullptr) buffer->end();
      return nullptr;
    }
  }
  return engine;
}

bool executeEngine(VEK_WorkflowImpl* workflow, VEK_Engine* engine, bool skip) {
  return skip ? workflow->skip_engine(engine) : workflow->execute_engine(engine);
}

VEK_Relation* createRelation(VEK_WorkflowImpl* workflow) { return workflow->create_relation(); }

}  // namespace detail
}  // namespace vek
