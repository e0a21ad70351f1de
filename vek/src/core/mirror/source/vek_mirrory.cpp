// vek/src/core/mirror/source/vek_mirrory.cpp - the vertical mirror
#include "core/mirror/source/vek_mirrory.h"

#include <algorithm>
#include <cstring>

namespace vek {

bool VEK_MirrorYEngine::initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) {
  if (!check_interface("VEK_MirrorYEngine::initiate()", "vek_mirroryengine", 40)) return false;
  if (!VEK_ProcessPlaneToLineEngine::initiate(header, src, dst)) return false;
  uint16_t bits = header->bits_per_sample;
  // Lines move as whole byte runs, so 1-bit pixels need no shifting: the order inside a line does
  // not change.
  bool one_bit = bits == 1 && header->channels == 1;
  if (!one_bit && bits != 8 && bits != 16 && bits != 32 && bits != 64) {
    m_manager->report(kStatusUnsupported, "VEK_MirrorYEngine::initiate()", "vek_mirroryengine", 47);
    return false;
  }
  m_height = header->height;
  m_line_bytes = header->line_bytes();
  return dst->block_bytes(m_line_bytes);
}

bool VEK_MirrorYEngine::process(const void* plane, void* dst_line) {
  // Output line m_line comes from input line m_height - 1 - m_line; this is the one-line form of
  // the copy in execute().
  const auto* in = static_cast<const uint8_t*>(plane) + (m_height - 1 - m_line) * m_line_bytes;
  std::memcpy(dst_line, in, m_line_bytes);
  return true;
}

bool VEK_MirrorYEngine::execute() {
  if (m_line >= m_height) return false;
  if (m_line == 0) {
    // The plane is fetched once, before the first line, and m_plane serves the later calls,
    // because the first output line is the last input line.
    m_plane = m_src->get_block();
    if (m_plane == nullptr) return false;
  }
  uint64_t room = 0;
  // room is the number of bytes free in a row; only whole lines of it are used.
  uint8_t* out = m_dst->get_run(&room);
  if (out == nullptr) {
    m_src->release();
    m_plane = nullptr;
    return false;
  }
  // Input lines from the bottom up, one copy each.
  const uint64_t lines = std::min(room / m_line_bytes, m_height - m_line);
  for (uint64_t i = 0; i < lines; ++i) {
    const uint64_t y = m_height - 1 - (m_line + i);
    std::memcpy(out + i * m_line_bytes, m_plane + y * m_line_bytes, m_line_bytes);
  }
  m_line += lines;
  // Only the bytes filled are handed on, which may be fewer than the room offered.
  return m_dst->release(lines * m_line_bytes);
}

bool VEK_MirrorYEngine::skip() { return VEK_ProcessPlaneToLineEngine::execute(); }

VEK_Engine* VEK_MirrorY::engine(VEK_Engine* upstream) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_MirrorY::engine()", "vek_mirrory", 50);
    return nullptr;
  }
  // A single line is its own mirror, so the input is passed through without an engine.
  if (upstream->header()->height == 1) return upstream;
  return make_engine<VEK_MirrorYEngine>(upstream);
}

}  // namespace vek
