// tests/vek/core/qvrle/qvrle_support.h - sources, sinks and stream builders of the run-length tests
// BlockSource puts chosen bytes into a chain, one block per execute; drain() reads an
// engine's output through a source buffer of its own, as the next engine would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "support/vek_test_support.h"
#include "vek/vek.h"
#include "vek/vek_qvrlerun.h"

namespace vek::test {

constexpr uint32_t T = 0xFFFFFFFF;  // terminator value

/// Little-endian bytes of 32-bit values, as a `qv_rle` stream holds them.
inline std::vector<uint8_t> le_bytes(std::initializer_list<uint32_t> values) {
  std::vector<uint8_t> out;
  for (uint32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return out;
}

/// Emits the given blocks, one per execute (the writer block size is the largest).
class BlockSource : public VEK_GenerateEngine {
 public:
  using VEK_GenerateEngine::VEK_GenerateEngine;
  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                std::vector<std::vector<uint8_t>> blocks) {
    if (!VEK_GenerateEngine::initiate(header, dst)) return false;
    m_blocks = std::move(blocks);
    uint64_t w = 1;
    for (const auto& b : m_blocks) w = std::max<uint64_t>(w, b.size());
    return dst->block_bytes(w);
  }
  bool execute() override {
    if (m_next >= m_blocks.size()) return false;
    uint8_t* out = m_dst->get();
    if (out == nullptr) return false;
    const auto& b = m_blocks[m_next++];
    std::memcpy(out, b.data(), b.size());
    return m_dst->release(b.size());
  }

 private:
  std::vector<std::vector<uint8_t>> m_blocks;
  size_t m_next = 0;
};

/// A 1-bit header of the given size and encoding.
inline void one_bit_header(VEK_Header& h, uint64_t width, uint64_t height,
                           const VEK_EncodeType* encoding) {
  h.width = width;
  h.height = height;
  h.bits_per_sample = 1;
  h.channels = 1;
  h.encode_type(encoding);
}

/// A registered BlockSource with header \p h, or null.
inline VEK_Engine* make_source(VEK_Manager& manager, const VEK_Header& h,
                               std::vector<std::vector<uint8_t>> blocks) {
  VEK_DstBuffer* dst = manager.create_dst_proxy();
  BlockSource* engine = vek_new<BlockSource>(&manager);
  VEK_EngineCreator creator(&manager);
  if (engine != nullptr && engine->initiate(&h, dst, std::move(blocks))) {
    engine->initiated = true;
    return creator.regist_engine(engine, nullptr, dst);
  }
  if (engine != nullptr) engine->end();
  return creator.regist_engine(nullptr, nullptr, dst);
}

/// A `qv_rle` source of width \p width and \p height lines holding \p stream in one block.
inline VEK_Engine* make_coded_source(VEK_Manager& manager, uint64_t width, uint64_t height,
                                     std::vector<uint8_t> stream) {
  VEK_Header h(&manager);
  one_bit_header(h, width, height, VEK_EncodeType_qv_rle::instance());
  return make_source(manager, h, {std::move(stream)});
}

/// Everything \p engine writes, read block by block; \p blocks gets each block's size.
inline std::vector<uint8_t> drain(VEK_Engine* engine, std::vector<uint64_t>* blocks = nullptr) {
  std::vector<uint8_t> out;
  VEK_SrcBuffer* src = engine->src_buffer();
  if (src == nullptr) return out;
  for (;;) {
    uint64_t n = 0;
    const uint8_t* p = src->get_block(&n);
    if (p == nullptr) break;
    out.insert(out.end(), p, p + n);
    if (blocks != nullptr) blocks->push_back(n);
    if (!src->release()) break;
  }
  src->end();
  return out;
}

}  // namespace vek::test
