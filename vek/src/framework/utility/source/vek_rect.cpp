// vek/src/framework/utility/source/vek_rect.cpp - VEK_Rect
#include "vek/vek_rect.h"

#include <algorithm>

namespace vek {

// Keeps a rectangle by its four inclusive sides, grows it within an image and tests containment.
// Crossed sides are refused before any member changes, so a failed call leaves the former
// rectangle in place.
bool VEK_Rect::set(uint64_t top, uint64_t bottom, uint64_t left, uint64_t right) {
  if (right < left || bottom < top) return false;
  m_top = top;
  m_bottom = bottom;
  m_left = left;
  m_right = right;
  m_invalid = 0;
  return true;
}

void VEK_Rect::inflate(uint64_t margin, uint64_t image_width, uint64_t image_height) {
  // A side moved past 0 stops at 0.
  m_left = static_cast<int64_t>(m_left - margin) < 0 ? 0 : m_left - margin;
  check();
  m_top = static_cast<int64_t>(m_top - margin) < 0 ? 0 : m_top - margin;
  check();
  m_right = std::min(m_right + margin, image_width - 1);
  check();
  m_bottom = std::min(m_bottom + margin, image_height - 1);
  check();
}

bool VEK_Rect::contains(const VEK_Rect& other) const {
  // An invalid rectangle counts as empty and lies in any other, even an invalid one, so this test
  // comes first.
  if (!other.is_valid()) return true;
  if (!is_valid()) return false;
  return m_left <= other.m_left && m_right >= other.m_right && m_top <= other.m_top &&
         m_bottom >= other.m_bottom;
}

}  // namespace vek
