// scanext/src/front/scanip_exports.cpp - the work of scanip's exports, each on a front
// object of its own built on the call's stack
#include "scanext/dibimage.h"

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

}  // namespace scanip
