// vek/include/vek/vek_qvrleline.h - line readers of run-length images
// A reader hands out the runs of one coded line per call, taking source blocks as it
// goes; a line may run across any number of blocks. Every run is checked against the
// image width, every block's byte count against the record size.
#pragma once

#include <cstdint>

#include "vek/vek_buffer.h"
#include "vek/vek_header.h"
#include "vek/vek_qvrlerun.h"

namespace vek {

template <class Run, class RunVector>
class VEK_QVRLELineBase : public VEK_Object {
 public:
  explicit VEK_QVRLELineBase(VEK_Manager* manager) : VEK_Object(manager), m_runs(manager) {}

  /// Forgets the block and the source (the source is ended through the dependency).
  bool finish() override;
  /// Keeps \p src, sets its block size to the largest line and makes ending this reader
  /// end \p src too. Null arguments: 0x80800000; a header failing check(): 0x81000000.
  virtual bool initiate(VEK_SrcBuffer* src, const VEK_Header* header);
  /// Width and height below 2^32.
  virtual bool check(const VEK_Header& header) const;

  /// The runs of the next line with the cursor at the first, or null (vector emptied) at
  /// the end of the data or on an error: a block whose byte count is not a multiple of the
  /// record size, or a run outside the line (start > end or end >= width), 0x80400000.
  RunVector* get_next_line();

 protected:
  RunVector m_runs;
  VEK_SrcBuffer* m_src = nullptr;
  const uint8_t* m_block = nullptr;
  uint64_t m_next = 0;
  uint64_t m_records = 0;
  uint64_t m_width = 0;
};

/// Reader of `qv_rle` images.
class VEK_QVRLELine : public VEK_QVRLELineBase<VEK_QVRLERun, VEK_QVRLERunVector> {
 public:
  using VEK_QVRLELineBase::VEK_QVRLELineBase;

  /// Allocates and initiates a reader; null (after ending it) on failure.
  static VEK_QVRLELine* create(VEK_Manager* manager, VEK_SrcBuffer* src, const VEK_Header* header);
  /// Also 1 bit per sample, 1 channel, encode type `qv_rle`.
  bool check(const VEK_Header& header) const override;
};

/// Reader of `qv_rlen` (labelled) images.
template <class T>
class VEK_QVRLENLine : public VEK_QVRLELineBase<VEK_QVRLENRun<T>, VEK_QVRLENRunVector<T>> {
  using Base = VEK_QVRLELineBase<VEK_QVRLENRun<T>, VEK_QVRLENRunVector<T>>;

 public:
  using Base::Base;

  static VEK_QVRLENLine* create(VEK_Manager* manager, VEK_SrcBuffer* src, const VEK_Header* header);
  /// Also 32 bits per sample, 1 channel, encode type `qv_rlen`.
  bool check(const VEK_Header& header) const override;
};

extern template class VEK_QVRLELineBase<VEK_QVRLERun, VEK_QVRLERunVector>;
extern template class VEK_QVRLELineBase<VEK_QVRLENRun<unsigned int>,
                                        VEK_QVRLENRunVector<unsigned int>>;
extern template class VEK_QVRLENLine<unsigned int>;

}  // namespace vek
