// pf/render/job/include/qvrender/rm_escape.h - the render module's escape handling
#pragma once

#include "win/types.h"
#include "win/winddi.h"

namespace Qvpf {

/// The escapes of the render module's escape table (QUERYESCSUPPORT, GETTECHNOLOGY,
/// PASSTHROUGH, the PESC_ and PLWESC_ escapes) for the PDEV of \p surface. \returns the
/// escape's answer: 1 or a positive value when done, 0 when not handled, -1 (as ULONG)
/// for a refused input.
ULONG RmEscape(SURFOBJ* surface, ULONG escape, ULONG inSize, PVOID in, ULONG outSize, PVOID out);

}  // namespace Qvpf
