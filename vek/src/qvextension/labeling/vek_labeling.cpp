// vek/src/qvextension/labeling/vek_labeling.cpp - labelling of 8-connected components
// Provisional labels are joined through a parent table (each entry points to a label not
// larger than itself, roots to themselves) while the lines are read; the table is then
// resolved and renumbered, so the written runs carry final labels 1 to n.
#include "qvextension/labeling/vek_labelingengine.h"

#include "vek/vek_qvrlecodec.h"

namespace vek {

namespace {

// Labels the runs of a 1-bit image and writes each run with the number of its component. engine()
// sets up the step and drains one of two branches, then hands the other to the caller. On the
// first execute(), label_all() reads the whole image, passing each run to label_run(); every
// successful execute(), the first included, writes one line. m_lines holds runs with provisional
// labels, while m_parent begins as the parent table and ends as the map from provisional to final
// labels that writing needs.
constexpr const char* kLabelingInitiate = "VEK_LabelingQVRLENEngine::initiate()";

bool isOneBitRunLength(const VEK_Header& h) {
  return h.data_type() == VEK_DataType_u_integer::instance() &&
         h.encode_type() == VEK_EncodeType_qv_rle::instance() && h.bits_per_sample == 1 &&
         h.channels == 1 && h.palette.empty();
}

}  // namespace

VEK_Engine* VEK_LabelingQVRLEN::engine(VEK_Engine* upstream, int* count) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_LabelingQVRLEN::engine()", "vek_labelingqvrlen", 58);
    return nullptr;
  }
  // Only raw input is encoded here; other encodings go on unchanged, and initiate() refuses those
  // that are not qv_rle.
  if (upstream->header()->encode_type() == VEK_EncodeType_raw::instance()) {
    upstream = VEK_EncodeQVRLE(m_manager).engine(upstream);
    if (upstream == nullptr) return nullptr;
  }
  VEK_Engine* labelled = make_engine<VEK_LabelingQVRLENEngine>(upstream, count);
  if (labelled == nullptr) return nullptr;
  VEK_Vector<VEK_Engine*> branches = labelled->branch(2);
  if (branches.size() != 2) return nullptr;
  // Draining the first branch runs the whole labelling, so the count is known now.
  VEK_SrcBuffer* first = branches[0]->src_buffer();
  if (first == nullptr) return nullptr;
  while (first->get_block() != nullptr) {
    if (!first->release()) break;
  }
  first->end();
  return branches[1];
}

bool VEK_LabelingQVRLENEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                        VEK_DstBuffer* dst, int* count) {
  if (!check_interface(kLabelingInitiate, "vek_labelingqvrlenengine", 90)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!isOneBitRunLength(*header)) {
    m_manager->report(kStatusUnsupported, kLabelingInitiate, "vek_labelingqvrlenengine", 99);
    return false;
  }
  m_count = count;
  m_height = header->height;
  m_reader = VEK_QVRLELine::create(m_manager, src, header);
  if (m_reader == nullptr) return false;
  if (!m_lines.resize(m_height)) return false;
  m_header.bits_per_sample = 32;
  if (!m_header.encode_type(VEK_EncodeType_qv_rlen::instance()) ||
      !m_header.color_type(VEK_ColorType_none::instance()))
    return false;
  // Runs of a line are separated by at least one clear pixel, so a line holds at most (width + 1)
  // / 2 of them, 3 for width 5. label_run() grows m_noted when the parent paths need more entries.
  return dst->block_bytes(VEK_QVRLENRun<unsigned int>::max_line_bytes(header->width)) &&
         m_noted.assign((header->width + 1) / 2, 0u);
}

