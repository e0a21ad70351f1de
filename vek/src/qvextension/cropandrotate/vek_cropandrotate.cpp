// vek/src/qvextension/cropandrotate/vek_cropandrotate.cpp - crop, turn upright, crop
// For a true rectangle inscribed in a w x h region, p (w - p) = q (h - q); the offset that
// leaves the smaller error is recomputed from the other before the angle is taken.
#include "vek/vek_cropandrotate.h"

#include <cmath>

#include "core/crop/source/vek_crop.h"

namespace vek {

namespace {

constexpr double kCropEpsilon = 2.220446049250313e-16;

/// \p v as a 64-bit count: 0 below 1, the largest count from 2^64 on.
uint64_t CropCount(double v) {
  if (!(v >= 1)) return 0;
  if (v >= 18446744073709551616.0) return UINT64_MAX;
  return static_cast<uint64_t>(v);
}

/// W and H of a region; 0 x 0 when it is invalid or its sides cross.
void regionSize(const VEK_CropAndRotateRegion& r, uint64_t& w, uint64_t& h) {
  if (r.invalid != 0 || r.right < r.left || r.bottom < r.top) {
    w = h = 0;
    return;
  }
  w = r.right - r.left + 1;
  h = r.bottom - r.top + 1;
}

}  // namespace

VEK_CropAndRotateParam::VEK_CropAndRotateParam(const VEK_CropAndRotate::Param& param)
    : source(param.region) {
  uint64_t width = 0, height = 0;
  regionSize(param.region, width, height);
  const double w = static_cast<double>(width), h = static_cast<double>(height);
  double p = static_cast<double>(param.deskew_x), q = static_cast<double>(param.deskew_y);
  const double u = w * w - 4 * q * (h - q), v = h * h - 4 * p * (w - p);
  if (u / (w * w) > v / (h * h)) {
    p = p < w / 2 ? (w - std::sqrt(u)) / 2 : (w + std::sqrt(u)) / 2;
  } else {
    q = q >= h / 2 ? (h + std::sqrt(v)) / 2 : (h - std::sqrt(v)) / 2;
  }
  double t = 0;
  if (std::fabs(q) > kCropEpsilon && q > 0) {
    // Stored as doubles: an x87 build would otherwise judge 45 degrees in extended precision.
    const volatile double a = std::atan(p / q);
    const volatile double d = a * 90 * 0.6366197723675814;
    if (std::fabs(d - 45) > kCropEpsilon && d > 45) {
      angle = 90 - d;
      t = 1.5707963267948966 - a;
    } else {
      angle = -d;
      t = a;
    }
  }
  const double s1 = std::sqrt(p * p + q * q);
  const double s2 = std::sqrt((w - p) * (w - p) + (h - q) * (h - q));
  double ow = w, oh = h;
  if (std::fabs(angle) > kCropEpsilon) {
    ow = angle >= 0 ? s1 : s2;
    oh = angle >= 0 ? s2 : s1;
  }
  const double nw = w * std::cos(t) + h * std::sin(t);
  const double nh = w * std::sin(t) + h * std::cos(t);
  const double left = std::trunc((nw - ow + 1) * 0.5), top = std::trunc((nh - oh + 1) * 0.5);
  output.invalid = 0;
  output.left = CropCount(left);
  output.top = CropCount(top);
  output.right = CropCount(static_cast<double>(output.left) + ow);
  output.bottom = CropCount(static_cast<double>(output.top) + oh);
}

VEK_Engine* VEK_CropAndRotate::engine(VEK_Engine* upstream, const Param& param,
                                      uint64_t* out_left_top) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_CropAndRotate::engine()", "vek_cropandrotate", 64);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  const bool layout = (h->bits_per_sample == 1 && h->channels == 1) || h->bits_per_sample == 8;
  if (!layout || h->data_type() != VEK_DataType_u_integer::instance() || !h->is_raw()) {
    m_manager->report(kStatusUnsupported, "VEK_CropAndRotate::engine()", "vek_cropandrotate", 72);
    return nullptr;
  }
  uint64_t w = 0, hh = 0;
  regionSize(param.region, w, hh);
  const uint64_t p = param.deskew_x, q = param.deskew_y;
  const bool fits = w * w >= 4 * q * (hh - q) || hh * hh >= 4 * p * (w - p);
  if (!(w >= 2 || hh >= 2) || p > w || q > hh || !fits) {
    m_manager->report(kStatusArgument, "VEK_CropAndRotate::engine()", "vek_cropandrotate", 81);
    return nullptr;
  }
  const VEK_CropAndRotateParam job(param);
  VEK_Engine* end =
      VEK_Crop(m_manager).engine(upstream, param.region.left, param.region.top, w, hh);
  if (end == nullptr) return nullptr;
  // Without a turn the output region is the whole crop, at (0, 0).
  const uint64_t left = job.output.left, top = job.output.top;
  if (std::fabs(job.angle) > kCropEpsilon) {
    VEK_RotateNN nearest(m_manager);
    VEK_Rotate* rotator = &nearest;
    if (param.rotator != nullptr && h->bits_per_sample > 1 && h->palette.empty()) {
      rotator = param.rotator;
    }
    end = rotator->engine(end, job.angle, param.fill, true, false);
    if (end == nullptr) return nullptr;
    end = VEK_Crop(m_manager).engine(end, left, top, job.output.right - left + 1,
                                     job.output.bottom - top + 1);
    if (end == nullptr) return nullptr;
  }
  if (out_left_top != nullptr) {
    out_left_top[0] = left;
    out_left_top[1] = top;
  }
  return end;
}

}  // namespace vek
