// pf/render/job/src/rm_escape.cpp - the escape table and the render module's escape handling
// Every escape reads and writes only within the sizes the caller gives; the PLWESC_
// records have exact sizes.

#include "qvrender/rm_escape.h"

#include "qvrender/esc_bytes.h"
#include "qvrender/esc_private.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/pg_escape.h"
#include "qvrender/pg_job.h"
#include "qvrender/rm_items.h"
#include "qvrender/rm_output.h"
#include "qvrender/rm_trace.h"
#include "win/error.h"
#include "win/printoem.h"

#include <cstring>
#include <string>

namespace Qvpf {

// Answers printer escapes for a render context. RmEscape starts from a surface, answers the
// support query through RmQueryEscapeSupport and sends other codes to RmEscapeContext, which also
// accepts a context directly. RmEscapeContext dispatches to the handlers here, to the shared Esc
// functions or, last, to a private handler looked up by code. The names in the table are used for
// the trace, and a code missing from it is still dispatched. Values set by one escape stay in the
// RenderPDev, where its counterpart reads them back.
const EscapeTableEntry kEscapeTable[kEscapeTableCount] = {
    {kEscGetTechnology, u"GETTECHNOLOGY"},
    {kEscPrivateGate, u"PESC_PRIVATEGATE"},
    {kEscDirectBlt, u"PESC_DIRECT_BLT"},
    {kEscSetPageColorMode, u"PESC_SET_PAGE_COLORMODE"},
    {kEscLayout, u"PESC_LAYOUT"},
    {kEscQmbInteraction, u"PESC_QMB_INTERACTION"},
    {kEscJobOwner, u"PESC_JOBOWNER"},
    {kEscAccountId, u"PESC_ACCOUNTID"},
    {kEscJobOwnerPassword, u"PESC_JOBOWNERPASSWORD"},
    {kEscBillingId, u"PESC_BILLINGID"},
    {kEscBillingIdPassword, u"PESC_BILLINGIDPASSWORD"},
    {kEscLoginName, u"PESC_LOGINNAME"},
    {kEscDocName, u"PESC_DOCNAME"},
    {kEscSetCopyCount, u"SETCOPYCOUNT"},
    {kEscGetPageInfo, u"PLWESC_GETPAGEINFO"},
    {kEscGetSetStampMode, u"PLWESC_GETSETSTAMPMODE"},
    {kEscSetPaperOffset, u"PLWESC_SETPAPEROFFSET"},
    {kEscGetHeaderFooter, u"PLWESC_GETHEADERFOOTER"},
    {kEscSetHeaderFooter, u"PLWESC_SETHEADERFOOTER"},
    {kEscGetSetHeaderMode, u"PLWESC_GETSETHEADERMODE"},
    {kEscGetHeaderFooterPageNum, u"PLWESC_GETHEADERFOOTERPAGENUM"},
    {kEscGetPescStatus, u"PLWESC_GETPESC_STATUS"},
    {kEscSetPescStatus, u"PLWESC_SETPESC_STATUS"},
    {kEscDisableFormFile, u"PLWESC_DISABLEFORMFILE"},
    {kEscGetQmbData, u"PLWESC_GET_QMBDATA"},
    {kEscSetJobOwnerInfo, u"PLWESC_SET_JOBOWNERINFO"},
    {kEscGetJobOwnerInfo, u"PLWESC_GET_JOBOWNERINFO"},
    {kEscGetSetCallStartPage, u"PLWESC_GETSETCALLSTARTPAGE"},
    {kEscGetJobId, u"PLWESC_GET_JOBID"},
    {kEscPassThrough, u"PASSTHROUGH"},
};

// Null means the code has no name here; RmEscapeContext traces that and goes on to dispatch.
const EscapeTableEntry* EscFindTableEntry(DWORD code) {
  for (const EscapeTableEntry& e : kEscapeTable)
    if (e.code == code) return &e;
  return nullptr;
}

namespace rm_escape {

// Walks from the surface's dhpdev through the OEM device object to the render context. A missing
// link or a context that fails RenderPDevIsValid gives null, so callers test one pointer.
RenderPDev* ContextOf(SURFOBJ* surface) {
  if (surface == nullptr || surface->dhpdev == nullptr) return nullptr;
  auto* object = static_cast<COemPDEVUni*>(reinterpret_cast<DEVOBJ*>(surface->dhpdev)->pdevOEM);
  auto* pdev = object != nullptr ? static_cast<RenderPDev*>(object->m_renderContext) : nullptr;
  return RenderPDevIsValid(pdev) ? pdev : nullptr;
}

// Keeps the low byte of each character, which is exact for the ASCII names in the table.
std::string NarrowName(const WCHAR* name) {
  std::string s;
  for (; *name != 0; ++name) s.push_back(static_cast<char>(*name));
  return s;
}

// The support query and the escape itself both ask here, so their answers agree on a refused copy
// count.
bool CopyCountRefused(RenderPDev* pdev) { return ItemGetDword(pdev, 1333) != 0; }

LONG PassThrough(RenderPDev* pdev, ULONG inSize, const void* in) {
  if (EscPassThroughSupported(pdev) == 0) return 0;
  if (in == nullptr || inSize < 2) return -1;
  // The data must land on an open page, so page output is started first when no logical page is
  // open.
  if ((pdev->pageState & kPageLogicalOpen) == 0 && PgStartPageOutput(pdev) != 0) return -1;
  return EscPassThrough(pdev, inSize, in);
}

LONG GetTechnology(const void* in, ULONG outSize, void* out) {
  if (in == nullptr) return 0;
  // Five bytes are written, the four characters and the ending zero, so 5 is the smallest size
  // accepted.
  if (out == nullptr || outSize <= 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::memcpy(out, "PCL6", 5);
  return 1;
}

// The record holds two 32-bit values at offsets 0 and 4 and a 16-bit one at 8; SetPescStatus reads
// the same offsets. Clearing it first gives any bytes after those a defined value.
LONG GetPescStatus(RenderPDev* pdev, ULONG outSize, void* out) {
  if (out == nullptr || outSize != kEscStatusSize) return -1;
  auto* o = static_cast<BYTE*>(out);
  std::memset(o, 0, kEscStatusSize);
  EscWriteDword(o, pdev->escStatus);
  EscWriteDword(o + 4, pdev->escStatusCompanion);
  std::memcpy(o + 8, &pdev->escStatusCompanion16, sizeof(WORD));
  return 1;
}

LONG SetPescStatus(RenderPDev* pdev, ULONG inSize, const void* in) {
  if (in == nullptr || inSize != kEscStatusSize) return -1;
  const auto* i = static_cast<const BYTE*>(in);
  pdev->escStatus = EscReadDword(i);
  pdev->escStatusCompanion = EscReadDword(i + 4);
  pdev->escStatusCompanion16 = EscReadWord(i + 8);
  return 1;
}

// The 16-bit input selects the answer: 0 gives the size in four bytes, 1 the data. A caller can
// ask for the size first and then come with a buffer at least that large.
LONG GetQmbData(RenderPDev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out) {
  if (in == nullptr || inSize != 2 || out == nullptr) return -1;
  const WORD sub = EscReadWord(in);
  if (sub == 0 && outSize == 4) {
    EscWriteDword(out, pdev->qmbSize);
    return 1;
  }
  if (sub == 1 && pdev->qmbData != nullptr && pdev->qmbSize != 0 && outSize >= pdev->qmbSize) {
    std::memcpy(out, pdev->qmbData, pdev->qmbSize);
    return 1;
  }
  return -1;
}

LONG SetJobOwnerInfo(RenderPDev* pdev, ULONG inSize, const void* in) {
  if (in == nullptr || inSize != kJobOwnerInfoSize) return -1;
  // Once locked, the record can no longer be replaced through this escape, but GetJobOwnerInfo
  // still reads it.
  if ((pdev->escapeFlags & kEscFlagJobOwnerLocked) != 0) return -1;
  std::memcpy(pdev->jobOwnerInfo, in, kJobOwnerInfoSize);
  return 1;
}

LONG GetJobOwnerInfo(RenderPDev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out) {
  if (in == nullptr || inSize != 2 || out == nullptr) return -1;
  const WORD sub = EscReadWord(in);
  if (sub == 0 && outSize == 4) {
    EscWriteDword(out, kJobOwnerInfoSize);
    return 1;
  }
  // Unlike in GetQmbData the size must match exactly, since the record has a fixed size.
  if (sub == 1 && outSize == kJobOwnerInfoSize) {
    std::memcpy(out, pdev->jobOwnerInfo, kJobOwnerInfoSize);
    return 1;
  }
  return -1;
}

// Get comes before set, so a call with two separate buffers receives the old value and stores the
// new one. A buffer whose size is not 4 is skipped, and the answer is still 1.
LONG GetSetCallStartPage(RenderPDev* pdev, ULONG inSize, const void* in, ULONG outSize, void* out) {
  if (out != nullptr && outSize == 4) EscWriteDword(out, pdev->startPageCall);
  if (in != nullptr && inSize == 4) pdev->startPageCall = EscReadDword(in);
  return 1;
}

}  // namespace rm_escape

// pdev may be null, because RmEscape asks without checking the context. Copy count and
// pass-through then answer 0, while the fixed answers stay the same.
LONG RmQueryEscapeSupport(RenderPDev* pdev, DWORD escape) {
  switch (escape) {
    case kEscSetCopyCount:
      return pdev == nullptr || rm_escape::CopyCountRefused(pdev) ? 0 : kEscCopyCountQueryAnswer;
    case kEscPassThrough: return pdev == nullptr ? 0 : EscPassThroughSupported(pdev);
    case kEscGetTechnology: return kEscTechnologyQueryAnswer;
    case kEscPrivateGate: return 1;
    case kEscGetPageInfo:
    case kEscGetSetStampMode:
    case kEscSetPaperOffset:
    case kEscGetHeaderFooter:
    case kEscSetHeaderFooter:
    case kEscGetSetHeaderMode:
    case kEscGetHeaderFooterPageNum:
    case kEscGetPescStatus:
    case kEscSetPescStatus:
    case kEscDisableFormFile:
    case kEscGetQmbData:
    case kEscSetJobOwnerInfo:
    case kEscGetJobOwnerInfo:
    case kEscGetJobId:
    case kEscGetSetCallStartPage: return 1;
    default: break;
  }
  // The last argument 1 marks a support query, sent without buffers; RmEscapeContext passes 0 to
  // carry the escape out.
  if (EscHandler handler = EscFindPrivateHandler(escape); handler != nullptr)
    return handler(pdev, 0, nullptr, 0, nullptr, 1);
  return 0;
}

ULONG RmEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out) {
  if (escape == kEscQueryEscSupport) {
    TraceWrite("Escape = QUERYESCSUPPORT");
    // The queried code is read as 16 bits, so two bytes of input are enough.
    if (in == nullptr || inSize < 2) return static_cast<ULONG>(-1);
    return static_cast<ULONG>(RmQueryEscapeSupport(rm_escape::ContextOf(surface), EscReadWord(in)));
  }
  TraceWrite("Escape != QUERYESCSUPPORT");
  RenderPDev* pdev = rm_escape::ContextOf(surface);
  if (pdev == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return static_cast<ULONG>(RmEscapeContext(pdev, escape, inSize, in, outSize, out));
}

LONG RmEscapeContext(RenderPDev* pdev, ULONG escape, ULONG inSize, const void* in, ULONG outSize,
                     void* out) {
  using namespace rm_escape;
  // ContextOf has already tested this for calls from RmEscape; the test here serves callers that
  // bring their own context.
  if (!RenderPDevIsValid(pdev)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (const EscapeTableEntry* e = EscFindTableEntry(escape); e != nullptr)
    TraceWrite("Escape = %s", NarrowName(e->name).c_str());
  else
    TraceWrite("DrvEscape 0x%x not supported.", static_cast<unsigned>(escape));
  // A buffer without its size, or a size without its buffer, is no buffer.
  if (in == nullptr) inSize = 0;
  // From here a nonzero size proves that the buffer is present, so the cases below that test only
  // the size may use the pointer. The reverse does not hold: a buffer can come with size 0.
  if (out == nullptr) outSize = 0;
  switch (escape) {
    case kEscSetCopyCount:
      if (CopyCountRefused(pdev)) return -1;
      return EscSetCopyCount(pdev, inSize, in, outSize, out);
    case kEscPassThrough: return PassThrough(pdev, inSize, in);
    case kEscGetTechnology: return GetTechnology(in, outSize, out);
    case kEscGetPageInfo: return EscGetPageInfo(pdev, inSize, in, outSize, out);
    case kEscGetSetStampMode: return EscGetSetStampMode(pdev, inSize, in, outSize, out);
    case kEscSetPaperOffset: return EscSetPaperOffset(pdev, inSize, in, outSize, out);
    case kEscGetHeaderFooter: return EscGetHeaderFooter(pdev, inSize, in, outSize, out);
    case kEscSetHeaderFooter: return EscSetHeaderFooter(pdev, inSize, in, outSize, out);
    case kEscGetSetHeaderMode: return EscGetSetHeaderMode(pdev, inSize, in, outSize, out);
    case kEscGetHeaderFooterPageNum:
      if (outSize >= 4) EscWriteDword(out, pdev->jobState.headerFooterPage);
      return 1;
    case kEscGetPescStatus: return GetPescStatus(pdev, outSize, out);
    case kEscSetPescStatus: return SetPescStatus(pdev, inSize, in);
    case kEscDisableFormFile:
      if (inSize != 4) return -1;
      pdev->formFileSwitch = EscReadDword(in);
      return 1;
    case kEscGetQmbData: return GetQmbData(pdev, inSize, in, outSize, out);
    case kEscSetJobOwnerInfo: return SetJobOwnerInfo(pdev, inSize, in);
    case kEscGetJobOwnerInfo: return GetJobOwnerInfo(pdev, inSize, in, outSize, out);
    case kEscGetJobId:
      if (outSize >= 4) EscWriteDword(out, pdev->jobId);
      return 1;
    case kEscGetSetCallStartPage: return GetSetCallStartPage(pdev, inSize, in, outSize, out);
    default: break;
  }
  // A code with no case above and no private handler ends in 0, not handled.
  if (EscHandler handler = EscFindPrivateHandler(escape); handler != nullptr)
    return handler(pdev, inSize, in, outSize, out, 0);
  return 0;
}

}  // namespace Qvpf
