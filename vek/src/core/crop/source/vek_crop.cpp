// vek/src/core/crop/source/vek_crop.cpp - crop operators and engines
#include "core/crop/source/vek_crop.h"

#include <algorithm>
#include <cstring>

#include "core/crop/source/vek_cropqvrle.h"

namespace vek {
namespace {

// Cuts rectangles out of images by dropping lines first and then columns, while `qv_rle` input
// goes to an operator of its own. The operators return the upstream itself when a cut would remove
// nothing, and otherwise choose an engine by sample width and by where the cut falls in a byte.
// The height engine counts source lines in execute() and skip() to decide which ones to pass on.
// The width engines compute offsets, sizes and masks once in initiate() and apply them to every
// line in process().
bool isPlainType(const VEK_Header* h) {
  const VEK_DataType* t = h->data_type();
  return t == VEK_DataType_u_integer::instance() || t == VEK_DataType_s_integer::instance() ||
         t == VEK_DataType_floating::instance();
}

bool isWholeBytes(uint16_t bits) { return bits == 8 || bits == 16 || bits == 32 || bits == 64; }

}  // namespace

bool VEK_CropHeightEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                    VEK_DstBuffer* dst, uint64_t y, uint64_t height) {
  if (!check_interface("VEK_CropHeightEngine::initiate()", "vek_cropheightengine", 112)) {
    return false;
  }
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (!header->is_raw() || !isPlainType(header) ||
      !(header->bits_per_sample == 1 || isWholeBytes(header->bits_per_sample))) {
    m_manager->report(kStatusUnsupported, "VEK_CropHeightEngine::initiate()",
                      "vek_cropheightengine", 121);
    return false;
  }
  if (y >= header->height || height == 0) {
    m_manager->report(kStatusArgument, "VEK_CropHeightEngine::initiate()", "vek_cropheightengine",
                      127);
    return false;
  }
  // Comparing with the remaining lines avoids the sum y + height, which could wrap for a huge
  // height. The subtraction cannot wrap since y < header->height was checked. For 100 lines, y =
  // 90 and height = 50 leave 10 lines and m_end = 100.
  if (height > header->height - y) height = header->height - y;
  m_first = y;
  m_height = height;
  m_end = y + height;
  m_header.height = height;
  // Lines pass through unchanged, so both buffers use the line size of the source.
  return src->block_bytes(header->line_bytes()) && dst->block_bytes(header->line_bytes());
}

// Handles one source line per call. A line above the window is skipped without producing output, a
// line inside it is passed on, and from m_end on the result is false without touching the source,
// so lines below the window are not read.
bool VEK_CropHeightEngine::execute() {
  if (m_line < m_first) {
    ++m_line;
    return m_src->skip();
  }
  if (m_line >= m_end) return false;
  if (m_src->stable()) {
    // The line is only passed on: handed over as it is.
    const uint8_t* in = m_src->get_block();
    bool taken = in != nullptr;
    // The results are kept apart so that a block that was taken is also released and counted when
    // hand_over() fails.
    bool written = taken && m_dst->hand_over(in, m_dst->block_bytes());
    bool released = taken && m_src->release();
    if (taken) ++m_line;
    m_started = 1;
    return taken && written && released;
  }
  uint8_t* out = m_dst->get();
  if (out == nullptr) return false;
  bool copied = m_src->get(out, nullptr);
  // The destination block obtained by get() is given back even when the copy failed, then with 0
  // bytes.
  bool written = m_dst->release(copied ? m_dst->block_bytes() : 0);
  bool released = copied && m_src->release();
  if (copied) ++m_line;
  m_started = 1;
  return copied && written && released;
}

// Skips one line of the output. Until the first kept line was reached, m_first moves along with
// m_line, so the number of lines still to be dropped stays the same: with y = 10, one skip at the
// start gives m_line = 1 and m_first = 11, and the next line passed on is 11. m_end stays, so the
// output gets one line shorter.
bool VEK_CropHeightEngine::skip() {
  ++m_line;
  if (m_started == 0) ++m_first;
  return m_src->skip();
}

