// pf/render/job/include/qvrender/render_text.h - the body of the text drawing entry
#pragma once

#include "qvrender/render_pdev.h"
#include "win/winddi.h"

/// DrvTextOut: one GDI text call as PCL XL page content.
BOOL RenderTextOut(SURFOBJ* surface, STROBJ* text, FONTOBJ* font, CLIPOBJ* clip, RECTL* extraRects,
                   RECTL* opaqueRect, BRUSHOBJ* foreground, BRUSHOBJ* opaque, POINTL* brushOrigin,
                   MIX mix);
