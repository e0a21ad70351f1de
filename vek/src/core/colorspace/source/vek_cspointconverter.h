// vek/src/core/colorspace/source/vek_cspointconverter.h - colour point converters
// Small objects converting one pixel between two colour encodings. The decimal family
// (<double>) works on normalised values and meets at CIE XYZ relative to the D50 white
// (0.9643, 1, 0.8251): every colour type has a converter to XYZ and one from it. The
// integer family (INT) works on 8- or 16-bit samples directly. The planner runs them
// while it fills its tables; only the sRGB/HSL pair runs once per pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "vek/vek_descriptor.h"
#include "vek/vek_manager.h"

namespace vek {

/// Converts one pixel from an array of T to an array of T; the arrays hold as many
/// values as the two colour types have channels.
template <class T>
class VEK_CsPointConverter : public VEK_Utility {
 public:
  explicit VEK_CsPointConverter(VEK_Manager* manager)
      : VEK_Utility(manager), m_max(std::numeric_limits<T>::max()) {}
  // in and out must not overlap: Xyz2cielab, for one, writes out[0] before it reads in[0] for
  // out[1]. The converters here keep nothing from one pixel to the next; their fields are set at
  // construction.
  virtual void convert(const T* in, T* out) = 0;

 protected:
  T m_max;  // largest sample value; not read by the decimal family
};

namespace cs {

// This is (6/29)^3, where the cube root of labF() gives way to a straight line. Both branches give
// 6/29 there: 7.787037 * 0.00885645 + 0.137931 = 0.206897.
constexpr double kLabEpsilon = 0.008856451679035631;
constexpr double kLabKappa = 7.787037037037036;
constexpr double kC16 = 0.13793103448275862;     // 16 / 116
constexpr double kDelta = 0.20689655172413793;   // 6 / 29
constexpr double kTiny = 2.220446049250313e-16;  // 2^-52
constexpr double kWhiteX = 0.9643;
constexpr double kWhiteZ = 0.8251;

// A value that is not a number fails both comparisons and comes out unchanged, so callers have to
// keep it from arising.
inline double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline double labF(double t) { return t > kLabEpsilon ? std::cbrt(t) : kLabKappa * t + kC16; }
// The inverse of labF(); its threshold kDelta is the value labF() has at kLabEpsilon, so the two
// switch branches at the same point.
inline double labG(double u) { return u > kDelta ? u * u * u : (u - kC16) / kLabKappa; }
/// 0 below 0, \p max above it, else max x y rounded half up.
template <class T>
T toSample(double y, double max) {
  const double v = max * y;
  // Both ends are cut before the cast, because converting a double outside the integer's range is
  // undefined in C++. In range, y = 0.5 with max = 255 gives 127.5 + 0.5 = 128, and y = 1 gives
  // 255.5, truncated to 255.
  if (v < 0) return 0;
  if (v > max) return static_cast<T>(max);
  return static_cast<T>(static_cast<uint32_t>(v + 0.5));
}

}  // namespace cs

// Primitive decimal converters.

template <class D>
class Srgb2xyz : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    D v[3];
    for (int c = 0; c < 3; ++c) {
      const D s = in[c];
      // Undoes the sRGB curve: the factors are 1/1.055, 0.055/1.055 and 1/12.92. For s = 0.5 the
      // base is 0.52607 and the result about 0.214. Negative input takes the linear branch, so
      // pow() gets a positive base.
      D lin = s > 0.0392768 ? std::pow(s * 0.9478672985781991 + 0.05213270142180095, 2.4)
                            : s * 0.07739938080495357;
      v[c] = std::min<D>(lin, 1);
    }
    // The rows add up to 0.9643, 1 and 0.8251, so sRGB white lands on the D50 white. Changing a
    // coefficient without the rest of its row would tint neutrals.
    out[0] = cs::clamp01(0.4361 * v[0] + 0.3851 * v[1] + 0.1431 * v[2]);
    out[1] = cs::clamp01(0.2225 * v[0] + 0.7169 * v[1] + 0.0606 * v[2]);
    out[2] = cs::clamp01(0.0139 * v[0] + 0.0971 * v[1] + 0.7141 * v[2]);
  }
};

