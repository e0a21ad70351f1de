// vek/src/core/colorspace/source/vek_csutility.h - the conversion plan of VEK_ColorSpace
// VEK_CsUtility is the plan: a kind and what its engines need (a 1D table, a grid table
// of 33 points per input channel, a matrix, an intermediate colour type).
// VEK_CsUtilityMaker<T> picks the kind of a pair and fills the plan; T is unsigned char
// for 1- and 8-bit images and unsigned short for 16-bit images. VEK_ColorSpaceConverter
// turns a plan into engines.
#pragma once

#include <cstdint>

#include "core/colorspace/source/vek_cspointconverter.h"
#include "vek/vek_engine.h"
#include "vek/vek_matrix.h"

namespace vek {

/// Conversion kinds.
enum VEK_CsKind : int32_t {
  kCsTable = 0,             // 1D table
  kCsMatrix = 1,            // colour matrix
  kCsGrid = 2,              // grid table, tetrahedral interpolation
  kCsMatrixTable = 3,       // matrix to the intermediate type, then table
  kCsTableMatrix = 4,       // table to the intermediate type, then matrix
  kCsRewriteNot = 5,        // new colour type on the same samples, then NOT
  kCsPointToPoint = 6,      // per-pixel sRGB/HSL converter
  kCsRewrite = 7,           // new colour type on the same samples
  kCsPointToPointThen = 8,  // per-pixel converter to the intermediate type, then a new plan
  kCsThenPointToPoint = 9,  // a new plan to the intermediate type, then per-pixel converter
  kCsGrayToRgb = 10,        // gray-to-sRGB widener
};

/// Points of the grid per input channel.
constexpr uint32_t kCsGridPoints = 33;

class VEK_CsUtility : public VEK_Utility {
 public:
  explicit VEK_CsUtility(VEK_Manager* manager) : VEK_Utility(manager), matrix(manager, 0, 0) {}
  ~VEK_CsUtility() override;

  /// A 1D table of 2^bits entries of \p channels samples (1 byte below 8 bits, else
  /// bits/8 bytes each), replacing the old one. False without memory.
  bool alloc_lut(uint64_t bits, uint16_t channels);
  /// A grid table of 33^in_channels entries of \p out_channels samples. False without
  /// memory.
  bool alloc_grid(uint64_t bits, uint16_t in_channels, uint16_t out_channels);

  int32_t kind = kCsGrid;
  void* lut = nullptr;
  uint64_t lut_entries = 0;  // samples in the table
  uint64_t lut_bytes = 0;
  void* grid = nullptr;
  uint64_t grid_entries = 0;  // grid nodes
  uint64_t grid_bytes = 0;
  VEK_Matrix<double> matrix;
  const VEK_ColorType* intermediate = nullptr;

 private:
  void* take(void*& table, uint64_t bytes);
};

template <class T>
class VEK_CsUtilityMaker : public VEK_Utility {
 public:
  VEK_CsUtilityMaker(VEK_Manager* manager, const VEK_ColorType* src, const VEK_ColorType* dst,
                     uint64_t bits);
  /// Destroys the point converters it made.
  ~VEK_CsUtilityMaker() override;

  /// Chooses the kind of the pair and fills the plan. False when memory ran out or the
  /// pair has no plan.
  bool make();
  /// Through XYZ: a 1D table between one-channel types, else a grid from the converters.
  bool make_through_xyz();
  /// The grid from the converters; the accepted shapes (input x output channels) are
  /// 1 x 3, 1 x 4, 3 x 1, 3 x 3, 3 x 4, 4 x 1 and 4 x 3.
  bool fill_grid();
  /// Entry i = max - i, in \p channels tables one after another.
  bool make_inversion_lut(uint16_t channels);
  /// The sRGB-to-CMYK grid from the integer converter.
  bool fill_rgb_to_cmyk_grid();
  /// The CMYK-to-sRGB grid from the integer converter.
  bool fill_cmyk_to_rgb_grid();

  VEK_CsUtility plan;

 private:
  bool set_matrix(uint32_t rows, uint32_t columns, const double* values);
  /// The grid coordinates 0, 1/32, .. 1, formed by adding the step.
  void coordinates(double (&c)[kCsGridPoints]) const;
  /// Calls \p f(index of each input channel) for every node, first channel slowest.
  template <class F>
  void each_node(uint16_t in_channels, F&& f) const;
  /// A grid whose node samples (the coordinates rounded to samples) go through the
  /// integer converter \p C.
  template <class C>
  bool fill_integer_grid(uint16_t in_channels, uint16_t out_channels);

  const VEK_ColorType* m_src;
  const VEK_ColorType* m_dst;
  uint64_t m_bits;
  double m_step = 1.0 / (kCsGridPoints - 1);
  VEK_CsPointConverter<double>* m_to_xyz = nullptr;
  VEK_CsPointConverter<double>* m_from_xyz = nullptr;
  int64_t m_max;
};

extern template class VEK_CsUtilityMaker<unsigned char>;
extern template class VEK_CsUtilityMaker<unsigned short>;

/// Builds the engines of a plan.
class VEK_ColorSpaceConverter : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;

  /// The engines of \p plan from \p upstream to \p color; null after a report. In the
  /// two-step kinds a failed first step leaves the second with no upstream.
  VEK_Engine* engine_special(VEK_Engine* upstream, const VEK_ColorType* color,
                             const VEK_CsUtility& plan);
  /// The plan's 1D table, one table per channel of \p color.
  VEK_Engine* lut_engine(VEK_Engine* upstream, const VEK_ColorType* color, uint16_t bits,
                         const VEK_CsUtility& plan);
  /// The plan's matrix; YCbCr chroma centred on 2^(bits-1) by an offset before the matrix
  /// (YCbCr input) or after it (YCbCr output); fixed point up to 8 bits.
  VEK_Engine* matrix_engine(VEK_Engine* upstream, const VEK_ColorType* color, uint16_t bits,
                            const VEK_CsUtility& plan);
};

}  // namespace vek
