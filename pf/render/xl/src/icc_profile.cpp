// pf/render/xl/src/icc_profile.cpp - ICC profile reader and colour transform
// The file is read through the platform's file calls; every tag is held to the file's
// size before anything is allocated for it, and every table to its tag's size.

#include "qvrender/icc_profile.h"

#include "icc_tetra.h"

#include "win/file.h"
#include "win/memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace icc_profile {

constexpr DWORD Sig(const char (&s)[5]) {
  return DWORD(BYTE(s[0])) << 24 | DWORD(BYTE(s[1])) << 16 | DWORD(BYTE(s[2])) << 8 | BYTE(s[3]);
}

DWORD Be32(const BYTE* p) {
  return DWORD(p[0]) << 24 | DWORD(p[1]) << 16 | DWORD(p[2]) << 8 | p[3];
}
WORD Be16(const BYTE* p) { return WORD(p[0] << 8 | p[1]); }
double S15(const BYTE* p) { return double(LONG(Be32(p))) / 65536.0; }

// XYZ to linear sRGB.
constexpr double kXyzToSrgb[9] = {3.241,  -1.5374, -0.4986, -0.9692, 1.876,
                                  0.0416, 0.0556,  -0.204,  1.057};

void Multiply3x3(const double a[9], const double b[9], double out[9]) {
  double r[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
  std::memcpy(out, r, sizeof r);
}

// Cofactors over the determinant; a zero determinant leaves \p out alone.
bool Invert3x3(const double m[9], double out[9]) {
  const double c00 = m[4] * m[8] - m[5] * m[7], c01 = m[5] * m[6] - m[3] * m[8],
               c02 = m[3] * m[7] - m[4] * m[6];
  const double det = m[0] * c00 + m[1] * c01 + m[2] * c02;
  if (det == 0.0) return false;
  const double r[9] = {
      c00 / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
      c01 / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
      c02 / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det};
  std::memcpy(out, r, sizeof r);
  return true;
}

LONG Fixed16(double v) { return LONG(v * 65536.0); }

// Linear interpolation of \p n values (each read by \p at, 16-bit scale) at position p.
template <class At>
WORD Interpolate(At at, size_t n, double p) {
  size_t j = size_t(p);
  if (j >= n - 1) return WORD(at(n - 1));
  const double f = p - double(j);
  return WORD((at(j) / 256.0 * (1.0 - f) + at(j + 1) / 256.0 * f) * 256.0);
}

// \p n entries (n >= 2) into \p count entries; ends kept.
template <class At>
void Resample(At at, size_t n, WORD* out, size_t count) {
  out[0] = WORD(at(0));
  out[count - 1] = WORD(at(n - 1));
  for (size_t k = 1; k + 1 < count; ++k)
    out[k] = Interpolate(at, n, double(k) * double(n - 1) / double(count - 1));
}

// curveType: count at byte 8, entries from byte 12. False when the entries leave the tag.
bool ReadCurve(const BYTE* tag, DWORD size, WORD out[256]) {
  if (size < 12) return false;
  const DWORD n = Be32(tag + 8);
  if (n > (size - 12) / 2) return false;
  const BYTE* v = tag + 12;
  if (n == 0) {
    for (int i = 0; i < 256; ++i) out[i] = WORD(i * 257);
  } else if (n == 1) {
    const double gamma = Be16(v) / 256.0;
    for (int i = 0; i < 256; ++i)
      out[i] = WORD(std::clamp(std::pow(i / 255.0, gamma), 0.0, 1.0) * 65535.0);
  } else if (n == 256) {
    for (int i = 0; i < 256; ++i) out[i] = Be16(v + 2 * i);
  } else {
    Resample([v](size_t j) { return double(Be16(v + 2 * j)); }, n, out, 256);
  }
  return true;
}

// Where the parts of an 'A2B0' lut8 or lut16 lie inside its tag.
struct LutLayout {
  bool lut16 = false;
  DWORD grid = 0;
  DWORD inEntries = 0, outEntries = 0;
  DWORD inTables = 0, gridAt = 0, outTables = 0;  // offsets in the tag
};

// False when the tag is not a three-in, three-out lut whose tables all lie inside it.
bool ReadLutLayout(const BYTE* tag, DWORD size, LutLayout* l) {
  if (size < 52) return false;
  const DWORD type = Be32(tag);
  if (type != Sig("mft1") && type != Sig("mft2")) return false;
  if (tag[8] != 3 || tag[9] != 3) return false;
  l->lut16 = type == Sig("mft2");
  l->grid = tag[10];
  if (l->grid < 2) return false;
  uint64_t entryBytes = 1;
  if (l->lut16) {
    l->inEntries = Be16(tag + 48);
    l->outEntries = Be16(tag + 50);
    l->inTables = 52;
    entryBytes = 2;
  } else {
    l->inEntries = l->outEntries = 256;
    l->inTables = 48;
  }
  if (l->inEntries < 2 || l->outEntries < 2) return false;
  const uint64_t grid = uint64_t(l->grid) * l->grid * l->grid * 3 * entryBytes;
  const uint64_t gridAt = l->inTables + 3 * uint64_t(l->inEntries) * entryBytes;
  const uint64_t outAt = gridAt + grid;
  const uint64_t end = outAt + 3 * uint64_t(l->outEntries) * entryBytes;
  if (end > size) return false;
  l->gridAt = DWORD(gridAt);
  l->outTables = DWORD(outAt);
  return true;
}

// The grid at (x, y, z) in 0..1, three 16-bit values; \p node(i0, i1, i2, c) reads one.
template <class Node>
void InterpolateGrid(Node node, DWORD g, double x, double y, double z, WORD out[3]) {
  const double e = double(g - 1);
  const double px = e * x, py = e * y, pz = e * z;
  const DWORD ix = std::min(DWORD(px), g - 1), iy = std::min(DWORD(py), g - 1),
              iz = std::min(DWORD(pz), g - 1);
  const double fx = px - ix, fy = py - iy, fz = pz - iz;
  const DWORD sx = ix + 1 < g ? 1 : 0, sy = iy + 1 < g ? 1 : 0, sz = iz + 1 < g ? 1 : 0;
  const IccTetra<double> t = IccTetraOf(fx, fy, fz, 1.0);
  auto corner = [&](int c, int ch) {
    return node(ix + ((c & 4) ? sx : 0), iy + ((c & 2) ? sy : 0), iz + ((c & 1) ? sz : 0), ch);
  };
  for (int ch = 0; ch < 3; ++ch) {
    const double v = t.w0 * corner(0, ch) + t.w1 * corner(t.c1, ch) + t.w2 * corner(t.c2, ch) +
                     t.w3 * corner(7, ch) + 0.5;
    out[ch] = WORD(std::clamp(v, 0.0, 65535.0));
  }
}

void LabToXyz(double L, double a, double b, double xw, double yw, double zw, double xyz[3]) {
  const double ty = L >= 8.0 ? (L + 16.0) / 116.0 : 7.787 * L / 903.29 + 16.0 / 116.0;
  const double Y = L >= 8.0 ? ty * ty * ty * yw : L / 903.29 * yw;
  const double tx = ty + a / 500.0, tz = ty - b / 200.0;
  auto f = [](double t) { return t > 0.206893 ? t * t * t : (t - 16.0 / 116.0) / 7.787; };
  xyz[0] = xw * f(tx);
  xyz[1] = Y;
  xyz[2] = zw * f(tz);
}

// Builds the 17^3 table from an 'A2B0' lut into t->table; also the input curves.
bool BuildTable(IccTransform* t, const BYTE* tag, const LutLayout& l, const double wtpt[3],
                bool lab) {
  WORD* work[3] = {};
  bool ok = true;
  for (auto& w : work) {
    w = static_cast<WORD*>(MemAllocLocked(4096 * sizeof(WORD)));
    ok = ok && w != nullptr;
  }
  if (ok) {
    const DWORD eb = l.lut16 ? 2 : 1;
    auto value = [tag, &l](DWORD at) {
      return l.lut16 ? double(Be16(tag + at)) : double(tag[at]) * 256.0;
    };
    for (int c = 0; c < 3; ++c) {
      const DWORD in = l.inTables + c * l.inEntries * eb;
      const DWORD out = l.outTables + c * l.outEntries * eb;
      Resample([&](size_t j) { return value(in + DWORD(j) * eb); }, l.inEntries, t->curves[c], 256);
      Resample([&](size_t j) { return value(out + DWORD(j) * eb); }, l.outEntries, work[c], 4096);
    }
    double a[9];
    IccAdaptToD65(wtpt[0], wtpt[1], wtpt[2], a);
    const DWORD g = l.grid;
    auto node = [&](DWORD i0, DWORD i1, DWORD i2, int ch) {
      return value(l.gridAt + (((i0 * g + i1) * g + i2) * 3 + DWORD(ch)) * eb);
    };
    WORD* dst = t->table;
    for (int r = 0; r <= 16; ++r)
      for (int gi = 0; gi <= 16; ++gi)
        for (int b = 0; b <= 16; ++b) {
          WORD v[3];
          InterpolateGrid(node, g, r / 16.0, gi / 16.0, b / 16.0, v);
          const double c1 = work[0][v[0] / 16], c2 = work[1][v[1] / 16], c3 = work[2][v[2] / 16];
          double xyz[3];
          if (lab) {
            LabToXyz(c1 / 652.8, c2 / 256.0 - 128.0, c3 / 256.0 - 128.0, 0.9642, 1.0, 0.8249, xyz);
          } else {
            xyz[0] = c1 / 32768.0;
            xyz[1] = c2 / 32768.0;
            xyz[2] = c3 / 32768.0;
          }
          xyz[0] *= wtpt[0] / 0.9642;
          xyz[1] *= wtpt[1];
          xyz[2] *= wtpt[2] / 0.8249;
          for (int ch = 0; ch < 3; ++ch) {
            const double n =
                (a[ch * 3] * xyz[0] + a[ch * 3 + 1] * xyz[1] + a[ch * 3 + 2] * xyz[2]) * 65535.0;
            *dst++ = n < 1.0 ? 0 : n >= 65535.0 ? 65535 : WORD(n);
          }
        }
  }
  for (auto* w : work) MemFreeLocked(w);
  return ok;
}

// The tags of a profile as read.
struct ProfileTags {
  double xyz[4][3] = {};  // rXYZ, gXYZ, bXYZ, wtpt
  bool haveXyz[4] = {};
  bool haveCurve[3] = {};
  BYTE* lut = nullptr;  // the 'A2B0' tag, when it is a usable lut
  LutLayout layout;
};

struct ProfileFile {
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD size = 0;
  bool Read(DWORD at, void* to, DWORD bytes) const {
    if (at > size || bytes > size - at) return false;
    if (SetFilePointer(h, LONG(at), nullptr, FILE_BEGIN) != at) return false;
    DWORD got = 0;
    return ReadFile(h, to, bytes, &got, nullptr) && got == bytes;
  }
};

// Pipes, devices and network shares ("\\\\.\\pipe\\", "//server/share", either separator)
// are never opened as profiles.
bool IsPipePath(LPCSTR path) {
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  return separator(path[0]) && separator(path[1]);
}

// The matrix in 16.16 fixed point; false when an entry does not fit (or is not a number).
bool ToFixed16(const double m[9], LONG out[9]) {
  for (int i = 0; i < 9; ++i) {
    const double v = m[i] * 65536.0;
    if (!(v > -2147483648.0 && v < 2147483647.0)) return false;
  }
  for (int i = 0; i < 9; ++i) out[i] = Fixed16(m[i]);
  return true;
}

// Steps 2 to 7 of the load, over an open file.
int LoadOpen(IccTransform* t, const ProfileFile& f, ProfileTags& tags) {
  BYTE header[132];
  if (!f.Read(0, header, sizeof header)) return kIccReadFailed;
  const DWORD signature = Be32(header + 36), space = Be32(header + 16), pcs = Be32(header + 20),
              cls = Be32(header + 12);
  if (signature != Sig("acsp") && signature != Sig("nicc")) return kIccBadSignature;
  if (space != Sig("RGB ")) return kIccBadClass;
  if (pcs != Sig("XYZ ") && pcs != Sig("Lab ")) return kIccNoTransform;
  if (cls != Sig("mntr") && cls != Sig("scnr")) return kIccBadClass;
  if (cls == Sig("mntr") && pcs == Sig("Lab ")) return kIccBadClass;

  const DWORD n = Be32(header + 128);
  if (n > (f.size - 132) / 12) return kIccReadFailed;
  const DWORD tableBytes = n * 12;
  BYTE* table = static_cast<BYTE*>(MemAllocLocked(std::max<DWORD>(tableBytes, 1)));
  if (table == nullptr) return kIccNoMemory;
  int rc = f.Read(132, table, tableBytes) ? 0 : kIccReadFailed;
  static constexpr DWORD kXyzTags[4] = {Sig("rXYZ"), Sig("gXYZ"), Sig("bXYZ"), Sig("wtpt")};
  static constexpr DWORD kCurveTags[3] = {Sig("rTRC"), Sig("gTRC"), Sig("bTRC")};
  for (DWORD i = 0; rc == 0 && i < n; ++i) {
    const BYTE* e = table + i * 12;
    const DWORD tagSig = Be32(e), at = Be32(e + 4), size = Be32(e + 8);
    const DWORD* xyz = std::find(kXyzTags, kXyzTags + 4, tagSig);
    const DWORD* curve = std::find(kCurveTags, kCurveTags + 3, tagSig);
    if (tagSig != Sig("A2B0") && xyz == kXyzTags + 4 && curve == kCurveTags + 3) continue;
    if (at > f.size || size > f.size - at) {
      rc = kIccReadFailed;
      break;
    }
    BYTE* data = static_cast<BYTE*>(MemAllocLocked(std::max<DWORD>(size, 1)));
    if (data == nullptr) {
      rc = kIccNoMemory;
      break;
    }
    if (!f.Read(at, data, size)) {
      MemFreeLocked(data);
      rc = kIccReadFailed;
      break;
    }
    if (tagSig == Sig("A2B0")) {
      MemFreeLocked(tags.lut);
      tags.lut = nullptr;
      const DWORD type = size >= 4 ? Be32(data) : 0;
      if (type == Sig("mft1") || type == Sig("mft2")) {
        if (!ReadLutLayout(data, size, &tags.layout))
          rc = kIccReadFailed;
        else
          tags.lut = std::exchange(data, nullptr);
      }
    } else if (curve != kCurveTags + 3) {
      const size_t c = size_t(curve - kCurveTags);
      if (size >= 4 && Be32(data) == Sig("curv")) {
        if (ReadCurve(data, size, t->curves[c]))
          tags.haveCurve[c] = true;
        else
          rc = kIccReadFailed;
      } else {
        tags.haveCurve[c] = false;  // other curve types are not read
      }
    } else {
      const size_t k = size_t(xyz - kXyzTags);
      if (size < 20) {
        rc = kIccReadFailed;
      } else {
        for (int j = 0; j < 3; ++j) tags.xyz[k][j] = S15(data + 8 + 4 * j);
        tags.haveXyz[k] = true;
      }
    }
    MemFreeLocked(data);
  }
  MemFreeLocked(table);
  if (rc != 0) return rc;

  const double* w = tags.xyz[3];
  if (tags.lut != nullptr && tags.haveXyz[3] && cls == Sig("scnr")) {
    t->table = static_cast<WORD*>(MemAllocLocked(kIccTableNodes * 3 * sizeof(WORD)));
    if (t->table == nullptr) return kIccNoMemory;
    if (!BuildTable(t, tags.lut, tags.layout, w, pcs == Sig("Lab "))) return kIccNoMemory;
    t->mode = kIccTable;
    return 0;
  }
  const bool matrix = tags.haveXyz[0] && tags.haveXyz[1] && tags.haveXyz[2] && tags.haveXyz[3] &&
                      tags.haveCurve[0] && tags.haveCurve[1] && tags.haveCurve[2];
  if (!matrix) return kIccNoTransform;
  double m[9];
  for (int row = 0; row < 3; ++row) {
    const double sum = tags.xyz[0][row] + tags.xyz[1][row] + tags.xyz[2][row];
    const double scale = sum != 0.0 ? w[row] / sum : 0.0;
    for (int col = 0; col < 3; ++col) m[row * 3 + col] = tags.xyz[col][row] * scale;
  }
  double a[9];
  IccAdaptToD65(w[0], w[1], w[2], a);
  Multiply3x3(a, m, m);
  if (!ToFixed16(m, t->matrix)) return kIccReadFailed;
  t->mode = kIccMatrix;
  return 0;
}

LONG Clamp4095(int64_t v) { return LONG(std::clamp<int64_t>(v, 0, 4095)); }

}  // namespace icc_profile

