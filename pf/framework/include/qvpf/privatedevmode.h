// pf/framework/include/qvpf/privatedevmode.h - the plug-in's private DEVMODE part
// The part follows the core driver's own private data in the DEVMODE's driver-extra area:
// a 32-byte header (size, "QVPF", packed version, the three repeated, model id, first-sync
// and Letter flags), then the private-DEVMODE store's feature data. Sizes inside a DEVMODE
// come from outside: every reader checks them against the real buffer.
#pragma once

#include "win/devmode.h"
#include "win/types.h"

#include <cstdint>
#include <string_view>

namespace Qvpf {

/// "QVPF" as the little-endian DWORD at offset 4.
inline constexpr DWORD kQvpfSignature = 0x51565046;
/// The driver's version text and its packed form.
inline constexpr char kDriverVersionText[] = "6.7.5.1";
inline constexpr DWORD kQvpfVersion = 0x67050000;
/// Versions from which parts carry the repeated header and the model id.
inline constexpr DWORD kQvpfVersion60 = 0x60000000;
inline constexpr DWORD kQvpfVersion65 = 0x65000000;
/// The version of a part without the repeated header.
inline constexpr DWORD kQvpfVersion50 = 0x50000000;
/// Where the feature data starts.
inline constexpr uint32_t kQvpfHeaderSize = 32;

/// The header of the part, little-endian as stored.
struct QvpfPrivateDevmode {
  DWORD size;       ///< the whole part, header included
  DWORD signature;  ///< kQvpfSignature
  DWORD version;    ///< packed
  DWORD sizeCopy;
  DWORD signatureCopy;
  DWORD versionCopy;
  DWORD modelId;   ///< the description's "*ModelID:"
  BYTE firstSync;  ///< 1 until the part was brought in line with the public DEVMODE
  BYTE letter;     ///< 1 when the user's locale paper was Letter when the part was built
  BYTE reserved[2];
};
static_assert(sizeof(QvpfPrivateDevmode) == kQvpfHeaderSize);

/// Packs "a.b.c.d": a in bits 28-31, b (4 bits) in 24-27, c (low byte) in 16-23, d in
/// 0-15. Only numbers followed by a dot are read (the last counts as 0), so "6.7.5.1"
/// gives 0x67050000.
DWORD PackVersionString(std::string_view text);

/// The version of a part of \p size bytes: its repeated version when the signature is
/// repeated, else kQvpfVersion50 (also for a part shorter than its header).
DWORD GetPrivateDevmodeVersion(const BYTE* part, size_t size);

/// The size of the core driver's own part for core kind \p coreKind (0 Unidrv: the 16-bit
/// value at offset 8 of the driver-extra area; 1 PScript5: at offset 114); 0 when the area
/// is too short to hold it or for any other kind.
uint32_t CoreDriverPartSize(const DEVMODEW* devmode, int32_t coreKind);

/// The part inside the whole \p devmode, or null: no DEVMODE, core kind not 0 or 1, a
/// driver-extra area that does not hold the core part, the 32-byte header and
/// \p dataSize bytes of feature data, or no "QVPF" signature.
BYTE* FindPrivateDevmode(DEVMODEW* devmode, int32_t coreKind, uint32_t dataSize = 0);

/// Copies what an older part \p in (of \p inSize real bytes) carries into the current
/// default part \p out (of \p outSize bytes): nothing from parts before 6.0.0.0 or from
/// a 6.5.0.0-or-later part of another model; parts before 6.5.0.0 (no model id) land 4
/// bytes further on. At most what the input really holds is copied; the copy always stays
/// inside the output's size. \returns 0.
int ConvertOlderVersion(const BYTE* in, size_t inSize, BYTE* out, size_t outSize);

/// Writes size, signature and the packed driver version at offsets 0, 4, 8 and again at
/// 12, 16, 20.
void StampPrivateDevmodeHeader(BYTE* part, DWORD size);

}  // namespace Qvpf