bool VEK_LabelingQVRLENEngine::label_run(const RunVector* prev, uint64_t& cursor, uint32_t s,
                                         uint32_t e, unsigned int& label) {
  // Run ends are inclusive, and one extra column on each side admits diagonal contact: 3 to 5
  // above 6 to 8 touches, as 5 + 1 >= 6. The sums use 64 bits so that the highest uint32_t column
  // cannot wrap to 0.
  const uint64_t reach = uint64_t{e} + 1;
  uint64_t noted = 0;
  unsigned int smallest = 0;
  bool touched = false;
  while (prev != nullptr && cursor < prev->size() && (*prev)[cursor].start <= reach) {
    const VEK_QVRLENRun<unsigned int>& p = (*prev)[cursor];
    if (uint64_t{p.end} + 1 >= s) {
      // Note every label on the path to the root; a label met before ends the walk.
      unsigned int l = p.label;
      for (;;) {
        bool seen = false;
        for (uint64_t k = 0; k < noted && !seen; ++k) seen = m_noted[k] == l;
        // Stopping here loses nothing, since the walk that noted this label already compared its
        // root with smallest.
        if (seen) break;
        if (noted < m_noted.size()) {
          m_noted[noted] = l;
        } else if (!m_noted.push_back(l)) {
          return false;
        }
        ++noted;
        const unsigned int up = m_parent[l];
        if (up == l) {
          if (!touched || l < smallest) smallest = l;
          touched = true;
          break;
        }
        l = up;
      }
    }
    // A run above that passes e may also touch the next run of this line. One that ends at or
    // before e cannot, because the next run starts at e + 2 at the earliest.
    if (p.end > e) break;
    ++cursor;
  }
  if (!touched) {
    if (m_parent.size() >= 0xFFFFFFFFu) {
      m_manager->report(kStatusContainer, "VEK_Vector<T>::push_back()");
      return false;
    }
    label = static_cast<unsigned int>(m_parent.size());
    return m_parent.push_back(label);
  }
  // Old roots are among the noted labels, so this is the join itself: when roots 2 and 5 meet,
  // m_parent[5] becomes 2. Entries still never exceed their own index.
  for (uint64_t k = 0; k < noted; ++k) m_parent[m_noted[k]] = smallest;
  label = smallest;
  return true;
}

bool VEK_LabelingQVRLENEngine::label_all() {
  // Entry 0 is a placeholder, which makes 1 the first label handed out.
  if (!m_parent.assign(1, 0u)) return false;
  const RunVector* prev = nullptr;
  for (uint64_t y = 0; y < m_height; ++y) {
    VEK_QVRLERunVector* runs = m_reader->get_next_line();
    if (runs == nullptr) return false;
    auto* line = vek_new<RunVector>(m_manager);
    if (line == nullptr) return false;
    // The slot owns the line before it is filled, so an early return leaves it to m_lines. It also
    // keeps prev valid for the next line.
    m_lines[y].reset(line);
    uint64_t cursor = 0;
    for (uint64_t k = 0; k < runs->size(); ++k) {
      const VEK_QVRLERun& r = (*runs)[k];
      unsigned int label = 0;
      if (!label_run(prev, cursor, r.start, r.end, label)) return false;
      if (!line->push_back(label, r.start, r.end)) return false;
    }
    prev = line;
  }
  // Roots first: every label then points straight to its root, and roots are numbered in
  // the order of their first run.
  const uint64_t labels = m_parent.size();
  unsigned int* parent = m_parent.data();
  for (uint64_t l = labels - 1; l >= 1; --l) {
    unsigned int r = parent[l];
    while (parent[r] < r) r = parent[r];
    parent[l] = r;
  }
  unsigned int components = 0;
  // A root is smaller than the labels under it, so going upwards its entry already holds the final
  // number when they read it. Resolved entries 0, 1, 1, 3 become 0, 1, 1, 2, giving two
  // components.
  for (uint64_t l = 1; l < labels; ++l) {
    parent[l] = parent[l] == l ? ++components : parent[parent[l]];
  }
  if (m_count != nullptr) *m_count = static_cast<int>(components);
  return true;
}

bool VEK_LabelingQVRLENEngine::execute() {
  if (!m_labelled) {
    // Set before the attempt so that a failed labelling is not started again; moving m_written to
    // the height makes later calls return false as well.
    m_labelled = true;
    if (!label_all()) {
      m_written = m_height;
      return false;
    }
  }
  if (m_written >= m_height) return false;
  VEK_AutoDestroyPtr<RunVector>& slot = m_lines[m_written];
  const RunVector* line = slot.get();
  const uint64_t runs = line != nullptr ? line->size() : 0;
  const unsigned int* final_label = m_parent.data();
  const bool ok = detail::write_coded_line(
      m_manager, m_dst, runs, VEK_QVRLENRun<unsigned int>::kRecordBytes,
      "VEK_QVRLENRunVector::write()", [&](uint64_t k, uint8_t* out) {
        if (k < runs) {
          const VEK_QVRLENRun<unsigned int>& r = (*line)[k];
          VEK_QVRLENRun<unsigned int>{r.start, r.end, final_label[r.label]}.store(out);
        } else {
          VEK_QVRLENRun<unsigned int>().store(out);
        }
      });
  slot.reset();  // a written line is not needed again
  ++m_written;
  return ok;
}

bool VEK_LabelingQVRLENEngine::finish() {
  // The reader's result is kept aside so that the base class finishes even when ending the reader
  // failed.
  const bool ok = vek_end_held(m_reader);
  m_lines.clear();
  return VEK_ProcessEngine::finish() && ok;
}

}  // namespace vek
