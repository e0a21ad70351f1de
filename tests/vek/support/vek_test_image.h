// tests/vek/support/vek_test_image.h - an image given by the test as a chain's source
// ImageSourceEngine emits the lines of a byte vector that the test owns; runImage pulls a
// chain to its end and gives every output byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/vek_test_engines.h"
#include "vek/vek.h"

namespace vek::test {

class ImageSourceEngine : public VEK_GenerateEngine {
 public:
  using VEK_GenerateEngine::VEK_GenerateEngine;
  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst, const std::vector<uint8_t>* bytes) {
    m_bytes = bytes;
    return VEK_GenerateEngine::initiate(header, dst) && dst->block_bytes(m_header.line_bytes());
  }
  bool execute() override {
    if (m_line >= m_header.height) return false;
    uint8_t* out = m_dst->get();
    if (out == nullptr) return false;
    const uint64_t n = m_header.line_bytes();
    std::memcpy(out, m_bytes->data() + m_line * n, n);
    ++m_line;
    return m_dst->release(n);
  }

 private:
  const std::vector<uint8_t>* m_bytes = nullptr;
  uint64_t m_line = 0;
};

class ImageOperator : public TestOperator {
 public:
  using TestOperator::TestOperator;
  /// A source of \p header whose lines are \p bytes (kept by the caller).
  VEK_Engine* source(const VEK_Header& header, const std::vector<uint8_t>& bytes) {
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    auto* engine = vek_new<ImageSourceEngine>(m_manager);
    bool ok = engine != nullptr && engine->initiate(&header, dst, &bytes);
    return settle_engine(engine, ok, nullptr, dst);
  }
};

/// Runs the chain ending in \p end and gives all its output bytes.
inline std::vector<uint8_t> runImage(ImageOperator& op, VEK_Engine* end) {
  CollectEngine* sink = op.collect(end);
  if (sink == nullptr) return {};
  while (sink->execute()) {
  }
  return sink->data;
}

/// Sets \p h to a raw image of the given layout.
inline void imageHeader(VEK_Header& h, uint64_t width, uint64_t height, uint16_t bits,
                        uint16_t channels, const VEK_ColorType* color) {
  h.width = width;
  h.height = height;
  h.bits_per_sample = bits;
  h.channels = channels;
  h.color_type(color);
}

}  // namespace vek::test
