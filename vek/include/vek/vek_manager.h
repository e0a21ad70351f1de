// vek/include/vek/vek_manager.h - the manager of a run and its memory interface
// One run is one manager, built by the caller on its stack: it hands out all memory of
// the run, keeps the run's first error, and owns the workflow and the relation table.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "vek/vek_object.h"
#include "vek/vek_status.h"

namespace vek {

class VEK_DstBuffer;
class VEK_Engine;
class VEK_WorkflowImpl;

class VEK_MemoryManager {
 public:
  virtual void* allocate(uint64_t bytes) = 0;
  virtual void* callocate(uint64_t bytes) = 0;
  virtual void free(void* memory) = 0;
  virtual ~VEK_MemoryManager() = default;
};

/// The C heap. A byte count that does not fit in size_t (the 32-bit build) is refused.
class VEK_MallocMemoryManager : public VEK_MemoryManager {
 public:
  void* allocate(uint64_t bytes) override {
    return bytes > SIZE_MAX ? nullptr : std::malloc(static_cast<size_t>(bytes));
  }
  void* callocate(uint64_t bytes) override {
    return bytes > SIZE_MAX ? nullptr : std::calloc(1, static_cast<size_t>(bytes));
  }
  void free(void* memory) override { std::free(memory); }
};

/// Creates destination buffers for the engines of a run.
class VEK_Workflow {
 public:
  /// An unbound destination proxy for an engine being built; null once an error is kept.
  virtual VEK_DstBuffer* create_dst_proxy() = 0;
  virtual uint64_t default_block_bytes() const = 0;
  virtual ~VEK_Workflow() = default;
};

/// Which engine writes which destination buffer, and what must end with what.
class VEK_Relation {
 public:
  virtual bool clear() = 0;
  /// Enters \p engine as the writer of \p dst (null: a sink). \returns the engine or null.
  virtual VEK_Engine* regist(VEK_Engine* engine, VEK_DstBuffer* dst) = 0;
  virtual bool unregist(VEK_Engine* engine) = 0;
  virtual VEK_Engine* find(const VEK_DstBuffer* dst) = 0;
  virtual bool depend(VEK_Object* object, VEK_Object* other) = 0;
  virtual bool end(VEK_Object* object) = 0;
  virtual ~VEK_Relation() = default;
};

/// The interface of a run, passed everywhere as a pointer.
class VEK_Manager : public VEK_MemoryManager,
                    public VEK_ErrorHandler,
                    public VEK_Workflow,
                    public VEK_Relation {
 public:
  /// Gives the run's first error into \p status, ends every registered engine and
  /// buffer and resets the handler. \returns true when \p status holds no error.
  virtual bool terminate(VEK_Status& status) = 0;
  /// Executes (skips) once the engine that writes \p dst. False when there is none or
  /// it has run dry (it is then ended).
  virtual bool execute(VEK_DstBuffer* dst) = 0;
  virtual bool skip(VEK_DstBuffer* dst) = 0;
};

namespace detail {
// Registration with binding of a proxy destination to the workflow's real buffer.
VEK_Engine* registBound(VEK_WorkflowImpl* workflow, VEK_Relation* relation, VEK_Engine* engine,
                        VEK_DstBuffer* dst);
bool executeEngine(VEK_WorkflowImpl* workflow, VEK_Engine* engine, bool skip);
VEK_Relation* createRelation(VEK_WorkflowImpl* workflow);
}  // namespace detail

/// The manager: memory manager \p M held by value, error handler \p E and workflow
/// \p W in its own memory, and the relation table that the workflow creates.
template <class M, class E, class W>
class VEK_ManagerImpl : public VEK_Manager {
 public:
  VEK_ManagerImpl() : m_empty(this) {
    m_handler = make<E>();
    m_workflow = make<W>();
    if (m_workflow != nullptr) m_relation = detail::createRelation(m_workflow);
  }
  ~VEK_ManagerImpl() override {
    unmake(m_relation);
    unmake(m_workflow);
    unmake(m_handler);
  }
  VEK_ManagerImpl(const VEK_ManagerImpl&) = delete;
  VEK_ManagerImpl& operator=(const VEK_ManagerImpl&) = delete;

