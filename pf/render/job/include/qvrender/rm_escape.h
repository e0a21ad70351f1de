// pf/render/job/include/qvrender/rm_escape.h - the escapes of the rendering plug-in
// Two layers answer DrvEscape. The private-escape handler CEscapeBase takes the
// four-character codes by which the UI plug-in's document events hand over the job
// information; every escape it leaves (answer 0) goes to the escape table of RmEscape:
// GETTECHNOLOGY, PASSTHROUGH, SETCOPYCOUNT and the driver's PESC_ and PLWESC_ escapes.
// Answers are the escape's own: 1 done, 0 not supported, -1 (as ULONG) refused.
#pragma once

#include "qvrender/document_info.h"
#include "qvrender/render_pdev.h"
#include "win/types.h"
#include "win/printoem.h"
#include "win/winddi.h"

#include <cstddef>

namespace Qvpf {

class COemPDEVUni;

/// Four-character codes: the DWORD whose bytes, in memory order, read the code backwards.
inline constexpr DWORD kEscQVPV = 0x51565056u;
inline constexpr DWORD kEscQPDj = 0x5150446Au;
inline constexpr DWORD kEscQPDl = 0x5150446Cu;
inline constexpr DWORD kEscQPDm = 0x5150446Du;
inline constexpr DWORD kEscQPDn = 0x5150446Eu;
inline constexpr DWORD kEscQPDo = 0x5150446Fu;
/// First DWORD of a QVPV input.
inline constexpr DWORD kEscTagQVPS = 0x51565053u;

/// Numbered escapes of the escape table (PLWESC_SETHEADERFOOTER, PLWESC_SETPESC_STATUS and
/// PLWESC_SET_JOBOWNERINFO: document_info.h).
enum EscapeCode : DWORD {
  kEscQueryEscSupport = 8,
  kEscSetCopyCount = 17,
  kEscPassThrough = 19,
  kEscGetTechnology = 20,
  kEscPrivateGate = 0x1071,
  kEscDirectBlt = 0x1072,
  kEscSetPageColorMode = 0x1073,
  kEscLayout = 0x1074,
  kEscQmbInteraction = 0x1078,
  kEscJobOwner = 0x1080,
  kEscAccountId = 0x1081,
  kEscJobOwnerPassword = 0x1082,
  kEscBillingId = 0x1083,
  kEscBillingIdPassword = 0x1084,
  kEscLoginName = 0x1085,
  kEscDocName = 0x1086,
  kEscGetPageInfo = 0x5001,
  kEscGetSetStampMode = 0x5003,
  kEscSetPaperOffset = 0x5004,
  kEscGetHeaderFooter = 0x5006,
  kEscGetSetHeaderMode = 0x5008,
  kEscGetHeaderFooterPageNum = 0x500D,
  kEscGetPescStatus = 0x5028,
  kEscDisableFormFile = 0x502B,
  kEscGetQmbData = 0x502E,
  kEscGetJobOwnerInfo = 0x5034,
  kEscGetJobId = 0x5043,
  kEscGetSetCallStartPage = 0x5044,
};

/// One record of the escape table (108 bytes): the code and its name for the trace.
struct EscapeTableEntry {
  DWORD code;
  WCHAR name[52];
};
static_assert(sizeof(EscapeTableEntry) == 108);

inline constexpr size_t kEscapeTableCount = 30;
extern const EscapeTableEntry kEscapeTable[kEscapeTableCount];
/// The table record of \p code, or null.
const EscapeTableEntry* EscFindTableEntry(DWORD code);

/// What QUERYESCSUPPORT answers for GETTECHNOLOGY: PESC_PRIVATEGATE's code, which callers
/// take as "supported" (non-zero).
inline constexpr LONG kEscTechnologyQueryAnswer = 4209;
/// What QUERYESCSUPPORT answers for SETCOPYCOUNT: the largest copy count.
inline constexpr LONG kEscCopyCountQueryAnswer = 999;
/// The bit of RenderPDev::escapeFlags that refuses PLWESC_SET_JOBOWNERINFO.
inline constexpr BYTE kEscFlagJobOwnerLocked = 0x10;
/// Sizes of the PLWESC_ records.
inline constexpr DWORD kEscStatusSize = 12;

/// The render module's escape handling for \p surface (its context found through the
/// DEVOBJ). \returns the escape's answer: 1 or a positive value when done, 0 when not
/// handled, -1 (as ULONG) when refused. QUERYESCSUPPORT needs 2 input bytes (-1) and is
/// answered without an intact context; any other escape without one answers 0 with
/// ERROR_INVALID_PARAMETER.
ULONG RmEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
/// The same over an intact context (null: none) for every escape but QUERYESCSUPPORT.
LONG RmEscapeContext(RenderPDev* pdev, ULONG escape, ULONG inSize, const void* in, ULONG outSize,
                     void* out);
/// The answer of QUERYESCSUPPORT for \p escape (the context may be null).
LONG RmQueryEscapeSupport(RenderPDev* pdev, DWORD escape);

/// The private-escape handler, built on the stack for one call.
class CEscapeBase {
 public:
  CEscapeBase() = default;
  virtual ~CEscapeBase() = default;

  /// 0 when the surface or its PDEV object is missing, or for every escape not listed
  /// here; otherwise the handler's answer.
  virtual LONG HandleEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, const void* in,
                            ULONG outSize, void* out);
  /// 1 when \p in holds at least 4 bytes whose first DWORD is QVPV, QPDj, QPDm, QPDl or
  /// QPDn; else 0 (QPDo is not reported).
  virtual LONG QueryEscapeSupport(const void* in, ULONG inSize);
  /// QVPV: the job-information block after the tag QVPS into the document information. 1.
  virtual LONG OnSetJobInfo(ULONG inSize, const void* in);
  /// QPDj: the job's item container, to the stream file of an application job or into
  /// the document information. 1, or -1 when writing or parsing failed.
  virtual LONG OnStreamData(ULONG inSize, const void* in, ULONG outSize, void* out);
  /// QPDm: the sub-function in the first DWORD of an 8-byte input. The answer, or -1.
  virtual LONG OnQueryInfo(ULONG inSize, const void* in, ULONG outSize, void* out);
  /// QPDl: an input of 8 bytes or more whose first DWORD is 1 asks for stream mode. 1 or -1.
  virtual LONG OnEnableStream(ULONG inSize, const void* in);
  /// QPDn: opens the application job's stream file, a bare file name in the user's
  /// temporary folder. 1 in every case.
  virtual LONG OnOpenStreamFile(ULONG inSize, const void* in);
  /// QPDo: 0.
  virtual LONG OnQueryOther(ULONG inSize, const void* in);
  /// Whether \p code is in the zero-terminated \p list.
  virtual bool IsCodeInList(DWORD code, const DWORD* list);

 protected:
  SURFOBJ* m_surface = nullptr;
  DEVOBJ* m_devobj = nullptr;
  COemPDEVUni* m_object = nullptr;
};

/// Whether \p name (\p chars characters, no NUL) may name a stream file: a bare file name
/// without "\", "/" or ":" that is not "." or "..".
bool EscIsBareFileName(const WCHAR* name, size_t chars);

/// The DrvEscape entry: the private-escape handler first (a non-zero answer returned
/// unchanged and untraced), then the render module's escape handling, traced.
ULONG PgDrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);
/// Puts PgDrvEscape into the plug-in's hook tables.
void PgInstallEscapeHook();

}  // namespace Qvpf
