// vek/include/vek/vek_scale.h - scaling operators: cubic convolution, nearest neighbour and
// whole-factor enlargement
// Cubic convolution resizes raw 8- and 16-bit images in two passes (one engine per
// dimension), on the fixed-point type for samples of at most 8 bits and on double otherwise.
// Nearest neighbour repeats and drops pixels or lines of 1-, 8- and 16-bit images; a new
// size that is a whole multiple of the old one goes to the whole-factor enlargements.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Scaling of both dimensions.
class VEK_Scale : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// \p upstream resized to \p width x \p height, on the fixed-point type when \p fixed.
  /// \returns the new pipe end, \p upstream itself when nothing changes, or null.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t width, uint64_t height, bool fixed) = 0;
};

/// Adds the choice of the number type: fixed point for at most 8 bits per sample.
class VEK_ScaleUsingFixedReal : public VEK_Scale {
 public:
  using VEK_Scale::engine;
  using VEK_Scale::VEK_Scale;

  /// The entry of the exports. A null upstream or one without header is 0x80800000.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t width, uint64_t height);
};

/// Cubic convolution of both dimensions; the vertical pass comes first when the height
/// shrinks, so that it works on fewer lines.
class VEK_ScaleCC : public VEK_ScaleUsingFixedReal {
 public:
  using VEK_ScaleUsingFixedReal::engine;
  using VEK_ScaleUsingFixedReal::VEK_ScaleUsingFixedReal;

  /// Kernel parameter -1.0.
  VEK_Engine* engine(VEK_Engine* upstream, uint64_t width, uint64_t height, bool fixed) override;
  /// Both passes; the second runs even when the first gave null (it then reports the
  /// null upstream itself, and only the first report is kept).
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t width, uint64_t height, bool fixed,
                             double parameter);
  /// Number type by the sample width.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t width, uint64_t height,
                             double parameter);
};

/// Cubic convolution of the width.
class VEK_ScaleWidthCC : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The same width gives \p upstream back; a one-pixel-wide input goes to
  /// VEK_ScaleWidthNN. Unsigned or signed 8- or 16-bit data, else 0x81000000.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t width, bool fixed, double parameter);
};

/// Cubic convolution of the height.
class VEK_ScaleHeightCC : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The same height gives \p upstream back; a one-line input goes to VEK_ScaleHeightNN.
  /// Unsigned or signed 8- or 16-bit data, else 0x81000000.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t height, bool fixed, double parameter);
};

/// Nearest-neighbour scaling of the width: destination pixel i is source pixel
/// floor((i + 0.5) x old / new). A whole multiple of the old width (0 included) goes to
/// VEK_ScaleWidthIRE.
class VEK_ScaleWidthNN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t width);
};

/// Nearest-neighbour scaling of the height; every source line used is read once and
/// lines that no output line uses are skipped. A whole multiple (0 included) goes to
/// VEK_ScaleHeightIRE.
class VEK_ScaleHeightNN : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t height);
};

/// Every pixel repeated \p factor times: 1-bit input to VEK_ScaleWidthIRE1Bit, any other to
/// VEK_ScaleWidthIRE8xNBits.
class VEK_ScaleWidthIRE : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t factor);
};

/// Every line repeated \p factor times; factor 1 gives \p upstream back, factor 0 is
/// refused by the engine (0x80800000).
class VEK_ScaleHeightIRE : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint64_t factor);
};

}  // namespace vek
