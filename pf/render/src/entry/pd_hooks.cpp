// pf/render/src/entry/pd_hooks.cpp - the drawing-hook tables
// The device-font hooks are their own (pd_fonthooks.cpp); the drawing, document and page
// entries, which reach the page content and the job sequencing, are set by the job code
// (PdSetHook) when the plug-in loads. Until then every other hook refuses its work: the
// last error is ERROR_INVALID_PARAMETER and the answer is zero.

#include "entry/pd_hooks.h"

#include "qvrender/oem_entry.h"
#include "qvrender/pd_fonthooks.h"

#include "win/error.h"

namespace {

template <class F>
struct PdRefusingHook;

template <class R, class... A>
struct PdRefusingHook<R (*)(A...)> {
  static R call(A...) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return R{};
  }
};

template <class F>
PFN pdHook() {
  return reinterpret_cast<PFN>(&PdRefusingHook<F>::call);
}

DRVFN g_pdFullHooks[kPdFullHookCount] = {
    {INDEX_DrvAlphaBlend, pdHook<PFN_DrvAlphaBlend>()},
    {INDEX_DrvBitBlt, pdHook<PFN_DrvBitBlt>()},
    {INDEX_DrvCopyBits, pdHook<PFN_DrvCopyBits>()},
    {INDEX_DrvDitherColor, pdHook<PFN_DrvDitherColor>()},
    {INDEX_DrvFillPath, pdHook<PFN_DrvFillPath>()},
    {INDEX_DrvGetGlyphMode, reinterpret_cast<PFN>(&PdDrvGetGlyphMode)},
    {INDEX_DrvGradientFill, pdHook<PFN_DrvGradientFill>()},
    {INDEX_DrvLineTo, pdHook<PFN_DrvLineTo>()},
    {INDEX_DrvPlgBlt, pdHook<PFN_DrvPlgBlt>()},
    {INDEX_DrvQueryAdvanceWidths, reinterpret_cast<PFN>(&PdDrvQueryAdvanceWidths)},
    {INDEX_DrvQueryFont, reinterpret_cast<PFN>(&PdDrvQueryFont)},
    {INDEX_DrvQueryFontData, reinterpret_cast<PFN>(&PdDrvQueryFontData)},
    {INDEX_DrvQueryFontTree, reinterpret_cast<PFN>(&PdDrvQueryFontTree)},
    {INDEX_DrvRealizeBrush, pdHook<PFN_DrvRealizeBrush>()},
    {INDEX_DrvStretchBlt, pdHook<PFN_DrvStretchBlt>()},
    {INDEX_DrvStretchBltROP, pdHook<PFN_DrvStretchBltROP>()},
    {INDEX_DrvStrokeAndFillPath, pdHook<PFN_DrvStrokeAndFillPath>()},
    {INDEX_DrvStrokePath, pdHook<PFN_DrvStrokePath>()},
    {INDEX_DrvTextOut, pdHook<PFN_DrvTextOut>()},
    {INDEX_DrvTransparentBlt, pdHook<PFN_DrvTransparentBlt>()},
    {INDEX_DrvStartDoc, pdHook<PFN_DrvStartDoc>()},
    {INDEX_DrvEndDoc, pdHook<PFN_DrvEndDoc>()},
    {INDEX_DrvStartPage, pdHook<PFN_DrvStartPage>()},
    {INDEX_DrvSendPage, pdHook<PFN_DrvSendPage>()},
    {INDEX_DrvEscape, pdHook<PFN_DrvEscape>()},
};

// The full table without DrvDitherColor, DrvGradientFill, DrvLineTo and DrvPlgBlt.
struct PdReducedTable {
  DRVFN entries[kPdReducedHookCount] = {};
  PdReducedTable() {
    ULONG n = 0;
    for (const DRVFN& f : g_pdFullHooks) {
      if (f.iFunc == INDEX_DrvDitherColor || f.iFunc == INDEX_DrvGradientFill ||
          f.iFunc == INDEX_DrvLineTo || f.iFunc == INDEX_DrvPlgBlt)
        continue;
      if (n < kPdReducedHookCount) entries[n++] = f;
    }
  }
};

PdReducedTable g_pdReducedHooks;

}  // namespace

DRVFN* PdFullHookTable() { return g_pdFullHooks; }

void PdSetHook(ULONG index, PFN function) {
  for (DRVFN& f : g_pdFullHooks)
    if (f.iFunc == index) f.pfn = function;
  for (DRVFN& f : g_pdReducedHooks.entries)
    if (f.iFunc == index) f.pfn = function;
}

DRVFN* PdReducedHookTable() { return g_pdReducedHooks.entries; }
