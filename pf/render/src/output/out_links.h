// pf/render/src/output/out_links.h - what the output code needs of the item store and of
// the page sequencing
// Plain stand-ins answer until those parts of the render module are linked in; each is
// one function so that its body is the only thing to replace.
#pragma once

#include "qvrender/render_pdev.h"
#include "win/types.h"

/// Item: non-zero when the PASSTHROUGH escape is offered.
inline constexpr WORD kOutItemPassThrough = 1358;

/// The 32-bit value of item \p id (ItemGetDword); 0 when it cannot be read.
DWORD OutReadItemDword(Qvpf::RenderPDev* pdev, WORD id);
/// Starts the page output when no logical page is open: 0, or -1 when it cannot be
/// started (the stand-in: nothing to start, 0).
int OutEnsurePageOutput(Qvpf::RenderPDev* pdev);