template <class D>
class Xyz2srgb : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    const D x = in[0], y = in[1], z = in[2];
    // The inverse of the matrix in Srgb2xyz; the D50 white comes back as 1 in each channel, within
    // rounding.
    D v[3] = {3.133602571 * x - 1.616821401 * y - 0.490742404 * z,
              -0.978650316 * x + 1.916061004 * y + 0.033512902 * z,
              0.072076558 * x - 0.229065545 * y + 1.405359497 * z};
    // Out of gamut is clamped before the curve.
    for (int c = 0; c < 3; ++c) {
      const D l = cs::clamp01(v[c]);
      // The threshold matches that of Srgb2xyz: 12.92 * 0.00304 = 0.0392768. The two have to move
      // together for the curves to stay inverse.
      const D s = l > 0.00304 ? 1.055 * std::pow(l, 1 / 2.4) - 0.055 : 12.92 * l;
      out[c] = std::min<D>(s, 1);
    }
  }
};

template <class D>
class Adobergb2xyz : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    D v[3];
    // Only positive values go through the power, since pow() of a negative base with a fractional
    // exponent is not a number. The results are not clamped, unlike those of Srgb2xyz.
    for (int c = 0; c < 3; ++c) v[c] = in[c] > 0 ? std::pow(in[c], 2.2) : in[c];
    out[0] = 0.6097 * v[0] + 0.2053 * v[1] + 0.1492 * v[2];
    out[1] = 0.3111 * v[0] + 0.6257 * v[1] + 0.0632 * v[2];
    out[2] = 0.0195 * v[0] + 0.0609 * v[1] + 0.7446 * v[2];
  }
};

template <class D>
class Xyz2adobergb : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    const D x = in[0], y = in[1], z = in[2];
    const D v[3] = {1.962711 * x - 0.610757 * y - 0.34144 * z,
                    -0.97876 * x + 1.916094 * y + 0.033486 * z,
                    0.028651 * x - 0.14072 * y + 1.349206 * z};
    // Negative channels skip pow() and are then cut to 0. Raised to 1/2.2 they would be not a
    // number, which clamp01() lets through.
    for (int c = 0; c < 3; ++c) out[c] = cs::clamp01(v[c] > 0 ? std::pow(v[c], 1 / 2.2) : v[c]);
  }
};

/// CIE L*a*b* (L* 0 .. 100, a* and b* unscaled) to XYZ; no clamping.
template <class D>
class Cielab2xyz : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    // For L* = 50 with a* = b* = 0 all three values are 66/116 = 0.56897, and the cube gives Y =
    // 0.1842. L* = 100 gives 1 and so the white itself.
    const D u1 = (in[0] + 16) / 116;
    const D u0 = u1 + in[1] / 500, u2 = u1 - in[2] / 200;
    out[0] = cs::kWhiteX * cs::labG(u0);
    out[1] = cs::labG(u1);
    out[2] = cs::kWhiteZ * cs::labG(u2);
  }
};

template <class D>
class Xyz2cielab : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    const D fy = cs::labF(in[1]);
    out[0] = 116 * fy - 16;
    // The factors here and in the next line are 1/0.9643 and 1/0.8251, which divide X and Z by the
    // white. Y needs none because the white has Y = 1.
    out[1] = 500 * (cs::labF(in[0] * 1.0370216737529814) - fy);
    out[2] = 200 * (fy - cs::labF(in[2] * 1.21197430614471));
  }
};

/// L' = L*/100 to the neutral XYZ of that lightness.
template <class D>
class Lstar2xyz : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    // The factor is 100/116, so t + 16/116 is the usual (L* + 16)/116. The branch at t = 8/116
    // corresponds to L* = 8, where that sum equals kDelta.
    const D t = in[0] * 0.8620689655172413;
    D y;
    if (t > 0.06896551724137931) {
      const D u = t + cs::kC16;
      y = u * u * u;
    } else {
      y = t / cs::kLabKappa;
    }
    out[0] = cs::kWhiteX * y;
    out[1] = y;
    out[2] = cs::kWhiteZ * y;
  }
};

template <class D>
class Xyz2lstar : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  // Uses Y alone, so any colour in X and Z is dropped. Y = 1 gives 1 and Y = 0 gives 1.16 *
  // 0.137931 - 0.16 = 0; values beyond that range are not clamped.
  void convert(const D* in, D* out) override { out[0] = 1.16 * cs::labF(in[1]) - 0.16; }
};

template <class D>
class Gray2rgbDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override { out[0] = out[1] = out[2] = in[0]; }
};