using namespace icc_profile;

void* MemAllocLocked(size_t bytes) {
  HGLOBAL h = GlobalAlloc(GHND, bytes);
  if (h == nullptr) return nullptr;
  void* p = GlobalLock(h);
  if (p == nullptr) GlobalFree(h);
  return p;
}

void MemFreeLocked(void* p) {
  if (p == nullptr) return;
  HGLOBAL h = GlobalHandle(p);
  if (h == nullptr) return;
  GlobalUnlock(h);
  GlobalFree(h);
}

const BYTE* IccSrgbTable() {
  static const auto table = [] {
    struct T {
      BYTE v[4096];
    } t{};
    for (int i = 0; i < 4096; ++i) {
      const double v = i / 4095.0;
      const double e = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
      t.v[i] = BYTE(std::clamp(std::lround(255.0 * e), 0L, 255L));
    }
    return t;
  }();
  return table.v;
}

void IccAdaptToD65(double x, double y, double z, double out[9]) {
  static constexpr double kPrimaries[3][2] = {{0.7465, 0.2535}, {-5.9428, 6.914}, {0.1748, 0.0044}};
  double p[9];
  for (int c = 0; c < 3; ++c) {
    p[c] = kPrimaries[c][0];
    p[3 + c] = kPrimaries[c][1];
    p[6 + c] = 1.0 - kPrimaries[c][0] - kPrimaries[c][1];
  }
  double q[9] = {};
  Invert3x3(p, q);
  const double sum = x + y + z;
  const double wx = sum != 0.0 ? x / sum : 0.0, wy = sum != 0.0 ? y / sum : 0.0;
  constexpr double dx = 0.3127035830618893, dy = 0.32902313032606195;
  for (int row = 0; row < 3; ++row) {
    const double* r = q + row * 3;
    const double d65 = r[0] * dx + r[1] * dy + r[2] * (1.0 - dx - dy);
    const double white = r[0] * wx + r[1] * wy + r[2] * (1.0 - wx - wy);
    const double factor = white != 0.0 && wy != 0.0 ? (d65 / dy) / (white / wy) : 0.0;
    for (int c = 0; c < 3; ++c) q[row * 3 + c] *= factor;
  }
  double pq[9];
  Multiply3x3(p, q, pq);
  Multiply3x3(kXyzToSrgb, pq, out);
}

