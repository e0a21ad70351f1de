// vek/src/core/rotate/source/vek_rotate.cpp - rotation by any angle
#include "vek/vek_rotate.h"

#include <cmath>
#include <cstdint>

#include "core/rotate/source/vek_rotate90.h"

namespace vek {

namespace {

// Builds the engine that turns an image by an angle in degrees. engine() rejects unusable input,
// then is_general_angle() picks the route. Whole turns, and quarter turns when fit is set, go to
// VEK_Rotate90 as whole degrees. Other angles become an affine table that transform() applies, in
// VEK_RotateNN through VEK_AffineNN.
constexpr double kAngleEpsilon = 2.220446049250313e-16;

/// \p degrees rounded half away from zero to whole degrees.
int64_t roundedDegrees(double degrees) {
  // The cast truncates toward zero, so the half is added away from zero: -90 becomes -90.5, then
  // -90.
  return static_cast<int64_t>(degrees >= 0 ? degrees + 0.5 : degrees - 0.5);
}

}  // namespace

bool VEK_Rotate::is_general_angle(double degrees, bool fit) {
  double c = std::fmod(normalize_degrees(degrees), 360.0);
  // fmod keeps the sign, so -90 becomes 270 here; a tiny negative becomes 360 itself, which the
  // second test below catches.
  if (c < 0) c += 360.0;
  if (c <= kAngleEpsilon || 360.0 - c <= kAngleEpsilon) return false;
  if (fit) {
    const double r = std::fmod(c, 90.0);
    if (r <= kAngleEpsilon || 90.0 - r <= kAngleEpsilon) return false;
  }
  return true;
}

VEK_Engine* VEK_Rotate::engine(VEK_Engine* upstream, double degrees,
                               const VEK_Vector<unsigned int>* fill, bool fit, bool margin_fill) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Rotate::engine()", "vek_rotate", 56);
    return nullptr;
  }
  if (!std::isfinite(degrees)) {
    m_manager->report(kStatusArgument, "VEK_Rotate::engine()", "vek_rotate", 61);
    return nullptr;
  }
  if (!is_general_angle(degrees, fit)) {
    // An angle past 32 bits is a whole turn only as its reduction: that is what is passed.
    const double turn = std::fabs(degrees) < 2147483647.0 ? degrees : normalize_degrees(degrees);
    // The fill arguments are dropped on this route.
    return VEK_Rotate90(m_manager).engine(upstream, static_cast<int32_t>(roundedDegrees(turn)));
  }
  const VEK_Header* h = upstream->header();
  VEK_AffineData<unsigned int> data(m_manager);
  bool ok = data.has_table();
  if (ok && fit) {
    ok = data.rotate(degrees);
  } else if (ok) {
    const double cx = (static_cast<double>(h->width) - 1) / 2;
    const double cy = (static_cast<double>(h->height) - 1) / 2;
    // Pixel centres lie on whole coordinates, so a width of 5 turns about x = 2.
    ok = data.translate(-cx, -cy) && data.rotate(degrees) && data.translate(cx, cy);
  }
  data.fit = fit ? 1 : 0;
  data.margin_fill = margin_fill ? 1 : 0;
  if (ok && fill != nullptr) ok = data.set_fill_values(*fill);
  // The first failed step skips the later ones and ends here.
  if (!ok) return nullptr;
  return transform(upstream, data);
}

VEK_Engine* VEK_RotateNN::transform(VEK_Engine* upstream,
                                    const VEK_AffineData<unsigned int>& data) {
  return VEK_AffineNN(m_manager).engine(upstream, data);
}

VEK_Engine* VEK_RotateNN::transform(VEK_Engine* upstream, const VEK_AffineData<int>& data) {
  return VEK_AffineNN(m_manager).engine(upstream, data);
}

}  // namespace vek
