// vek/src/qvextension/labeling/vek_labelinfo.cpp - labelling with per-label records and the
// label analysis engine
#include "qvextension/labeling/vek_labelingengine.h"

namespace vek {

namespace {

// Gathers a bounding box and a pixel count for each label of a labelled image. The analysis engine
// reads one line per execute() and updates records in the caller's vector, where the index is the
// label. The combined form labels the image, splits the result into two branches, runs the
// analysis on one to its end and returns the other. The records are therefore complete before the
// caller reads the first labelled line.
constexpr const char* kAnalyzeInitiate = "VEK_AnalyzeLabelInfoQVRLENEngine::initiate()";

}  // namespace

// Also guards the label extraction engine. The 32-bit test matters because the readers opened
// after it take labels as unsigned int.
bool vek_is_labelled_image(const VEK_Header& h) {
  return h.color_type() == VEK_ColorType_none::instance() &&
         h.data_type() == VEK_DataType_u_integer::instance() && h.palette.empty() &&
         h.channels == 1 && h.encode_type() == VEK_EncodeType_qv_rlen::instance() &&
         h.bits_per_sample == 32;
}

VEK_Engine* VEK_LabelingQVRLENWithInfo::engine(VEK_Engine* upstream,
                                               VEK_Vector<VEK_LabelInfo>* info) {
  if (upstream == nullptr) {
    m_manager->report(kStatusArgument, "VEK_LabelingQVRLENWithInfo::engine()",
                      "vek_labelingqvrlenwithinfo", 57);
    return nullptr;
  }
  VEK_Engine* labelled = VEK_LabelingQVRLEN(m_manager).engine(upstream, nullptr);
  if (labelled == nullptr) return nullptr;
  VEK_Vector<VEK_Engine*> branches = labelled->branch(2);
  if (branches.size() != 2) return nullptr;
  VEK_Engine* analysis = VEK_AnalyzeLabelInfoQVRLEN(m_manager).engine(branches[0], info);
  if (analysis == nullptr) {
    // The caller never receives the second branch on failure, so it has to be ended here.
    branches[1]->end();
    return nullptr;
  }
  while (analysis->execute()) {
  }
  analysis->end();
  // The loop stops alike at the last line and on an error, so the status decides. Asking after
  // end() also catches an error reported while ending.
  if (vek_is_error(m_manager->status().code())) {
    branches[1]->end();
    return nullptr;
  }
  return branches[1];
}

VEK_Engine* VEK_AnalyzeLabelInfoQVRLEN::engine(VEK_Engine* upstream,
                                               VEK_Vector<VEK_LabelInfo>* info) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_AnalyzeLabelInfoQVRLEN::engine()",
                      "vek_analyzelabelinfoqvrlen", 55);
    return nullptr;
  }
  VEK_SrcBuffer* src = upstream->src_buffer();
  auto* engine = vek_new<VEK_AnalyzeLabelInfoQVRLENEngine>(m_manager);
  const bool ok = engine != nullptr && engine->initiate(upstream->header(), src, info);
  return settle_engine(engine, ok, src, nullptr);
}

bool VEK_AnalyzeLabelInfoQVRLENEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                                VEK_Vector<VEK_LabelInfo>* info) {
  if (!check_interface(kAnalyzeInitiate, "vek_analyzelabelinfoqvrlenengine", 61)) return false;
  if (!VEK_AnalyzeEngine::initiate(header, src)) return false;
  if (!vek_is_labelled_image(*header)) {
    m_manager->report(kStatusUnsupported, kAnalyzeInitiate, "vek_analyzelabelinfoqvrlenengine", 71);
    return false;
  }
  if (info == nullptr) {
    m_manager->report(kStatusArgument, kAnalyzeInitiate, "vek_analyzelabelinfoqvrlenengine", 76);
    return false;
  }
  m_width = header->width;
  m_height = header->height;
  // The vector stays the caller's and is written by every execute(), so it must outlive the
  // analysis.
  m_info = info;
  m_reader = VEK_QVRLENLine<unsigned int>::create(m_manager, src, header);
  if (m_reader == nullptr) return false;
  // Cleared only after all checks, so a refused call leaves old records alone. One record is added
  // at once, so index 0 exists even when no run turns up.
  m_info->clear();
  return m_info->push_back(VEK_LabelInfo());
}

bool VEK_AnalyzeLabelInfoQVRLENEngine::execute() {
  if (m_line >= m_height) return false;
  VEK_QVRLENRunVector<unsigned int>* runs = m_reader->get_next_line();
  if (runs == nullptr) return false;
  const uint64_t y = m_line;
  for (uint64_t k = 0; k < runs->size(); ++k) {
    const VEK_QVRLENRun<unsigned int>& r = (*runs)[k];
    // In 64 bits: label 0xFFFFFFFF asks for 2^32 records, never for none.
    const uint64_t need = uint64_t{r.label} + 1;
    // Grows the vector up to the label just met: with one record present, label 4 asks for 5, and
    // labels 1 to 3 get records that may stay empty.
    if (need > m_info->size() && !m_info->resize(need)) return false;
    VEK_LabelInfo& info = (*m_info)[r.label];
    // The first run of a label sets the box, as a fresh record has no sides to compare with; later
    // runs can only widen it.
    if (info.empty()) {
      info.left = r.start;
      info.right = r.end;
      info.top = y;
      info.bottom = y;
    } else {
      if (r.start < info.left) info.left = r.start;
      if (r.end > info.right) info.right = r.end;
      if (y < info.top) info.top = y;
      if (y > info.bottom) info.bottom = y;
    }
    // Both ends belong to the run, hence the 1: a run from 10 to 14 adds 5 pixels.
    info.pixels += uint64_t{r.end} - r.start + 1;
  }
  ++m_line;
  return true;
}

bool VEK_AnalyzeLabelInfoQVRLENEngine::finish() {
  const bool ok = vek_end_held(m_reader);
  return VEK_AnalyzeEngine::finish() && ok;
}

}  // namespace vek