int IccLoadProfile(IccTransform* t, LPCSTR path) {
  if (t == nullptr || path == nullptr || path[0] == '\0' || IsPipePath(path)) return kIccBadPath;
  t->mode = kIccUnusable;
  t->nearWhiteOn = 0;
  ProfileFile f;
  f.h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f.h == INVALID_HANDLE_VALUE) return kIccCannotOpen;
  DWORD high = 0;
  f.size = GetFileSize(f.h, &high);
  if (f.size == INVALID_FILE_SIZE || high != 0) f.size = 0;  // nothing past 4 GB is read
  ProfileTags tags;
  int rc = LoadOpen(t, f, tags);
  MemFreeLocked(tags.lut);
  if (rc != 0) {
    MemFreeLocked(t->table);
    t->table = nullptr;
    t->mode = kIccUnusable;
  }
  if (!CloseHandle(f.h) && rc == 0) rc = kIccCannotClose;
  return rc;
}

int IccBuildFromWhitePoint(IccTransform* t, int kelvin, int gamma10) {
  static constexpr double kMatrices[3][9] = {
      {0.4333, 0.3961, 0.1349, 0.2178, 0.7125, 0.0697, 0.0147, 0.0911, 0.7236},
      {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505},
      {0.3918, 0.3208, 0.2368, 0.2074, 0.7177, 0.0749, 0.0249, 0.1534, 1.2275}};
  if (t == nullptr) return -1;
  t->mode = kIccUnusable;
  t->nearWhiteOn = 0;
  const int which = kelvin == 5000 ? 0 : kelvin == 6500 ? 1 : kelvin == 9300 ? 2 : -1;
  const bool gammaKnown =
      gamma10 == 10 || gamma10 == 14 || gamma10 == 18 || gamma10 == 22 || gamma10 == 26;
  if (which < 0 || !gammaKnown) return -1;
  const double gamma = gamma10 / 10.0;
  for (int i = 0; i < 256; ++i) {
    const WORD v =
        gamma10 == 10 ? WORD(i * 257) : WORD(std::lround(65535.0 * std::pow(i / 255.0, gamma)));
    t->curves[0][i] = t->curves[1][i] = t->curves[2][i] = v;
  }
  double m[9];
  Multiply3x3(kXyzToSrgb, kMatrices[which], m);
  for (int i = 0; i < 9; ++i) t->matrix[i] = Fixed16(m[i]);
  t->mode = kIccMatrix;
  if (which != 1) {
    t->nearWhiteOn = 1;
    for (int c = 0; c < 8; ++c) {
      const int64_t r = (c & 4) ? 0xFFFF : 0xEFFF, g = (c & 2) ? 0xFFFF : 0xEFFF,
                    b = (c & 1) ? 0xFFFF : 0xEFFF;
      for (int ch = 0; ch < 3; ++ch) {
        const LONG* row = t->matrix + ch * 3;
        t->nearWhite[c * 3 + ch] =
            c == 7 ? 0xFFFF
                   : LONG(((row[0] >> 2) * r + (row[1] >> 2) * g + (row[2] >> 2) * b) >> 14);
      }
    }
  }
  return 0;
}

