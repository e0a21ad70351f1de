// pf/render/xl/include/qvrender/esc_private.h - handlers of the private escapes 0x1071-0x1086
// The device's applications open a private gate, then send direct JPEG images, fix the
// page colour mode, change the duplex and N-up layout before the job starts, hand over
// anti-copy marking data and set the job values the job header sends. Escape inputs
// and outputs are read and written at explicit little-endian offsets within the sizes
// given; the state lives in RenderPDev::esc, RenderPDev::jobOwnerInfo and the QMB block.
#pragma once

#include "qvrender/esc_state.h"
#include "qvrender/render_pdev.h"

namespace Qvpf {
class COemPDEVUni;
}

/// Size of RenderPDev::jobOwnerInfo.
inline constexpr DWORD kJobOwnerInfoSize = 850;

/// JobOwnerInfo: the 16-bit presence flags, then NUL-terminated narrow texts.
inline constexpr DWORD kJoiFlagsOffset = 0;
inline constexpr DWORD kJoiOwnerOffset = 2;              ///< JOAU, 65 bytes
inline constexpr DWORD kJoiOwnerPasswordOffset = 67;     ///< scrambled, 65 bytes
inline constexpr DWORD kJoiBillingOffset = 132;          ///< ACID, 65 bytes
inline constexpr DWORD kJoiBillingPasswordOffset = 197;  ///< scrambled, 65 bytes
inline constexpr DWORD kJoiAccountOffset = 262;          ///< DAID, 65 bytes
inline constexpr DWORD kJoiLoginOffset = 327;            ///< LUNA, 261 bytes
inline constexpr DWORD kJoiDocumentOffset = 588;         ///< ACNA, 261 bytes
inline constexpr DWORD kJoiShortField = 65;
inline constexpr DWORD kJoiLongField = 261;
/// Presence bits of the flags.
inline constexpr WORD kJoiHasOwner = 0x01;
inline constexpr WORD kJoiHasOwnerPassword = 0x02;
inline constexpr WORD kJoiHasBilling = 0x04;
inline constexpr WORD kJoiHasBillingPassword = 0x08;
inline constexpr WORD kJoiHasAccount = 0x10;
inline constexpr WORD kJoiHasLogin = 0x20;
inline constexpr WORD kJoiHasDocument = 0x40;

/// Passwords keep at most 12 characters (a 13-byte work buffer) and are stored only in
/// their scrambled form of at most 16 characters and a NUL.
inline constexpr DWORD kEscPasswordLimit = 13;
inline constexpr DWORD kEscScrambledSize = 17;

/// The gate tag PESC_PRIVATEGATE function 25989 answers: 'QVEG' (bytes "GEVQ").
inline constexpr DWORD kEscGateTag = 0x51564547u;

/// Results of the handlers.
inline constexpr int kEscNotNow = 0;
inline constexpr int kEscFailed = -1;
inline constexpr int kEscUnknownFunction = -2;
inline constexpr int kEscUnsupported = -3;
inline constexpr int kEscBadSize = -4;
inline constexpr int kEscBadValue = -5;
inline constexpr int kEscWrongState = -6;

/// The largest chunk of JPEG data one PESC_DIRECT_BLT call may carry.
inline constexpr DWORD kEscMaxDirectChunk = 65280;
/// SRCCOPY, the only raster operation a direct blit takes.
inline constexpr DWORD kEscDirectRop = 0xCC0020u;

/// Every handler takes the dispatcher's arguments. With \p query set it answers whether the
/// escape is usable (1 open, 0 closed, -1 without a record); otherwise a positive value for
/// success, 0 when not allowed now, -1 to -6 for errors.
using EscHandler = int (*)(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                           void* out, int query);

