// tests/vek/vek_test_lines.h - a source of given lines and a reader of an engine's output
// LinesEngine stands at the front of a test chain and writes the lines it was given, one
// per execute, counting executes and skips; drain() pulls an engine's whole output.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "support/vek_test_support.h"
#include "vek/vek.h"

namespace vek::test {

/// A header of \p width x \p height, \p bits per sample, \p channels.
inline void setHeader(VEK_Header& h, uint64_t width, uint64_t height, uint16_t bits,
                      uint16_t channels,
                      const VEK_DataType* type = VEK_DataType_u_integer::instance(),
                      const VEK_ColorType* color = VEK_ColorType_none::instance()) {
  h.width = width;
  h.height = height;
  h.bits_per_sample = bits;
  h.channels = channels;
  h.data_type(type);
  h.color_type(color);
}

class LinesEngine : public VEK_GenerateEngine {
 public:
  using VEK_GenerateEngine::initiate;
  using VEK_GenerateEngine::VEK_GenerateEngine;

  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst, std::vector<uint8_t> bytes) {
    if (!VEK_GenerateEngine::initiate(header, dst)) return false;
    m_bytes = std::move(bytes);
    m_line_bytes = header->line_bytes();
    return dst->block_bytes(m_line_bytes);
  }
  bool execute() override {
    if ((m_next + 1) * m_line_bytes > m_bytes.size()) return false;
    uint8_t* block = m_dst->get();
    if (block == nullptr) return false;
    std::memcpy(block, m_bytes.data() + m_next * m_line_bytes, m_line_bytes);
    ++m_next;
    ++executes;
    return m_dst->release(m_line_bytes);
  }
  bool skip() override {
    ++skips;
    --executes;
    return execute();
  }

  uint64_t executes = 0;  // lines written for a reader
  uint64_t skips = 0;     // lines written only to be skipped

 private:
  std::vector<uint8_t> m_bytes;
  uint64_t m_line_bytes = 0;
  uint64_t m_next = 0;
};

/// Builds LinesEngine at the front of a chain.
class Lines : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  LinesEngine* engine(const VEK_Header& header, std::vector<uint8_t> bytes) {
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    auto* e = vek_new<LinesEngine>(m_manager);
    const bool ok = e != nullptr && e->initiate(&header, dst, std::move(bytes));
    return static_cast<LinesEngine*>(settle_engine(e, ok, nullptr, dst));
  }
};

/// Everything \p engine writes, read through a new source buffer of its output.
inline std::vector<uint8_t> drain(VEK_Engine* engine) {
  std::vector<uint8_t> out;
  VEK_SrcBuffer* src = engine->src_buffer();
  if (src == nullptr) return out;
  for (;;) {
    uint64_t n = 0;
    const uint8_t* p = src->get_block(&n);
    if (p == nullptr || n == 0) break;
    out.insert(out.end(), p, p + n);
    src->release();
  }
  src->end();
  return out;
}

/// A manager per test, terminated at its end.
class EngineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (VEK_SrcBuffer* src : taken) src->end();
    VEK_Status status(&manager);
    manager.terminate(status);
  }
  /// A fresh header in the test's manager.
  VEK_Header& header(uint64_t width, uint64_t height, uint16_t bits, uint16_t channels,
                     const VEK_DataType* type = VEK_DataType_u_integer::instance(),
                     const VEK_ColorType* color = VEK_ColorType_none::instance()) {
    headers.emplace_back(new VEK_Header(&manager));
    setHeader(*headers.back(), width, height, bits, channels, type, color);
    return *headers.back();
  }
  /// A source buffer on \p engine's output that the test reads itself; ended at the end.
  VEK_SrcBuffer* take(VEK_Engine* engine) {
    VEK_SrcBuffer* src = engine->src_buffer();
    if (src != nullptr) taken.push_back(src);
    return src;
  }
  LinesEngine* lines(const VEK_Header& h, std::vector<uint8_t> bytes) {
    return Lines(&manager).engine(h, std::move(bytes));
  }

  TestManager manager;
  std::vector<VEK_SrcBuffer*> taken;
  struct HeaderDeleter {
    void operator()(VEK_Header* h) const {
      h->~VEK_Header();
      ::operator delete(h);
    }
  };
  std::vector<std::unique_ptr<VEK_Header, HeaderDeleter>> headers;
};

}  // namespace vek::test