int IccFreeProfile(IccTransform* t) {
  if (t == nullptr) return -1;
  MemFreeLocked(t->table);
  t->table = nullptr;
  t->mode = kIccUnusable;
  t->nearWhiteOn = 0;
  return 0;
}

void IccApplyTransform(const IccTransform* t, const BYTE* in, BYTE* out, size_t n) {
  if (t == nullptr || (t->mode != kIccMatrix && t->mode != kIccTable) ||
      (t->mode == kIccTable && t->table == nullptr)) {
    if (in != out) std::memmove(out, in, n * 3);
    return;
  }
  const BYTE* srgb = IccSrgbTable();
  const LONG* m = t->matrix;
  const int64_t m00 = m[0] >> 2, m01 = m[1] >> 2, m02 = m[2] >> 2, m10 = m[3] >> 2, m11 = m[4] >> 2,
                m12 = m[5] >> 2, m20 = m[6] >> 2, m21 = m[7] >> 2, m22 = m[8] >> 2;
  for (size_t i = 0; i < n; ++i, in += 3, out += 3) {
    const int64_t R = t->curves[0][in[2]], G = t->curves[1][in[1]], B = t->curves[2][in[0]];
    LONG rgb[3];
    if (t->mode == kIccTable) {
      const size_t base = size_t((R >> 12) * 289 + (G >> 12) * 17 + (B >> 12));
      const IccTetra<int64_t> w = IccTetraOf<int64_t>(R & 0xFFF, G & 0xFFF, B & 0xFFF, 4096);
      auto node = [&](int c) {
        return t->table + (base + ((c & 4) ? 289 : 0) + ((c & 2) ? 17 : 0) + ((c & 1) ? 1 : 0)) * 3;
      };
      const WORD *n0 = node(0), *n1 = node(w.c1), *n2 = node(w.c2), *n3 = node(7);
      for (int ch = 0; ch < 3; ++ch)
        rgb[ch] = LONG(std::min<int64_t>(
            (w.w0 * n0[ch] + w.w1 * n1[ch] + w.w2 * n2[ch] + w.w3 * n3[ch]) >> 16, 4095));
    } else if (t->nearWhiteOn && R > 0xEFFF && G > 0xEFFF && B > 0xEFFF) {
      const IccTetra<int64_t> w = IccTetraOf<int64_t>(R & 0xFFF, G & 0xFFF, B & 0xFFF, 4096);
      const LONG* c = t->nearWhite;
      for (int ch = 0; ch < 3; ++ch)
        rgb[ch] = Clamp4095((w.w0 * c[ch] + w.w1 * c[w.c1 * 3 + ch] + w.w2 * c[w.c2 * 3 + ch] +
                             w.w3 * c[21 + ch]) >>
                            16);
    } else {
      rgb[0] = Clamp4095((m00 * R + m01 * G + m02 * B) >> 18);
      rgb[1] = Clamp4095((m10 * R + m11 * G + m12 * B) >> 18);
      rgb[2] = Clamp4095((m20 * R + m21 * G + m22 * B) >> 18);
    }
    out[0] = srgb[rgb[2]];
    out[1] = srgb[rgb[1]];
    out[2] = srgb[rgb[0]];
  }
}
