// vek/src/core/filter/source/vek_convolution.cpp - the convolution operator and engines
// Each output sample is the sum over the window rows (outer) and columns of sample x
// coefficient, channels apart. Double kernels sum in double; fixed-point kernels sum raw
// products in 64 bits in both builds, so a 16-bit image and a large kernel cannot overflow
// the sum.
#include "core/filter/source/vek_convolution8xnbitsengine_templ.h"

#include <cstdlib>
#include <cstring>

#include "vek/vek_autodestroyptr.h"

namespace vek {

namespace {

constexpr const char* kConvolutionInitiate = "VEK_Convolution8xNbitsEngine::initiate()";
constexpr const char* kConvolutionFile = "vek_convolution8xnbitsengine_templ";

// A 3 x 3 window over one channel with whole coefficients, summed in A, which holds every
// partial sum: in the narrowest such type the loop works on many samples at once. The
// result is stored as store_whole does.
template <class A, class P>
void convolve3x3(const P* const* rows, const int32_t* k32, P* out, uint64_t samples, bool absolute,
                 P top) {
  // Each row must hold samples + 2 entries, as the last sample reads two columns to its right.
  const P *r0 = rows[0], *r1 = rows[1], *r2 = rows[2];
  A k[9];
  // The narrowing loses nothing, because the caller picks A by the bound: for int16_t and 8-bit
  // samples the absolute coefficients add up to at most 128, as 128 x 255 = 32640 and 129 x 255 =
  // 32895.
  for (int i = 0; i < 9; ++i) k[i] = static_cast<A>(k32[i]);
  uint64_t i = 0;
  if constexpr (std::is_same_v<A, int16_t> && std::is_same_v<P, uint8_t>) {
    // Eight samples at a time in 16-bit lanes; written out rather than through helpers, as
    // the 32-bit build passes no vectors between functions.
    using Bytes = uint8_t __attribute__((vector_size(8)));
    using Lanes = int16_t __attribute__((vector_size(16)));
    // One pointer per coefficient, in the order of k. Reading all of them at offset i gives the
    // nine neighbours of eight successive samples.
    const P* taps[9] = {r0, r0 + 1, r0 + 2, r1, r1 + 1, r1 + 2, r2, r2 + 1, r2 + 2};
    const Lanes zero = {}, high = zero + static_cast<int16_t>(top);
    // Runs on full groups of eight only. Of 20 samples it does 16, and the loop below finishes the
    // other 4.
    for (; i + 8 <= samples; i += 8) {
      Lanes acc = zero;
      for (int t = 0; t < 9; ++t) {
        Bytes b;
        // Copied with memcpy, since the neighbours at + 1 and + 2 cannot all be aligned.
        std::memcpy(&b, taps[t] + i, sizeof b);
        acc += k[t] * __builtin_convertvector(b, Lanes);
      }
      if (absolute) {
        // A vector comparison gives -1 in the lanes where it holds and 0 elsewhere. XOR with -1
        // and then subtracting -1 negates: -5 becomes 4, then 5. Other lanes are unchanged.
        const Lanes negative = acc < zero;
        acc = (acc ^ negative) - negative;
      }
      // Zeroes the lanes that are still negative, which is the lower clamp.
      acc &= ~(acc < zero);
      const Lanes over = acc > high;
      // Lanes above the top take it before the conversion, which keeps just the low byte: 300
      // would otherwise come out as 44.
      acc = (acc & ~over) | (high & over);
      const Bytes b = __builtin_convertvector(acc, Bytes);
      std::memcpy(out + i, &b, sizeof b);
    }
  }
  for (; i < samples; ++i) {
    // For int16_t the products and sums are computed as int and cast back, and the bound makes the
    // result fit. The lanes above rely on the same bound at every step.
    A acc = static_cast<A>(k[0] * r0[i] + k[1] * r0[i + 1] + k[2] * r0[i + 2] + k[3] * r1[i] +
                           k[4] * r1[i + 1] + k[5] * r1[i + 2] + k[6] * r2[i] + k[7] * r2[i + 1] +
                           k[8] * r2[i + 2]);
    if (absolute && acc < 0) acc = static_cast<A>(-acc);
    out[i] = acc < 0 ? P{0} : acc > static_cast<A>(top) ? top : static_cast<P>(acc);
  }
}

}  // namespace

// Picks the engine by data type and sample width. Fixed point applies to integer images only; a
// floating image takes the double kernel even when fixed_point is set.
VEK_Engine* VEK_Convolution::engine(VEK_Engine* upstream, const VEK_Kernel<double>& kernel,
                                    bool absolute, bool fixed_point) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Convolution::engine()", "vek_convolution", 57);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  const VEK_DataType* type = h->data_type();
  if (fixed_point && type != VEK_DataType_floating::instance()) {
    // Coefficients x 2^N truncated toward zero; a kernel without table stays without one
    // and is refused by the engine.
    VEK_Kernel<VEK_FixedReal> fixed(m_manager);
    if (kernel.table() != nullptr) {
      // The shape is taken over first, so that the fixed table has room for every coefficient
      // written below.
      if (!fixed.reshape(kernel)) return nullptr;
      for (uint64_t i = 0; i < kernel.width * kernel.height; ++i) {
        fixed.table()[i] = VEK_FixedReal::from_double(kernel.table()[i]);
      }
    }
    if (type != VEK_DataType_u_integer::instance()) {
      m_manager->report(kStatusUnsupported, "VEK_Convolution::engine()", "vek_convolution", 73);
      return nullptr;
    }
    if (h->bits_per_sample == 8) {
      return make_engine<VEK_Convolution8xNbitsEngine<VEK_FixedReal, unsigned char>>(
          upstream, fixed, absolute);
    }
    // Any width other than 8 lands here; the engine compares the width with its sample type, so
    // anything but 16 bits is refused there. The fixed kernel is local, but initiate keeps its own
    // copy.
    return make_engine<VEK_Convolution8xNbitsEngine<VEK_FixedReal, unsigned short>>(upstream, fixed,
                                                                                    absolute);
  }
  if (type == VEK_DataType_u_integer::instance()) {
    if (h->bits_per_sample == 8) {
      return make_engine<VEK_Convolution8xNbitsEngine<double, unsigned char>>(upstream, kernel,
                                                                              absolute);
    }
    return make_engine<VEK_Convolution8xNbitsEngine<double, unsigned short>>(upstream, kernel,
                                                                             absolute);
  }
  if (type == VEK_DataType_floating::instance()) {
    if (h->bits_per_sample == 32) {
      return make_engine<VEK_Convolution8xNbitsEngine<double, float>>(upstream, kernel, absolute);
    }
    // As with the integer images, the last instance takes the remaining widths, and its initiate
    // refuses those that are not 64 bits.
    return make_engine<VEK_Convolution8xNbitsEngine<double, double>>(upstream, kernel, absolute);
  }
  m_manager->report(kStatusUnsupported, "VEK_Convolution::engine()", "vek_convolution", 95);
  return nullptr;
}

