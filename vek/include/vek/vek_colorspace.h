// vek/include/vek/vek_colorspace.h - conversion of an image to another colour type
// VEK_ColorSpace plans the cheapest chain of engines for a pair of colour types (a header
// rewrite, a bitwise NOT, a look-up table, a colour matrix, a grid table interpolated by
// tetrahedra, or a per-pixel converter) and plugs it in. The two engines of its own are
// the sRGB/HSL per-pixel converter and the gray-to-sRGB widener.
#pragma once

#include "vek/vek_engine.h"

namespace vek {

class VEK_ColorSpace : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The new pipe end of colour type \p color, \p upstream itself when it already has
  /// that type, or null. Takes the colour types gray, gray_reverse, lstar, s_rgb,
  /// adobe_rgb, ycbcr, hsl, icc_lab, itu_lab, xyz, cmy and cmyk on raw unsigned images
  /// without palette of 8 or 16 bits per sample, or of 1 bit between one-channel types.
  /// A null upstream, header or colour is reported 0x80800000, any other type or format
  /// 0x81000000; without memory the manager has reported.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_ColorType* color);
};

/// sRGB to HSL and back, one pixel at a time.
class VEK_ColorSpaceConverterPtoP : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The new pipe end, \p upstream itself when it already has colour type \p color, or
  /// null after a report: 0x80800000 for a null upstream, header or colour, 0x81000000
  /// for widths other than 8 and 16 bits and for a pair other than sRGB/HSL.
  virtual VEK_Engine* engine(VEK_Engine* upstream, const VEK_ColorType* color);
};

/// One-channel gray to sRGB by writing every sample three times.
class VEK_ColorSpaceGrayToRGB : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The new pipe end, \p upstream itself when it already is sRGB, or null after a report
  /// (0x80800000 for a null upstream or header; the engine takes only raw unsigned 8- or
  /// 16-bit one-channel gray without palette, else 0x81000000).
  virtual VEK_Engine* engine(VEK_Engine* upstream);
};

}  // namespace vek
