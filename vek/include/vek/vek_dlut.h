// vek/include/vek/vek_dlut.h - multi-dimensional look-up tables on 8- and 16-bit samples
// A table sampled on a grid of G points per input channel maps each pixel of N channels to
// R output channels; VEK_DLutTetrahedron interpolates between the grid points by tetrahedra.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"

namespace vek {

/// Base of the multi-dimensional table operators.
class VEK_DLut : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
};

class VEK_DLutTetrahedron : public VEK_DLut {
 public:
  using VEK_DLut::VEK_DLut;

  /// The new pipe end mapping \p upstream's pixels through \p table: G^N entries of
  /// \p out_channels samples of \p table_bits (8 or 16) each, G = \p grid (2 .. 65); with
  /// \p first_slowest the first input channel has the largest stride. \p color is the
  /// output colour type (null keeps the input's). Only 8- and 16-bit input is taken
  /// (0x81000000); a null upstream or header is reported 0x80800000; the engine checks
  /// the rest. \returns null after a report.
  virtual VEK_Engine* engine(VEK_Engine* upstream, uint16_t table_bits, uint16_t out_channels,
                             uint16_t grid, bool first_slowest, const void* table,
                             const VEK_ColorType* color);
};

}  // namespace vek
