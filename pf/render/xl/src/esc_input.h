// pf/render/xl/src/esc_input.h - little-endian fields of the private escapes' buffers
// The escapes never overlay structs on an input: every field is read at its offset, and
// only after the offset and its size were checked against the bytes really given.
#pragma once

#include "qvrender/esc_private.h"
#include "win/types.h"

namespace esc_input {

inline WORD U16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
inline SHORT S16(const BYTE* p) { return static_cast<SHORT>(U16(p)); }
inline DWORD U32(const BYTE* p) {
  return DWORD{p[0]} | DWORD{p[1]} << 8 | DWORD{p[2]} << 16 | DWORD{p[3]} << 24;
}
inline void PutU16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void PutU32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

/// Sizes of the parts of a PESC_DIRECT_BLT input.
inline constexpr DWORD kHeaderAt = 4;         ///< the transfer header follows the total size
inline constexpr DWORD kHeaderSize = 36;      ///< up to the clip offset at 32
inline constexpr DWORD kParamsSize = 32;      ///< the blit parameter block
inline constexpr DWORD kBitmapInfoSize = 20;  ///< up to the compression at 16
inline constexpr DWORD kClipSize = 8;

/// A PESC_DIRECT_BLT input with its parts located. A part is absent (null) when its offset
/// is 0 or the part does not lie whole within the usable bytes.
struct DirectBlt {
  DWORD firstValue = 0;
  DWORD total = 0;        ///< bytes of the transfer (ReadImage's data length)
  DWORD chunkOffset = 0;  ///< offset of this chunk within the transfer
  DWORD chunkSize = 0;
  WORD id = 0;
  WORD rotation = 0;
  const BYTE* params = nullptr;
  const BYTE* jpeg = nullptr;  ///< chunkSize bytes
  const BYTE* bitmapInfo = nullptr;
  const BYTE* clip = nullptr;
};

/// The usable bytes of an input of \p size real bytes whose first value claims \p claimed:
/// a claimed size may narrow the input, never widen it.
inline DWORD UsableSize(DWORD size, DWORD claimed) {
  return claimed != 0 && claimed < size ? claimed : size;
}

/// Locates the parts of \p input (\p size usable bytes, \p header at its offset 4).
/// false when the transfer header does not fit.
inline bool ParseDirectBlt(const BYTE* input, const BYTE* header, DWORD size, DirectBlt* out) {
  if (input == nullptr || header != input + kHeaderAt || size < kHeaderAt + kHeaderSize)
    return false;
  const auto part = [&](DWORD offset, DWORD bytes) -> const BYTE* {
    if (offset == 0 || offset >= size || bytes > size - offset) return nullptr;
    return input + offset;
  };
  DirectBlt d;
  d.firstValue = U32(header);
  d.total = U32(header + 8);
  d.chunkOffset = U32(header + 12);
  d.chunkSize = U32(header + 16);
  d.id = U16(header + 20);
  d.rotation = U16(header + 22);
  d.params = part(U32(header + 4), kParamsSize);
  d.clip = part(U32(header + 32), kClipSize);
  if (d.params != nullptr) {
    d.jpeg = d.chunkSize != 0 ? part(U32(d.params + 20), d.chunkSize) : nullptr;
    d.bitmapInfo = part(U32(d.params + 24), kBitmapInfoSize);
  }
  *out = d;
  return true;
}

/// What EscSetJobServices installed (null members before).
const EscJobServices& InstalledJobServices();

}  // namespace esc_input