/// Input {32-bit size 8, 16-bit function, 16-bit argument}: 1 opens the gate, 2 closes it,
/// 3 reports the support entry of sub-id argument (18-byte output), 25989 writes the gate
/// tag (4-byte output).
int EscPrivateGate(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                   int query);
/// One chunk of a direct JPEG image; the transfer id, or 0, -1, -4, -5.
int EscDirectBlt(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
/// Input {16-bit code 4609-4613}.
int EscSetPageColorMode(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                        void* out, int query);
/// Input {32-bit size 8, 16-bit sub-code 4865-4868, 16-bit value}; the get sub-codes answer
/// a 16-bit value.
int EscLayout(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
              int query);
/// Input {32-bit count n; n bytes}: the anti-copy marking data.
int EscQmbInteraction(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                      void* out, int query);
/// The job values: input a NUL-terminated narrow text.
int EscJobOwner(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                int query);
int EscAccountId(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
int EscJobOwnerPassword(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                        void* out, int query);
int EscBillingId(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
int EscBillingIdPassword(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                         void* out, int query);
int EscLoginName(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
int EscDocName(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
               int query);

/// The handler of a private escape code, or null for any other code.
EscHandler EscFindPrivateHandler(DWORD code);

/// The escape state's initial values (EscResetLayoutState, which the enable code calls
/// on the record directly).
void EscInitLayoutState(Qvpf::RenderPDev* pdev);

/// Frees the anti-copy marking data.
void EscFreeQmbData(Qvpf::RenderPDev* pdev);

// --- Job values and layout -------------------------------------------------------------

/// Copies \p text (not read beyond \p inSize bytes) into a zeroed buffer of \p limit bytes,
/// cut to limit - 1 characters, and the whole buffer into \p destination. 1, or 0 without
/// text, destination, input size or limit.
int EscCopyJobValue(DWORD inSize, const char* text, DWORD limit, BYTE* destination);

/// The two-colour code of the job's two-colour print mode (1-6 -> 4, 6, 5, 7, 8, 9), else 0.
WORD EscGetPageColourCode(const Qvpf::RenderPDev* pdev);

/// false only while the gate is open and the feature of item 264, 294 or 295 has the
/// "*CustomizeFlag:" "NotChange".
bool EscIsLayoutItemChangeable(const Qvpf::RenderPDev* pdev, WORD item);

/// At the first page of the job: saves items 16, 295, 264, 294, 321, 296 and writes the
/// requested layout values, then saves item 270 and writes the two-colour code when the
/// colour override is on. 0; -1 without a record.
int EscApplyLayoutSettings(Qvpf::RenderPDev* pdev);

// --- Private escape support ------------------------------------------------------------

/// One entry of the support table.
struct EscSupportEntry {
  WORD subId;
  WORD escape;
  DWORD minimumVersion;
  DWORD values[3];  ///< handed to the application by PESC_PRIVATEGATE function 3
};
inline constexpr int kEscSupportCount = 16;
/// The support table, searched in order (a sub-id may have several entries).
extern const EscSupportEntry kEscSupportTable[kEscSupportCount];
/// The protocol versions a private escape may be used with.
inline constexpr DWORD kEscVersionMin = 0x2000000;
inline constexpr DWORD kEscVersionMax = 0x2010000;

/// 0 when the private escape of \p subId may be used in this job (its entry copied into
/// \p entry when given), else -1.
int EscCheckPrivateSupport(const Qvpf::RenderPDev* pdev, WORD subId, EscSupportEntry* entry);

/// 1 when "pfsst_FeatureSet" reads "QV" and "PDLKind" does not read "PS", else 0.
int EscIsOwnFeatureSet(Qvpf::COemPDEVUni* object);

// --- Direct blit ----------------------------------------------------------------------

/// Tracks the chunk of \p header (the transfer header, 24 bytes or more) against the
/// transfer in progress. The transfer id when the chunk is accepted, 0 when refused.
WORD EscTrackDirectBltChunk(Qvpf::RenderPDev* pdev, const BYTE* header);

/// Completes a direct image left unfinished: the data still owed as zero bytes, EndImage
/// and the page rotation back; the transfer is dropped. 0, or -1 when a write failed.
int EscFinishDirectImage(Qvpf::RenderPDev* pdev);

/// What the direct blit needs of the job and page sequencing; installed by the job code.
struct EscJobServices {
  /// PgPrepareForDrawing.
  int (*prepareForDrawing)(Qvpf::RenderPDev* pdev);
  /// The logical page's width and height in device units. 0 or -1.
  int (*logicalPageSize)(Qvpf::RenderPDev* pdev, LONG* width, LONG* height);
};
void EscSetJobServices(const EscJobServices& services);

// --- Direct JPEG images ---------------------------------------------------------------

/// Draws one accepted chunk of \p input (\p size usable bytes; \p header the transfer
/// header at offset 4) as a JPEG-compressed PCL XL image. 0; -5 for an inconsistent
/// parameter block or rotation; -1 for data that is not BI_JPEG, a frame header that
/// cannot be found or a failed write.
int ImgWriteDirectImage(Qvpf::RenderPDev* pdev, const BYTE* input, const BYTE* header, DWORD size);

/// The number of components of the first frame header of \p jpeg into \p components: 0;
/// -1 when the data ends first or a header is cut; when the end-of-image marker comes
/// first, the markers seen (1 start of image, 2 end of image).
int JpegScanComponents(const BYTE* jpeg, BYTE* components, DWORD length);

/// true when the chunk of \p input is a valid first chunk whose JPEG has more than one
/// component.
bool JpegIsColour(const BYTE* input, const BYTE* header, DWORD size);
