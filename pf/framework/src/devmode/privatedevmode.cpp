// pf/framework/src/devmode/privatedevmode.cpp - header, version and place of the private part
// The part sits at any byte offset inside the DEVMODE, so its fields are read and written
// with byte copies.
#include "qvpf/privatedevmode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Qvpf {
namespace {

// Reads, locates, converts and stamps a private block that follows the core driver's own part in
// the extra bytes of a DEVMODE. FindPrivateDevmode skips the core part, whose size the core data
// states, and accepts the place only if the signature is there. The header holds size, signature
// and version twice, and the version is taken from the second set. ConvertOlderVersion relies on
// an output whose size field, and model id where compared, are already filled in.
DWORD ReadDword(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void WriteDword(BYTE* p, DWORD v) { std::memcpy(p, &v, sizeof v); }

constexpr size_t kOffsetSize = 0, kOffsetSignature = 4, kOffsetSizeCopy = 12,
                 kOffsetSignatureCopy = 16, kOffsetVersionCopy = 20, kOffsetModelId = 24;
// Parts before 6.5.0.0 had no model id: their flags and data sit 4 bytes earlier.
constexpr size_t kOffsetOldData = 24, kOffsetTargetBefore65 = 28;

}  // namespace

DWORD PackVersionString(std::string_view text) {
  DWORD numbers[4] = {0, 0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const size_t dot = text.find('.', start);
    if (dot == std::string_view::npos) break;  // the last number is not read
    numbers[i] =
        static_cast<DWORD>(std::atoi(std::string(text.substr(start, dot - start)).c_str()));
    start = dot + 1;
  }
  return (numbers[0] << 28) | ((numbers[1] & 0xF) << 24) | ((numbers[2] & 0xFF) << 16) |
         (numbers[3] & 0xFFFF);
}

DWORD GetPrivateDevmodeVersion(const BYTE* part, size_t size) {
  // The version copy ends at byte 24; a shorter part, or one whose two signatures differ, is
  // reported as kQvpfVersion50.
  if (part == nullptr || size < kOffsetVersionCopy + 4) return kQvpfVersion50;
  if (ReadDword(part + kOffsetSignatureCopy) != ReadDword(part + kOffsetSignature))
    return kQvpfVersion50;
  return ReadDword(part + kOffsetVersionCopy);
}

uint32_t CoreDriverPartSize(const DEVMODEW* devmode, int32_t coreKind) {
  if (devmode == nullptr) return 0;
  size_t at = 0;
  // Each minimum covers the two-byte read below: 8 + 2 is within 11, and 114 + 2 within 117.
  if (coreKind == 0 && devmode->dmDriverExtra >= 11) {
    at = 8;
  } else if (coreKind == 1 && devmode->dmDriverExtra >= 117) {
    at = 114;
  } else {
    return 0;
  }
  WORD size;
  std::memcpy(&size, reinterpret_cast<const BYTE*>(devmode) + devmode->dmSize + at, sizeof size);
  return size;
}

BYTE* FindPrivateDevmode(DEVMODEW* devmode, int32_t coreKind, uint32_t dataSize) {
  if (devmode == nullptr || (coreKind != 0 && coreKind != 1)) return nullptr;
  const uint32_t core = CoreDriverPartSize(devmode, coreKind);
  // The sum is made in 64 bits so that a huge dataSize cannot wrap and pass the check.
  if (uint64_t{devmode->dmDriverExtra} < uint64_t{core} + kQvpfHeaderSize + dataSize)
    return nullptr;
  BYTE* part = reinterpret_cast<BYTE*>(devmode) + devmode->dmSize + core;
  return ReadDword(part + kOffsetSignature) == kQvpfSignature ? part : nullptr;
}

int ConvertOlderVersion(const BYTE* in, size_t inSize, BYTE* out, size_t outSize) {
  if (in == nullptr || out == nullptr || outSize < kQvpfHeaderSize) return 0;
  const DWORD version = GetPrivateDevmodeVersion(in, inSize);
  if (version < kQvpfVersion60) return 0;
  const bool hasModelId = version >= kQvpfVersion65;
  if (hasModelId && (inSize < kOffsetModelId + 4 ||
                     ReadDword(in + kOffsetModelId) != ReadDword(out + kOffsetModelId)))
    return 0;
  const DWORD sizeCopy = ReadDword(in + kOffsetSizeCopy);
  if (sizeCopy < kOffsetOldData) return 0;
  // With a size copy of 124, n is 100: a part with a model id fills output bytes 24 to 123, an
  // older one 28 to 127, leaving the output's model id alone.
  const size_t n = sizeCopy - kOffsetOldData;
  const size_t target = hasModelId ? kOffsetModelId : kOffsetTargetBefore65;
  const size_t outLimit = std::min<size_t>(ReadDword(out + kOffsetSize), outSize);
  if (target + n > outLimit) return 0;
  // The size copy comes from outside: copy only what the input really holds.
  const size_t available = std::min(n, inSize - kOffsetOldData);
  std::memmove(out + target, in + kOffsetOldData, available);
  // The stated but absent tail becomes zeros: with n 100 and inSize 100, 76 bytes are copied and
  // 24 cleared.
  std::memset(out + target + available, 0, n - available);
  return 0;
}

void StampPrivateDevmodeHeader(BYTE* part, DWORD size) {
  if (part == nullptr) return;
  // Both header sets are written alike, at 0 and 12, because the version reader compares their
  // signatures; the caller provides at least 24 bytes.
  for (size_t base : {size_t{0}, size_t{12}}) {
    WriteDword(part + base, size);
    WriteDword(part + base + 4, kQvpfSignature);
    WriteDword(part + base + 8, kQvpfVersion);
  }
}

}  // namespace Qvpf
