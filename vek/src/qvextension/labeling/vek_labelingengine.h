// vek/src/qvextension/labeling/vek_labelingengine.h - engines of labelling, label analysis
// and label extraction on run-length images
#pragma once

#include <cstdint>

#include "vek/vek_autodestroyptr.h"
#include "vek/vek_labeling.h"
#include "vek/vek_qvrleline.h"

namespace vek {

/// A labelled image: 32-bit single-channel unsigned `qv_rlen`, colour none, no palette.
bool vek_is_labelled_image(const VEK_Header& header);

/// Labels all lines on its first execute, then writes one `qv_rlen` line per execute.
class VEK_LabelingQVRLENEngine : public VEK_ProcessEngine {
 public:
  using RunVector = VEK_QVRLENRunVector<unsigned int>;
  using VEK_ProcessEngine::initiate;

  explicit VEK_LabelingQVRLENEngine(VEK_Manager* manager)
      : VEK_ProcessEngine(manager), m_lines(manager), m_parent(manager), m_noted(manager) {}

  /// 1-bit single-channel unsigned `qv_rle` input without palette, else 0x81000000.
  /// The output is `qv_rlen`, 32 bits, colour none, blocks of (width + 1) x 12 bytes.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        int* count);
  bool execute() override;
  bool finish() override;

 private:
  /// Reads every line and gives each run its final label; false when a line is missing
  /// or a vector cannot grow.
  bool label_all();
  /// The provisional label of run (\p s, \p e): the runs of \p prev (null on the first
  /// line) from \p cursor that
  /// touch it are joined under their smallest root, or a new label is made. The cursor
  /// stays on a run that reaches beyond \p e. False when a vector cannot grow.
  bool label_run(const RunVector* prev, uint64_t& cursor, uint32_t s, uint32_t e,
                 unsigned int& label);

  int* m_count = nullptr;
  uint64_t m_height = 0;
  VEK_QVRLELine* m_reader = nullptr;
  VEK_Vector<VEK_AutoDestroyPtr<RunVector>> m_lines;
  VEK_Vector<unsigned int> m_parent;
  VEK_Vector<unsigned int> m_noted;
  uint64_t m_written = 0;
  bool m_labelled = false;
};

/// Grows a record per label from the runs of one line per execute.
class VEK_AnalyzeLabelInfoQVRLENEngine : public VEK_AnalyzeEngine {
 public:
  using VEK_AnalyzeEngine::initiate;
  using VEK_AnalyzeEngine::VEK_AnalyzeEngine;

  /// 32-bit single-channel unsigned `qv_rlen` input, colour none, without palette, else
  /// 0x81000000; a null \p info 0x80800000. \p info becomes the single empty entry 0.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                        VEK_Vector<VEK_LabelInfo>* info);
  /// False once the height is reached, when a line cannot be read or \p info cannot grow.
  bool execute() override;
  bool finish() override;

 private:
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  VEK_Vector<VEK_LabelInfo>* m_info = nullptr;
  VEK_QVRLENLine<unsigned int>* m_reader = nullptr;
  uint64_t m_line = 0;
};

/// Maps the label of every run through a table; runs mapped to 0 are dropped.
class VEK_ModifyLabelQVRLENEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;

  explicit VEK_ModifyLabelQVRLENEngine(VEK_Manager* manager)
      : VEK_ProcessEngine(manager), m_labels(manager), m_out(manager) {}

  /// 32-bit single-channel unsigned `qv_rlen` input, colour none, without palette, else
  /// 0x81000000; an empty list, \p max_label 0 or a listed label above it 0x80800000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_Vector<unsigned int>* labels, unsigned int max_label,
                        bool renumber);
  bool execute() override;
  bool finish() override;

 protected:
  /// Fills the cleared table: every listed label maps to itself.
  virtual void fill_keeping() = 0;
  /// Fills the cleared table: the i-th listed label maps to i + 1.
  virtual void fill_renumbering() = 0;

  VEK_Vector<unsigned int> m_labels;
  unsigned int m_max_label = 0;
  uint64_t m_line_bytes = 0;
  unsigned int* m_table = nullptr;
  uint64_t m_height = 0;
  uint64_t m_line = 0;
  VEK_QVRLENLine<unsigned int>* m_reader = nullptr;
  VEK_QVRLENRunVector<unsigned int> m_out;
};

class VEK_ExtractLabelQVRLENEngine : public VEK_ModifyLabelQVRLENEngine {
 public:
  using VEK_ModifyLabelQVRLENEngine::initiate;
  using VEK_ModifyLabelQVRLENEngine::VEK_ModifyLabelQVRLENEngine;

  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                const VEK_Vector<unsigned int>* labels, unsigned int max_label,
                bool renumber) override;

 protected:
  void fill_keeping() override;
  void fill_renumbering() override;
};

}  // namespace vek
