// vek/src/qvextension/labeling/vek_extractlabel.cpp - extraction of chosen labels
#include "qvextension/labeling/vek_labelingengine.h"

namespace vek {

namespace {

// Passes on only the runs of chosen labels, with their own numbers or renumbered. While starting,
// the engine turns the label list into a table indexed by input label, whose entry is the output
// label or 0 for a run to drop. Each execute() then needs just one lookup per run. The table and
// the line reader live until finish().
constexpr const char* kModifyInitiate = "VEK_ModifyLabelQVRLENEngine::initiate()";

}  // namespace

VEK_Engine* VEK_ExtractLabelQVRLEN::engine(VEK_Engine* upstream,
                                           const VEK_Vector<unsigned int>* labels,
                                           unsigned int max_label, bool renumber) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ExtractLabelQVRLEN::engine()", "vek_extractlabelqvrlen",
                      56);
    return nullptr;
  }
  return make_engine<VEK_ExtractLabelQVRLENEngine>(upstream, labels, max_label, renumber);
}

bool VEK_ModifyLabelQVRLENEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                           VEK_DstBuffer* dst,
                                           const VEK_Vector<unsigned int>* labels,
                                           unsigned int max_label, bool renumber) {
  if (!check_interface(kModifyInitiate, "vek_modifylabelqvrlenengine", 72)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!vek_is_labelled_image(*header)) {
    m_manager->report(kStatusUnsupported, kModifyInitiate, "vek_modifylabelqvrlenengine", 82);
    return false;
  }
  if (labels == nullptr || labels->empty() || max_label == 0) {
    m_manager->report(kStatusArgument, kModifyInitiate, "vek_modifylabelqvrlenengine", 87);
    return false;
  }
  for (unsigned int label : *labels) {
    // This check protects the fill functions, which index the table by label without testing the
    // bounds.
    if (label > max_label) {
      m_manager->report(kStatusArgument, kModifyInitiate, "vek_modifylabelqvrlenengine", 93);
      return false;
    }
  }
  if (!m_labels.assign(labels->begin(), labels->end())) return false;
  m_max_label = max_label;
  // One entry for each label from 0 to max_label, zeroed so that labels not listed are dropped.
  // The sum is made in 64 bits: for 0xFFFFFFFF it would otherwise wrap to 0.
  m_table = static_cast<unsigned int*>(
      m_manager->callocate((uint64_t{max_label} + 1) * sizeof(unsigned int)));
  if (m_table == nullptr) return false;
  // The derived class supplies both fills. They read m_labels and write m_table, so both must be
  // ready by now.
  if (renumber) {
    fill_renumbering();
  } else {
    fill_keeping();
  }
  m_height = header->height;
  m_reader = VEK_QVRLENLine<unsigned int>::create(m_manager, src, header);
  if (m_reader == nullptr) return false;
  m_line_bytes = VEK_QVRLENRun<unsigned int>::max_line_bytes(header->width);
  return dst->block_bytes(m_line_bytes);
}

bool VEK_ModifyLabelQVRLENEngine::execute() {
  if (m_line >= m_height) return false;
  VEK_QVRLENRunVector<unsigned int>* runs = m_reader->get_next_line();
  if (runs == nullptr) return false;
  ++m_line;
  m_out.clear();
  for (uint64_t k = 0; k < runs->size(); ++k) {
    const VEK_QVRLENRun<unsigned int>& r = (*runs)[k];
    // The input may hold labels beyond the table, and these are dropped before the lookup.
    if (r.label > m_max_label) continue;
    const unsigned int mapped = m_table[r.label];
    if (mapped != 0 && !m_out.push_back(mapped, r.start, r.end)) return false;
  }
  return m_out.write(m_dst);
}

// Also has to cope with an initiate() that failed early, hence the null test on the table.
bool VEK_ModifyLabelQVRLENEngine::finish() {
  if (m_table != nullptr) m_manager->free(m_table);
  m_table = nullptr;
  const bool ok = vek_end_held(m_reader);
  return VEK_ProcessEngine::finish() && ok;
}

bool VEK_ExtractLabelQVRLENEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                            VEK_DstBuffer* dst,
                                            const VEK_Vector<unsigned int>* labels,
                                            unsigned int max_label, bool renumber) {
  if (!check_interface("VEK_ExtractLabelQVRLENEngine::initiate()", "vek_extractlabelqvrlenengine",
                       58)) {
    return false;
  }
  return VEK_ModifyLabelQVRLENEngine::initiate(header, src, dst, labels, max_label, renumber);
}

// With labels {5, 2}, entries 5 and 2 hold 5 and 2. A listed 0 maps to 0, so its runs are still
// dropped.
void VEK_ExtractLabelQVRLENEngine::fill_keeping() {
  for (unsigned int label : m_labels) m_table[label] = label;
}

// Numbers follow the order of the list, not the size of the labels: {5, 2} maps 5 to 1 and 2 to 2.
// A label listed twice takes its later number, so {5, 2, 5} maps 5 to 3 and no run gets 1.
void VEK_ExtractLabelQVRLENEngine::fill_renumbering() {
  unsigned int next = 0;
  for (unsigned int label : m_labels) m_table[label] = ++next;
}

}  // namespace vek
