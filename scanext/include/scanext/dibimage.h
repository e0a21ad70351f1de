// scanext/include/scanext/dibimage.h - the front classes of scanip's exports
// Each export reads the caller's DIB pixel array into a vek chain, appends the operators
// of its job and writes the result back into caller memory. CMemoryReadWriteDIBImage holds
// the shared reader and writer; the derived classes add what one export needs.
#pragma once

#include <cstdint>

#include "scanext/imageprocessingparam.h"
#include "vek/vek_engine.h"
#include "vek/vek_memory.h"

namespace vek {
class VEK_ColorType;
class VEK_Manager;
}  // namespace vek

/// The layout of one of the five pixel kinds of a DIB pixel array (channels x bits 1, 8,
/// 16, 24, 48) at a width: lines start on 4-byte boundaries.
struct DibLayout {
  uint16_t bits = 0;
  uint16_t channels = 0;
  const vek::VEK_ColorType* color = nullptr;  ///< gray for one channel, sRGB for three
  uint64_t line_bytes = 0;                    ///< bytes of pixels in a line
  uint64_t stride = 0;                        ///< bytes from one line to the next
};

/// The layout of \p kind at \p width. False for any other kind or a width of 0.
bool DibLayoutOf(int64_t kind, uint64_t width, DibLayout& out);

/// True when (channels, bits, width, height, pixels) describe a pixel array the library
/// can address: channels and bits positive with a product among the five kinds, width and
/// height positive, pixels not null, stride x height within the address range.
bool DibImageFits(int32_t channels, int32_t bits, int32_t width, int32_t height,
                  const void* pixels);

/// True when the source of \p param fits (DibImageFits) and its destination has pixels and a
/// positive size.
bool RecordFits(const ImageProcessingParam& param);

class CMemoryReadWriteDIBImage {
 public:
  virtual ~CMemoryReadWriteDIBImage() = default;

  /// A reader of \p height lines of the pixel kind \p kind (channels x bits) at \p width
  /// from \p pixels, followed by a channel reversal when \p reverse and three channels.
  /// \returns the last engine, or null after a report.
  vek::VEK_Engine* read(vek::VEK_Manager* manager, int64_t kind, uint64_t width, uint64_t height,
                        const uint8_t* pixels, bool reverse);
  /// The reader of a record's image descriptor (one that fits).
  vek::VEK_Engine* read(vek::VEK_Manager* manager, const ImageDescriptor& image, bool reverse);
  /// Writes \p upstream's image (blue first for three channels) at its DIB stride to
  /// \p pixels and runs the chain to its end. \returns true when every line was written.
  bool write(vek::VEK_Manager* manager, vek::VEK_Engine* upstream, uint8_t* pixels);

 protected:
  uint64_t m_reader_lines = 0;
  int64_t m_reader_stride = 0;
  uint64_t m_writer_lines = 0;
  int64_t m_writer_stride = 0;

 private:
  static bool next_read_line(vek::VEK_ReadMemoryCallbackInfo* info);
  static bool next_write_line(vek::VEK_WriteMemoryCallbackInfo* info);
};

/// The front of ImageProcessing.
class CImageProcessor : public CMemoryReadWriteDIBImage {
 public:
  /// The whole pipeline on \p param. \returns 1 when done, 0 on failure.
  int32_t process(const ImageProcessingParam& param);

  /// The resolution class of \p dpi: below 240 0, to 359 1, to 499 2, to 600 3, then 4.
  static int32_t resolution_class(uint32_t dpi);
  /// The threshold of a resolution class and level (levels outside -5..+5 are clamped).
  static uint8_t threshold(int32_t resolution_class, int32_t level);

 private:
  vek::VEK_Engine* edge_erase(vek::VEK_Manager* manager, vek::VEK_Engine* image,
                              const ImageProcessingParam& param);

  int32_t m_resolution_class = 0;
};

class CImageScaleBase : public CMemoryReadWriteDIBImage {
 public:
  /// \p upstream resized to \p width x \p height.
  virtual vek::VEK_Engine* scale(vek::VEK_Manager* manager, vek::VEK_Engine* upstream,
                                 uint64_t width, uint64_t height) = 0;
};

/// The front of ImageZoomed.
class CImageScaleCubicConvolution : public CImageScaleBase {
 public:
  /// By cubic convolution, on the fixed-point type for at most 8 bits per sample.
  vek::VEK_Engine* scale(vek::VEK_Manager* manager, vek::VEK_Engine* upstream, uint64_t width,
                         uint64_t height) override;
  /// The zoom of \p param's source to the destination size. \returns the bytes written
  /// (stride x height), 0 on failure or when the count does not fit in 32 bits.
  uint32_t zoom(const ImageProcessingParam& param);
};

/// The front of ImageClip and ClipDeskewImage.
class CImageClip : public CMemoryReadWriteDIBImage {
 public:
  HRESULT clip(const void* src, int32_t width, int32_t height, int32_t bits, int32_t channels,
               void* dst, int32_t left, int32_t top, int32_t region_width, int32_t region_height);
  HRESULT clip_deskew(const void* src, int32_t width, int32_t height, int32_t bits,
                      int32_t channels, void* dst, int32_t left, int32_t top, int32_t region_width,
                      int32_t region_height, int32_t deskew_x, int32_t deskew_y, int32_t* out_width,
                      int32_t* out_height);
};

/// The front of Segmentation.
class CSegmentation : public CMemoryReadWriteDIBImage {
 public:
  /// The documents on \p image's source, found at 75 dpi, into a CoTaskMemAlloc array of
  /// \p count regions that the caller frees with CoTaskMemFree (null when there are none).
  /// \returns S_OK, E_FAIL when the image is refused or the analysis fails (no regions),
  /// E_OUTOFMEMORY when the array cannot be allocated.
  HRESULT segment(const SegmentationImage& image, int32_t* count, SegmentationRegion** regions);
};

/// The exports' work, called by the library's entry points.
namespace scanip {
int32_t ImageProcessing(ImageProcessingParam* param);
int32_t GetDefaultThreshold();
uint32_t ImageZoomed(ImageProcessingParam* param);
HRESULT Segmentation(SegmentationImage* image, int32_t* count, SegmentationRegion** regions);
HRESULT ClipDeskewImage(const void* src, int32_t width, int32_t height, int32_t bits,
                        int32_t channels, void* dst, int32_t left, int32_t top,
                        int32_t region_width, int32_t region_height, int32_t deskew_x,
                        int32_t deskew_y, int32_t* out_width, int32_t* out_height);
HRESULT ImageClip(const void* src, int32_t width, int32_t height, int32_t bits, int32_t channels,
                  void* dst, int32_t left, int32_t top, int32_t region_width,
                  int32_t region_height);
HRESULT Decode(const void* encoded, void* destination, int32_t encoded_length);
}  // namespace scanip
