// pf/render/job/include/qvrender/rm_strokefill.h - the body of the path drawing entries
#pragma once

#include "qvrender/render_pdev.h"
#include "win/winddi.h"

/// DrvStrokePath (kind 1), DrvFillPath (2) and DrvStrokeAndFillPath (3).
BOOL RenderStrokeFillPath(SURFOBJ* surface, PATHOBJ* path, CLIPOBJ* clip, XFORMOBJ* transform,
                          BRUSHOBJ* stroke, LINEATTRS* line, BRUSHOBJ* fill, POINTL* origin,
                          MIX mix, FLONG fillOptions, int kind);
/// A general path: the path, then (geometric strokes) the transform into the page matrix
/// around its PaintPath. 1, or 0.
int PathDrawGeneral(Qvpf::RenderPDev* pdev, PATHOBJ* path, const LINEATTRS* line,
                    XFORMOBJ* transform, int kind);
