// pf/render/src/context/rm_answers.cpp - the GDIINFO and DEVINFO answers of a PDEV

#include "qvrender/rm_context.h"

#include "context/ctx_items.h"
#include "qvrender/oem_pdev.h"
#include "qvrender/rm_devfont.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"

#include <cmath>
#include <cstring>
#include <string>

namespace Qvpf {

namespace {

/// The device's colour description, fixed (10000 = 1.0).
constexpr COLORINFO kAnswerColorInfo = {
    {6380, 3350, 0},
    {2345, 6075, 0},
    {1410, 932, 0},
    {2000, 2450, 0},
    {5210, 2100, 0},
    {4750, 5100, 0},
    {3127, 3290, 0},
    12500,
    12500,
    12500,
    585,
    120,
    0,
    0,
    0,
    10000,
};

// One fallback face for the TrueType branch of RmGetDefaultFont, picked when id equals the value
// of item 384.
struct AnswerTrueTypeDefault {
  DWORD id;
  const char16_t* face;
  BYTE charSet;
  BYTE pitchAndFamily;
};

constexpr AnswerTrueTypeDefault kAnswerTrueTypeDefaults[] = {
    {1, u"\uFF2D\uFF33 \u660E\u671D", 128, 17},
    {2, u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", 128, 49},
};

// Thresholds are tested from the top down and the first hit wins, so their order matters: 600
// gives 7, 300 gives 5 and anything below 180 gives 3.
ULONG AnswerPatternSize(LONG r) {
  if (r >= 2400) return 15;
  if (r >= 1800) return 13;
  if (r >= 1200) return 11;
  if (r >= 900) return 9;
  if (r >= 400) return 7;
  if (r >= 180) return 5;
  return 3;
}

// Clears the whole field before copying at most LF_FACESIZE - 1 characters. The name is therefore
// terminated, and no tail of a longer face survives when RmBuildDevInfo renames a copied font.
void AnswerFace(LOGFONTW* font, const char16_t* face) {
  std::memset(font->lfFaceName, 0, sizeof font->lfFaceName);
  for (size_t i = 0; i + 1 < LF_FACESIZE && face[i] != 0; ++i) font->lfFaceName[i] = face[i];
}

}  // namespace

// Looks up the id in item 384, either in the fixed TrueType table or in pdev->fontItems, so the
// device fonts must be built first. An unknown id returns -1 with *out already zeroed.
int RmGetDefaultFont(RenderPDev* pdev, LONG resolution, LOGFONTW* out) {
  if (!RenderPDevIsValid(pdev) || out == nullptr) return -1;
  *out = LOGFONTW{};
  const DWORD wanted = static_cast<DWORD>(CtxItemNumber(pdev, 384));
  std::string fontType;
  if (pdev->pdevObject != nullptr &&
      pdev->pdevObject->GetSetting("pfsst_NotAppFontType", fontType) && fontType == "TrueType") {
    const AnswerTrueTypeDefault* entry = nullptr;
    for (const auto& e : kAnswerTrueTypeDefaults)
      if (e.id == wanted) entry = &e;
    if (entry == nullptr) return -1;
    AnswerFace(out, entry->face);
    out->lfCharSet = entry->charSet;
    out->lfPitchAndFamily = entry->pitchAndFamily;
  } else {
    const DeviceFontEntry* item = nullptr;
    for (DWORD i = 0; i < pdev->fontItemCount && item == nullptr; ++i)
      if (pdev->fontItems[i] != nullptr && pdev->fontItems[i]->fontId == wanted)
        item = pdev->fontItems[i];
    if (item == nullptr) return -1;
    AnswerFace(out, item->name);
    out->lfCharSet = item->charset;
    out->lfPitchAndFamily = item->pitchAndFamily;
  }
  const LONG pointSize = CtxItemNumber(pdev, 385);
  // Item 385 is in tenths of a point, hence 72 * 10. At resolution 600 a value of 100 gives 60000
  // / 720 = 83, stored as -83, as a negative lfHeight asks GDI for character height rather than
  // cell height.
  out->lfHeight = -(resolution * pointSize / 720);
  out->lfWeight = 400;
  return 0;
}

int RmBuildGdiInfo(RenderPDev* pdev, GDIINFO* out) {
  if (!RenderPDevIsValid(pdev) || out == nullptr) return -1;
  *out = GDIINFO{};
  const LONG r = CtxItemNumber(pdev, 20);
  // The vertical quantities follow the y resolution, as the session's units do.
  const LONG ry = CtxItemNumber(pdev, 21) > 0 ? CtxItemNumber(pdev, 21) : r;
  const LONG s = CtxScalePercent(pdev);
  // Both values are divisors below, so zero must stop here.
  if (r <= 0 || s <= 0) return -1;
  RmPrintableArea area{};
  RmComputePrintableArea(pdev, true, &area);
  const bool colour = CtxItemNumber(pdev, 15) == 2;
  out->ulVersion = 0x400;
  out->ulTechnology = DT_RASPRINTER;
  // Tenths of a millimetre become millimetres, rounded and enlarged by the inverse of the scale: a
  // width of 2000 gives 200 at 100 percent and 400 at 50 percent.
  out->ulHorzSize = static_cast<ULONG>((area.printableWidth * 10 + s / 2) / s);
  out->ulVertSize = static_cast<ULONG>((area.printableHeight * 10 + s / 2) / s);
  out->ulHorzRes = static_cast<ULONG>(RmTenthsToPixels(area.printableWidth, r));
  out->ulVertRes = static_cast<ULONG>(RmTenthsToPixels(area.printableHeight, ry));
  out->cBitsPixel = colour ? 24 : 1;
  out->cPlanes = 1;
  out->ulNumColors = colour ? (CtxItemNumber(pdev, 464) == 1 ? 0xFFFFFFu : 16u) : 2u;
  out->flRaster = 0;
  out->ulLogPixelsX = static_cast<ULONG>(pdev->logicalResolution);
  // Keeps the logical resolution in the device's y to x ratio: logical 600 on a 600 by 1200 device
  // gives 1200. The product is taken in 64 bits so it cannot overflow.
  out->ulLogPixelsY = static_cast<ULONG>(static_cast<int64_t>(pdev->logicalResolution) * ry / r);
  out->flTextCaps = 0x19F7;
  // GDI's aspect: each axis's figure is the other's resolution; the diagonal their hypotenuse.
  out->ulAspectX = static_cast<ULONG>(ry);
  out->ulAspectY = static_cast<ULONG>(r);
  // Equal axes use the integer form, so 600 gives 848; 600 by 1200 goes through the hypotenuse and
  // gives 1342.
  out->ulAspectXY = r == ry ? static_cast<ULONG>(r * 1414 / 1000)
                            : static_cast<ULONG>(std::lround(std::hypot(double(r), double(ry))));
  out->xStyleStep = 1;
  out->yStyleStep = 1;
  out->denStyleStep = r / 25;
  out->ptlPhysOffset.x = RmTenthsToPixels(area.offsetX, r);
  out->ptlPhysOffset.y = RmTenthsToPixels(area.offsetY, ry);
  out->szlPhysSize.cx = RmTenthsToPixels(area.paperWidth, r);
  out->szlPhysSize.cy = RmTenthsToPixels(area.paperLength, ry);
  out->ulNumPalReg = 0;
  out->ciDevice = kAnswerColorInfo;
  out->ulHTPatternSize = AnswerPatternSize(r);
  out->ulHTOutputFormat = colour && CtxItemNumber(pdev, 270) != 1 ? 2 : 0;
  out->flHTFlags = 2;
  return 0;
}

int RmBuildDevInfo(RenderPDev* pdev, DEVINFO* out) {
  if (!RenderPDevIsValid(pdev) || out == nullptr) return -1;
  *out = DEVINFO{};
  out->flGraphicsCaps = CtxItemNumber(pdev, 1333) != 0 ? 0x11F : 0x211F;
  // Without device fonts the three LOGFONTs stay zeroed. With them, a default font that cannot be
  // found fails the whole answer.
  if (pdev->fontCount != 0) {
    if (RmGetDefaultFont(pdev, CtxItemNumber(pdev, 20), &out->lfDefaultFont) != 0) return -1;
    out->lfAnsiVarFont = out->lfDefaultFont;
    AnswerFace(&out->lfAnsiVarFont, u"Helvetica");
    out->lfAnsiVarFont.lfPitchAndFamily = 34;
    out->lfAnsiFixFont = out->lfDefaultFont;
    AnswerFace(&out->lfAnsiFixFont, u"Courier");
    out->lfAnsiFixFont.lfPitchAndFamily = 49;
  }
  // Either item hides the device fonts from GDI by count alone; the default fonts filled in above
  // remain.
  const bool noFonts = CtxItemNumber(pdev, 292) == 1 || CtxItemNumber(pdev, 1343) == 1;
  out->cFonts = noFonts ? 0 : pdev->fontCount;
  out->iDitherFormat = 5;
  out->cxDither = out->cyDither = 0;
  // The context holds one palette, so a repeated call deletes the previous one, and a DEVINFO
  // filled earlier then carries a dead handle. The handle given out below stays owned by pdev.
  if (pdev->palette != nullptr) EngDeletePalette(pdev->palette);
  pdev->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
  if (pdev->palette == nullptr) return -1;
  out->hpalDefault = pdev->palette;
  return 0;
}

// Answers 0 when either buffer is null, otherwise 1 or 2. For 1, item 8206 must be nonzero, and
// where PdevIsTolvarDevice holds, item 1344 as well.
int RmGetSettingKind(const BYTE* reservedBlock, const RenderPDev* pdev, const BYTE* workBuffer) {
  if (reservedBlock == nullptr || workBuffer == nullptr) return 0;
  const bool direct = CtxItemNumber(pdev, 8206) != 0;
  if (!PdevIsTolvarDevice()) return direct ? 1 : 2;
  return direct && CtxItemNumber(pdev, 1344) != 0 ? 1 : 2;
}

}  // namespace Qvpf
