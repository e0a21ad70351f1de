// vek/src/core/qvrle/source/vek_qvrleline.cpp - line readers of run-length images
#include "vek/vek_qvrleline.h"

#include "core/qvrle/source/vek_qvrlecreate.h"

namespace vek {

namespace {

constexpr uint64_t kLine2To32 = uint64_t{1} << 32;

}  // namespace

// Drops the pointers without releasing the block or ending the source, neither of which belongs to
// the reader. Lines handed out earlier are emptied too.
template <class Run, class RunVector>
bool VEK_QVRLELineBase<Run, RunVector>::finish() {
  m_block = nullptr;
  m_src = nullptr;
  m_next = m_records = 0;
  m_runs.clear();
  return true;
}

// Only the size limits shared by both kinds of line; the line classes add depth, channels and
// encoding to them.
template <class Run, class RunVector>
bool VEK_QVRLELineBase<Run, RunVector>::check(const VEK_Header& header) const {
  return header.width < kLine2To32 && header.height < kLine2To32;
}

template <class Run, class RunVector>
bool VEK_QVRLELineBase<Run, RunVector>::initiate(VEK_SrcBuffer* src, const VEK_Header* header) {
  if (src == nullptr || header == nullptr) {
    m_manager->report(kStatusArgument, "VEK_QVRLELineBase::initiate()");
    return false;
  }
  if (!check(*header)) {
    m_manager->report(kStatusUnsupported, "VEK_QVRLELineBase::initiate()");
    return false;
  }
  // Asks for source blocks large enough for the longest coded line of this width. The source is
  // stored only after this succeeds, so a refused reader has none and get_next_line gives null.
  if (!src->block_bytes(Run::max_line_bytes(header->width))) return false;
  m_src = src;
  m_width = header->width;
  return depend(src);
}

// Collects runs up to the next end marker. The result points to the reader's own vector and holds
// only until the next call, which clears it. A line without runs is an empty vector; null means
// end of data or an error. The place in the block is kept between calls, so one block may hold
// several lines and one line may span blocks.
template <class Run, class RunVector>
RunVector* VEK_QVRLELineBase<Run, RunVector>::get_next_line() {
  m_runs.clear();
  if (m_src == nullptr) return nullptr;
  for (;;) {
    if (m_next >= m_records) {
      // Runs are loaded directly from the source's block, so it is released only when all its
      // records are used.
      if (m_block != nullptr) {
        m_block = nullptr;
        if (!m_src->release()) break;
      }
      uint64_t bytes = 0;
      m_block = m_src->get_block(&bytes);
      m_next = m_records = 0;
      if (m_block == nullptr) break;
      if (bytes % Run::kRecordBytes != 0) {
        m_manager->report(kStatusSourceData,
                          "VEK_QVRLELineBase::get_next_line() - invalid src_buffer's block bytes.");
        break;
      }
      m_records = bytes / Run::kRecordBytes;
      // Going round again, instead of loading at once, also skips a block with zero records.
      continue;
    }
    const Run run = Run::load(m_block + m_next * Run::kRecordBytes);
    ++m_next;
    // Tested before the range check, which the marker's values would not pass.
    if (run.is_end()) return &m_runs;
    // Both ends are inclusive: at width 10 the run 8 to 9 is accepted and 8 to 10 is refused.
    if (run.start > run.end || run.end >= m_width) {
      m_manager->report(kStatusSourceData,
                        "VEK_QVRLELineBase::get_next_line() - run outside the line.");
      break;
    }
    if (!m_runs.append(run)) break;
  }
  // Runs gathered before a failure are dropped, so that no partial line remains.
  m_runs.clear();
  return nullptr;
}

VEK_QVRLELine* VEK_QVRLELine::create(VEK_Manager* manager, VEK_SrcBuffer* src,
                                     const VEK_Header* header) {
  return detail::create_initiated<VEK_QVRLELine>(manager, src, header);
}

bool VEK_QVRLELine::check(const VEK_Header& header) const {
  return VEK_QVRLELineBase::check(header) && header.bits_per_sample == 1 && header.channels == 1 &&
         header.encode_type() == VEK_EncodeType_qv_rle::instance();
}

template <class T>
VEK_QVRLENLine<T>* VEK_QVRLENLine<T>::create(VEK_Manager* manager, VEK_SrcBuffer* src,
                                             const VEK_Header* header) {
  return detail::create_initiated<VEK_QVRLENLine<T>>(manager, src, header);
}

template <class T>
bool VEK_QVRLENLine<T>::check(const VEK_Header& header) const {
  return Base::check(header) && header.bits_per_sample == 32 && header.channels == 1 &&
         header.encode_type() == VEK_EncodeType_qv_rlen::instance();
}

// The member templates are defined in this source file, so other sources can link only to the
// types instantiated here; a further sample type needs its own lines.
template class VEK_QVRLELineBase<VEK_QVRLERun, VEK_QVRLERunVector>;
template class VEK_QVRLELineBase<VEK_QVRLENRun<unsigned int>, VEK_QVRLENRunVector<unsigned int>>;
template class VEK_QVRLENLine<unsigned int>;

}  // namespace vek