template <class D>
class Rgb2grayDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    // The weights add up to 1, so equal channels keep their value. They are applied to the
    // curve-encoded values, not to linear light.
    out[0] = cs::clamp01(0.298992944 * in[0] + 0.587015974 * in[1] + 0.113991082 * in[2]);
  }
};

/// One channel to its reverse, 1 - v; its own inverse.
template <class D>
class Grayrev2grayDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override { out[0] = 1 - in[0]; }
};

template <class D>
class Rgb2ycbcrDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    const D r = in[0], g = in[1], b = in[2];
    out[0] = cs::clamp01(0.298992944 * r + 0.587015974 * g + 0.113991082 * b);
    // The weights of each chroma row add up to 0, so a neutral colour gives exactly the centre
    // 0.5, up to rounding. Full blue gives 0.500005 + 0.5, slightly above 1, which is why the
    // clamp is needed.
    out[1] = cs::clamp01(-0.16873191 * r - 0.331273123 * g + 0.500005033 * b + 0.5);
    out[2] = cs::clamp01(0.500005033 * r - 0.418698983 * g - 0.08130605 * b + 0.5);
  }
};

template <class D>
class Ycbcr2srgbDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    // Both chroma values are centred on zero first; at 0.5 each, the three outputs equal y.
    const D y = in[0], b = in[1] - 0.5, r = in[2] - 0.5;
    out[0] = cs::clamp01(y + 1.402 * r);
    out[1] = cs::clamp01(y - 0.3441 * b - 0.7141 * r);
    out[2] = cs::clamp01(y + 1.772 * b);
  }
};

template <class D>
class Rgb2hslDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    const D r = in[0], g = in[1], b = in[2];
    const D mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const D d = mx - mn, l = (mx + mn) / 2;
    D h = 0, s = 0;
    // Without a spread between the channels the divisions by d would fail, so grays keep hue and
    // saturation 0.
    if (std::fabs(d) > cs::kTiny) {
      s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
      D sector;
      // The largest channel picks the sector, red winning ties. For (1, 0.5, 0) the sector is 0.5,
      // the hue 30 degrees, stored as 0.0833.
      if (std::fabs(mx - r) <= cs::kTiny) {
        sector = (g - b) / d;
      } else if (std::fabs(mx - g) <= cs::kTiny) {
        sector = (b - r) / d + 2;
      } else {
        sector = (r - g) / d + 4;
      }
      h = 60 * sector;
      // Only the red sector can go negative: (1, 0, 0.5) gives -30 degrees, moved to 330.
      if (h < 0) h += 360;
      h /= 360;
    }
    out[0] = cs::clamp01(h);
    out[1] = cs::clamp01(s);
    out[2] = cs::clamp01(l);
  }
};

template <class D>
class Hsl2rgbDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    const D h = in[0], s = in[1], l = in[2];
    if (s == 0) {
      out[0] = out[1] = out[2] = cs::clamp01(l);
      return;
    }
    // q is the highest and p the lowest channel value of the result; their mean is l.
    const D q = l < 0.5 ? l * (1 + s) : (1 - s) * l + s;
    const D p = 2 * l - q;
    const D degrees = h * 360;
    // The hue is limited before the cast and rounded to whole degrees, so finer hue differences
    // are lost. This also keeps the arguments of hue() between -120 and 480.
    const int32_t a = degrees < 0 ? 0 : (degrees > 360 ? 360 : static_cast<int32_t>(degrees + 0.5));
    out[0] = cs::clamp01(hue(a + 120, p, q));
    out[1] = cs::clamp01(hue(a, p, q));
    out[2] = cs::clamp01(hue(a - 120, p, q));
  }

 private:
  static D hue(int32_t x, D p, D q) {
    // One turn up or down is enough for the range convert() passes in; 360 itself becomes 0.
    if (x < 0) {
      x += 360;
    } else if (x >= 360) {
      x -= 360;
    }
    // A ramp up, a plateau at q, a ramp down, then p. With s = 1, l = 0.5 and 30 degrees, p = 0
    // and q = 1: red asks for 150 and gets 1, green for 30 and gets 0.5, blue for 270 and gets 0.
    // Multiplying by (q - p) first keeps the division out of integer arithmetic.
    if (x < 60) return p + (q - p) * x / 60;
    if (x < 180) return q;
    if (x < 240) return p + (q - p) * (240 - x) / 60;
    return p;
  }
};

