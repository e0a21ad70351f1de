// vek/src/qvextension/binarizethreshold/vek_binarizethreshold.cpp - labelled runs back to a
// 1-bit run-length image by a threshold on the label
#include "qvextension/binarizethreshold/vek_binarizethresholdengine.h"
#include "vek/vek_autodestroyptr.h"

namespace vek {

namespace {

// Turns lines of labelled runs into 1-bit runs by keeping the runs whose label exceeds a
// threshold. The engine() call checks the upstream and builds the engine, whose initiate() passes
// through the common one before it opens a line reader. Each execute() then reads one line,
// filters its runs and writes one line, until the height is reached. The reader belongs to the
// engine and is ended in finish().
constexpr const char* kCommonInitiate = "VEK_BinarizeThresholdQVRLENCommonEngine::initiate()";
constexpr const char* kThresholdInitiate = "VEK_BinarizeThresholdQVRLENEngine::initiate()";

}  // namespace

VEK_Engine* VEK_BinarizeThresholdQVRLEN::engine(VEK_Engine* upstream,
                                                unsigned long long threshold) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_BinarizeThresholdQVRLEN::engine()",
                      "vek_binarizethresholdqvrlen", 56);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  // Input that is already 1-bit `qv_rle` is returned as it is, and the threshold has no effect on
  // it.
  if (h->bits_per_sample == 1 && h->encode_type() == VEK_EncodeType_qv_rle::instance()) {
    return upstream;
  }
  return make_engine<VEK_BinarizeThresholdQVRLENEngine>(upstream, threshold);
}

bool VEK_BinarizeThresholdQVRLENCommonEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                                       VEK_DstBuffer* dst,
                                                       unsigned long long threshold) {
  if (!check_interface(kCommonInitiate, "vek_binarizethresholdqvrlencommonengine", 60)) {
    return false;
  }
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!header->palette.empty() || header->bits_per_sample != 32 || header->channels != 1 ||
      header->data_type() != VEK_DataType_u_integer::instance()) {
    m_manager->report(kStatusUnsupported, kCommonInitiate,
                      "vek_binarizethresholdqvrlencommonengine", 71);
    return false;
  }
  m_threshold = threshold;
  // Only the output header changes; the checks, here and in the derived class, read the input
  // header.
  m_header.bits_per_sample = 1;
  return true;
}

bool VEK_BinarizeThresholdQVRLENEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                                 VEK_DstBuffer* dst, unsigned long long threshold) {
  if (!check_interface(kThresholdInitiate, "vek_binarizethresholdqvrlenengine", 64)) {
    return false;
  }
  if (!VEK_BinarizeThresholdQVRLENCommonEngine::initiate(header, src, dst, threshold)) {
    return false;
  }
  if (header->encode_type() != VEK_EncodeType_qv_rlen::instance()) {
    m_manager->report(kStatusUnsupported, kThresholdInitiate, "vek_binarizethresholdqvrlenengine",
                      74);
    return false;
  }
  if (!m_header.encode_type(VEK_EncodeType_qv_rle::instance())) return false;
  m_height = header->height;
  m_reader = VEK_QVRLENLine<unsigned int>::create(m_manager, src, header);
  if (m_reader == nullptr) return false;
  // Run-length lines vary in size, so the block is sized for the longest line this width can give.
  return dst->block_bytes(VEK_QVRLERun::max_line_bytes(header->width));
}

bool VEK_BinarizeThresholdQVRLENEngine::execute() {
  // False means the end of the image as well as a failure; only the manager's status tells them
  // apart.
  if (m_line >= m_height) return false;
  VEK_QVRLENRunVector<unsigned int>* runs = m_reader->get_next_line();
  if (runs == nullptr) return false;
  ++m_line;
  m_out.clear();
  for (uint64_t k = 0; k < runs->size(); ++k) {
    const VEK_QVRLENRun<unsigned int>& r = (*runs)[k];
    // The comparison is strict: threshold 5 drops label 5 and keeps 6, and threshold 0 keeps every
    // label but 0.
    if (r.label > m_threshold && !m_out.push_back(r.start, r.end)) return false;
  }
  return m_out.write(m_dst);
}

bool VEK_BinarizeThresholdQVRLENEngine::finish() {
  // The result is held back so that the base finish() runs even when ending the reader fails.
  const bool ok = vek_end_held(m_reader);
  return VEK_ProcessEngine::finish() && ok;
}

}  // namespace vek