bool VEK_CropWidthEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                   uint64_t x, uint64_t width) {
  if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
  if (x >= header->width || width == 0) {
    m_manager->report(kStatusArgument, "VEK_CropWidthEngine::initiate()", "vek_cropwidthengine",
                      56);
    return false;
  }
  m_width = width > header->width - x ? header->width - x : width;
  m_x = x;
  m_header.width = m_width;
  // Taken after the new width is set, so that it is the size of the cropped line and not of the
  // source line.
  m_out_bytes = m_header.line_bytes();
  // For 1-bit samples the division rounds down to the byte holding the first kept bit: x = 13 with
  // one channel gives byte 1, and the remaining 5 bits are left to the shifting engine. For x =
  // 10, 3 channels and 16 bits it is 60.
  m_offset = x * header->channels * header->bits_per_sample / 8;
  return dst->block_bytes(m_out_bytes);
}

bool VEK_CropWidth8xNBitsEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                          VEK_DstBuffer* dst, uint64_t x, uint64_t width) {
  if (!check_interface("VEK_CropWidth8xNBitsEngine::initiate()", "vek_cropwidth8xnbitsengine",
                       65)) {
    return false;
  }
  if (!VEK_CropWidthEngine::initiate(header, src, dst, x, width)) return false;
  if (!isPlainType(header) || !isWholeBytes(header->bits_per_sample)) {
    m_manager->report(kStatusUnsupported, "VEK_CropWidth8xNBitsEngine::initiate()",
                      "vek_cropwidth8xnbitsengine", 74);
    return false;
  }
  return true;
}

bool VEK_CropWidth8xNBitsEngine::process(const void* src_line, void* dst_line) {
  std::memcpy(dst_line, static_cast<const uint8_t*>(src_line) + m_offset, m_out_bytes);
  return true;
}

bool VEK_CropWidth1BitEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                       VEK_DstBuffer* dst, uint64_t x, uint64_t width) {
  if (!VEK_CropWidthEngine::initiate(header, src, dst, x, width)) return false;
  if (header->bits_per_sample != 1) {
    m_manager->report(kStatusUnsupported, "VEK_CropWidth1BitEngine::initiate()",
                      "vek_cropwidth1bitengine", 53);
    return false;
  }
  // Counts the bits used in the last output byte. 13 columns of one channel leave r = 5, so the
  // mask is 0xF8 and keeps the five high bits; r = 0 keeps the default 0xFF.
  unsigned r = static_cast<unsigned>((header->channels * m_width) % 8);
  if (r != 0) m_mask = static_cast<uint8_t>(0xFF << (8 - r));
  return true;
}

bool VEK_CropWidth1BitBSEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                         VEK_DstBuffer* dst, uint64_t x, uint64_t width) {
  if (!check_interface("VEK_CropWidth1BitBSEngine::initiate()", "vek_cropwidth1bitbsengine", 66)) {
    return false;
  }
  if (!VEK_CropWidth1BitEngine::initiate(header, src, dst, x, width)) return false;
  // A plain copy cannot move bits within a byte, so the cut must start on a byte boundary: with
  // one channel x = 16 passes and x = 13 does not.
  if ((header->channels * x) % 8 != 0) {
    m_manager->report(kStatusUnsupported, "VEK_CropWidth1BitBSEngine::initiate()",
                      "vek_cropwidth1bitbsengine", 76);
    return false;
  }
  return true;
}

bool VEK_CropWidth1BitBSEngine::process(const void* src_line, void* dst_line) {
  auto* out = static_cast<uint8_t*>(dst_line);
  std::memcpy(out, static_cast<const uint8_t*>(src_line) + m_offset, m_out_bytes);
  // The last copied byte may still hold pixels to the right of the cut; the mask sets them to 0.
  out[m_out_bytes - 1] &= m_mask;
  return true;
}

