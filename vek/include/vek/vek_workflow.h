// vek/include/vek/vek_workflow.h - workflow, relation table and dependency map of a run
// The workflow makes each new engine's destination buffer and executes, skips and ends
// engines for the buffers; the relation table knows which engine writes which buffer;
// the dependency map counts references so that a buffer lives until its writer and all
// its readers have ended.
#pragma once

#include <cstdint>

#include "vek/vek_buffer.h"
#include "vek/vek_container.h"
#include "vek/vek_engine.h"
#include "vek/vek_manager.h"

namespace vek {

class VEK_WorkflowImpl : public VEK_Workflow {
 public:
  explicit VEK_WorkflowImpl(VEK_Manager* manager) : m_manager(manager) {}
  /// A new unbound VEK_DstBufferProxy; null without a report while an error is kept.
  VEK_DstBuffer* create_dst_proxy() override;
  uint64_t default_block_bytes() const override { return 4096; }
  /// The real destination buffer for a registered engine's output header.
  virtual VEK_DstBufferBase* create_dst_buffer(VEK_Engine* engine) = 0;
  /// Executes \p engine once; one that runs dry is ended (with what fed only it).
  virtual bool execute_engine(VEK_Engine* engine) = 0;
  virtual bool skip_engine(VEK_Engine* engine) { return execute_engine(engine); }
  /// The relation table of the manager's run, in manager memory.
  virtual VEK_Relation* create_relation() = 0;

 protected:
  VEK_Manager* m_manager;
};

class VEK_BlockWorkflow : public VEK_WorkflowImpl {
 public:
  using VEK_WorkflowImpl::VEK_WorkflowImpl;
  /// A VEK_STBlockDstBuffer: the plane size for raw output (0 is reported 0x81000000),
  /// 0x800000000 bytes for coded output.
  VEK_DstBufferBase* create_dst_buffer(VEK_Engine* engine) override;
  bool execute_engine(VEK_Engine* engine) override;
  /// A skip that fails ends the engine alone.
  bool skip_engine(VEK_Engine* engine) override;
  VEK_Relation* create_relation() override;

  static constexpr uint64_t kCodedCapacity = 0x800000000ull;

 private:
  bool end_dry(VEK_Engine* engine);
};

/// Sinks (engines without destination) and the writer of each destination buffer.
class VEK_EngDstTable {
 public:
  explicit VEK_EngDstTable(VEK_Manager* manager) : m_sinks(manager), m_writers(manager) {}
  virtual ~VEK_EngDstTable() { clear(); }

  bool regist(VEK_Engine* engine, const VEK_DstBuffer* dst);
  bool unregist(VEK_Engine* engine);
  VEK_Engine* find(const VEK_DstBuffer* dst);
  /// Ends the sinks, last registered first, then the writers in key order.
  bool clear();

 private:
  VEK_List<VEK_Engine*> m_sinks;
  VEK_Map<const VEK_DstBuffer*, VEK_Engine*> m_writers;
};

/// Reference-counted ending: key (A, i) names the i-th object A depends on; the count
/// of B says how many objects still depend on B.
class VEK_DependMap {
 public:
  struct KeyType {
    virtual ~KeyType() = default;
    KeyType(const VEK_Object* o, uint32_t i) : object(o), index(i) {}
    bool operator<(const KeyType& other) const {
      if (object != other.object) return object < other.object;
      return index < other.index;
    }
    const VEK_Object* object;
    uint32_t index;
  };

  explicit VEK_DependMap(VEK_Manager* manager)
      : m_manager(manager), m_depends(manager), m_counts(manager) {}
  virtual ~VEK_DependMap() = default;

  /// Ending \p a must also end \p b. Null or identical objects are refused (0x80800000).
  bool depend(VEK_Object* a, VEK_Object* b);
  /// Lowers the count of an object others depend on; otherwise finishes and frees it,
  /// then ends what it depends on. \returns the combined finish results.
  bool end(VEK_Object* object);
  /// How many objects still depend on \p object.
  uint32_t count(const VEK_Object* object);

 private:
  VEK_Manager* m_manager;
  VEK_Map<KeyType, VEK_Object*> m_depends;
  VEK_Map<const VEK_Object*, uint32_t> m_counts;
};

class VEK_RelationForST : public VEK_Relation {
 public:
  explicit VEK_RelationForST(VEK_Manager* manager)
      : m_manager(manager), m_table(manager), m_depends(manager) {}
  ~VEK_RelationForST() override { m_table.clear(); }

  bool clear() override { return m_table.clear(); }
  VEK_Engine* regist(VEK_Engine* engine, VEK_DstBuffer* dst) override {
    return m_table.regist(engine, dst) ? engine : nullptr;
  }
  bool unregist(VEK_Engine* engine) override { return m_table.unregist(engine); }
  VEK_Engine* find(const VEK_DstBuffer* dst) override { return m_table.find(dst); }
  bool depend(VEK_Object* object, VEK_Object* other) override {
    return m_depends.depend(object, other);
  }
  bool end(VEK_Object* object) override { return m_depends.end(object); }

  VEK_DependMap& depend_map() { return m_depends; }

 private:
  [[maybe_unused]] VEK_Manager* m_manager;
  VEK_EngDstTable m_table;
  VEK_DependMap m_depends;
};

/// Looks at one engine while the workflow ends it.
class VEK_EngineMonitor {
 public:
  explicit VEK_EngineMonitor(VEK_Engine* engine) : m_engine(engine) {}
  virtual ~VEK_EngineMonitor() = default;
  /// The destination buffer that the engine's single source buffer reads, or null.
  VEK_DstBuffer* input_front() const;

 private:
  VEK_Engine* m_engine;
};

/// The manager of the library's runs.
using VEK_DefaultManager =
    VEK_ManagerImpl<VEK_MallocMemoryManager, VEK_FirstErrorHandler, VEK_BlockWorkflow>;

}  // namespace vek
