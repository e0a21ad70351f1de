// vek/src/core/filter/source/vek_convolution8xnbitsengine_templ.h - the convolution engines
// K is the coefficient type (double or the build's fixed-point type), P the sample type.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "vek/vek_filter.h"

namespace vek {

template <class K, class P>
class VEK_Convolution8xNbitsEngine : public VEK_ProcessEngine {
 public:
  using VEK_ProcessEngine::initiate;

  explicit VEK_Convolution8xNbitsEngine(VEK_Manager* manager)
      : VEK_ProcessEngine(manager), m_kernel(manager) {}

  /// Unsigned or floating raw data of P's width without palette, else 0x81000000; a kernel
  /// without table or with its origin outside 0x80800000.
  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_Kernel<K>& kernel, bool absolute);
  bool execute() override;
  bool finish() override;

 private:
  /// How a double kernel over integer samples is summed where that gives the same bytes.
  enum class Exact {
    kNo,      // in double, as written
    kWhole,   // whole coefficients: every partial sum is an exact integer in 64 bits
    kSingle,  // one non-zero coefficient: the sum is its one product
  };

  P store(double acc) const;
  P store_fixed(int64_t acc) const;
  P store_whole(int64_t acc) const;
  void choose_exact_form();
  void convolve_whole(P* out, uint64_t samples) const;
  void convolve_single(P* out, uint64_t samples) const;

  Exact m_exact = Exact::kNo;
  int32_t* m_whole = nullptr;  // the whole coefficients, kernel.width x kernel.height
  double m_whole_bound = 0;    // sum of their magnitudes x the largest sample
  uint64_t m_single_row = 0, m_single_column = 0;
  double m_single = 0;
  P* m_single_table = nullptr;  // 8-bit samples: store(x * m_single) for every x

  uint16_t m_channels = 0;
  uint64_t m_width = 0;
  uint64_t m_height = 0;
  uint16_t m_bits = 0;
  uint64_t m_line = 0;
  P m_min{};
  P m_max{};
  bool m_floating = false;
  bool m_absolute = false;
  VEK_Kernel<K> m_kernel;
  VEK_RingBufferOutlineCopy* m_ring = nullptr;
  const P** m_rows = nullptr;
};

}  // namespace vek