/// Each v to 1 - v, on three channels; used both ways.
template <class D>
class Rgb2cmyDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    for (int c = 0; c < 3; ++c) out[c] = 1 - in[c];
  }
};

template <class D>
class Rgb2cmykDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    const D c = 1 - in[0], m = 1 - in[1], y = 1 - in[2];
    // The share common to c, m and y moves to black and is subtracted, not divided out, so
    // Cmyk2rgbDEC can undo it by adding. RGB (0.2, 0.5, 0.8) gives (0.6, 0.3, 0, 0.2), and 1 -
    // (0.6 + 0.2) is 0.2 again.
    const D k = std::min({c, m, y});
    const bool chromatic = std::fabs(1 - k) > cs::kTiny;
    out[0] = chromatic ? c - k : 0;
    out[1] = chromatic ? m - k : 0;
    out[2] = chromatic ? y - k : 0;
    out[3] = k;
  }
};

template <class D>
class Cmyk2rgbDEC : public VEK_CsPointConverter<D> {
 public:
  using VEK_CsPointConverter<D>::VEK_CsPointConverter;
  void convert(const D* in, D* out) override {
    // The cap keeps heavy ink from going negative: c = 0.7 with k = 0.6 counts as 1 and gives 0.
    for (int c = 0; c < 3; ++c) out[c] = 1 - std::min<D>(in[c] + in[3], 1);
  }
};

/// ICC L*a*b*: L' = L*/100, a' = (a* + 128)/255, b' = (b* + 128)/255.
template <class D>
class Icclab2xyz : public VEK_CsPointConverter<D> {
 public:
  explicit Icclab2xyz(VEK_Manager* manager) : VEK_CsPointConverter<D>(manager), m_lab(manager) {}
  void convert(const D* in, D* out) override {
    const D lab[3] = {100 * in[0], 255 * in[1] - 128, 255 * in[2] - 128};
    m_lab.convert(lab, out);
  }

 private:
  Cielab2xyz<D> m_lab;
};

template <class D>
class Xyz2icclab : public VEK_CsPointConverter<D> {
 public:
  explicit Xyz2icclab(VEK_Manager* manager) : VEK_CsPointConverter<D>(manager), m_lab(manager) {}
  void convert(const D* in, D* out) override {
    D lab[3];
    m_lab.convert(in, lab);
    out[0] = 0.01 * lab[0];
    // The constant is 128/255, so a* = 0 is stored as 0.50196, which is sample 128 in 8 bits.
    // Nothing is clamped: a* = 150 gives about 1.09.
    out[1] = lab[1] / 255 + 0.5019607843137255;
    out[2] = lab[2] / 255 + 0.5019607843137255;
  }

 private:
  Xyz2cielab<D> m_lab;
};

/// The ITU scale s puts a* = 0 and b* = 0 on whole samples: 256/255 for 8-bit samples,
/// 65536/65535 for 16-bit ones.
template <class T>
constexpr double kItuScale = std::is_same_v<T, unsigned char> ? 256.0 / 255 : 65536.0 / 65535;

/// ITU L*a*b* (L' = L*/100, a' = a*/170 + s/2, b' = b*/200 + 3s/8) to CIE L*a*b*.
template <class D, class T>
class Itulab2cielabDEC : public VEK_CsPointConverter<D> {
 public:
  // The offsets are in a* and b* units, as they are added after the scaling. For 8-bit samples,
  // 128 gives a* = 0 and 96 gives b* = 0; for 16-bit ones the zero points are 32768 and 24576.
  explicit Itulab2cielabDEC(VEK_Manager* manager)
      : VEK_CsPointConverter<D>(manager),
        m_offset{0, -170 * 0.5 * kItuScale<T>, -200 * 0.375 * kItuScale<T>} {}
  void convert(const D* in, D* out) override {
    out[0] = 100 * in[0] + m_offset[0];
    out[1] = 170 * in[1] + m_offset[1];
    out[2] = 200 * in[2] + m_offset[2];
  }

 private:
  D m_offset[3];
};

template <class D, class T>
class Cielab2itulabDEC : public VEK_CsPointConverter<D> {
 public:
  // Here the offsets are added after the division and are therefore in normalised units: 128/255
  // and 96/255 for 8-bit samples.
  explicit Cielab2itulabDEC(VEK_Manager* manager)
      : VEK_CsPointConverter<D>(manager), m_offset{0, 0.5 * kItuScale<T>, 0.375 * kItuScale<T>} {}
  void convert(const D* in, D* out) override {
    out[0] = 0.01 * in[0] + m_offset[0];
    out[1] = in[1] / 170 + m_offset[1];
    out[2] = 0.005 * in[2] + m_offset[2];
  }

