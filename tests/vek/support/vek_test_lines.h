// tests/vek/support/vek_test_lines.h - a source of given bytes and a reader of an engine's output
// BlockSource stands at the front of a test chain and writes the blocks it was given, one
// per execute, counting executes and skips; Lines builds it with one block a line or with
// chosen blocks. drain() pulls an engine's whole output as the next engine would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "support/vek_test_support.h"
#include "vek/vek.h"

namespace vek::test {

class BlockSource : public VEK_GenerateEngine {
 public:
  using VEK_GenerateEngine::initiate;
  using VEK_GenerateEngine::VEK_GenerateEngine;

  /// Writes \p blocks in turn into writer blocks of \p block_bytes.
  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                std::vector<std::vector<uint8_t>> blocks, uint64_t block_bytes) {
    if (!VEK_GenerateEngine::initiate(header, dst)) return false;
    m_blocks = std::move(blocks);
    return dst->block_bytes(block_bytes);
  }
  bool execute() override {
    if (m_next >= m_blocks.size()) return false;
    uint8_t* out = m_dst->get();
    if (out == nullptr) return false;
    const auto& b = m_blocks[m_next++];
    std::memcpy(out, b.data(), b.size());
    ++executes;
    return m_dst->release(b.size());
  }
  bool skip() override {
    ++skips;
    --executes;
    return execute();
  }

  uint64_t executes = 0;  // blocks written for a reader
  uint64_t skips = 0;     // blocks written only to be skipped

 private:
  std::vector<std::vector<uint8_t>> m_blocks;
  size_t m_next = 0;
};

/// Builds BlockSource at the front of a chain.
class Lines : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// Writes \p bytes one line of \p header per execute; a short last line is dropped.
  BlockSource* engine(const VEK_Header& header, const std::vector<uint8_t>& bytes) {
    const uint64_t n = header.line_bytes();
    std::vector<std::vector<uint8_t>> lines;
    for (uint64_t at = 0; n != 0 && at + n <= bytes.size(); at += n) {
      lines.emplace_back(bytes.begin() + at, bytes.begin() + at + n);
    }
    return make(header, std::move(lines), n);
  }
  /// Writes \p blocks one per execute; the writer block size is the largest (at least 1).
  BlockSource* blocks(const VEK_Header& header, std::vector<std::vector<uint8_t>> blocks) {
    uint64_t largest = 1;
    for (const auto& b : blocks) largest = std::max<uint64_t>(largest, b.size());
    return make(header, std::move(blocks), largest);
  }

 private:
  BlockSource* make(const VEK_Header& header, std::vector<std::vector<uint8_t>> blocks,
                    uint64_t block_bytes) {
    VEK_DstBuffer* dst = m_manager->create_dst_proxy();
    auto* e = vek_new<BlockSource>(m_manager);
    const bool ok = e != nullptr && e->initiate(&header, dst, std::move(blocks), block_bytes);
    return static_cast<BlockSource*>(settle_engine(e, ok, nullptr, dst));
  }
};

/// Everything \p engine writes, read block by block; \p blocks gets each block's size.
inline std::vector<uint8_t> drain(VEK_Engine* engine, std::vector<uint64_t>* blocks = nullptr) {
  std::vector<uint8_t> out;
  VEK_SrcBuffer* src = engine->src_buffer();
  if (src == nullptr) return out;
  for (;;) {
    uint64_t n = 0;
    const uint8_t* p = src->get_block(&n);
    if (p == nullptr || n == 0) break;
    out.insert(out.end(), p, p + n);
    if (blocks != nullptr) blocks->push_back(n);
    if (!src->release()) break;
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
    headers.push_back(makeOnHeap<VEK_Header>(&manager));
    setHeader(*headers.back(), width, height, bits, channels, type, color);
    return *headers.back();
  }
  /// Gives \p h a palette of two 3-byte entries in manager memory.
  void addPalette(VEK_Header& h) {
    h.palette.bits = 8;
    h.palette.channels = 3;
    h.palette.entries = 2;
    h.palette.table = static_cast<uint8_t*>(manager.allocate(6));
    std::memset(h.palette.table, 0, 6);
  }
  /// A source buffer on \p engine's output that the test reads itself; ended at the end.
  VEK_SrcBuffer* take(VEK_Engine* engine) {
    VEK_SrcBuffer* src = engine->src_buffer();
    if (src != nullptr) taken.push_back(src);
    return src;
  }
  BlockSource* lines(const VEK_Header& h, const std::vector<uint8_t>& bytes) {
    return Lines(&manager).engine(h, bytes);
  }
  /// Checks the kept code, function text and file of the report, then clears it.
  void expectReport(uint32_t code, const char* function, const char* file) {
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), code);
    EXPECT_STREQ(manager.status().function(), function);
    EXPECT_STREQ(manager.status().file(), file);
    manager.reset();
  }

  TestManager manager;
  std::vector<VEK_SrcBuffer*> taken;
  std::vector<HeapPtr<VEK_Header>> headers;
};

}  // namespace vek::test
