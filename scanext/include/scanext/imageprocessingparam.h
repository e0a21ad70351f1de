// scanext/include/scanext/imageprocessingparam.h - the records and entry points of scanip
// ImageProcessingParam is filled by the WIA filters for ImageProcessing and ImageZoomed;
// it has the natural layout of its members, so its offsets follow the pointer width of the
// build. The entry-point types are those a caller binds with GetProcAddress.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/types.h"

/// One image of the record: the caller's pixel array and how to read it.
struct ImageDescriptor {
  void* pixels;           ///< first byte of the pixel array (the lines of a DIB, no headers)
  int32_t channels;       ///< 1 or 3
  int32_t bits;           ///< bits per sample: 1, 8 or 16
  int32_t width;          ///< pixels
  int32_t height;         ///< lines
  uint32_t resolution;    ///< dots per inch
  int32_t resolution2;    ///< second resolution; not read
  int32_t color_setting;  ///< not read
};

struct ImageProcessingParam {
  ImageDescriptor source;
  ImageDescriptor destination;  ///< pixels may be the source array
  int32_t contrast;             ///< signed level, 0 unchanged
  int32_t brightness;           ///< signed level, 0 unchanged
  int32_t threshold;            ///< -5 .. +5, column of the threshold table
  int32_t error_diffusion;      ///< non-zero: binarise by error diffusion
  int32_t mirror;               ///< non-zero: reverse the line order after the rotation
  int32_t rotation;             ///< 0, 90, 180 or 270 degrees
  int32_t reserved;
  int32_t reverse_source;  ///< non-zero: a three-channel source is stored blue first
  int32_t erase_left;      ///< edge-erase margins in millimetres
  int32_t erase_top;
  int32_t erase_right;
  int32_t erase_bottom;
  int32_t erase_centre;  ///< a band across the middle of the page
};

namespace scanip_layout {
constexpr bool k64 = sizeof(void*) == 8;
constexpr size_t at(size_t offset64, size_t offset32) { return k64 ? offset64 : offset32; }
}  // namespace scanip_layout

#define QV_SCANIP_AT(field, o64, o32) \
  static_assert(offsetof(ImageProcessingParam, field) == scanip_layout::at(o64, o32), #field)
QV_SCANIP_AT(source.pixels, 0, 0);
QV_SCANIP_AT(source.channels, 8, 4);
QV_SCANIP_AT(source.bits, 12, 8);
QV_SCANIP_AT(source.width, 16, 12);
QV_SCANIP_AT(source.height, 20, 16);
QV_SCANIP_AT(source.resolution, 24, 20);
QV_SCANIP_AT(source.resolution2, 28, 24);
QV_SCANIP_AT(source.color_setting, 32, 28);
QV_SCANIP_AT(destination.pixels, 40, 32);
QV_SCANIP_AT(destination.channels, 48, 36);
QV_SCANIP_AT(destination.bits, 52, 40);
QV_SCANIP_AT(destination.width, 56, 44);
QV_SCANIP_AT(destination.height, 60, 48);
QV_SCANIP_AT(destination.resolution, 64, 52);
QV_SCANIP_AT(destination.resolution2, 68, 56);
QV_SCANIP_AT(destination.color_setting, 72, 60);
QV_SCANIP_AT(contrast, 80, 64);
QV_SCANIP_AT(brightness, 84, 68);
QV_SCANIP_AT(threshold, 88, 72);
QV_SCANIP_AT(error_diffusion, 92, 76);
QV_SCANIP_AT(mirror, 96, 80);
QV_SCANIP_AT(rotation, 100, 84);
QV_SCANIP_AT(reserved, 104, 88);
QV_SCANIP_AT(reverse_source, 108, 92);
QV_SCANIP_AT(erase_left, 112, 96);
QV_SCANIP_AT(erase_top, 116, 100);
QV_SCANIP_AT(erase_right, 120, 104);
QV_SCANIP_AT(erase_bottom, 124, 108);
QV_SCANIP_AT(erase_centre, 128, 112);
#undef QV_SCANIP_AT
static_assert(sizeof(ImageProcessingParam) == scanip_layout::at(136, 116));

/// The record of Segmentation, laid out as ImageProcessingParam: only the source's pixels,
/// channels, bits, width and height are read (8 bits, one or three channels).
using SegmentationImage = ImageProcessingParam;

/// One document found by Segmentation, in pixels of the segmented image.
struct SegmentationRegion {
  double left;      ///< first column
  double top;       ///< first line
  double width;     ///< right - left + 1, 0 for an invalid region
  double height;    ///< bottom - top + 1, 0 for an invalid region
  double deskew_x;  ///< from the left edge to where the top corner touches the top edge
  double deskew_y;  ///< from the top edge to where the left corner touches the left edge
};
static_assert(sizeof(SegmentationRegion) == 48);

/// The exports of scanip by their ordinals.
inline constexpr WORD kOrdinalImageProcessing = 1;
inline constexpr WORD kOrdinalGetDefaultThreshold = 2;
inline constexpr WORD kOrdinalImageZoomed = 3;
inline constexpr WORD kOrdinalSegmentation = 4;
inline constexpr WORD kOrdinalClipDeskewImage = 5;
inline constexpr WORD kOrdinalImageClip = 6;
inline constexpr WORD kOrdinalDecode = 10;

using ImageProcessingProc = int32_t (*)(ImageProcessingParam* param);
using GetDefaultThresholdProc = int32_t (*)();
using ImageZoomedProc = uint32_t (*)(ImageProcessingParam* param);
using SegmentationProc = HRESULT (*)(SegmentationImage* image, int32_t* count,
                                     SegmentationRegion** regions);
using ClipDeskewImageProc = HRESULT (*)(const void* src, int32_t width, int32_t height,
                                        int32_t bits, int32_t channels, void* dst, int32_t left,
                                        int32_t top, int32_t region_width, int32_t region_height,
                                        int32_t deskew_x, int32_t deskew_y, int32_t* out_width,
                                        int32_t* out_height);
using ImageClipProc = HRESULT (*)(const void* src, int32_t width, int32_t height, int32_t bits,
                                  int32_t channels, void* dst, int32_t left, int32_t top,
                                  int32_t region_width, int32_t region_height);
using DecodeProc = HRESULT (*)(const void* encoded, void* destination, int32_t encoded_length);
