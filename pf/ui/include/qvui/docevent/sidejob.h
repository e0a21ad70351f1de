// pf/ui/include/qvui/docevent/sidejob.h - the side job that carries the escape container
// When the container can reach the renderer of the job neither on the application's DC
// nor in the job-information file, a second, tiny job on the same printer at top
// priority hands it to the renderer: QPDn names the job-information file of the
// application's job, QPDj brings the container. The side job's own document events
// skip the job preparation ("DocEventCreateJobType" 1 in its DEVMODE).
#pragma once

#include "win/devmode.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

/// Priority of the side job.
inline constexpr DWORD kSideJobPriority = 99;

struct SideJobRequest {
  HANDLE printer;
  int pdlKind;  ///< 1 PostScript, 2 to 4 Unidrv kinds
  DWORD jobId;  ///< the application's job
  const DEVMODEW* devmode;
};

/// Prints \p container (\p size bytes) through a side job. \returns S_OK when it was
/// handed over and the job closed, else E_FAIL.
HRESULT RunSideJob(const SideJobRequest& request, uint32_t size, const BYTE* container);
/// The side job's DC over a marked copy of \p devmode, its document and page started and
/// the job at priority 99; null when any step fails.
HDC OpenSideJobDC(HANDLE printer, const DEVMODEW* devmode, int pdlKind);
/// Sets "DocEventCreateJobType" to 1 in \p devmode (a whole DEVMODE).
HRESULT MarkSideJobDevmode(HANDLE printer, DEVMODEW* devmode, int pdlKind);
/// QPDn with the file name of \p jobId, then QPDj with the container, on \p dc.
HRESULT SendThroughSideJob(HANDLE printer, HDC dc, DWORD jobId, uint32_t size,
                           const BYTE* container);
/// The job-information file name of \p jobId.
HRESULT GetSideJobFileName(HANDLE printer, DWORD jobId, std::u16string* name);

}  // namespace Qvpf
