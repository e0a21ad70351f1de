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
  P store(double acc) const;
  P store_fixed(int64_t acc) const;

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
