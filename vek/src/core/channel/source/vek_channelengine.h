// vek/src/core/channel/source/vek_channelengine.h - channel reversal and merge engines
#pragma once

#include <cstdint>

#include "core/channel/source/vek_channel_lines.h"
#include "vek/vek_engine.h"

namespace vek {

// Declares engines that work line by line, either reversing the channel order of one image or
// interleaving several images into one. A reversal engine takes its line geometry from the header
// in initiate, and process then hands each line to the line functions. The merge engines share one
// execute, which stores the source line pointers in the array given by line_table and passes them
// to interleave; the derived class supplies both. That array is sized or allocated in initiate, so
// initiate must succeed before the first execute.
class VEK_ReverseChannel1bitEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  bool process(const void* src_line, void* dst_line) override;

 private:
  uint16_t m_channels = 0;
  uint64_t m_line_bits = 0;
  uint64_t m_line_bytes = 0;
};

class VEK_ReverseChannel8xNbitsEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override;
  bool process(const void* src_line, void* dst_line) override;

 private:
  uint16_t m_bits = 0;
  uint16_t m_channels = 0;
  uint64_t m_line_bytes = 0;
};

/// Common part of the merge engines: same-sized raw inputs, one output line per execute.
class VEK_MergeChannelEngine : public VEK_MultiInputProcessEngine {
 public:
  using VEK_MultiInputProcessEngine::initiate;
  using VEK_MultiInputProcessEngine::VEK_MultiInputProcessEngine;

  bool execute() override;
  virtual bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                        const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst,
                        const VEK_ColorType* color);

 protected:
  /// Interleaves the current line of every input (\p lines, input order) into \p out.
  virtual void interleave(const uint8_t* const* lines, uint8_t* out) = 0;
  /// Where the source-line pointers of one execute are kept.
  virtual const uint8_t** line_table() = 0;

  uint16_t m_bits = 0;
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  // Counts calls of execute, not lines delivered: it goes up before any buffer is fetched, so a
  // call that fails uses up a line too.
  uint64_t m_lines = 0;
};

class VEK_MergeChannel1bitEngine : public VEK_MergeChannelEngine {
 public:
  explicit VEK_MergeChannel1bitEngine(VEK_Manager* manager)
      : VEK_MergeChannelEngine(manager), m_source_lines(manager) {}
  using VEK_MergeChannelEngine::initiate;

  bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst,
                const VEK_ColorType* color) override;

 protected:
  void interleave(const uint8_t* const* lines, uint8_t* out) override;
  const uint8_t** line_table() override { return m_source_lines.data(); }

 private:
  VEK_Vector<const uint8_t*> m_source_lines;
};

/// Merge of whole samples of type T.
template <class T>
class VEK_MergeChannel8xNbitsEngine : public VEK_MergeChannelEngine {
 public:
  using VEK_MergeChannelEngine::initiate;
  using VEK_MergeChannelEngine::VEK_MergeChannelEngine;
  // Covers an engine that is destroyed without finish; after finish the table pointer is null and
  // nothing is freed again.
  ~VEK_MergeChannel8xNbitsEngine() override { release_table(); }

  bool finish() override {
    release_table();
    return VEK_MergeChannelEngine::finish();
  }
  bool initiate(const VEK_Vector<const VEK_Header*>& headers,
                const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst,
                const VEK_ColorType* color) override {
    if (!VEK_MergeChannelEngine::initiate(headers, sources, dst, color)) return false;
    // The base has already required the same sample width of all inputs, so the first header can
    // stand for the rest.
    if (headers[0]->bits_per_sample != sizeof(T) * 8) {
      m_manager->report(kStatusUnsupported, "VEK_MergeChannel8xNbitsEngine::initiate()",
                        "vek_mergechannel8xnbitsengine_templ", 200);
      return false;
    }
    // One allocation: the line pointers, then each input's channel count.
    const uint64_t n = input_count();
    // The pointers come first because they need the stricter alignment. With 3 inputs and 8-byte
    // pointers the block has 3 * (8 + 2) = 30 bytes, and the counts start at byte 24.
    m_table = static_cast<const uint8_t**>(
        m_manager->allocate(n * (sizeof(const uint8_t*) + sizeof(uint16_t))));
    if (m_table == nullptr) return false;
    m_channels = reinterpret_cast<uint16_t*>(m_table + n);
    for (uint64_t k = 0; k < n; ++k) m_channels[k] = header(k)->channels;
    return true;
  }

 protected:
  void interleave(const uint8_t* const* lines, uint8_t* out) override {
    vek_merge_channels(reinterpret_cast<const T* const*>(lines), m_channels, input_count(),
                       reinterpret_cast<T*>(out), m_width);
  }
  const uint8_t** line_table() override { return m_table; }

 private:
  // m_channels points into the block owned through m_table, so it is only cleared and never freed
  // by itself.
  void release_table() {
    if (m_table != nullptr) m_manager->free(m_table);
    m_table = nullptr;
    m_channels = nullptr;
  }

  const uint8_t** m_table = nullptr;
  uint16_t* m_channels = nullptr;
};

}  // namespace vek
