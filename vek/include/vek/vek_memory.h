// vek/include/vek/vek_memory.h - the chain's ends in caller memory
// VEK_ReadMemory turns image data in caller memory into an engine output; VEK_WriteMemory
// copies the last engine's output into caller memory. The memory is a sequence of chunks
// that a caller callback hands out one after the other (the exports use one chunk per
// row); without a callback it is one contiguous byte array.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

struct VEK_ReadMemoryCallbackInfo {
  virtual ~VEK_ReadMemoryCallbackInfo() = default;
  uint64_t call_index = 1;        ///< 1 for the first call, raised by 1 after each call
  const uint8_t* data = nullptr;  ///< current chunk; the callback sets the next one here
  uint64_t bytes = 0;             ///< its length; the callback may leave it unchanged
  void* context = nullptr;        ///< the caller's, passed through
};

struct VEK_WriteMemoryCallbackInfo {
  virtual ~VEK_WriteMemoryCallbackInfo() = default;
  uint64_t call_index = 1;
  uint8_t* data = nullptr;
  uint64_t bytes = 0;
  void* context = nullptr;
};

/// True when the callback has put the next chunk into data and bytes.
using VEK_ReadMemoryCallback = bool (*)(VEK_ReadMemoryCallbackInfo*);
using VEK_WriteMemoryCallback = bool (*)(VEK_WriteMemoryCallbackInfo*);

/// The default callbacks: no further chunk; they stand for no callback at all.
bool vek_no_read_chunk(VEK_ReadMemoryCallbackInfo*);
bool vek_no_write_chunk(VEK_WriteMemoryCallbackInfo*);

class VEK_ReadMemory : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// A reader of the image \p header describes; \p data / \p bytes is the first chunk;
  /// \p counter (optional) receives the bytes taken. The default callback reads one
  /// byte array in place.
  virtual VEK_Engine* engine(const VEK_Header* header, const uint8_t* data, uint64_t bytes,
                             uint64_t* counter, VEK_ReadMemoryCallback callback = vek_no_read_chunk,
                             void* context = nullptr);
};

class VEK_WriteMemory : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// The writer of \p upstream's output; \p counter (optional) receives the bytes
  /// written. Raw data with the default callback goes to one byte array.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint8_t* data, uint64_t bytes, uint64_t* counter,
                             VEK_WriteMemoryCallback callback = vek_no_write_chunk,
                             void* context = nullptr);
};

class VEK_ReadByteArray : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(const VEK_Header* header, const uint8_t* data, uint64_t bytes,
                             uint64_t* counter);
};

class VEK_WriteRawByteArray : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint8_t* data, uint64_t bytes,
                             uint64_t* counter);
};

class VEK_ReadMemoryEngine : public VEK_BufferOutputEngine {
 public:
  using VEK_BufferOutputEngine::VEK_BufferOutputEngine;
  /// One destination block per call: one line of raw data, a default block of coded data.
  bool execute() override;
  virtual bool initiate(const VEK_Header* header, VEK_DstBuffer* dst, const uint8_t* data,
                        uint64_t bytes, uint64_t* counter, VEK_ReadMemoryCallback callback,
                        void* context);

 private:
  uint64_t* m_counter = &m_own_counter;
  uint64_t m_own_counter = 0;
  VEK_ReadMemoryCallback m_callback = vek_no_read_chunk;
  VEK_ReadMemoryCallbackInfo m_info;
  bool m_go_on = true;
  uint64_t m_blocks = 0;
  const uint8_t* m_position = nullptr;
  uint64_t m_left = 0;
};

class VEK_WriteMemoryEngine : public VEK_AnalyzeEngine {
 public:
  using VEK_AnalyzeEngine::initiate;
  using VEK_AnalyzeEngine::VEK_AnalyzeEngine;
  /// One source block per call.
  bool execute() override;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, uint8_t* data, uint64_t bytes,
                        uint64_t* counter, VEK_WriteMemoryCallback callback, void* context);

 private:
  uint64_t* m_counter = &m_own_counter;
  uint64_t m_own_counter = 0;
  VEK_WriteMemoryCallback m_callback = vek_no_write_chunk;
  VEK_WriteMemoryCallbackInfo m_info;
  bool m_go_on = true;
  uint64_t m_lines = 0;
  uint8_t* m_position = nullptr;
  uint64_t m_left = 0;
  uint64_t m_height = 0;
  bool m_raw = true;
  uint8_t m_mask = 0xFF;
};

class VEK_ReadByteArrayEngine : public VEK_BufferOutputEngine {
 public:
  using VEK_BufferOutputEngine::VEK_BufferOutputEngine;
  /// Never needed: the byte-array buffer serves its readers itself. Reports misuse.
  bool execute() override;
  bool initiate(const VEK_Header* header, VEK_DstBuffer* buffer) override;
};

class VEK_WriteRawByteArrayEngine : public VEK_AnalyzeEngine {
 public:
  using VEK_AnalyzeEngine::initiate;
  using VEK_AnalyzeEngine::VEK_AnalyzeEngine;
  bool execute() override;
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, uint8_t* data, uint64_t bytes,
                        uint64_t* counter);

 private:
  uint8_t* m_position = nullptr;
  uint64_t m_left = 0;
  bool m_short = false;
  uint64_t m_executes = 0;
  uint64_t m_height = 0;
  uint8_t m_mask = 0xFF;
  uint64_t* m_counter = &m_own_counter;
  uint64_t m_own_counter = 0;
};

/// Serves the readers of a VEK_ReadByteArrayEngine straight from the caller's array.
class VEK_ByteArrayDstBuffer : public VEK_DstBufferImpl {
 public:
  using VEK_DstBufferImpl::create_src_buffer;
  using VEK_DstBufferImpl::src_skip;
  using VEK_DstBufferImpl::VEK_DstBufferImpl;

  bool finish() override { return true; }
  uint64_t block_bytes() const override { return m_block_bytes; }
  bool block_bytes(uint64_t bytes) override;
  uint8_t* get() override;
  bool release(uint64_t bytes) override;
  uint64_t src_block_bytes() const override { return m_src_block_bytes; }
  bool src_block_bytes(uint64_t bytes) override;
  bool src_get(uint8_t* memory, uint64_t position, uint64_t* bytes) override;
  const uint8_t* src_get(uint64_t position, uint64_t* bytes) override;
  /// The whole blocks from \p position that fit \p max_bytes, in one copy.
  bool src_get_run(uint8_t* memory, uint64_t position, uint64_t max_bytes,
                   uint64_t* bytes) override;
  bool src_release(VEK_SrcBuffer*, uint64_t) override { return true; }
  /// The caller's memory: unchanged for the whole run.
  bool src_stable() const override { return true; }
  bool src_end(VEK_SrcBuffer*) override { return true; }

  virtual bool skip();
  /// Passes over \p blocks blocks from \p position.
  virtual bool src_skip(uint64_t position, uint64_t blocks);
  virtual bool initiate(const VEK_Header* header, const uint8_t* data, uint64_t bytes,
                        uint64_t* counter);

  /// The highest position handed to a reader.
  uint64_t counter() const { return *m_counter; }

 private:
  uint64_t m_block_bytes = 0;
  uint64_t m_src_block_bytes = 0;
  const uint8_t* m_data = nullptr;
  uint64_t m_length = 0;
  bool m_short = false;
  uint64_t* m_counter = &m_own_counter;
  uint64_t m_own_counter = 0;
};

}  // namespace vek