bool VEK_CropWidth1BitISEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                         VEK_DstBuffer* dst, uint64_t x, uint64_t width) {
  if (!check_interface("VEK_CropWidth1BitISEngine::initiate()", "vek_cropwidth1bitisengine", 79)) {
    return false;
  }
  if (!VEK_CropWidth1BitEngine::initiate(header, src, dst, x, width)) return false;
  // After the test below s is 1 to 7. For one channel and x = 13, s is 5 and m_back is 3.
  unsigned s = static_cast<unsigned>((header->channels * x) % 8);
  if (s == 0) {
    m_manager->report(kStatusUnsupported, "VEK_CropWidth1BitISEngine::initiate()",
                      "vek_cropwidth1bitisengine", 89);
    return false;
  }
  m_in_bytes = header->line_bytes();
  m_shift = static_cast<uint8_t>(s);
  m_back = static_cast<uint8_t>(8 - s);
  return true;
}

// Joins each output byte from the low bits of one source byte and the high bits of the next. With
// a shift of 5, the bytes 00000111 and 10100000 give 11100000 | 00010100 = 11110100.
bool VEK_CropWidth1BitISEngine::process(const void* src_line, void* dst_line) {
  const uint8_t* p = static_cast<const uint8_t*>(src_line) + m_offset;
  auto* out = static_cast<uint8_t*>(dst_line);
  const uint64_t last = m_out_bytes - 1;
  for (uint64_t k = 0; k < last; ++k) {
    out[k] = static_cast<uint8_t>((p[k] << m_shift) | (p[k + 1] >> m_back));
  }
  uint8_t b = static_cast<uint8_t>(p[last] << m_shift);
  // The byte after the last one is read only when it still belongs to the source line. For a line
  // of 16 columns, x = 13 and width 3, offset 1 plus 1 output byte reaches the line size of 2, so
  // nothing is read; the bits left out are padding that the mask clears.
  if (m_offset + m_out_bytes < m_in_bytes) b = static_cast<uint8_t>(b | (p[last + 1] >> m_back));
  out[last] = static_cast<uint8_t>(b & m_mask);
  return true;
}

VEK_Engine* VEK_Crop::engine(VEK_Engine* upstream, uint64_t x, uint64_t y, uint64_t width,
                             uint64_t height) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Crop::engine()", "vek_crop", 50);
    return nullptr;
  }
  if (upstream->header()->encode_type() != VEK_EncodeType_qv_rle::instance()) {
    // A null from the height crop needs no test here: VEK_CropWidth::engine() reports it and
    // returns null.
    VEK_Engine* lines = VEK_CropHeight(m_manager).engine(upstream, y, height);
    return VEK_CropWidth(m_manager).engine(lines, x, width);
  }
  // A start cannot be shortened the way a size can, so one beyond 32 bits is refused.
  if (x > 0xFFFFFFFFu || y > 0xFFFFFFFFu) {
    m_manager->report(kStatusUnsupported, "VEK_Crop::engine()", "vek_crop", 60);
    return nullptr;
  }
  // Sizes beyond 32 bits cover every column and line there is.
  const auto clamp32 = [](uint64_t v) {
    return static_cast<uint32_t>(std::min<uint64_t>(v, 0xFFFFFFFFu));
  };
  return VEK_CropQVRLE(m_manager).engine(upstream, static_cast<uint32_t>(x),
                                         static_cast<uint32_t>(y), clamp32(width), clamp32(height));
}

VEK_Engine* VEK_CropHeight::engine(VEK_Engine* upstream, uint64_t y, uint64_t height) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_CropHeight::engine()", "vek_cropheight", 52);
    return nullptr;
  }
  if (y == 0 && height >= upstream->header()->height) return upstream;
  return make_engine<VEK_CropHeightEngine>(upstream, y, height);
}

VEK_Engine* VEK_CropWidth::engine(VEK_Engine* upstream, uint64_t x, uint64_t width) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_CropWidth::engine()", "vek_cropwidth", 53);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  if (x == 0 && width >= h->width) return upstream;
  if (h->bits_per_sample != 1) return VEK_CropWidth8xNBits(m_manager).engine(upstream, x, width);
  // The first kept bit decides: with one channel x = 8 starts a byte and can be copied, x = 13
  // lies inside one and needs shifting.
  if ((x * h->channels) % 8 != 0) return VEK_CropWidth1BitIS(m_manager).engine(upstream, x, width);
  return VEK_CropWidth1BitBS(m_manager).engine(upstream, x, width);
}

}  // namespace vek
