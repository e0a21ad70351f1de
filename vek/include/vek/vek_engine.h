// vek/include/vek/vek_engine.h - engine base classes, operators and the version check
// An engine reads one or more source buffers and writes one destination buffer described
// by its output header. Operators (VEK_EngineCreator subclasses, built on the caller's
// stack) check the upstream, create the engine in manager memory, initiate and register it.
//
// A line-to-line engine is written as:
//   template <class T> class VEK_OpNotEngine : public VEK_ProcessLineToLineWSEngine {
//     bool initiate(const VEK_Header* h, VEK_SrcBuffer* s, VEK_DstBuffer* d) {
//       if (!check_interface("VEK_OpNotEngine::initiate()", "vek_opnotengine", 40)) return false;
//       if (!VEK_ProcessLineToLineWSEngine::initiate(h, s, d)) return false;
//       ... checks of *h (0x81000000), output header changes, dst()->block_bytes(...)
//     }
//     bool process(const void* in, void* out) override;
//   };
// and its operator's engine() does `return make_engine<VEK_OpNotEngine<T>>(upstream);`.
#pragma once

#include <cstdint>

#include "vek/vek_buffer.h"
#include "vek/vek_container.h"
#include "vek/vek_header.h"
#include "vek/vek_manager.h"

namespace vek {

/// Interface version compiled into every engine (1.7.0).
constexpr uint32_t kInterfaceVersion = 0x01070000;

/// True only for 0x01070000.
bool check_version(uint32_t version);

class VEK_Engine : public VEK_Object {
 public:
  using VEK_Object::VEK_Object;

  /// Unregisters an initiated engine, then ends it through the dependency map.
  bool end() override;
  bool finish() override { return true; }
  /// The next unit of output; false at the end of the output or on failure.
  virtual bool execute() = 0;
  /// The same for a unit nobody downstream reads.
  virtual bool skip() = 0;
  virtual const VEK_Header* header() = 0;
  /// A new source buffer reading this engine's output.
  virtual VEK_SrcBuffer* src_buffer() = 0;
  /// \p count pass-through engines reading this engine's output; empty on failure.
  virtual VEK_Vector<VEK_Engine*> branch(uint64_t count) = 0;
  /// True while no error is kept (a warning does not count).
  virtual bool is_ok() const;

 protected:
  /// The version check of an initiate: reports 0x80040000 with the engine's own text.
  bool check_interface(const char* function, const char* file, int32_t line);
};

/// Second base of engines that read one source buffer.
class VEK_BufferInputEngine {
 public:
  explicit VEK_BufferInputEngine(VEK_Manager* manager) : m_input_manager(manager) {}
  virtual ~VEK_BufferInputEngine() = default;
  /// Keeps \p src; a null or invalid header or a null buffer is reported.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src);
  /// Ends the source buffer when \p end_source.
  virtual bool finish(bool end_source);

  VEK_SrcBuffer* src() const { return m_src; }

 protected:
  VEK_Manager* m_input_manager;
  VEK_SrcBuffer* m_src = nullptr;
};

/// Second base of engines with several inputs: a header copy and a source buffer each.
class VEK_NBuffersInputEngine {
 public:
  explicit VEK_NBuffersInputEngine(VEK_Manager* manager)
      : m_input_manager(manager), m_headers(manager), m_sources(manager) {}
  virtual ~VEK_NBuffersInputEngine();
  virtual bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                        const VEK_Vector<VEK_SrcBuffer*>& sources);
  /// Destroys the header copies; ends the source buffers when \p end_sources.
  virtual bool finish(bool end_sources);

  const VEK_Header* header(uint64_t i) const { return m_headers[i]; }
  VEK_SrcBuffer* src_buffer(uint64_t i) const { return m_sources[i]; }
  uint64_t input_count() const { return m_sources.size(); }

 protected:
  VEK_Manager* m_input_manager;
  VEK_Vector<VEK_Header*> m_headers;
  VEK_Vector<VEK_SrcBuffer*> m_sources;
};

/// Engine with one destination buffer and its own output header.
class VEK_BufferOutputEngine : public VEK_Engine {
 public:
  explicit VEK_BufferOutputEngine(VEK_Manager* manager) : VEK_Engine(manager), m_header(manager) {}

  /// Tells the destination buffer, then VEK_Engine::end.
  bool end() override;
  /// Ends the destination buffer of an initiated engine.
  bool finish() override;
  /// Produces the unit anyway.
  bool skip() override { return execute(); }
  const VEK_Header* header() override { return &m_header; }
  VEK_SrcBuffer* src_buffer() override;
  VEK_Vector<VEK_Engine*> branch(uint64_t count) override;
  /// Copies \p header as the output header and keeps \p dst.
  virtual bool initiate(const VEK_Header* header, VEK_DstBuffer* dst);

  VEK_DstBuffer* dst() const { return m_dst; }

 protected:
  VEK_Header m_header;
  VEK_DstBuffer* m_dst = nullptr;
};