template <class K, class P>
bool VEK_Convolution8xNbitsEngine<K, P>::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                                  VEK_DstBuffer* dst, const VEK_Kernel<K>& kernel,
                                                  bool absolute) {
  if (!check_interface(kConvolutionInitiate, kConvolutionFile, 88)) return false;
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  const VEK_DataType* type = header->data_type();
  if ((type != VEK_DataType_u_integer::instance() && type != VEK_DataType_floating::instance()) ||
      header->bits_per_sample != 8 * sizeof(P) || !header->palette.empty() || !header->is_raw()) {
    m_manager->report(kStatusUnsupported, kConvolutionInitiate, kConvolutionFile, 99);
    return false;
  }
  if (!kernel.is_valid()) {
    m_manager->report(kStatusArgument, kConvolutionInitiate, kConvolutionFile, 104);
    return false;
  }
  // The engine outlives the caller's kernel, so it works on a copy.
  if (!m_kernel.assign(kernel)) return false;
  m_channels = header->channels;
  m_width = header->width;
  m_height = header->height;
  m_bits = header->bits_per_sample;
  if constexpr (std::is_floating_point_v<P>) {
    // The lowest finite value is -max(); min() of a floating type is its smallest positive normal
    // number.
    m_min = -std::numeric_limits<P>::max();
    m_max = std::numeric_limits<P>::max();
  } else {
    m_min = 0;
    m_max = std::numeric_limits<P>::max();
  }
  m_floating = type == VEK_DataType_floating::instance();
  m_absolute = absolute;
  m_ring = VEK_RingBufferOutlineCopy::create(m_manager, src, header, kernel);
  if (m_ring == nullptr) return false;
  // Room for one pointer per window row; execute fills it anew for every line.
  m_rows = static_cast<const P**>(m_manager->allocate(kernel.height * sizeof(const P*)));
  if (m_rows == nullptr) return false;
  // Has to come after m_kernel, the limits and m_absolute are set, as it reads them, partly
  // through store(). It returns no status: if it finds no shorter form, the general loop does the
  // work.
  if constexpr (std::is_same_v<K, double> && std::is_integral_v<P>) choose_exact_form();
  return dst->block_bytes(header->line_bytes());
}

