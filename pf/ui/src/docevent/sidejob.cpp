// pf/ui/src/docevent/sidejob.cpp - the side job that carries the escape container

#include "qvui/docevent/sidejob.h"

#include "qvpf/dmliteaccess.h"
#include "qvpf/driverinfo.h"
#include "qvpf/jobinfo_filename.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_cache.h"
#include "qvui/docevent/rendersenddata.h"
#include "win/spooler.h"

#include <cstring>
#include <vector>

namespace Qvpf {

// Prints a small extra job whose only content is two escapes: a file name derived from the
// application's job id, then the container. OpenSideJobDC marks a copy of the DEVMODE, opens a DC
// with it and starts a document and a page; SendThroughSideJob issues the escapes inside that
// page; RunSideJob then closes everything. A failure at any of these steps gives a failed result.
HRESULT RunSideJob(const SideJobRequest& request, uint32_t size, const BYTE* container) {
  if (container == nullptr || size == 0) return E_FAIL;
  HDC dc = OpenSideJobDC(request.printer, request.devmode, request.pdlKind);
  if (dc == nullptr) return E_FAIL;
  // The file is named after the application's job: its renderer reads it at the start
  // of that job's document.
  const HRESULT sent = SendThroughSideJob(request.printer, dc, request.jobId, size, container);
  // The three closing calls run before their results are looked at, so the DC is released even
  // when sending failed.
  const bool ended = EndPage(dc) > 0;
  const bool docEnded = EndDoc(dc) > 0;
  const bool deleted = DeleteDC(dc) != FALSE;
  return ended && docEnded && deleted ? sent : E_FAIL;
}

HDC OpenSideJobDC(HANDLE printer, const DEVMODEW* devmode, int pdlKind) {
  if (devmode == nullptr) return nullptr;
  const size_t size = size_t{devmode->dmSize} + devmode->dmDriverExtra;
  // The mark goes into a copy, public and driver part together, so the caller's DEVMODE stays as
  // it was.
  std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(devmode),
                         reinterpret_cast<const BYTE*>(devmode) + size);
  auto* marked = reinterpret_cast<DEVMODEW*>(copy.data());
  if (MarkSideJobDevmode(printer, marked, pdlKind) != S_OK) return nullptr;
  CPrinterInfoBuf info(printer, 4);
  if (!info.Refresh() || info.Get<PRINTER_INFO_4W>()->pPrinterName == nullptr) return nullptr;
  const std::u16string name = info.Get<PRINTER_INFO_4W>()->pPrinterName;
  HDC dc = CreateDCW(u"WINSPOOL", name.c_str(), nullptr, marked);
  if (dc == nullptr) return nullptr;
  DOCINFOW doc{};
  doc.cbSize = 40;
  doc.lpszDocName = name.c_str();
  doc.lpszDatatype = u"emf";
  const int job = StartDocW(dc, &doc);
  if (job < 1 || StartPage(dc) <= 0) {
    // AbortDoc is for a document that did start but got no page; the DC is deleted in both cases.
    if (job >= 1) AbortDoc(dc);
    DeleteDC(dc);
    return nullptr;
  }
  CJobInfoBuf entry(printer, static_cast<DWORD>(job), 1);
  // The job's record is read first and only then changed, so SetJobW gets its other fields back as
  // they were. Position 0 leaves the place in the queue alone. A failure here does not stop the
  // job.
  if (entry.Refresh()) {
    JOB_INFO_1W* one = entry.Get<JOB_INFO_1W>();
    one->Priority = kSideJobPriority;
    one->Position = 0;
    SetJobW(printer, static_cast<DWORD>(job), 1, reinterpret_cast<LPBYTE>(one), 0);
  }
  return dc;
}

HRESULT MarkSideJobDevmode(HANDLE printer, DEVMODEW* devmode, int pdlKind) {
  if (devmode == nullptr) return E_FAIL;
  int32_t coreKind = -1;
  if (pdlKind == 1) coreKind = 1;
  if (pdlKind >= 2 && pdlKind <= 4) coreKind = 0;
  BYTE* part = nullptr;
  if (coreKind >= 0) {
    const uint32_t core = CoreDriverPartSize(devmode, coreKind);
    // The plug-in's part follows the core driver's: with dmSize 220 and a core part of 1000 it
    // starts at byte 1220. If the core part fills all of dmDriverExtra, part stays null.
    if (core != 0 && core < devmode->dmDriverExtra)
      part = reinterpret_cast<BYTE*>(devmode) + devmode->dmSize + core;
  }
  CDMLiteAccess access(printer, CVNFSingleton::GetInstance()->Get(printer), devmode, part,
                       nullptr);
  if (!access.LoadFeatureLists(false)) return E_FAIL;
  return access.SetFeatureIntValue("DocEventCreateJobType", 1);
}

HRESULT SendThroughSideJob(HANDLE printer, HDC dc, DWORD jobId, uint32_t size,
                           const BYTE* container) {
  std::u16string name;
  if (GetSideJobFileName(printer, jobId, &name) != S_OK) return E_FAIL;
  // Length in bytes with the terminator: a name of 2 characters gives 6.
  const int nameBytes = static_cast<int>((name.size() + 1) * sizeof(WCHAR));
  // The name goes before the container. ExtEscape gives 0 for an escape the driver does not
  // support and a negative value for an error, so anything below 1 fails.
  if (ExtEscape(dc, static_cast<int>(kEscapeQPDn), nameBytes,
                reinterpret_cast<LPCSTR>(name.c_str()), 0, nullptr) < 1)
    return E_FAIL;
  if (ExtEscape(dc, static_cast<int>(kEscapeQPDj), static_cast<int>(size),
                reinterpret_cast<LPCSTR>(container), 0, nullptr) < 1)
    return E_FAIL;
  return S_OK;
}

HRESULT GetSideJobFileName(HANDLE printer, DWORD jobId, std::u16string* name) {
  return GetJobInfoFileNameOfJob(printer, jobId, name) ? S_OK : E_FAIL;
}

}  // namespace Qvpf
