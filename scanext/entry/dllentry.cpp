// scanext/entry/dllentry.cpp - the exports of scanip and their ordinal table
// The WIA filters bind the exports by ordinal.
#include "scanext/dibimage.h"
#include "win/module.h"

extern "C" {

// Exposes the image functions of scanip under C linkage, together with a table that pairs each
// export's name with its ordinal. The functions pass their arguments on unchanged and return the
// result as it comes, so argument checks and error codes are decided in scanip. A new export needs
// both a forwarding function here and a row in the table.
QV_DLLEXPORT int32_t ImageProcessing(ImageProcessingParam* param) {
  return scanip::ImageProcessing(param);
}

QV_DLLEXPORT int32_t GetDefaultThreshold() { return scanip::GetDefaultThreshold(); }

QV_DLLEXPORT uint32_t ImageZoomed(ImageProcessingParam* param) {
  return scanip::ImageZoomed(param);
}

QV_DLLEXPORT HRESULT Segmentation(SegmentationImage* image, int32_t* count,
                                  SegmentationRegion** regions) {
  return scanip::Segmentation(image, count, regions);
}

QV_DLLEXPORT HRESULT ClipDeskewImage(const void* src, int32_t width, int32_t height, int32_t bits,
                                     int32_t channels, void* dst, int32_t left, int32_t top,
                                     int32_t region_width, int32_t region_height, int32_t deskew_x,
                                     int32_t deskew_y, int32_t* out_width, int32_t* out_height) {
  return scanip::ClipDeskewImage(src, width, height, bits, channels, dst, left, top, region_width,
                                 region_height, deskew_x, deskew_y, out_width, out_height);
}

QV_DLLEXPORT HRESULT ImageClip(const void* src, int32_t width, int32_t height, int32_t bits,
                               int32_t channels, void* dst, int32_t left, int32_t top,
                               int32_t region_width, int32_t region_height) {
  return scanip::ImageClip(src, width, height, bits, channels, dst, left, top, region_width,
                           region_height);
}

QV_DLLEXPORT HRESULT Decode(const void* encoded, void* destination, int32_t encoded_length) {
  return scanip::Decode(encoded, destination, encoded_length);
}

// A const object at namespace scope has internal linkage in C++ unless it is first declared
// extern, even inside an extern "C" block, so this declaration must stay ahead of the definition.
QV_DLLEXPORT extern const QV_ORDINAL_EXPORT QvOrdinalExports[];
// The row with ordinal 0 and a null name marks the end, as the array carries no count; new rows go
// before it. The names are plain strings, so the compiler does not notice when a function is
// renamed and its row is not.
const QV_ORDINAL_EXPORT QvOrdinalExports[] = {
    {kOrdinalImageProcessing, "ImageProcessing"},
    {kOrdinalGetDefaultThreshold, "GetDefaultThreshold"},
    {kOrdinalImageZoomed, "ImageZoomed"},
    {kOrdinalSegmentation, "Segmentation"},
    {kOrdinalClipDeskewImage, "ClipDeskewImage"},
    {kOrdinalImageClip, "ImageClip"},
    {kOrdinalDecode, "Decode"},
    {0, nullptr},
};

}  // extern "C"