// Over integer samples a double sum is exact while every product and partial sum is a whole
// number below 2^53; then any order of summing, in integers, gives the same value. With one
// non-zero coefficient the other products are zeros, which leave the one product as it is.
template <class K, class P>
void VEK_Convolution8xNbitsEngine<K, P>::choose_exact_form() {
  // The guard leaves the body empty for the other instances. All members are instantiated
  // explicitly below, and a fixed-point table would not convert to const double*.
  if constexpr (std::is_same_v<K, double> && std::is_integral_v<P>) {
    const uint64_t n = m_kernel.width * m_kernel.height;
    const double* k = m_kernel.table();
    bool whole = true;
    double magnitude = 0;
    uint64_t nonzero = 0, at = 0;
    for (uint64_t i = 0; i < n; ++i) {
      if (k[i] != 0) {
        ++nonzero;
        // Ends up as the index of the last non-zero coefficient, which is the only one when the
        // count is 1.
        at = i;
      }
      // Written as a negated <= so that NaN fails it too. The limit of 2^20 also makes each
      // coefficient fit into int32_t.
      if (!(std::fabs(k[i]) <= 1048576.0) || std::floor(k[i]) != k[i]) whole = false;
      magnitude += std::fabs(k[i]);
    }
    // Tested before the whole form, so a lone coefficient may be a fraction as well. If it is
    // entry 5 of a 3 x 3 kernel, it lies in row 1, column 2.
    if (nonzero == 1 && std::isfinite(k[at])) {
      m_exact = Exact::kSingle;
      m_single = k[at];
      m_single_row = at / m_kernel.width;
      m_single_column = at % m_kernel.width;
      if constexpr (sizeof(P) == 1) {
        // An 8-bit sample has just 256 values, so each result is computed once through store() and
        // then looked up. With a coefficient of 0.5, sample 3 gives 1.5 and is stored as 2.
        m_single_table = static_cast<P*>(m_manager->allocate(256 * sizeof(P)));
        if (m_single_table == nullptr) {
          // Without the table the general double loop runs instead and gives the same values.
          m_exact = Exact::kNo;
          return;
        }
        for (unsigned x = 0; x < 256; ++x)
          m_single_table[x] = store(static_cast<double>(x) * m_single);
      }
      return;
    }
    // Sum of |coefficient| x the largest sample: the bound of every partial sum.
    if (!whole || magnitude * static_cast<double>(m_max) >= 9007199254740992.0) return;
    m_whole = static_cast<int32_t*>(m_manager->allocate(n * sizeof(int32_t)));
    if (m_whole == nullptr) return;
    for (uint64_t i = 0; i < n; ++i) m_whole[i] = static_cast<int32_t>(k[i]);
    // Kept for the choice of the accumulator type. A 3 x 3 kernel of 8 amid eight -1 has magnitude
    // 16: the bound is 4080 for 8-bit samples, which fits 16 bits, and 1048560 for 16-bit ones,
    // which needs 32.
    m_whole_bound = magnitude * static_cast<double>(m_max);
    // Set last, so that kWhole implies a filled m_whole.
    m_exact = Exact::kWhole;
  }
}

template <class K, class P>
P VEK_Convolution8xNbitsEngine<K, P>::store_whole(int64_t acc) const {
  // store() of the same value as a double: whole numbers round to themselves.
  if (m_absolute && acc < 0) acc = -acc;
  if (acc < 0) return m_min;
  if (acc > static_cast<int64_t>(m_max)) return m_max;
  return static_cast<P>(acc);
}

