// scanext/include/scanext/imageprocessorcore.h - per-pixel tone and colour correction
// A processor takes one pixel through the input table, the contrast curve, the brightness
// curve and the output table of its image kind; the tables come from a model's selector.
#pragma once

#include "scanext/imageprocessingtable.h"

#include <cstddef>
#include <cstdint>

namespace vek {

/// The per-pixel processor. Each operation reads the pixel \p in and writes \p out (bytes,
/// three for colour, one for gray and mono).
class ImageProcessorCore {
 public:
  /// 3D table lookup into the working space.
  virtual void ApplyInputTable(const uint8_t* in, uint8_t* out) const = 0;
  /// 3D table lookup back out of the working space.
  virtual void ApplyOutputTable(const uint8_t* in, uint8_t* out) const = 0;
  virtual void ApplyContrastCurve(const uint8_t* in, uint8_t* out) const = 0;
  virtual void ApplyBrightnessCurve(const uint8_t* in, uint8_t* out) const = 0;
  virtual ~ImageProcessorCore() = default;

  /// Takes the curves of \p brightness and \p contrast and the two 3D tables of this kind
  /// from \p selector (the model's tables).
  void SelectTables(int32_t brightness, int32_t contrast,
                    const IImageProcessingTableSelector& selector);

  /// The four steps on one pixel, in order: input table, contrast, brightness, output table.
  void ProcessPixel(const uint8_t* in, uint8_t* out) const {
    uint8_t a[3], b[3], c[3];
    ApplyInputTable(in, a);
    ApplyContrastCurve(a, b);
    ApplyBrightnessCurve(b, c);
    ApplyOutputTable(c, out);
  }

  ImageKind kind() const { return m_kind; }

 protected:
  explicit ImageProcessorCore(ImageKind kind) : m_kind(kind) {}

  const uint8_t* m_brightness[3] = {};
  const uint8_t* m_contrast[3] = {};
  const Table3D* m_input = nullptr;
  const Table3D* m_output = nullptr;
  ImageKind m_kind;
};

/// Colour: both tables on (p2, p1, p0), each channel through its own curves.
class Color3chImageProcessor final : public ImageProcessorCore {
 public:
  Color3chImageProcessor() : ImageProcessorCore(kImageKindColor) {}
  void ApplyInputTable(const uint8_t* in, uint8_t* out) const override;
  void ApplyOutputTable(const uint8_t* in, uint8_t* out) const override;
  void ApplyContrastCurve(const uint8_t* in, uint8_t* out) const override;
  void ApplyBrightnessCurve(const uint8_t* in, uint8_t* out) const override;
};

/// Gray: the input table as a tone curve on (g, g, g), no output table.
class Gray1chImageProcessor : public ImageProcessorCore {
 public:
  Gray1chImageProcessor() : ImageProcessorCore(kImageKindGray) {}
  void ApplyInputTable(const uint8_t* in, uint8_t* out) const override;
  void ApplyOutputTable(const uint8_t* in, uint8_t* out) const override;
  void ApplyContrastCurve(const uint8_t* in, uint8_t* out) const override;
  void ApplyBrightnessCurve(const uint8_t* in, uint8_t* out) const override;

 protected:
  explicit Gray1chImageProcessor(ImageKind kind) : ImageProcessorCore(kind) {}
};

/// Mono: as gray, without the contrast curve.
class Mono1chImageProcessor final : public Gray1chImageProcessor {
 public:
  Mono1chImageProcessor() : Gray1chImageProcessor(kImageKindMono) {}
  void ApplyContrastCurve(const uint8_t* in, uint8_t* out) const override;
};

/// Bytes and alignment that hold the processor of any kind.
inline constexpr std::size_t kImageProcessorSize = sizeof(Color3chImageProcessor);
inline constexpr std::size_t kImageProcessorAlign = alignof(Color3chImageProcessor);

/// Constructs in \p memory (kImageProcessorSize bytes, kImageProcessorAlign aligned) the
/// processor of \p kind; null for an unknown kind. End it with its destructor.
ImageProcessorCore* ConstructImageProcessor(ImageKind kind, void* memory);

}  // namespace vek
