// pf/render/src/context/ctx_items.h - item reads shared by the render-context sources
#pragma once

#include "qvrender/render_pdev.h"

namespace Qvpf {

/// Item \p id read with its own type, sign-extended by that type; 0 when it cannot be read
/// or is a text or binary item.
LONG CtxItemNumber(const RenderPDev* pdev, WORD id);
/// The scaling percentage: item 11 when item 6 has flag 0x10, else 100.
LONG CtxScalePercent(const RenderPDev* pdev);

}  // namespace Qvpf
