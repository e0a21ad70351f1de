// tests/vek/support/vek_test_overlay.h - runs of the two-image operators and their reference
// runOverlay() puts an overlay (and mask) image onto a base image through VEK_Overwrite or
// VEK_Or in a manager of its own; overlayReference() computes the same pixel by pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "support/vek_test_chain.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_support.h"
#include "vek/vek.h"
#include "vek/vek_operation.h"

namespace vek::test {

enum class OverlayKind { kOverwrite, kOr };

struct OverlayOutcome {
  bool built = false;          // an engine came back
  bool base_returned = false;  // it was the base itself
  std::vector<uint8_t> data;   // everything it wrote
  uint32_t code = 0;           // the first report of the run
};

/// \p overlay onto \p base at \p x, \p y, through \p mask (1 bit, one channel) when given.
inline OverlayOutcome runOverlay(OverlayKind kind, const Image& base, const Image& overlay,
                                 const Image* mask, int64_t x, int64_t y) {
  OverlayOutcome r;
  TestManager m;
  VEK_Header hb(&m), ho(&m), hm(&m);
  base.header(hb);
  overlay.header(ho);
  VEK_Engine* b = Lines(&m).engine(hb, base.data);
  VEK_Engine* o = Lines(&m).engine(ho, overlay.data);
  VEK_Engine* k = nullptr;
  if (mask != nullptr) {
    mask->header(hm);
    k = Lines(&m).engine(hm, mask->data);
  }
  VEK_Engine* e = nullptr;
  if (kind == OverlayKind::kOr) {
    e = VEK_Or(&m).engine(b, o, x, y);
  } else if (mask != nullptr) {
    e = VEK_Overwrite(&m).engine(b, o, k, x, y);
  } else {
    e = VEK_Overwrite(&m).engine(b, o, x, y);
  }
  r.built = e != nullptr;
  r.base_returned = e != nullptr && e == b;
  if (e != nullptr) r.data = drain(e);
  VEK_Status status(&m);
  m.terminate(status);
  r.code = static_cast<uint32_t>(status.code());
  return r;
}

inline bool imageBit(const Image& im, uint64_t line, uint64_t bit) {
  const uint64_t row = (im.width * im.channels + 7) / 8;
  return (im.data[line * row + bit / 8] >> (7 - bit % 8)) & 1;
}

/// The expected bytes, pixel by pixel: 1-bit images bit by bit, wider samples byte by byte
/// (OR and copying do not depend on the byte order).
inline std::vector<uint8_t> overlayReference(OverlayKind kind, const Image& base,
                                             const Image& overlay, const Image* mask, int64_t x,
                                             int64_t y) {
  std::vector<uint8_t> out = base.data;
  const uint64_t c = base.channels;
  const uint64_t row = (base.width * c * base.bits + 7) / 8;
  const uint64_t orow = (overlay.width * c * overlay.bits + 7) / 8;
  for (int64_t Y = 0; Y < static_cast<int64_t>(base.height); ++Y) {
    const int64_t oy = Y - y;
    if (oy < 0 || oy >= static_cast<int64_t>(overlay.height)) continue;
    for (int64_t X = 0; X < static_cast<int64_t>(base.width); ++X) {
      const int64_t ox = X - x;
      if (ox < 0 || ox >= static_cast<int64_t>(overlay.width)) continue;
      if (mask != nullptr && !imageBit(*mask, static_cast<uint64_t>(oy), static_cast<uint64_t>(ox)))
        continue;
      for (uint64_t ch = 0; ch < c; ++ch) {
        if (base.bits == 1) {
          const uint64_t at = static_cast<uint64_t>(X) * c + ch;
          const bool v =
              imageBit(overlay, static_cast<uint64_t>(oy), static_cast<uint64_t>(ox) * c + ch);
          const bool bv = imageBit(base, static_cast<uint64_t>(Y), at);
          const bool r = kind == OverlayKind::kOr ? (v || bv) : v;
          uint8_t& byte = out[static_cast<uint64_t>(Y) * row + at / 8];
          const uint8_t bit = static_cast<uint8_t>(0x80u >> (at % 8));
          byte = static_cast<uint8_t>(r ? (byte | bit) : (byte & ~bit));
          continue;
        }
        const uint64_t sb = base.bits / 8;
        for (uint64_t i = 0; i < sb; ++i) {
          const uint8_t v = overlay.data[static_cast<uint64_t>(oy) * orow +
                                         (static_cast<uint64_t>(ox) * c + ch) * sb + i];
          uint8_t& o =
              out[static_cast<uint64_t>(Y) * row + (static_cast<uint64_t>(X) * c + ch) * sb + i];
          o = kind == OverlayKind::kOr ? static_cast<uint8_t>(o | v) : v;
        }
      }
    }
  }
  return out;
}

}  // namespace vek::test
