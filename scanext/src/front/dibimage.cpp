// scanext/src/front/dibimage.cpp - DIB pixel layouts and the shared reader and writer
#include "scanext/dibimage.h"

#include <cstddef>

#include "vek/vek.h"
#include "vek/vek_channel.h"

using vek::kStatusUnsupported;
using vek::VEK_Engine;
using vek::VEK_Header;
using vek::VEK_Manager;
using vek::VEK_ReadMemory;
using vek::VEK_ReadMemoryCallbackInfo;
using vek::VEK_ReverseChannel;
using vek::VEK_WriteMemory;
using vek::VEK_WriteMemoryCallbackInfo;

// Describes how DIB pixels lie in memory and moves them between caller arrays and an engine chain.
// DibLayoutOf() turns a kind, channels times bits, into sample format, bytes per line and padded
// stride; the checks, read() and write() all rely on it. Callers check their sizes first, then
// read() starts a chain and write() runs it to the end. Line counts and strides stay in the object
// for the two line callbacks, so it must outlive the run and serves one reader and one writer at a
// time.
bool DibLayoutOf(int64_t kind, uint64_t width, DibLayout& out) {
  out = DibLayout{};
  // The upper bound keeps the 64-bit products below from overflowing.
  if (width == 0 || width > UINT32_MAX) return false;
  switch (kind) {
    // Ten pixels need 17 / 8 = 2 bytes, and the stride is 41 / 8 = 5 rounded down to 4.
    case 1: out = {1, 1, vek::VEK_ColorType_gray::instance(), (width + 7) / 8, 0}; break;
    case 8: out = {8, 1, vek::VEK_ColorType_gray::instance(), width, 0}; break;
    case 16: out = {16, 1, vek::VEK_ColorType_gray::instance(), 2 * width, 0}; break;
    // Five pixels need 15 bytes, and the stride is 18 rounded down to 16.
    case 24: out = {8, 3, vek::VEK_ColorType_s_rgb::instance(), 3 * width, 0}; break;
    case 48: out = {16, 3, vek::VEK_ColorType_s_rgb::instance(), 6 * width, 0}; break;
    default: return false;
  }
  // The 1-bit stride is ((w + 31) / 8) rounded down to 4, the others (bytes + 3) rounded down.
  out.stride = (kind == 1 ? (width + 31) / 8 : out.line_bytes + 3) & ~uint64_t{3};
  return true;
}

bool DibImageFits(int32_t channels, int32_t bits, int32_t width, int32_t height,
                  const void* pixels) {
  if (channels <= 0 || bits <= 0 || width <= 0 || height <= 0 || pixels == nullptr) return false;
  DibLayout layout;
  if (!DibLayoutOf(int64_t{channels} * bits, static_cast<uint64_t>(width), layout)) return false;
  // Every byte of the array must be addressable from its first.
  const auto limit = static_cast<uint64_t>(PTRDIFF_MAX);
  // Divides instead of multiplying, because stride times height can exceed 64 bits for the largest
  // sizes; the height is known to be positive here.
  return layout.stride <= limit / static_cast<uint64_t>(height);
}

// The destination's channels and bits are not looked at: write() takes its layout from the header
// at the end of the chain.
bool RecordFits(const ImageProcessingParam& p) {
  const ImageDescriptor& src = p.source;
  const ImageDescriptor& dst = p.destination;
  return DibImageFits(src.channels, src.bits, src.width, src.height, src.pixels) &&
         dst.pixels != nullptr && dst.width > 0 && dst.height > 0;
}

// The casts assume positive sizes, so DibImageFits() has to come first.
VEK_Engine* CMemoryReadWriteDIBImage::read(VEK_Manager* manager, const ImageDescriptor& image,
                                           bool reverse) {
  return read(manager, int64_t{image.channels} * image.bits, static_cast<uint64_t>(image.width),
              static_cast<uint64_t>(image.height), static_cast<const uint8_t*>(image.pixels),
              reverse);
}

VEK_Engine* CMemoryReadWriteDIBImage::read(VEK_Manager* manager, int64_t kind, uint64_t width,
                                           uint64_t height, const uint8_t* pixels, bool reverse) {
  VEK_Header header(manager);
  DibLayout layout;
  if (DibLayoutOf(kind, width, layout)) {
    header.bits_per_sample = layout.bits;
    header.channels = layout.channels;
    header.color_type(layout.color);
  } else {
    // Another kind: no samples, and lines as wide as the image.
    layout.line_bytes = layout.stride = width;
    header.color_type(vek::VEK_ColorType_none::instance());
  }
  header.width = width;
  header.height = height;
  m_reader_lines = height;
  m_reader_stride = static_cast<int64_t>(layout.stride);
  VEK_Engine* engine = VEK_ReadMemory(manager).engine(&header, pixels, layout.line_bytes, nullptr,
                                                      next_read_line, this);
  // Gray kinds have a single channel and nothing to reverse.
  if (engine != nullptr && reverse && header.channels == 3) {
    engine = VEK_ReverseChannel(manager).engine(engine);
  }
  return engine;
}

// The buffer must hold the stride times the height of the upstream header, which scaling or
// turning may have made different from the source's.
bool CMemoryReadWriteDIBImage::write(VEK_Manager* manager, VEK_Engine* upstream, uint8_t* pixels) {
  const VEK_Header* h = upstream != nullptr ? upstream->header() : nullptr;
  if (h == nullptr) return false;
  DibLayout layout;
  if (!h->is_raw() || !DibLayoutOf(int64_t{h->channels} * h->bits_per_sample, h->width, layout)) {
    // Only the five kinds have a DIB layout.
    manager->report(kStatusUnsupported, "CMemoryReadWriteDIBImage::write()", "dibimage", 71);
    return false;
  }
  m_writer_lines = h->height;
  m_writer_stride = static_cast<int64_t>(layout.stride);
  // Undoes the reversal made by read(); a chain read without it comes out with its channels in the
  // opposite order to the source.
  if (h->channels == 3) upstream = VEK_ReverseChannel(manager).engine(upstream);
  if (upstream == nullptr) return false;
  uint64_t written = 0;
  VEK_Engine* writer = VEK_WriteMemory(manager).engine(upstream, pixels, layout.line_bytes,
                                                       &written, next_write_line, this);
  if (writer == nullptr) return false;
  while (writer->execute()) {
  }
  // Padding is not counted: a 24-bit image of 5 x 2 must report 30 bytes, though its lines start
  // 16 apart.
  return written == layout.line_bytes * m_writer_lines;
}

bool CMemoryReadWriteDIBImage::next_read_line(VEK_ReadMemoryCallbackInfo* info) {
  const auto* self = static_cast<const CMemoryReadWriteDIBImage*>(info->context);
  if (info->call_index >= self->m_reader_lines) return false;
  info->data += self->m_reader_stride;
  return true;
}

// Uses its own line count and stride because reader and writer run in the same chain, often with
// different sizes.
bool CMemoryReadWriteDIBImage::next_write_line(VEK_WriteMemoryCallbackInfo* info) {
  const auto* self = static_cast<const CMemoryReadWriteDIBImage*>(info->context);
  if (info->call_index >= self->m_writer_lines) return false;
  info->data += self->m_writer_stride;
  return true;
}