  /// The memory manager, for tests that steer its failures.
  M& memory_manager() { return m_memory; }
  E* error_handler() { return m_handler; }
  W* workflow() { return m_workflow; }

  void* allocate(uint64_t bytes) override {
    void* p = m_memory.allocate(bytes);
    if (p == nullptr) reportBytes("VEK_ManagerImpl::allocate() - %llu [bytes] required.", bytes);
    return p;
  }
  void* callocate(uint64_t bytes) override {
    void* p = m_memory.callocate(bytes);
    if (p == nullptr) reportBytes("VEK_ManagerImpl::callocate() - %llu [bytes] required.", bytes);
    return p;
  }
  void free(void* memory) override { m_memory.free(memory); }

  const VEK_Status& status() const override {
    return m_handler != nullptr ? m_handler->status() : m_empty;
  }
  void report(int32_t code, const char* function, const char* path, int32_t line) override {
    if (m_handler != nullptr) m_handler->report(code, function, path, line);
  }
  void report(int32_t code, const char* function) override {
    if (m_handler != nullptr) m_handler->report(code, function);
  }
  bool reset() override { return m_handler != nullptr && m_handler->reset(); }

  VEK_DstBuffer* create_dst_proxy() override {
    return m_workflow != nullptr ? m_workflow->create_dst_proxy() : nullptr;
  }
  uint64_t default_block_bytes() const override {
    return m_workflow != nullptr ? m_workflow->default_block_bytes() : 0;
  }

  bool clear() override {
    VEK_Status scratch(this);
    return terminate(scratch);
  }
  VEK_Engine* regist(VEK_Engine* engine, VEK_DstBuffer* dst) override {
    if (m_workflow == nullptr || m_relation == nullptr) return nullptr;
    return detail::registBound(m_workflow, m_relation, engine, dst);
  }
  bool unregist(VEK_Engine* engine) override {
    return m_relation != nullptr && m_relation->unregist(engine);
  }
  VEK_Engine* find(const VEK_DstBuffer* dst) override {
    return m_relation != nullptr ? m_relation->find(dst) : nullptr;
  }
  bool depend(VEK_Object* object, VEK_Object* other) override {
    return m_relation != nullptr && m_relation->depend(object, other);
  }
  bool end(VEK_Object* object) override { return m_relation != nullptr && m_relation->end(object); }

  bool terminate(VEK_Status& status) override {
    status.assign(this->status());
    if (m_relation != nullptr) m_relation->clear();
    int32_t kept = this->status().code();
    if (!vek_is_error(status.code()) &&
        (status.code() == 0 || (vek_is_warning(status.code()) && vek_is_error(kept))))
      status.assign(this->status());
    reset();
    return !vek_is_error(status.code());
  }
  bool execute(VEK_DstBuffer* dst) override { return run(dst, false); }
  bool skip(VEK_DstBuffer* dst) override { return run(dst, true); }

 private:
  template <class T>
  T* make() {
    void* p = allocate(sizeof(T));
    return p == nullptr ? nullptr : new (p) T(this);
  }
  template <class T>
  void unmake(T*& object) {
    if (object == nullptr) return;
    object->~T();
    free(object);
    object = nullptr;
  }
  void reportBytes(const char* format, uint64_t bytes) {
    char text[100];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(bytes));
    report(kStatusMemory, text);
  }
  bool run(VEK_DstBuffer* dst, bool skip) {
    if (m_workflow == nullptr || m_relation == nullptr) return false;
    VEK_Engine* engine = m_relation->find(dst);
    return engine != nullptr && detail::executeEngine(m_workflow, engine, skip);
  }

  M m_memory;
  E* m_handler = nullptr;
  W* m_workflow = nullptr;
  VEK_Relation* m_relation = nullptr;
  VEK_Status m_empty;
};

template <class T, class... Args>
T* vek_new(VEK_Manager* manager, Args&&... args) {
  void* p = manager->allocate(sizeof(T));
  return p == nullptr ? nullptr : new (p) T(manager, std::forward<Args>(args)...);
}

}  // namespace vek
