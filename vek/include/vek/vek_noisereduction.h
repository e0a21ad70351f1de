// vek/include/vek/vek_noisereduction.h - removal of specks from binarised images
// The 8-neighbour filter clears a set pixel with too few set neighbours; the M x N filter
// clears whole specks that fit in a box of m pixels by n lines and touch nothing outside.
#pragma once

#include <cstdint>

#include "vek/qvrle.h"
#include "vek/vek_engine.h"
#include "vek/vek_ringbuffer.h"

namespace vek {

class VEK_NoiseReductionFilter8Neighbors : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// Keeps a set pixel when it and its set 8-neighbours (outside the image clear) count at
  /// least \p min_count (1 to 9). Takes 8-bit single-channel raw images, and 1-bit images,
  /// which come back as 1 bit. \returns the new pipe end or null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, unsigned int min_count);
};

class VEK_NoiseReductionMxN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// Clears every 8-connected speck of a raw 1-bit single-channel image that fits within
  /// \p m columns and \p n lines. \returns the new pipe end or null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, unsigned int m, unsigned int n);
};

/// Decides every set pixel over a 3 x 3 window of 8-bit samples (outside the image 0).
class VEK_NoiseReductionFilterNeighborsCoreEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;

  /// 8-bit single-channel unsigned raw input without palette, else 0x81000000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        unsigned int min_count);
  bool execute() override;
  bool finish() override;

 protected:
  /// The output of the non-zero pixel at column \p x; \p rows are the three window rows,
  /// image column x at row index x + 1.
  virtual uint8_t decide(const uint8_t* const* rows, uint64_t x) const = 0;

  VEK_RingBufferConstantFill* m_ring = nullptr;
  VEK_KernelAttr m_attr{3, 3, 1, 1};
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint64_t m_line = 0;
  uint64_t m_min_count = 0;
};

class VEK_NoiseReductionFilter8NeighborsEngine final
    : public VEK_NoiseReductionFilterNeighborsCoreEngine {
 public:
  using VEK_NoiseReductionFilterNeighborsCoreEngine::VEK_NoiseReductionFilterNeighborsCoreEngine;
  /// Also min_count 1 to 9, else 0x80800000.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                unsigned int min_count) override;

 protected:
  uint8_t decide(const uint8_t* const* rows, uint64_t x) const override;
};

/// Works on the bytes of the packed rows (an 8-bit view of the 1-bit image): window rows 0
/// (the line above), 1 (the current line) and 2 to n + 1 (the n lines below), the column
/// projection P of the band kept up to date, its runs found with the run-length encoder.
class VEK_NoiseReductionMxNEngine : public VEK_ProcessEngine {
 public:
  /// Writes the encoder's values into a buffer, wrapping at its capacity.
  class DataOutStream : public QVRLEEncoder::DataOutStream {
   public:
    DataOutStream(uint32_t* buffer, uint64_t capacity) : m_buffer(buffer), m_capacity(capacity) {}
    bool write(uint32_t value) override {
      m_buffer[m_position] = value;
      if (++m_position == m_capacity) m_position = 0;
      return true;
    }
    void rewind() { m_position = 0; }

   private:
    uint32_t* m_buffer;
    uint64_t m_capacity;  // in values
    uint64_t m_position = 0;
  };

  using VEK_ProcessEngine::initiate;
  using VEK_ProcessEngine::VEK_ProcessEngine;

  /// 8-bit single-channel unsigned raw input without palette, else 0x81000000; m or n 0,
  /// or m + 2 or n + 2 past 32 bits, 0x80800000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        unsigned int m, unsigned int n);
  bool execute() override;
  bool finish() override;

 private:
  /// Clears the specks of window rows 1 to \p last - 1 whose run of P is at most m wide and
  /// which rows 0 and \p last do not touch.
  void remove_specks(uint64_t last);

  uint32_t m_m = 0;
  uint32_t m_n = 0;
  uint64_t m_row_bytes = 0;
  uint64_t m_height = 0;
  VEK_KernelAttr m_attr;
  VEK_RingBufferConstantFill* m_ring = nullptr;
  uint8_t* m_projection = nullptr;
  uint32_t* m_runs = nullptr;
  DataOutStream* m_stream = nullptr;
  QVRLEEncoder* m_encoder = nullptr;
  uint64_t m_line = 0;
};

}  // namespace vek
