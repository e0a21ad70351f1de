// pf/render/src/entry/pd_hooks.h - the drawing-hook tables EnableDriver hands out
#pragma once

#include "win/winddi.h"

/// The full table (25 hooks) and the reduced one (21).
DRVFN* PdFullHookTable();
DRVFN* PdReducedHookTable();
inline constexpr ULONG kPdFullHookCount = 25;
inline constexpr ULONG kPdReducedHookCount = 21;
