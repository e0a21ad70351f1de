// tests/vek/support/vek_test_engines.h - small engines for the framework's chain tests
// A pattern generator, a line inverter and a collecting sink, each noting in a shared
// log when it is finished, and one operator that builds them the way real operators do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/vek_test_support.h"
#include "vek/vek.h"

namespace vek::test {

using Log = std::vector<std::string>;

/// Sample byte x of line y of the test pattern.
inline uint8_t patternByte(uint64_t y, uint64_t x) {
  return static_cast<uint8_t>(y * 31 + x * 7 + 1);
}

/// \p Base that notes its name in a log when it is finished.
template <class Base>
class Logged : public Base {
 public:
  using Base::Base;
  bool finish() override {
    if (m_log != nullptr) m_log->push_back(m_name);
    return Base::finish();
  }

 protected:
  void log_as(Log* log, const char* name) {
    m_log = log;
    m_name = name;
  }

 private:
  Log* m_log = nullptr;
  const char* m_name = "";
};

class PatternEngine : public Logged<VEK_GenerateEngine> {
 public:
  using Logged::Logged;
  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst, Log* log, const char* name) {
    log_as(log, name);
    return VEK_GenerateEngine::initiate(header, dst) && dst != nullptr &&
           dst->block_bytes(m_header.line_bytes());
  }
  bool execute() override {
    if (m_line >= m_header.height) return false;
    uint8_t* out = m_dst->get();
    if (out == nullptr) return false;
    last_out = out;
    for (uint64_t x = 0; x < m_header.line_bytes(); ++x) out[x] = patternByte(m_line, x);
    ++m_line;
    return m_dst->release(m_header.line_bytes());
  }
  uint64_t lines() const { return m_line; }
  uint8_t* last_out = nullptr;  // where the last line was written

 private:
  uint64_t m_line = 0;
};

class InvertEngine : public Logged<VEK_ProcessLineToLineWSEngine> {
 public:
  using Logged::Logged;
  bool initiate(const VEK_Header* h, VEK_SrcBuffer* s, VEK_DstBuffer* d, Log* log,
                const char* name) {
    log_as(log, name);
    return VEK_ProcessLineToLineWSEngine::initiate(h, s, d) &&
           d->block_bytes(m_header.line_bytes());
  }
  bool process(const void* in, void* out) override {
    auto* p = static_cast<const uint8_t*>(in);
    auto* q = static_cast<uint8_t*>(out);
    for (uint64_t x = 0; x < m_header.line_bytes(); ++x) q[x] = static_cast<uint8_t>(~p[x]);
    return true;
  }
};

/// Collects whole lines of its input, one per execute.
class CollectEngine : public Logged<VEK_AnalyzeEngine> {
 public:
  using Logged::Logged;
  bool initiate(const VEK_Header* h, VEK_SrcBuffer* s, Log* log, const char* name) {
    log_as(log, name);
    if (!VEK_AnalyzeEngine::initiate(h, s)) return false;
    m_line_bytes = h->line_bytes();
    return s != nullptr && s->block_bytes(m_line_bytes);
  }
  bool execute() override {
    const uint8_t* in = m_src->get_block();
    if (in == nullptr) return false;
    data.insert(data.end(), in, in + m_line_bytes);
    return m_src->release();
  }
  std::vector<uint8_t> data;

 private:
  uint64_t m_line_bytes = 0;
};

class TestOperator : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  PatternEngine* pattern(const VEK_Header& header, Log* log = nullptr,
                         const char* name = "pattern") {
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    auto* engine = vek_new<PatternEngine>(m_manager);
    bool ok = engine != nullptr && engine->initiate(&header, dst, log, name);
    return static_cast<PatternEngine*>(settle_engine(engine, ok, nullptr, dst));
  }
  VEK_Engine* invert(VEK_Engine* upstream, Log* log = nullptr, const char* name = "invert") {
    return make_engine<InvertEngine>(upstream, log, name);
  }
  CollectEngine* collect(VEK_Engine* upstream, Log* log = nullptr, const char* name = "collect") {
    VEK_SrcBuffer* src = upstream->src_buffer();
    auto* engine = vek_new<CollectEngine>(m_manager);
    bool ok = engine != nullptr && engine->initiate(upstream->header(), src, log, name);
    return static_cast<CollectEngine*>(settle_engine(engine, ok, src, nullptr));
  }
};

/// A raw 8-bit gray header of the given size.
inline void grayHeader(VEK_Header& h, uint64_t width, uint64_t height) {
  setHeader(h, width, height, 8, 1, VEK_DataType_u_integer::instance(),
            VEK_ColorType_gray::instance());
}

}  // namespace vek::test