 private:
  D m_offset[3];
};

/// \p A, then \p B through a scratch pixel.
template <class D, class A, class B>
class VEK_CsChain : public VEK_CsPointConverter<D> {
 public:
  explicit VEK_CsChain(VEK_Manager* manager)
      : VEK_CsPointConverter<D>(manager), m_first(manager), m_second(manager) {}
  void convert(const D* in, D* out) override {
    // Four values hold the largest pixel of these colour types, CMYK. The separate array also
    // keeps the second converter from reading what it is writing.
    D mid[4] = {};
    m_first.convert(in, mid);
    m_second.convert(mid, out);
  }

 private:
  A m_first;
  B m_second;
};

// Composite decimal converters.
#define VEK_CS_CHAIN(name, first, second)                   \
  template <class D>                                        \
  class name : public VEK_CsChain<D, first<D>, second<D>> { \
   public:                                                  \
    using VEK_CsChain<D, first<D>, second<D>>::VEK_CsChain; \
  };
// Types derived from RGB reach XYZ through sRGB in both directions, so out-of-gamut XYZ is clamped
// on the way out. Gray 0.5 becomes (0.5, 0.5, 0.5) and then Y = 0.214. A chain used as a part,
// such as Gray2xyz in Grayrev2xyz, has to be defined above its user.
VEK_CS_CHAIN(Gray2xyz, Gray2rgbDEC, Srgb2xyz)
VEK_CS_CHAIN(Xyz2gray, Xyz2srgb, Rgb2grayDEC)
VEK_CS_CHAIN(Grayrev2xyz, Grayrev2grayDEC, Gray2xyz)
VEK_CS_CHAIN(Xyz2grayrev, Xyz2gray, Grayrev2grayDEC)
VEK_CS_CHAIN(Ycbcr2xyz, Ycbcr2srgbDEC, Srgb2xyz)
VEK_CS_CHAIN(Xyz2ycbcr, Xyz2srgb, Rgb2ycbcrDEC)
VEK_CS_CHAIN(Hsl2xyz, Hsl2rgbDEC, Srgb2xyz)
VEK_CS_CHAIN(Xyz2hsl, Xyz2srgb, Rgb2hslDEC)
VEK_CS_CHAIN(Cmy2xyz, Rgb2cmyDEC, Srgb2xyz)
VEK_CS_CHAIN(Xyz2cmy, Xyz2srgb, Rgb2cmyDEC)
VEK_CS_CHAIN(Cmyk2xyz, Cmyk2rgbDEC, Srgb2xyz)
VEK_CS_CHAIN(Xyz2cmyk, Xyz2srgb, Rgb2cmykDEC)
#undef VEK_CS_CHAIN

template <class D, class T>
class Itulab2xyz : public VEK_CsChain<D, Itulab2cielabDEC<D, T>, Cielab2xyz<D>> {
 public:
  using VEK_CsChain<D, Itulab2cielabDEC<D, T>, Cielab2xyz<D>>::VEK_CsChain;
};

template <class D, class T>
class Xyz2itulab : public VEK_CsChain<D, Xyz2cielab<D>, Cielab2itulabDEC<D, T>> {
 public:
  using VEK_CsChain<D, Xyz2cielab<D>, Cielab2itulabDEC<D, T>>::VEK_CsChain;
};

// Integer converters; ~ is the complement in the sample width, max - v.

template <class T>
class Gray2grayrevINT : public VEK_CsPointConverter<T> {
 public:
  using VEK_CsPointConverter<T>::VEK_CsPointConverter;
  // The subtraction is done in int after promotion, hence the cast back; 8-bit 64 gives 191.
  void convert(const T* in, T* out) override { out[0] = static_cast<T>(this->m_max - in[0]); }
};

template <class T>
class Rgb2cmyINT : public VEK_CsPointConverter<T> {
 public:
  using VEK_CsPointConverter<T>::VEK_CsPointConverter;
  void convert(const T* in, T* out) override {
    for (int c = 0; c < 3; ++c) out[c] = static_cast<T>(this->m_max - in[c]);
  }
};

