// vek/src/core/crop/source/vek_cropqvrle.cpp - crop of `qv_rle` images on their runs
#include "core/crop/source/vek_cropqvrle.h"

#include <algorithm>

namespace vek {

// Crops 1-bit images directly on their runs. The operator returns the upstream when the rectangle
// covers the whole image and otherwise makes the engine, whose initiate() turns the rectangle into
// inclusive bounds and creates the line reader. Each execute() then reads one line of runs, drops
// it above the window, or clips, shifts and writes it inside.
VEK_Engine* VEK_CropQVRLE::engine(VEK_Engine* upstream, uint32_t x, uint32_t y, uint32_t width,
                                  uint32_t height) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_CropQVRLE::engine()", "vek_cropqvrle", 65);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  if (x == 0 && y == 0 && width >= h->width && height >= h->height) return upstream;
  return make_engine<VEK_CropQVRLEEngine>(upstream, x, y, width, height);
}

bool VEK_CropQVRLEEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                                   uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
  const char* kText = "VEK_CropQVRLEEngine::initiate()";
  const char* kFile = "vek_cropqvrleengine";
  if (!check_interface(kText, kFile, 111)) return false;
  if (header == nullptr || x >= header->width || y >= header->height || width == 0 || height == 0) {
    m_manager->report(kStatusArgument, kText, kFile, 120);
    return false;
  }
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (header->bits_per_sample != 1 || header->channels != 1 || header->width > 0xFFFFFFFFu ||
      header->height > 0xFFFFFFFFu || header->encode_type() != VEK_EncodeType_qv_rle::instance()) {
    m_manager->report(kStatusUnsupported, kText, kFile, 131);
    return false;
  }
  // x < width and y < height, so the differences cannot wrap.
  const uint64_t w = std::min<uint64_t>(width, header->width - x);
  const uint64_t h = std::min<uint64_t>(height, header->height - y);
  m_x0 = x;
  // Inclusive bound: x = 10 and w = 5 keep the columns 10 to 14.
  m_x1 = static_cast<uint32_t>(x + w - 1);
  m_y0 = y;
  m_y1 = static_cast<uint32_t>(y + h - 1);
  m_header.width = w;
  m_header.height = h;
  // The reader gets the source header, not m_header, because it reads lines of the uncropped
  // width.
  m_reader = VEK_QVRLELine::create(m_manager, src, header);
  if (m_reader == nullptr) return false;
  m_input = m_reader;
  return m_dst->block_bytes(VEK_QVRLEPairLine::line_bytes(w));
}

bool VEK_CropQVRLEEngine::execute() {
  if (m_line > m_y1) return false;  // the lines below are never read
  VEK_QVRLERunVector* runs = m_reader->get_next_line();
  if (runs == nullptr || m_manager->status().code() < 0) return false;
  // The line counts as read even when dropped; true without output asks for the next call.
  if (m_line++ < m_y0) return true;
  VEK_QVRLERunVector kept(m_manager);
  uint32_t s = 0, e = 0;
  while (runs->next(s, e)) {
    // Run ends are inclusive. For the columns 10 to 19 a run 5 to 12 becomes 0 to 2, and a run 25
    // to 30 is left out.
    if (e < m_x0 || s > m_x1) continue;
    if (!kept.push_back(std::max(s, m_x0) - m_x0, std::min(e, m_x1) - m_x0)) return false;
  }
  // A line without any kept run is written too, so the output keeps its number of lines.
  return kept.write(m_dst);
}

}  // namespace vek
