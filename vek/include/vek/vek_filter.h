// vek/include/vek/vek_filter.h - convolution kernels and the neighbourhood filters
// VEK_Convolution weighs the window of every sample with a kernel, each channel apart;
// VEK_ExpandFilter and VEK_ShrinkFilter are the binary morphology of 8-bit one-channel
// images: expand marks a pixel whose window holds the target value, shrink marks a target
// pixel whose window holds anything else.
#pragma once

#include <cstdint>

#include "vek/vek_engine.h"
#include "vek/vek_fixedreal.h"
#include "vek/vek_ringbuffer.h"

namespace vek {

/// Window attributes and a width x height table of coefficients, row-major (window row r,
/// column k at r x width + k), in manager memory owned by the kernel.
template <class T>
class VEK_Kernel : public VEK_Utility, public VEK_KernelAttr {
 public:
  /// A 1 x 1 kernel without table.
  explicit VEK_Kernel(VEK_Manager* manager) : VEK_Utility(manager) {}
  /// A kernel of zeros; without memory (reported by the manager) it has no table.
  VEK_Kernel(VEK_Manager* manager, uint64_t w, uint64_t h, uint64_t ox, uint64_t oy)
      : VEK_Utility(manager), VEK_KernelAttr(w, h, ox, oy) {
    allocate();
  }
  ~VEK_Kernel() override { release(); }

  T* table() { return m_table; }
  const T* table() const { return m_table; }
  /// Coefficient of window row \p r, column \p k.
  T& at(uint64_t r, uint64_t k) { return m_table[r * width + k]; }
  const T& at(uint64_t r, uint64_t k) const { return m_table[r * width + k]; }

  /// Width and height not 0, the origin inside and a table.
  bool is_valid() const {
    return width != 0 && height != 0 && x < width && y < height && m_table != nullptr;
  }
  /// Copies attributes and table (the old table is returned first); false when \p other has
  /// no table or memory runs out.
  bool assign(const VEK_Kernel& other) {
    if (&other == this) return true;
    release();
    if (other.m_table == nullptr) return false;
    attributes(other);
    if (!allocate()) return false;
    for (uint64_t i = 0; i < width * height; ++i) m_table[i] = other.m_table[i];
    return true;
  }
  /// Takes the attributes of \p attr and a new table of zeros.
  bool reshape(const VEK_KernelAttr& attr) {
    release();
    attributes(attr);
    return allocate();
  }

 private:
  void attributes(const VEK_KernelAttr& attr) {
    width = attr.width;
    height = attr.height;
    x = attr.x;
    y = attr.y;
  }
  bool allocate() {
    const uint64_t count = width * height;
    if (count == 0 || (height != 0 && count / height != width) || count > UINT64_MAX / sizeof(T))
      return false;
    m_table = static_cast<T*>(m_manager->callocate(count * sizeof(T)));
    if (m_table == nullptr) return false;
    for (uint64_t i = 0; i < count; ++i) new (m_table + i) T();
    return true;
  }
  void release() {
    if (m_table != nullptr) m_manager->free(m_table);
    m_table = nullptr;
  }

  T* m_table = nullptr;
};

class VEK_Convolution : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// Filters \p upstream with \p kernel, applied as stored (no mirroring). \p absolute
  /// takes the magnitude of integer results; \p fixed_point computes 8- and 16-bit unsigned
  /// data with the build's fixed-point coefficients (floating data stays in double). Signed
  /// data is refused (0x81000000). \returns the new pipe end or null after a report.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_Kernel<double>& kernel, bool absolute,
                     bool fixed_point);
};

class VEK_ExpandFilter : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// A pixel becomes \p marking when any pixel of its \p window equals \p target; borders
  /// repeat the outermost pixels.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_KernelAttr& window, uint8_t target,
                     uint8_t marking);
};

class VEK_ShrinkFilter : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  /// A \p target pixel becomes \p marking when any pixel of its \p window differs from
  /// \p target; outside the image the window sees \p marking.
  VEK_Engine* engine(VEK_Engine* upstream, const VEK_KernelAttr& window, uint8_t target,
                     uint8_t marking);
};

}  // namespace vek