/// One input, one output.
class VEK_ProcessEngine : public VEK_BufferOutputEngine, public VEK_BufferInputEngine {
 public:
  explicit VEK_ProcessEngine(VEK_Manager* manager)
      : VEK_BufferOutputEngine(manager), VEK_BufferInputEngine(manager) {}
  using VEK_BufferOutputEngine::header;

  /// Ends the source buffer, then the destination buffer.
  bool finish() override;
  /// The output initiate, then the input initiate.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst);
};

/// One output line from each input line; raw input; source block = one input line.
class VEK_ProcessLineToLineEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::VEK_ProcessEngine;

  bool execute() override;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  /// Turns one source line into one destination line.
  virtual bool process(const void* src_line, void* dst_line) = 0;

 protected:
  uint64_t m_line = 0;
};

/// Line-to-line engine that skips by dropping the source line unread.
class VEK_ProcessLineToLineWSEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;
  bool skip() override;
};

/// Takes the whole input plane on the first call, then one output line per call.
class VEK_ProcessPlaneToLineEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::VEK_ProcessEngine;

  bool execute() override;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  /// Computes output line m_line from \p plane.
  virtual bool process(const void* plane, void* dst_line) = 0;

 protected:
  uint64_t m_line = 0;
  const uint8_t* m_plane = nullptr;
};

/// Engine without output: skip, header, src_buffer and branch are misuse.
class VEK_NoOutputEngine : public VEK_Engine {
 public:
  using VEK_Engine::VEK_Engine;
  bool skip() override;
  const VEK_Header* header() override;
  VEK_SrcBuffer* src_buffer() override;
  VEK_Vector<VEK_Engine*> branch(uint64_t count) override;
};

/// Engine without output that reads one source buffer.
class VEK_AnalyzeEngine : public VEK_NoOutputEngine, public VEK_BufferInputEngine {
 public:
  explicit VEK_AnalyzeEngine(VEK_Manager* manager)
      : VEK_NoOutputEngine(manager), VEK_BufferInputEngine(manager) {}
  /// False without a report once an error is kept; then the buffer-input initiate.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src) override;
  bool finish() override;
};

/// Examines the whole raw input plane in its one execute.
class VEK_AnalyzePlaneEngine : public VEK_AnalyzeEngine {
 public:
  using VEK_AnalyzeEngine::VEK_AnalyzeEngine;
  bool execute() override;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src) override;
  virtual bool analyze(const void* plane) = 0;

 protected:
  uint64_t m_executes = 0;
};

/// Several inputs, one output; the output header starts as a copy of the first input's.
class VEK_MultiInputProcessEngine : public VEK_BufferOutputEngine, public VEK_NBuffersInputEngine {
 public:
  explicit VEK_MultiInputProcessEngine(VEK_Manager* manager)
      : VEK_BufferOutputEngine(manager), VEK_NBuffersInputEngine(manager) {}
  using VEK_BufferOutputEngine::header;
  using VEK_BufferOutputEngine::src_buffer;
  using VEK_NBuffersInputEngine::header;
  using VEK_NBuffersInputEngine::src_buffer;

  bool finish() override;
  virtual bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                        const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst);
};

/// Engine without input (constant images, memory readers).
class VEK_GenerateEngine : public VEK_BufferOutputEngine {
 public:
  using VEK_BufferOutputEngine::VEK_BufferOutputEngine;
};

/// Pass-through: copies each source block into a destination block of the same size.
class VEK_NopEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::VEK_ProcessEngine;
  bool execute() override;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
};

/// Base of the operators.
class VEK_EngineCreator : public VEK_Utility {
 public:
  using VEK_Utility::VEK_Utility;

  /// Registers \p engine with \p dst (binding a proxy to a real buffer) and gives it, or
  /// ends it and gives null. Without an engine ends \p src and \p dst and gives null.
  VEK_Engine* regist_engine(VEK_Engine* engine, VEK_SrcBuffer* src, VEK_DstBuffer* dst);
  /// The same for an engine with several inputs; without one the vector is emptied.
  VEK_Engine* regist_engine(VEK_Engine* engine, VEK_Vector<VEK_SrcBuffer*>& srcs,
                            VEK_DstBuffer* dst);

 protected:
  /// Sets the initiated flag when \p initiated, otherwise ends \p engine; then regist_engine.
  VEK_Engine* settle_engine(VEK_Engine* engine, bool initiated, VEK_SrcBuffer* src,
                            VEK_DstBuffer* dst);

  /// The steps of a one-input operator after its checks: a source buffer from
  /// \p upstream, a destination proxy, a new E initiated with (upstream header, source,
  /// proxy, params...), registration. \returns the new pipe end or null.
  template <class E, class... P>
  VEK_Engine* make_engine(VEK_Engine* upstream, const P&... params) {
    VEK_SrcBuffer* src = upstream->src_buffer();
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    const VEK_Header* header = upstream->header();
    E* engine = vek_new<E>(m_manager);
    bool ok = engine != nullptr && engine->initiate(header, src, dst, params...);
    return settle_engine(engine, ok, src, dst);
  }
};

/// Pass-through operator, used by branch.
class VEK_Nop : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  VEK_Engine* engine(const VEK_Header* header, VEK_SrcBuffer* src);
};

}  // namespace vek