template <class T>
class Rgb2cmykINT : public VEK_CsPointConverter<T> {
 public:
  using VEK_CsPointConverter<T>::VEK_CsPointConverter;
  void convert(const T* in, T* out) override {
    const T c = static_cast<T>(this->m_max - in[0]), m = static_cast<T>(this->m_max - in[1]),
            y = static_cast<T>(this->m_max - in[2]);
    // The same split as in Rgb2cmykDEC, but exact, since whole samples are only subtracted. k is
    // the smallest of the three, so no difference falls below 0; black gives (0, 0, 0, max).
    const T k = std::min({c, m, y});
    const bool chromatic = k != this->m_max;
    out[0] = chromatic ? static_cast<T>(c - k) : T{0};
    out[1] = chromatic ? static_cast<T>(m - k) : T{0};
    out[2] = chromatic ? static_cast<T>(y - k) : T{0};
    out[3] = k;
  }
};

template <class T>
class Cmyk2rgbINT : public VEK_CsPointConverter<T> {
 public:
  using VEK_CsPointConverter<T>::VEK_CsPointConverter;
  void convert(const T* in, T* out) override {
    // Widened to 32 bits so that the sum and max have the type std::min() needs, and the
    // subtraction cannot go below 0. In 8 bits, 200 + 100 = 300 is cut to 255 and gives 0.
    const uint32_t max = this->m_max, k = in[3];
    for (int c = 0; c < 3; ++c) out[c] = static_cast<T>(max - std::min(max, in[c] + k));
  }
};

/// Samples normalised by max around the decimal converter \p Dec, rounded back.
template <class T, class D, template <class> class Dec>
class VEK_CsIntAround : public VEK_CsPointConverter<T> {
 public:
  explicit VEK_CsIntAround(VEK_Manager* manager)
      : VEK_CsPointConverter<T>(manager), m_dec(manager) {}
  void convert(const T* in, T* out) override {
    const D max = this->m_max;
    // Fits only converters with three channels on both sides. Through Rgb2hslDEC, 8-bit (255, 128,
    // 0) becomes (21, 255, 128), and Hsl2rgbDEC brings that back as (255, 128, 1): rounding to
    // samples makes the round trip inexact.
    const D v[3] = {in[0] / max, in[1] / max, in[2] / max};
    D y[3];
    m_dec.convert(v, y);
    for (int c = 0; c < 3; ++c) out[c] = cs::toSample<T>(y[c], max);
  }

 private:
  Dec<D> m_dec;
};

template <class T, class D>
class Rgb2hslINT : public VEK_CsIntAround<T, D, Rgb2hslDEC> {
 public:
  using VEK_CsIntAround<T, D, Rgb2hslDEC>::VEK_CsIntAround;
};

template <class T, class D>
class Hsl2rgbINT : public VEK_CsIntAround<T, D, Hsl2rgbDEC> {
 public:
  using VEK_CsIntAround<T, D, Hsl2rgbDEC>::VEK_CsIntAround;
};

namespace cs {

/// \p in through \p to (to XYZ), then \p from (from XYZ); a null side, that of xyz
/// itself, is left out.
inline void throughXyz(VEK_CsPointConverter<double>* to, VEK_CsPointConverter<double>* from,
                       const double* in, double* out) {
  // At most one side may be null; with both null the first branch would call through a null
  // pointer.
  if (to == nullptr) {
    from->convert(in, out);
  } else if (from == nullptr) {
    to->convert(in, out);
  } else {
    double mid[4] = {};
    to->convert(in, mid);
    from->convert(mid, out);
  }
}

}  // namespace cs

/// Creates the decimal converters of a colour type in manager memory; \p T (unsigned
/// char or unsigned short) picks the ITU L*a*b* offsets.
template <class T>
class VEK_CsPointConverterFactory : public VEK_Utility {
 public:
  using VEK_Utility::VEK_Utility;
  /// The converter from \p color to XYZ; null for xyz, other types or without memory.
  VEK_CsPointConverter<double>* to_xyz(const VEK_ColorType* color);
  /// The converter from XYZ to \p color; null likewise.
  VEK_CsPointConverter<double>* from_xyz(const VEK_ColorType* color);
};

// Keeps files that include this header from instantiating the factory themselves. The methods are
// only declared here, so a factory for another sample type would compile but not link.
extern template class VEK_CsPointConverterFactory<unsigned char>;
extern template class VEK_CsPointConverterFactory<unsigned short>;

}  // namespace vek