template <class K, class P>
void VEK_Convolution8xNbitsEngine<K, P>::convolve_whole(P* out, uint64_t samples) const {
  if constexpr (std::is_integral_v<P>) {
    const uint64_t kh = m_kernel.height, kw = m_kernel.width, c = m_channels;
    // Only this shape has the unrolled form; other windows and several channels use the loop below
    // with a 64-bit sum.
    if (kh == 3 && kw == 3 && c == 1) {
      // The limits are 2^15 and 2^31. The comparison is strict because the largest signed values
      // are one less, and because of that an absolute value cannot overflow either.
      if (m_whole_bound < 32768.0) {
        convolve3x3<int16_t>(m_rows, m_whole, out, samples, m_absolute, m_max);
      } else if (m_whole_bound < 2147483648.0) {
        convolve3x3<int32_t>(m_rows, m_whole, out, samples, m_absolute, m_max);
      } else {
        convolve3x3<int64_t>(m_rows, m_whole, out, samples, m_absolute, m_max);
      }
      return;
    }
    for (uint64_t i = 0; i < samples; ++i) {
      int64_t acc = 0;
      for (uint64_t r = 0; r < kh; ++r) {
        const P* row = m_rows[r] + i;
        const int32_t* k = m_whole + r * kw;
        // Steps by the channel count to stay in one channel: with 3 channels, i = 4 reads samples
        // 4, 7 and 10 of the row.
        for (uint64_t j = 0; j < kw; ++j) acc += int64_t{k[j]} * row[j * c];
      }
      out[i] = store_whole(acc);
    }
  } else {
    (void)out;
    (void)samples;
  }
}

template <class K, class P>
void VEK_Convolution8xNbitsEngine<K, P>::convolve_single(P* out, uint64_t samples) const {
  if constexpr (std::is_integral_v<P>) {
    // The one useful row and column are resolved once per line, the column in whole pixels: column
    // 2 of a 3-channel image starts 6 samples in.
    const P* row = m_rows[m_single_row] + m_single_column * m_channels;
    // The table exists for 8-bit samples only; 16-bit ones go through store() one by one.
    if (m_single_table != nullptr) {
      for (uint64_t i = 0; i < samples; ++i) out[i] = m_single_table[row[i]];
      return;
    }
    for (uint64_t i = 0; i < samples; ++i) out[i] = store(static_cast<double>(row[i]) * m_single);
  } else {
    (void)out;
    (void)samples;
  }
}

template <class K, class P>
P VEK_Convolution8xNbitsEngine<K, P>::store(double acc) const {
  if constexpr (std::is_floating_point_v<P>) {
    // NaN needs its own test, since comparisons with it are false and it would reach the cast.
    // Clamping comes first because converting a double beyond the range of P is undefined.
    if (std::isnan(acc) || acc < static_cast<double>(m_min)) return m_min;
    if (acc > static_cast<double>(m_max)) return m_max;
    return static_cast<P>(acc);
  } else {
    if (m_absolute) {
      if (std::isnan(acc)) return 0;
      const double a = std::fabs(acc);
      // Adds a half and truncates, which rounds to nearest with halves upward: 2.5 gives 3. At the
      // maximum itself, 255 + 0.5 still truncates to 255.
      return a > static_cast<double>(m_max) ? m_max : static_cast<P>(a + 0.5);
    }
    // For integer samples m_min is 0, so a negative sum is stored as 0 unless absolute values were
    // asked for.
    if (std::isnan(acc) || acc < static_cast<double>(m_min)) return m_min;
    if (acc > static_cast<double>(m_max)) return m_max;
    return static_cast<P>(acc + 0.5);
  }
}

