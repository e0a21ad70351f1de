// vek/include/vek/vek_qvrlebuffer.h - a whole `qv_rle` image held in memory
// Engines that need random access to the lines of a run-length image (quarter turns,
// OR, NOT) read it once, on the first access to a line, and then take views on its lines.
#pragma once

#include <cstdint>

#include "vek/vek_buffer.h"
#include "vek/vek_header.h"
#include "vek/vek_qvrlerun.h"

namespace vek {

class VEK_QVRLEBufferBase : public VEK_Object {
 public:
  /// Depends on the source buffer: ending the holder ends the source (as counted).
  class SrcBufHolder : public VEK_Object {
   public:
    using VEK_Object::VEK_Object;
    bool finish() override { return true; }
  };

  explicit VEK_QVRLEBufferBase(VEK_Manager* manager);
  ~VEK_QVRLEBufferBase() override;

  /// Returns the private block and ends the source holder.
  bool finish() override;
  /// Null arguments: 0x80800000; a header other than 1-bit, 1-channel, unsigned
  /// `qv_rle` with width and height below 2^32: 0x81000000.
  virtual bool initiate(VEK_SrcBuffer* src, const VEK_Header* header);

 protected:
  static bool check(const VEK_Header& header);
  /// Lets the source go once everything has been read.
  bool end_holder();

  uint8_t* m_block = nullptr;
  uint64_t m_block_bytes = 0;
  VEK_SrcBuffer* m_src = nullptr;
  VEK_Header m_header;
  SrcBufHolder* m_holder = nullptr;
};

class VEK_QVRLEBuffer : public VEK_QVRLEBufferBase {
 public:
  using Pair = VEK_QVRLEPairLine::Pair;

  explicit VEK_QVRLEBuffer(VEK_Manager* manager);

  /// Allocates and initiates a buffer; null (after ending it) on failure.
  static VEK_QVRLEBuffer* create(VEK_Manager* manager, VEK_SrcBuffer* src,
                                 const VEK_Header* header);

  bool initiate(VEK_SrcBuffer* src, const VEK_Header* header) override;
  bool finish() override;

  uint64_t height() const { return m_height; }
  uint64_t width() const { return m_header.width; }
  /// Start view of line \p n. The first call reads the whole image; when that fails
  /// (reported), or \p n is not a line, an empty line is given.
  VEK_QVRLEPairLine line(uint64_t n);
  /// End view of line \p n: a walk from line(n) stops when it equals this view.
  VEK_QVRLEPairLine line_end(uint64_t n);

  /// Reads the whole image: every run checked against the width, every block's byte
  /// count a multiple of 8, height lines present; otherwise 0x80400000. A read that
  /// failed stays failed: later calls give false without reading on.
  bool regist_runarray();

 private:
  VEK_QVRLEPairLine view(uint64_t n, bool at_end);

  uint64_t m_height = 0;
  VEK_Vector<Pair> m_runs;            // the runs of all lines, top to bottom
  VEK_Vector<uint64_t> m_line_first;  // index of each line's first run, and the total
  bool m_read = false;
  bool m_failed = false;
};

}  // namespace vek
