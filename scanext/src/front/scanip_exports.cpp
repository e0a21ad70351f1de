// scanext/src/front/scanip_exports.cpp - the work of scanip's exports, each on a front
// object of its own built on the call's stack
#include "scanext/dibimage.h"

#include <algorithm>
#include <cstring>

#include "scanext/mashdecoder.h"

namespace scanip {

int32_t ImageProcessing(ImageProcessingParam* param) {
  if (param == nullptr) return 0;
  CImageProcessor processor;
  return processor.process(*param);
}

int32_t GetDefaultThreshold() { return 189; }

uint32_t ImageZoomed(ImageProcessingParam* param) {
  if (param == nullptr) return 0;
  CImageScaleCubicConvolution zoom;
  return zoom.zoom(*param);
}

HRESULT Segmentation(SegmentationImage* image, int32_t* count, SegmentationRegion** regions) {
  if (count == nullptr || regions == nullptr) return E_POINTER;
  *count = 0;
  *regions = nullptr;
  if (image == nullptr) return E_POINTER;
  CSegmentation segmentation;
  return segmentation.segment(*image, count, regions);
}

HRESULT ClipDeskewImage(const void* src, int32_t width, int32_t height, int32_t bits,
                        int32_t channels, void* dst, int32_t left, int32_t top,
                        int32_t region_width, int32_t region_height, int32_t deskew_x,
                        int32_t deskew_y, int32_t* out_width, int32_t* out_height) {
  CImageClip clip;
  return clip.clip_deskew(src, width, height, bits, channels, dst, left, top, region_width,
                          region_height, deskew_x, deskew_y, out_width, out_height);
}

HRESULT ImageClip(const void* src, int32_t width, int32_t height, int32_t bits, int32_t channels,
                  void* dst, int32_t left, int32_t top, int32_t region_width,
                  int32_t region_height) {
  CImageClip clip;
  return clip.clip(src, width, height, bits, channels, dst, left, top, region_width, region_height);
}

namespace {

/// The caller's encoded bytes as the decoder's input.
struct DecodeSource {
  const uint8_t* at;
  uint64_t left;
};

size_t ReadDecodeSource(uint8_t* buffer, size_t wanted, void* context) {
  auto* source = static_cast<DecodeSource*>(context);
  const size_t n = static_cast<size_t>(std::min<uint64_t>(wanted, source->left));
  std::memcpy(buffer, source->at, n);
  source->at += n;
  source->left -= n;
  return n;
}

}  // namespace

// The destination's size is not passed: the caller learns it from the stream header, so a
// header the decoder refuses (no lines, no pixels, a plane beyond 2^31 - 1 bytes) fails here.
HRESULT Decode(const void* encoded, void* destination, int32_t encoded_length) {
  if (encoded == nullptr || destination == nullptr || encoded_length <= 0) return E_FAIL;
  DecodeSource source{static_cast<const uint8_t*>(encoded), static_cast<uint64_t>(encoded_length)};
  scanip_mash::MashDecoder decoder;
  if (decoder.open(ReadDecodeSource, &source) != scanip_mash::kMashOk) return E_FAIL;
  const scanip_mash::MashHeader& header = decoder.header();
  if (header.bits_per_pixel != 8 && header.bits_per_pixel != 24) return E_FAIL;
  const size_t line_bytes = static_cast<size_t>(header.line_bytes);
  auto* out = static_cast<uint8_t*>(destination);
  for (uint32_t y = 0; y < header.height; ++y, out += line_bytes) {
    if (decoder.decode_line(out) != scanip_mash::kMashOk) return E_FAIL;
    std::memcpy(decoder.previous_line(), out, line_bytes);
  }
  return S_OK;
}

}  // namespace scanip
