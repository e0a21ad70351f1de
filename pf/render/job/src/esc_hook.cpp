// pf/render/job/src/esc_hook.cpp - the DrvEscape entry of the hook table
// The private-escape handler answers first; what it leaves goes, traced, to the render
// module's escape handling.

#include "qvrender/rm_escape.h"

#include "qvrender/oem_entry.h"
#include "qvrender/pg_escape.h"
#include "qvrender/rm_context.h"
#include "qvrender/rm_trace.h"

namespace Qvpf {

ULONG PgDrvEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                  PVOID out) {
  CEscapeBase privateEscapes;
  const LONG answer = privateEscapes.HandleEscape(surface, escape, inSize, in, outSize, out);
  if (answer != 0) return static_cast<ULONG>(answer);
  TraceIn("DrvEscape");
  const auto result = static_cast<LONG>(RmEscape(surface, escape, inSize, in, outSize, out));
  TraceOut("DrvEscape RetValue = %ld", static_cast<long>(result));
  TraceTime("DrvEscape");
  return static_cast<ULONG>(result);
}

void PgInstallEscapeHook() {
  PdSetHook(INDEX_DrvEscape, reinterpret_cast<PFN>(&PgDrvEscape));
  RmSetEscapeInit(&PgInitEscapeValues);
}

}  // namespace Qvpf