template <class K, class P>
P VEK_Convolution8xNbitsEngine<K, P>::store_fixed(int64_t acc) const {
  // The sum is a plain sample times a raw coefficient, so it carries the coefficient's fraction
  // bits; the limit is shifted up to the same scale.
  constexpr int kBits = VEK_FixedReal::kFractionBits;
  const int64_t top = static_cast<int64_t>(m_max) << kBits;
  // INT64_MIN has no positive counterpart, so it is replaced by the largest value, which the test
  // against top then clamps.
  if (m_absolute && acc < 0) acc = acc == INT64_MIN ? INT64_MAX : -acc;
  if (acc < 0) return m_min;
  if (acc > top) return m_max;
  // Adding half a unit before the shift rounds to nearest, so 2.5 becomes 3 and 2.25 becomes 2.
  // After the clamps the sum is neither negative nor above top.
  return static_cast<P>((acc + (int64_t{1} << (kBits - 1))) >> kBits);
}

// Makes one output line per call and returns false after the last. The ring is advanced before its
// rows are read, and the output block is released on each of the three paths.
template <class K, class P>
bool VEK_Convolution8xNbitsEngine<K, P>::execute() {
  if (++m_line > m_height) return false;
  if (!m_ring->next()) return false;
  P* out = reinterpret_cast<P*>(m_dst->get());
  if (out == nullptr) return false;
  const uint64_t kh = m_kernel.height, kw = m_kernel.width, c = m_channels;
  // Fetched again for every line, as the ring has moved on since the last call.
  for (uint64_t r = 0; r < kh; ++r) m_rows[r] = reinterpret_cast<const P*>(m_ring->row(r));
  const uint64_t samples = c * m_width;
  if constexpr (std::is_same_v<K, double> && std::is_integral_v<P>) {
    if (m_exact == Exact::kWhole) {
      convolve_whole(out, samples);
      return m_dst->release(m_dst->block_bytes());
    }
    if (m_exact == Exact::kSingle) {
      convolve_single(out, samples);
      return m_dst->release(m_dst->block_bytes());
    }
  }
  const K* coefficients = m_kernel.table();
  for (uint64_t i = 0; i < samples; ++i) {
    if constexpr (std::is_same_v<K, double>) {
      double acc = 0;
      for (uint64_t r = 0; r < kh; ++r) {
        const P* row = m_rows[r] + i;
        const double* k = coefficients + r * kw;
        // Window row r meets coefficient row r, so the kernel is not mirrored. The order of
        // summing must stay: double additions round, and another order could change the result.
        for (uint64_t j = 0; j < kw; ++j) acc += static_cast<double>(row[j * c]) * k[j];
      }
      out[i] = store(acc);
    } else {
      int64_t acc = 0;
      for (uint64_t r = 0; r < kh; ++r) {
        const P* row = m_rows[r] + i;
        const K* k = coefficients + r * kw;
        // raw() keeps the product in integers, with its fraction bits left for store_fixed to
        // round away once at the end.
        for (uint64_t j = 0; j < kw; ++j) acc += static_cast<int64_t>(row[j * c]) * k[j].raw();
      }
      out[i] = store_fixed(acc);
    }
  }
  return m_dst->release(m_dst->block_bytes());
}

template <class K, class P>
bool VEK_Convolution8xNbitsEngine<K, P>::finish() {
  const bool ok = vek_end_held(m_ring);
  if (m_rows != nullptr) m_manager->free(m_rows);
  m_rows = nullptr;
  if (m_whole != nullptr) m_manager->free(m_whole);
  m_whole = nullptr;
  if (m_single_table != nullptr) m_manager->free(m_single_table);
  m_single_table = nullptr;
  // The tables of the short forms are gone, so the choice is reset with them; otherwise execute
  // could select a form whose table is null.
  m_exact = Exact::kNo;
  // The base finish stands first so that it runs even when ending the ring failed.
  return VEK_ProcessEngine::finish() && ok;
}

// These are the six pairs that VEK_Convolution::engine() can choose. The members are defined in
// this file, so a new pair needs a line here as well.
template class VEK_Convolution8xNbitsEngine<double, unsigned char>;
template class VEK_Convolution8xNbitsEngine<double, unsigned short>;
template class VEK_Convolution8xNbitsEngine<double, float>;
template class VEK_Convolution8xNbitsEngine<double, double>;
template class VEK_Convolution8xNbitsEngine<VEK_FixedReal, unsigned char>;
template class VEK_Convolution8xNbitsEngine<VEK_FixedReal, unsigned short>;

}  // namespace vek
