// vek/include/vek/vek_rect.h - an inclusive pixel rectangle
// Labelling, segmentation and crop-and-rotate pass regions as VEK_Rect values: left,
// right, top and bottom are pixel coordinates that belong to the rectangle, and the
// count is the number of set pixels that labelling found inside it.
#pragma once

#include <cstdint>

namespace vek {

class VEK_Rect {
 public:
  /// A valid 1 x 1 rectangle at (0, 0) with count 0.
  VEK_Rect() = default;

  /// Stores the four sides and makes the rectangle valid; false (nothing changed) when
  /// \p right < \p left or \p bottom < \p top. The count stays.
  bool set(uint64_t top, uint64_t bottom, uint64_t left, uint64_t right);
  /// Widens every side by \p margin, kept inside an image of \p image_width x
  /// \p image_height; the rectangle turns invalid where a side passes its opposite.
  void inflate(uint64_t margin, uint64_t image_width, uint64_t image_height);
  /// True when \p other is invalid, false when this one is; otherwise true exactly when
  /// this rectangle encloses \p other.
  bool contains(const VEK_Rect& other) const;
  void set_count(uint64_t count) { m_count = count; }

  bool is_valid() const { return m_invalid == 0; }
  /// 0 for an invalid rectangle.
  uint64_t width() const { return is_valid() ? m_right - m_left + 1 : 0; }
  uint64_t height() const { return is_valid() ? m_bottom - m_top + 1 : 0; }
  uint64_t left() const { return m_left; }
  uint64_t right() const { return m_right; }
  uint64_t top() const { return m_top; }
  uint64_t bottom() const { return m_bottom; }
  uint64_t count() const { return m_count; }

  bool operator==(const VEK_Rect& other) const = default;

 private:
  void check() {
    if (m_right < m_left || m_bottom < m_top) m_invalid = 1;
  }

  uint8_t m_invalid = 0;
  uint64_t m_left = 0;
  uint64_t m_right = 0;
  uint64_t m_top = 0;
  uint64_t m_bottom = 0;
  uint64_t m_count = 0;
};

}  // namespace vek
