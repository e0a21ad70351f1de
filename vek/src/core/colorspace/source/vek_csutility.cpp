// vek/src/core/colorspace/source/vek_csutility.cpp - VEK_CsUtility and VEK_CsUtilityMaker<T>,
// the choice of a conversion kind per pair of colour types and the filling of its tables
#include "core/colorspace/source/vek_csutility.h"

#include <cstring>

namespace vek {
namespace csutility_tables {

// Row-major, one row per output channel.
constexpr double kRgbToGray[] = {0.298992944, 0.587015974, 0.113991082};
// Passes luma through as gray and drops both chroma channels.
constexpr double kYcbcrToGray[] = {1, 0, 0};
constexpr double kGrayToRgb[] = {1, 1, 1};
constexpr double kGrayToYcbcr[] = {1, 0, 0};
// The first row matches kRgbToGray and sums to 1, so white keeps full luma. The other two rows sum
// to 0, so a neutral pixel gets zero chroma. The matrix holds no chroma offset; matrix_engine adds
// that separately.
constexpr double kRgbToYcbcr[] = {0.298992944, 0.587015974,  0.113991082,  //
                                  -0.16873191, -0.331273123, 0.500005033,  //
                                  0.500005033, -0.418698983, -0.08130605};
constexpr double kYcbcrToRgb[] = {1, 0,       1.402,    //
                                  1, -0.3441, -0.7141,  //
                                  1, 1.772,   0};

template <class T>
T sampleOf(double coordinate, int64_t max) {
  return cs::toSample<T>(coordinate, static_cast<double>(max));
}

}  // namespace csutility_tables

VEK_CsUtility::~VEK_CsUtility() {
  if (lut != nullptr) m_manager->free(lut);
  if (grid != nullptr) m_manager->free(grid);
}

// The old table goes before the new one is requested, so its contents are lost even if the request
// fails. Storing the result straight into the member then leaves null there, which keeps the
// destructor from freeing the old block twice.
void* VEK_CsUtility::take(void*& table, uint64_t bytes) {
  if (table != nullptr) m_manager->free(table);
  table = m_manager->allocate(bytes);
  return table;
}

bool VEK_CsUtility::alloc_lut(uint64_t bits, uint16_t channels) {
  // Below 8 bits each entry still takes a whole byte. At 16 bits and one channel this gives 65536
  // samples in 131072 bytes.
  const uint64_t sample = bits < 8 ? 1 : bits / 8;
  lut_entries = (uint64_t{1} << bits) * channels;
  lut_bytes = lut_entries * sample;
  if (take(lut, lut_bytes) != nullptr) return true;
  lut_entries = lut_bytes = 0;
  return false;
}

bool VEK_CsUtility::alloc_grid(uint64_t bits, uint16_t in_channels, uint16_t out_channels) {
  const uint64_t sample = bits < 8 ? 1 : bits / 8;
  grid_entries = 1;
  // Counts nodes, not samples, unlike lut_entries. Three input and four output channels at 8 bits
  // give 33 * 33 * 33 = 35937 nodes and 143748 bytes.
  for (uint16_t k = 0; k < in_channels; ++k) grid_entries *= kCsGridPoints;
  grid_bytes = grid_entries * out_channels * sample;
  if (take(grid, grid_bytes) != nullptr) return true;
  grid_entries = grid_bytes = 0;
  return false;
}

template <class T>
VEK_CsUtilityMaker<T>::VEK_CsUtilityMaker(VEK_Manager* manager, const VEK_ColorType* src,
                                          const VEK_ColorType* dst, uint64_t bits)
    : VEK_Utility(manager),
      plan(manager),
      m_src(src),
      m_dst(dst),
      m_bits(bits),
      m_max(std::numeric_limits<T>::max()) {}

template <class T>
VEK_CsUtilityMaker<T>::~VEK_CsUtilityMaker() {
  // Either pointer may still be null: make_through_xyz creates a converter only for a side that is
  // not XYZ, and the other kinds create none.
  VEK_Utility::destroy(m_to_xyz);
  VEK_Utility::destroy(m_from_xyz);
}

template <class T>
bool VEK_CsUtilityMaker<T>::set_matrix(uint32_t rows, uint32_t columns, const double* values) {
  // Values must hold rows * columns doubles in row-major order, as they are copied in one block
  // without a length check.
  if (!plan.matrix.resize(rows, columns)) return false;
  plan.matrix.clear();
  std::memcpy(plan.matrix.data(), values, sizeof(double) * rows * columns);
  return true;
}

template <class T>
bool VEK_CsUtilityMaker<T>::make() {
  using namespace csutility_tables;
  const auto* gray = VEK_ColorType_gray::instance();
  const auto* gray_reverse = VEK_ColorType_gray_reverse::instance();
  const auto* lstar = VEK_ColorType_lstar::instance();
  const auto* s_rgb = VEK_ColorType_s_rgb::instance();
  const auto* ycbcr = VEK_ColorType_ycbcr::instance();
  const auto* hsl = VEK_ColorType_hsl::instance();
  const VEK_ColorType* src = m_src;
  const VEK_ColorType* dst = m_dst;
  const bool one_bit = m_bits == 1;
  // Returns true so that && can chain the filling steps after it. The kind stays set when a later
  // step fails, so only the result of make() tells whether the plan is usable.
  auto kind = [this](int32_t k) {
    plan.kind = k;
    return true;
  };

  if (src == s_rgb) {
    if (dst == gray) return kind(kCsMatrix) && set_matrix(1, 3, kRgbToGray);
    // A matrix alone has no constant term for max - gray, so the inversion follows as a table:
    // 8-bit gray 200 becomes 55.
    if (dst == gray_reverse) {
      plan.intermediate = gray;
      return kind(kCsMatrixTable) && set_matrix(1, 3, kRgbToGray) && make_inversion_lut(1);
    }
    if (dst == ycbcr) return kind(kCsMatrix) && set_matrix(3, 3, kRgbToYcbcr);
    if (dst == VEK_ColorType_cmy::instance()) return kind(kCsTable) && make_inversion_lut(3);
    if (dst == VEK_ColorType_cmyk::instance()) return kind(kCsGrid) && fill_rgb_to_cmyk_grid();
    if (dst == hsl) return kind(kCsPointToPoint);
    return make_through_xyz();
  }
  // Must come after the sRGB branch, which has already taken sRGB to HSL as one direct step. Every
  // other source goes to sRGB first.
  if (dst == hsl) {
    plan.intermediate = s_rgb;
    return kind(kCsThenPointToPoint);
  }
  if (src == gray) {
    if (dst == s_rgb) return kind(kCsGrayToRgb);
    if (dst == ycbcr) return kind(kCsMatrix) && set_matrix(3, 1, kGrayToYcbcr);
    // The conditional binds more loosely than &&, so the table is built only when the image is not
    // 1-bit.
    if (dst == gray_reverse)
      return one_bit ? kind(kCsRewriteNot) : kind(kCsTable) && make_inversion_lut(1);
    if (dst == lstar && one_bit) return kind(kCsRewrite);
    return make_through_xyz();
  }
  if (src == lstar) {
    if (one_bit) return kind(dst == gray_reverse ? kCsRewriteNot : kCsRewrite);
    return make_through_xyz();
  }
  if (src == gray_reverse) {
    // The order is the mirror of the matrix-then-table case: 8-bit 55 is inverted to gray 200
    // first, then the matrix spreads it to 200, 200, 200 for sRGB or to luma 200 with zero chroma
    // for YCbCr.
    if (dst == s_rgb || dst == ycbcr) {
      plan.intermediate = gray;
      return kind(kCsTableMatrix) && make_inversion_lut(1) &&
             (dst == s_rgb ? set_matrix(3, 1, kGrayToRgb) : set_matrix(3, 1, kGrayToYcbcr));
    }
    // Inversion undoes itself, since max - (max - i) = i, so the same table serves both
    // directions.
    if (dst == gray) return one_bit ? kind(kCsRewriteNot) : kind(kCsTable) && make_inversion_lut(1);
    if (dst == lstar && one_bit) return kind(kCsRewriteNot);
    return make_through_xyz();
  }
  if (src == ycbcr) {
    if (dst == s_rgb) return kind(kCsMatrix) && set_matrix(3, 3, kYcbcrToRgb);
    if (dst == gray) return kind(kCsMatrix) && set_matrix(1, 3, kYcbcrToGray);
    if (dst == gray_reverse) {
      plan.intermediate = gray;
      return kind(kCsMatrixTable) && set_matrix(1, 3, kYcbcrToGray) && make_inversion_lut(1);
    }
    return make_through_xyz();
  }
  if (src == VEK_ColorType_cmy::instance() && dst == s_rgb)
    return kind(kCsTable) && make_inversion_lut(3);
  if (src == VEK_ColorType_cmyk::instance() && dst == s_rgb)
    return kind(kCsGrid) && fill_cmyk_to_rgb_grid();
  // The per-pixel converter only links HSL with sRGB, so any other target needs a further plan
  // that starts from sRGB.
  if (src == hsl) {
    if (dst == s_rgb) return kind(kCsPointToPoint);
    plan.intermediate = s_rgb;
    return kind(kCsPointToPointThen);
  }
  return make_through_xyz();
}

// The table is sized from m_bits but written in steps of sizeof(T), so T has to match the bit
// depth. At 8 bits out[0] is 255 and out[255] is 0, and with three channels the copies start at
// samples 256 and 512.
template <class T>
bool VEK_CsUtilityMaker<T>::make_inversion_lut(uint16_t channels) {
  if (!plan.alloc_lut(m_bits, channels)) return false;
  T* out = static_cast<T*>(plan.lut);
  const uint64_t entries = uint64_t{1} << m_bits;
  for (uint64_t i = 0; i < entries; ++i) out[i] = static_cast<T>(m_max - static_cast<int64_t>(i));
  for (uint16_t c = 1; c < channels; ++c) std::memcpy(out + c * entries, out, entries * sizeof(T));
  return true;
}

template <class T>
bool VEK_CsUtilityMaker<T>::make_through_xyz() {
  const auto* xyz = VEK_ColorType_xyz::instance();
  VEK_CsPointConverterFactory<T> factory(m_manager);
  // An XYZ side keeps its null pointer, and throughXyz is handed that null. If the second
  // converter fails, the first is already in its member and the destructor releases it.
  if (m_src != xyz && (m_to_xyz = factory.to_xyz(m_src)) == nullptr) return false;
  if (m_dst != xyz && (m_from_xyz = factory.from_xyz(m_dst)) == nullptr) return false;
  if (m_src->channel_count() != 1 || m_dst->channel_count() != 1) {
    plan.kind = kCsGrid;
    return fill_grid();
  }
  plan.kind = kCsTable;
  if (!plan.alloc_lut(m_bits, 1)) return false;
  T* out = static_cast<T*>(plan.lut);
  const double step = 1.0 / static_cast<double>(m_max);
  // x approximates i / max by repeated addition, so rounding error builds up along the table.
  // Computing i * step instead could change some entries.
  double x = 0;
  for (int64_t i = 0; i <= m_max; ++i, x += step) {
    const double v[4] = {x, x, x, 0};
    double y[4] = {};
    cs::throughXyz(m_to_xyz, m_from_xyz, v, y);
    out[i] = cs::toSample<T>(y[0], static_cast<double>(m_max));
  }
  return true;
}

// The step 1/32 is exact in binary, so the additions do not drift and the last coordinate is
// exactly 1.
template <class T>
void VEK_CsUtilityMaker<T>::coordinates(double (&c)[kCsGridPoints]) const {
  double x = 0;
  for (uint32_t k = 0; k < kCsGridPoints; ++k, x += m_step) c[k] = x;
}

// Needs alloc_grid first with the same in_channels, because the node count comes from
// plan.grid_entries. The indices count like an odometer: with three channels 0, 0, 32 is followed
// by 0, 1, 0. There is room for at most four channels.
template <class T>
template <class F>
void VEK_CsUtilityMaker<T>::each_node(uint16_t in_channels, F&& f) const {
  uint32_t index[4] = {};
  for (uint64_t node = 0; node < plan.grid_entries; ++node) {
    f(index);
    // The last channel varies fastest.
    for (int k = in_channels - 1; k >= 0 && ++index[k] == kCsGridPoints; --k) index[k] = 0;
  }
}

template <class T>
bool VEK_CsUtilityMaker<T>::fill_grid() {
  const uint16_t m = m_src->channel_count(), n = m_dst->channel_count();
  const bool shape = (m == 1 && (n == 3 || n == 4)) || (m == 3 && (n == 1 || n == 3 || n == 4)) ||
                     (m == 4 && (n == 1 || n == 3));
  // The shape is tested first, so a refused pair such as four channels to four allocates no grid.
  // It also keeps n within the four slots of y.
  if (!shape || !plan.alloc_grid(m_bits, m, n)) return false;
  double c[kCsGridPoints];
  coordinates(c);
  T* out = static_cast<T*>(plan.grid);
  const double max = static_cast<double>(m_max);
  each_node(m, [&](const uint32_t* index) {
    double v[4], y[4] = {};
    // Fills all four slots whatever the source: a one-channel source repeats its coordinate in
    // each, and a three-channel source repeats its first coordinate in the fourth.
    for (uint16_t k = 0; k < 4; ++k) v[k] = c[index[m == 1 ? 0 : (k < m ? k : 0)]];
    cs::throughXyz(m_to_xyz, m_from_xyz, v, y);
    for (uint16_t k = 0; k < n; ++k) *out++ = cs::toSample<T>(y[k], max);
  });
  return true;
}

// The converter C works on samples of type T, so each coordinate is turned into a sample before
// conversion; the last grid point, 1, stands for the maximum of T. At most four input channels fit
// in the buffer.
template <class T>
template <class C>
bool VEK_CsUtilityMaker<T>::fill_integer_grid(uint16_t in_channels, uint16_t out_channels) {
  if (!plan.alloc_grid(m_bits, in_channels, out_channels)) return false;
  double c[kCsGridPoints];
  coordinates(c);
  C convert(m_manager);
  T* out = static_cast<T*>(plan.grid);
  each_node(in_channels, [&](const uint32_t* index) {
    T in[4];
    for (uint16_t k = 0; k < in_channels; ++k)
      in[k] = csutility_tables::sampleOf<T>(c[index[k]], m_max);
    // Writes straight into the grid, so C must produce exactly out_channels samples per call; more
    // would run into the next node and past the end at the last one.
    convert.convert(in, out);
    out += out_channels;
  });
  return true;
}

template <class T>
bool VEK_CsUtilityMaker<T>::fill_rgb_to_cmyk_grid() {
  return fill_integer_grid<Rgb2cmykINT<T>>(3, 4);
}

template <class T>
bool VEK_CsUtilityMaker<T>::fill_cmyk_to_rgb_grid() {
  return fill_integer_grid<Cmyk2rgbINT<T>>(4, 3);
}

// The member templates are defined in this source file and declared extern in the header, so
// another sample type needs a line in both places to link.
template class VEK_CsUtilityMaker<unsigned char>;
template class VEK_CsUtilityMaker<unsigned short>;

}  // namespace vek
