// tests/pf/support/icc_writer.h - ICC profiles written for the tests and benchmarks
// Big-endian header, tag table and tag bodies as the ICC format lays them out; the
// profiles hold only what the colour transform reads (class, data and connection space,
// file signature, XYZ, curve and lut16 tags), with a header size field that matches.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pftest {

using IccBytes = std::vector<uint8_t>;

inline void iccPut32(IccBytes& b, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
inline void iccPut16(IccBytes& b, unsigned v) {
  b.push_back(uint8_t(v >> 8));
  b.push_back(uint8_t(v));
}
inline void iccPutSig(IccBytes& b, const char* s) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(s[i]));
}
inline void iccPatch32(IccBytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
inline uint32_t iccS15(double v) { return uint32_t(int32_t(std::lround(v * 65536.0))); }

/// An XYZType tag.
inline IccBytes iccXyzTag(double x, double y, double z) {
  IccBytes b;
  iccPutSig(b, "XYZ ");
  iccPut32(b, 0);
  iccPut32(b, iccS15(x));
  iccPut32(b, iccS15(y));
  iccPut32(b, iccS15(z));
  return b;
}

/// A curveType tag with \p entries (1 entry: gamma as u8.8).
inline IccBytes iccCurveTag(const std::vector<uint16_t>& entries) {
  IccBytes b;
  iccPutSig(b, "curv");
  iccPut32(b, 0);
  iccPut32(b, uint32_t(entries.size()));
  for (uint16_t v : entries) iccPut16(b, v);
  return b;
}

/// A lut16Type tag, three in, three out: identity matrix, \p in and \p out tables of
/// their own lengths (the same for each channel), grid of \p grid points a side whose
/// nodes \p node(r, g, b) gives as three 16-bit values (r slowest).
template <class Node>
IccBytes iccLut16Tag(unsigned grid, const std::vector<uint16_t>& in,
                     const std::vector<uint16_t>& out, Node node) {
  IccBytes b;
  iccPutSig(b, "mft2");
  iccPut32(b, 0);
  b.push_back(3);
  b.push_back(3);
  b.push_back(uint8_t(grid));
  b.push_back(0);
  for (int i = 0; i < 9; ++i) iccPut32(b, i % 4 == 0 ? 0x10000u : 0u);
  iccPut16(b, unsigned(in.size()));
  iccPut16(b, unsigned(out.size()));
  for (int c = 0; c < 3; ++c)
    for (uint16_t v : in) iccPut16(b, v);
  for (unsigned r = 0; r < grid; ++r)
    for (unsigned g = 0; g < grid; ++g)
      for (unsigned bl = 0; bl < grid; ++bl) {
        const auto v = node(r, g, bl);
        for (int c = 0; c < 3; ++c) iccPut16(b, v[c]);
      }
  for (int c = 0; c < 3; ++c)
    for (uint16_t v : out) iccPut16(b, v);
  return b;
}

struct IccTag {
  std::string sig;
  IccBytes data;
};

/// A whole profile: 128-byte header, tag table, tag bodies (each on a 4-byte boundary).
inline IccBytes iccProfile(const char* cls, const char* space, const char* pcs,
                           const std::vector<IccTag>& tags, const char* signature = "acsp") {
  IccBytes b(128, 0);
  iccPatch32(b, 8, 0x02100000u);  // version 2.1
  for (int i = 0; i < 4; ++i) {
    b[12 + i] = uint8_t(cls[i]);
    b[16 + i] = uint8_t(space[i]);
    b[20 + i] = uint8_t(pcs[i]);
    b[36 + i] = uint8_t(signature[i]);
  }
  iccPut32(b, uint32_t(tags.size()));
  const size_t tableAt = b.size();
  b.resize(b.size() + 12 * tags.size());
  for (size_t i = 0; i < tags.size(); ++i) {
    while (b.size() % 4 != 0) b.push_back(0);
    const size_t at = b.size();
    b.insert(b.end(), tags[i].data.begin(), tags[i].data.end());
    const size_t e = tableAt + 12 * i;
    for (int k = 0; k < 4; ++k) b[e + k] = uint8_t(tags[i].sig[k]);
    iccPatch32(b, e + 4, uint32_t(at));
    iccPatch32(b, e + 8, uint32_t(tags[i].data.size()));
  }
  iccPatch32(b, 0, uint32_t(b.size()));
  return b;
}

/// The D50 white of the connection space.
inline constexpr double kIccD50[3] = {0.9642, 1.0, 0.8249};

/// A display profile: sRGB primaries adapted to D50 (the values sRGB profiles carry), a
/// D50 media white and three curves of \p gamma (u8.8) or \p curve when it is not empty.
inline IccBytes iccDisplayProfile(uint16_t gamma = 0x0233,
                                  const std::vector<uint16_t>& curve = {}) {
  const std::vector<uint16_t> trc = curve.empty() ? std::vector<uint16_t>{gamma} : curve;
  return iccProfile("mntr", "RGB ", "XYZ ",
                    {{"rXYZ", iccXyzTag(0.4361, 0.2225, 0.0139)},
                     {"gXYZ", iccXyzTag(0.3851, 0.7169, 0.0971)},
                     {"bXYZ", iccXyzTag(0.1431, 0.0606, 0.7141)},
                     {"wtpt", iccXyzTag(kIccD50[0], kIccD50[1], kIccD50[2])},
                     {"rTRC", iccCurveTag(trc)},
                     {"gTRC", iccCurveTag(trc)},
                     {"bTRC", iccCurveTag(trc)}});
}

/// An input profile with a lut16 'A2B0' of \p grid points to PCS XYZ: gamma 2.2 input
/// tables of 256 entries, a grid of the sRGB primaries' linear mix (D50, encoded as
/// u1.15) and identity output tables of 4096 entries; D50 media white. \p colorants
/// (row-major, columns red, green, blue) replaces the primaries when given.
inline IccBytes iccInputLutProfile(unsigned grid = 33, const char* cls = "scnr",
                                   bool withMatrixTags = false, const double* colorants = nullptr) {
  std::vector<uint16_t> in(256), out(4096);
  for (int i = 0; i < 256; ++i) in[i] = uint16_t(std::lround(65535.0 * std::pow(i / 255.0, 2.2)));
  for (int i = 0; i < 4096; ++i) out[i] = uint16_t(std::lround(i * 65535.0 / 4095.0));
  static constexpr double kSrgbD50[9] = {0.4361, 0.3851, 0.1431, 0.2225, 0.7169,
                                         0.0606, 0.0139, 0.0971, 0.7141};
  const double* m = colorants != nullptr ? colorants : kSrgbD50;
  auto node = [grid, m](unsigned r, unsigned g, unsigned b) {
    const double v[3] = {r / double(grid - 1), g / double(grid - 1), b / double(grid - 1)};
    std::vector<uint16_t> n(3);
    for (int c = 0; c < 3; ++c) {
      const double x = m[c * 3] * v[0] + m[c * 3 + 1] * v[1] + m[c * 3 + 2] * v[2];
      n[c] = uint16_t(std::min(65535L, std::lround(x * 32768.0)));
    }
    return n;
  };
  std::vector<IccTag> tags = {{"A2B0", iccLut16Tag(grid, in, out, node)},
                              {"wtpt", iccXyzTag(kIccD50[0], kIccD50[1], kIccD50[2])}};
  if (withMatrixTags) {
    const std::vector<uint16_t> trc = {0x0233};
    tags.push_back({"rXYZ", iccXyzTag(m[0], m[3], m[6])});
    tags.push_back({"gXYZ", iccXyzTag(m[1], m[4], m[7])});
    tags.push_back({"bXYZ", iccXyzTag(m[2], m[5], m[8])});
    tags.push_back({"rTRC", iccCurveTag(trc)});
    tags.push_back({"gTRC", iccCurveTag(trc)});
    tags.push_back({"bTRC", iccCurveTag(trc)});
  }
  return iccProfile(cls, "RGB ", "XYZ ", tags);
}

}  // namespace pftest
