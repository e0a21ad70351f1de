// vek/src/core/convertgrayto1bit/source/vek_convertgrayto1bit.cpp - binarisation operator and
// engine
#include "core/convertgrayto1bit/source/vek_binarize_line.h"
#include "core/convertgrayto1bit/source/vek_convertgrayto1bitengine.h"
#include "vek/vek_convert1bit.h"

namespace vek {

// Turns lines of unsigned gray samples into lines of one bit per pixel by comparing them with a
// fixed threshold. The operator gives back an upstream that already has 1 bit per sample, and
// otherwise makes an engine for it. The engine's initiate() checks the input and stores threshold,
// polarity, width and sample size; process() uses these members to pick the sample type for
// vek_binarize_line(), so it depends on an initiate() that succeeded.
VEK_Engine* VEK_ConvertGrayTo1Bit::engine(VEK_Engine* upstream, uint64_t threshold, bool reverse) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_ConvertGrayTo1Bit::engine()", "vek_convertgrayto1bit",
                      47);
    return nullptr;
  }
  if (upstream->header()->bits_per_sample == 1) return upstream;
  return make_engine<VEK_ConvertGrayTo1BitEngine>(upstream, threshold, reverse);
}

bool VEK_ConvertGrayTo1BitEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                           VEK_DstBuffer* dst, uint64_t threshold, bool reverse) {
  const char* kText = "VEK_ConvertGrayTo1BitEngine::initiate()";
  const char* kFile = "vek_convertgrayto1bitengine";
  if (!check_interface(kText, kFile, 50)) return false;
  if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
  const uint16_t bits = header->bits_per_sample;
  if (header->data_type() != VEK_DataType_u_integer::instance() || header->channels != 1 ||
      (bits != 8 && bits != 16 && bits != 32) || !header->palette.empty()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 59);
    return false;
  }
  // The largest value is 255 for 8 bits and 65535 for 16. A threshold of 254 still lets 255 set
  // its bit, but at 255 no sample could be strictly greater, so that is refused.
  const uint64_t largest = bits == 32 ? 0xFFFFFFFFull : (uint64_t{1} << bits) - 1;
  if (threshold >= largest) {
    m_manager->report(kStatusArgument, kText, kFile, 68);
    return false;
  }
  m_threshold = threshold;
  m_reverse = reverse;
  m_width = header->width;
  m_source_bits = bits;
  m_header.bits_per_sample = 1;
  // Rounds up to whole bytes: 10 columns need (10 + 7) / 8 = 2 bytes.
  return m_dst->block_bytes((m_width + 7) / 8);
}

bool VEK_ConvertGrayTo1BitEngine::process(const void* src_line, void* dst_line) {
  auto* out = static_cast<uint8_t*>(dst_line);
  switch (m_source_bits) {
    case 8:
      vek_binarize_line(static_cast<const uint8_t*>(src_line), out, m_width, m_threshold,
                        m_reverse);
      break;
    case 16:
      vek_binarize_line(static_cast<const uint16_t*>(src_line), out, m_width, m_threshold,
                        m_reverse);
      break;
    // Only 32 bits get here, as initiate() refuses widths other than 8, 16 and 32.
    default:
      vek_binarize_line(static_cast<const uint32_t*>(src_line), out, m_width, m_threshold,
                        m_reverse);
      break;
  }
  return true;
}

}  // namespace vek
