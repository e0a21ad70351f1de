// vek/include/vek/vek_qvrlecodec.h - run-length encode and decode operators and engines
// VEK_EncodeQVRLE turns a raw 1-bit image into a `qv_rle` image, VEK_DecodeQVRLE turns it
// back; each engine works one line per execute through the codec and a stream adapter
// on its buffers.
#pragma once

#include <cstdint>

#include "vek/qvrle.h"
#include "vek/vek_engine.h"
#include "vek/vek_qvrlerun.h"

namespace vek {

/// Operators that write an encoding.
class VEK_Encode : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// The new pipe end on \p upstream, or null after a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream) = 0;
  /// The encoding written.
  virtual const VEK_EncodeType* encode_type() const = 0;
};

/// Operators that read an encoding.
class VEK_Decode : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream) = 0;
  /// The encoding read.
  virtual const VEK_EncodeType* encode_type() const = 0;
};

class VEK_EncodeQVRLE : public VEK_Encode {
 public:
  using VEK_Encode::VEK_Encode;
  /// A `qv_rle` upstream is returned unchanged; a null upstream or one without header is
  /// reported 0x80800000.
  VEK_Engine* engine(VEK_Engine* upstream) override;
  const VEK_EncodeType* encode_type() const override { return VEK_EncodeType_qv_rle::instance(); }
};

class VEK_DecodeQVRLE : public VEK_Decode {
 public:
  using VEK_Decode::VEK_Decode;
  /// A raw upstream is returned unchanged; a null upstream or one without header is
  /// reported 0x80800000.
  VEK_Engine* engine(VEK_Engine* upstream) override;
  const VEK_EncodeType* encode_type() const override { return VEK_EncodeType_qv_rle::instance(); }
};

/// One raw row per execute into the coded stream; the stream's blocks are all full
/// except the last.
class VEK_EncodeQVRLEEngine : public VEK_ProcessEngine {
 public:
  /// Writes the codec's values into destination blocks, releasing each when full.
  class DataOutStream : public QVRLEEncoder::DataOutStream {
   public:
    explicit DataOutStream(VEK_DstBuffer* dst) : m_dst(dst), m_block_bytes(dst->block_bytes()) {}
    /// Releases a partly filled block.
    ~DataOutStream() override { flush(); }
    bool write(uint32_t value) override;
    /// Releases the partly filled block, if any, with the bytes written.
    bool flush();

   private:
    VEK_DstBuffer* m_dst;
    uint64_t m_block_bytes;
    uint64_t m_position = 0;
    uint8_t* m_block = nullptr;
  };

  using VEK_ProcessEngine::VEK_ProcessEngine;
  /// 1 bit, 1 channel, raw unsigned input narrower than 2^31 pixels, else 0x81000000.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  bool execute() override;
  bool finish() override;

 private:
  QVRLEEncoder* m_encoder = nullptr;
  DataOutStream* m_stream = nullptr;
};

/// One raw row per execute from the coded stream; exactly height executes succeed.
class VEK_DecodeQVRLEEngine : public VEK_ProcessEngine {
 public:
  /// Copies source blocks into a private block and hands out their values.
  class DataInStream : public VEK_Object, public QVRLEDecoder::DataInStream {
   public:
    explicit DataInStream(VEK_Manager* manager) : VEK_Object(manager) {}
    /// Returns the private block.
    bool finish() override;
    /// Binds \p src; the private block holds one source block rounded up to 8 bytes.
    bool initiate(VEK_SrcBuffer* src);
    /// False at the end of the data, for a block whose byte count is not a multiple of 8,
    /// or when a release is refused.
    bool read(uint32_t& value) override;

   private:
    VEK_SrcBuffer* m_src = nullptr;
    uint8_t* m_block = nullptr;
    uint64_t m_bytes = 0;
    uint64_t m_position = 0;
  };

  using VEK_ProcessEngine::VEK_ProcessEngine;
  /// 1 bit, 1 channel, unsigned `qv_rle` input narrower than 2^31 pixels, else 0x81000000.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  bool execute() override;
  bool finish() override;

 private:
  QVRLEDecoder* m_decoder = nullptr;
  DataInStream* m_stream = nullptr;
  uint64_t m_lines = 0;
};

}  // namespace vek
