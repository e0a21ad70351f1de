// pf/render/src/entry/pd_fonthooks.cpp - the device-font hooks: metrics, kerning pairs,
// glyph sets, glyph data and advance widths of the render context's device fonts

#include "qvrender/pd_fonthooks.h"

#include "qvrender/oem_pdev.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_devfont.h"
#include "qvrender/rm_math.h"
#include "qvrender/rm_trace.h"

#include "win/error.h"
#include "win/printoem.h"

#include <cstdint>

using Qvpf::RenderPDev;

namespace {

/// The render context of a PDEV, when it is intact.
RenderPDev* PdFontContext(DHPDEV dhpdev) {
  Qvpf::COemPDEVUni* object = Qvpf::PdevObjectOf(reinterpret_cast<DEVOBJ*>(dhpdev));
  auto* pdev = object != nullptr ? static_cast<RenderPDev*>(object->m_renderContext) : nullptr;
  return Qvpf::RenderPDevIsValid(pdev) ? pdev : nullptr;
}

/// The description block of device font \p face, or null (ERROR_INVALID_PARAMETER).
BYTE* PdFontBlock(DHPDEV dhpdev, ULONG face) {
  RenderPDev* pdev = PdFontContext(dhpdev);
  // Face numbers start at 1: face 1 is fontInfos[0], and the last valid face equals fontCount. An
  // empty slot is refused just like a number out of range.
  if (pdev == nullptr || face < 1 || face > pdev->fontCount || pdev->fontInfos == nullptr ||
      pdev->fontInfos[face - 1] == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return pdev->fontInfos[face - 1];
}

}  // namespace

IFIMETRICS* PdDrvQueryFont(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  TraceIn("DrvQueryFont");
  TraceWrite("Font Face = %ld", static_cast<long>(iFace));
  if (pid != nullptr) *pid = 0;
  IFIMETRICS* ifi = Qvpf::DevFontInfoMetrics(PdFontBlock(dhpdev, iFace));
  TraceOut("DrvQueryFont RetValue = 0x%08X",
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(ifi)));
  TraceTime("DrvQueryFont");
  return ifi;
}

PVOID PdDrvQueryFontTree(DHPDEV dhpdev, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  TraceIn("DrvQueryFontTree");
  TraceWrite("Font Face = %ld", static_cast<long>(iFace));
  if (pid != nullptr) *pid = 0;
  PVOID result = nullptr;
  BYTE* block = PdFontBlock(dhpdev, iFace);
  if (block != nullptr) {
    const auto* header = reinterpret_cast<const Qvpf::DevFontInfoHeader*>(block);
    if (iMode == QFT_KERNPAIRS) {
      TraceWrite("Mode = QFT_KERNPAIRS");
      // kerningPairs is a byte offset from the start of the block, and 0 means that the font has
      // none. Null then goes back without a last error being set.
      if (header->kerningPairs != 0) result = block + header->kerningPairs;
    } else if (iMode == QFT_GLYPHSET) {
      TraceWrite("Mode = QFT_GLYPHSET");
      // 0x80 is SHIFTJIS_CHARSET, whose glyph set is built from the resource library; other fonts
      // share one computed set. Both sets are cached for the whole process and freed by
      // PdFreeGlyphSet, so they never pass into the caller's ownership.
      if (Qvpf::DevFontInfoMetrics(block)->jWinCharSet == 0x80)
        result = Qvpf::RmGetShiftJisGlyphSet(RmGetResourceModule());
      else
        result = Qvpf::RmGetGlyphSet();
    } else {
      TraceWrite("Invalid iMode: %d", static_cast<int>(iMode));
      SetLastError(ERROR_INVALID_PARAMETER);
    }
  }
  TraceOut("DrvQueryFontTree RetValue = 0x%08X",
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(result)));
  TraceTime("DrvQueryFontTree");
  return result;
}

LONG PdDrvQueryFontData(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd,
                        PVOID pv, ULONG cjSize) {
  TraceIn("DrvQueryFontData");
  RenderPDev* pdev = PdFontContext(dhpdev);
  // -1 is the error answer and stands when there is no intact render context.
  LONG result = -1;
  if (pdev == nullptr)
    SetLastError(ERROR_INVALID_PARAMETER);
  else
    result = Qvpf::RmQueryFontData(pdev, pfo, iMode, hg, pgd, pv, cjSize);
  TraceOut("DrvQueryFontData RetValue = %ld", static_cast<long>(result));
  TraceTime("DrvQueryFontData");
  return result;
}

BOOL PdDrvQueryAdvanceWidths(DHPDEV dhpdev, FONTOBJ* pfo, ULONG iMode, HGLYPH* phg, PVOID pvWidths,
                             ULONG cGlyphs) {
  TraceIn("DrvQueryAdvanceWidths");
  BOOL result = FALSE;
  RenderPDev* pdev = PdFontContext(dhpdev);
  if (pfo == nullptr || phg == nullptr || pvWidths == nullptr || pdev == nullptr ||
      (iMode != QAW_GETWIDTHS && iMode != QAW_GETEASYWIDTHS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
  } else if (cGlyphs == 0) {
    // An empty request succeeds before the face is looked up, so a wrong face number goes
    // unreported here.
    result = TRUE;
  } else if (BYTE* block = PdFontBlock(dhpdev, pfo->iFace); block != nullptr) {
    XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo);
    // The vector (4096, 0) goes through the font's transform, and the length of the result becomes
    // the scale s in 28.4 fixed point. Using the length instead of scaled.x alone keeps the widths
    // right for rotated text.
    POINTL unit{4096, 0}, scaled{0, 0};
    if (xo != nullptr && XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &unit, &scaled) != FALSE) {
      const int64_t s = Qvpf::IntHypot(scaled.x, scaled.y);
      const auto* header = reinterpret_cast<const Qvpf::DevFontInfoHeader*>(block);
      const IFIMETRICS* ifi = Qvpf::DevFontInfoMetrics(block);
      Qvpf::DevFontGlyphMap map;
      const bool hasMap =
          header->glyphMap != 0 &&
          Qvpf::DevFontInitGlyphMap(block + header->glyphMap, &map, header->glyphMapSize) == 0;
      auto* widths = static_cast<USHORT*>(pvWidths);
      for (ULONG i = 0; i < cGlyphs; ++i) {
        // 0xFFFF marks a glyph without a width of its own. Such a glyph, or every glyph when the
        // font has no usable map, gets the average width from the metrics.
        WORD w = hasMap ? Qvpf::DevFontMapChar(&map, phg[i]) : 0xFFFF;
        if (w == 0xFFFF) w = static_cast<WORD>(ifi->fwdAveCharWidth);
        // The width is 28.4 fixed point, rounded to whole pixels by adding half a pixel and
        // clearing the low four bits. At half scale s is 32768, so w = 601 gives 4808, which is
        // 300.5 pixels; adding 8 makes 4816, which is exactly 301 pixels.
        widths[i] = static_cast<USHORT>((s * w / 4096 + 8) & ~int64_t{15});
      }
      result = TRUE;
    }
  }
  TraceOut("DrvQueryAdvanceWidths RetValue = %d", result);
  TraceTime("DrvQueryAdvanceWidths");
  return result;
}

// The answer is 1 whatever the font or PDEV. The arguments are not looked at, so a damaged PDEV
// makes no difference here.
ULONG PdDrvGetGlyphMode(DHPDEV, FONTOBJ*) {
  TraceIn("DrvGetGlyphMode");
  TraceOut("DrvGetGlyphMode RetValue = %ld", 1L);
  TraceTime("DrvGetGlyphMode");
  return 1;
}
