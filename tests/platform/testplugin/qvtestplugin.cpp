// tests/platform/testplugin/qvtestplugin.cpp - a Unidrv rendering plug-in for the print
// host's tests
// A real shared library with the two COM exports. It hooks every drawing call and
// writes one text line per call into the job with DrvWriteSpoolBuf, describing what it
// read through the engine services (path pieces, clip path, brush realisation, glyph
// positions, source surfaces), so that a test compares the job with its script. Its
// DllMain and the core's calls are logged as events (key Software\QvTestLib, value
// "Events"); printer data "TestSeed" is read at EnablePDEV and "TestEcho" written back
// with twice its value; printer data "TestHooks" replaces the hook flags of DriverDMS.

#include "core/event_log.h"

#include "win/error.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/printcore.h"
#include "win/printoem.h"
#include "win/registry.h"
#include "win/spooler.h"
#include "win/winddi.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>

namespace {

using qvtestlib::logEvent;

// Identifies the plug-in twice: GetInfo answers it, and the DEVMODE part carries it so that
// DevMode and EnablePDEV can recognise their own data.
constexpr DWORD kSignature = 0x50545651;  // "QVTP"
// Marks a live TestPdev; pdevOf compares it before handing the pointer on.
constexpr DWORD kPdevSignature = 0x44505451;

// Counts living TestOemUni objects. Together with g_locks it decides the answer of
// DllCanUnloadNow.
std::atomic<LONG> g_objects{0};
std::atomic<LONG> g_locks{0};
// Computed at the first glyph set query, then shared by both device fonts and all PDEVs until the
// process detaches.
FD_GLYPHSET* g_glyphSet = nullptr;
// Gives PDEVs their numbers, starting at 1. It never goes down, so a number in the event log stays
// unique while the library is loaded.
DWORD g_pdevCount = 0;

/// The plug-in's DEVMODE part.
struct TestDevmode {
  // Has to stay first: DevMode reads size and signature through it, and a conversion copies only
  // what follows it.
  OEM_DMEXTRAHEADER header;
  DWORD marks;
  DWORD extra;
};

// The plug-in's state for one device: made by EnablePDEV, found again by the hooks through pdevOf,
// and freed by DisablePDEV.
struct TestPdev {
  DWORD signature = kPdevSignature;
  DWORD number = 0;
  // Borrowed from the TestOemUni that made this PDEV, without a reference of its own, so that
  // object has to outlive the PDEV.
  IPrintOemDriverUni* driver = nullptr;
  DEVOBJ* devobj = nullptr;
  // Bytes the spool calls reported as taken. ResetPDEV carries the sum over, and hEndDoc logs it.
  DWORD written = 0;
  // Number of the last realised brush, also carried over by ResetPDEV.
  DWORD realizations = 0;
};

// Widens each char by itself, which is right for the ASCII text built here but would not decode
// UTF-8.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string narrow(const WCHAR* w) {
  std::string out;
  for (; w != nullptr && *w != 0; ++w) out.push_back(*w < 0x80 ? static_cast<char>(*w) : '?');
  return out;
}

// Null stands for no device, no plug-in data, or data without the signature. Hooks pass the result
// straight to writeLine, which turns null into FALSE.
TestPdev* pdevOf(DEVOBJ* devobj) {
  if (devobj == nullptr || devobj->pdevOEM == nullptr) return nullptr;
  auto* p = static_cast<TestPdev*>(devobj->pdevOEM);
  return p->signature == kPdevSignature ? p : nullptr;
}
TestPdev* pdevOf(SURFOBJ* pso) {
  // The surface's dhpdev is read as the core's DEVOBJ, not as a TestPdev, so it needs the same
  // step through pdevOEM.
  return pso == nullptr ? nullptr : pdevOf(reinterpret_cast<DEVOBJ*>(pso->dhpdev));
}

/// Writes one line to the job; a short or failed write is logged and not retried.
BOOL writeLine(TestPdev* p, std::string line) {
  if (p == nullptr || p->driver == nullptr) return FALSE;
  line += "\n";
  DWORD done = 0;
  HRESULT hr =
      p->driver->DrvWriteSpoolBuf(p->devobj, line.data(), static_cast<DWORD>(line.size()), &done);
  // Added before the result is checked, so bytes taken by a call that then failed are counted too.
  p->written += done;
  if (FAILED(hr)) {
    logEvent(u"writefailed");
    return FALSE;
  }
  // A short write still answers TRUE; only the event shows it, for example "short=5/12" when 5 of
  // 12 bytes were taken. The length includes the newline.
  if (done != line.size())
    logEvent(u16("short=" + std::to_string(done) + "/" + std::to_string(line.size())));
  return TRUE;
}

std::string hex(ULONG v) {
  // A 32-bit value needs at most 8 digits and the terminator, so 16 chars are enough.
  char b[16];
  std::snprintf(b, sizeof b, "%X", static_cast<unsigned>(v));
  return b;
}

// Writes one bracket per enumerated piece: the flags in hexadecimal, then its points, as in
// "[3:0,0 10,20]". Points are 28.4 fixed point, and the division by 16 drops the fraction towards
// zero: 168 (10.5 pixels) becomes 10 and -8 becomes 0.
std::string pathText(PATHOBJ* ppo) {
  if (ppo == nullptr) return "none";
  std::string out;
  PATHDATA pd;
  // Restarts the enumeration, so the text is complete even if the path was walked before.
  PATHOBJ_vEnumStart(ppo);
  BOOL more;
  do {
    // The result only says whether more pieces follow. The piece delivered together with FALSE is
    // valid too, so it is written before the loop tests the result.
    more = PATHOBJ_bEnum(ppo, &pd);
    out += "[" + hex(pd.flags) + ":";
    for (ULONG i = 0; i < pd.count; ++i)
      out += (i ? " " : "") + std::to_string(pd.pptfx[i].x / 16) + "," +
             std::to_string(pd.pptfx[i].y / 16);
    out += "]";
  } while (more);
  return out;
}

std::string clipText(CLIPOBJ* pco) {
  // No clip object and a trivial one both mean unclipped drawing, so they give the same text.
  if (pco == nullptr || pco->iDComplexity == DC_TRIVIAL) return "clip=none";
  PATHOBJ* ppo = CLIPOBJ_ppoGetPath(pco);
  std::string out = "clip=" + pathText(ppo);
  // CLIPOBJ_ppoGetPath makes a new path that the caller owns, so it has to be deleted once its
  // text is built.
  EngDeletePath(ppo);
  return out;
}

std::string brushText(BRUSHOBJ* pbo) {
  if (pbo == nullptr) return "brush=none";
  // The engine puts 0xFFFFFFFF in iSolidColor when the brush is not a solid colour; any other
  // value is the colour itself.
  if (pbo->iSolidColor != 0xFFFFFFFFu) return "solid=" + hex(pbo->iSolidColor);
  // For a brush not yet realised, the engine calls hRealizeBrush from within this call. The two
  // DWORDs read below are the ones stored there, so both places must keep the same layout.
  auto* rb = static_cast<const DWORD*>(BRUSHOBJ_pvGetRbrush(pbo));
  if (rb == nullptr) return "brush=unrealised";
  return "realised=" + std::to_string(rb[0]) + "/" + hex(rb[1]);
}

std::string surfaceText(SURFOBJ* pso) {
  if (pso == nullptr) return "none";
  // Reads as width x height @ bitmap format / surface type, so a 64 by 32 bitmap of format 6 and
  // type 0 gives "64x32@6/0".
  return std::to_string(pso->sizlBitmap.cx) + "x" + std::to_string(pso->sizlBitmap.cy) + "@" +
         std::to_string(pso->iBitmapFormat) + "/" + std::to_string(pso->iType);
}

std::string rectText(const RECTL* r) {
  if (r == nullptr) return "none";
  return std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) +
         "," + std::to_string(r->bottom);
}

// --- Device fonts ------------------------------------------------------------------------

struct DeviceFontRecord {
  // The name follows the metrics in one block because IFIMETRICS refers to its strings by byte
  // offset from its own start, not by pointer.
  IFIMETRICS ifi;
  WCHAR names[32];
};

DeviceFontRecord makeFont(const char16_t* name, bool fixed) {
  DeviceFontRecord r{};
  // Covers the whole record, so that a copy of cjThis bytes takes the name along.
  r.ifi.cjThis = sizeof r;
  // Family, face, unique and style name all point to the same string. hTextOut adds the offset to
  // the metrics' address to get the face name back.
  r.ifi.dpwszFamilyName = r.ifi.dpwszFaceName = r.ifi.dpwszUniqueName = r.ifi.dpwszStyleName =
      static_cast<PTRDIFF>(offsetof(DeviceFontRecord, names));
  // Copies no terminator and relies on the zeroed record for it, so a name may have at most 31
  // characters. "QvMono" copies 12 bytes.
  std::memcpy(r.names, name, std::char_traits<char16_t>::length(name) * 2);
  r.ifi.jWinPitchAndFamily = fixed ? 0x31 : 0x22;
  r.ifi.usWinWeight = 400;
  r.ifi.flInfo = FM_INFO_TECH_OUTLINE_NOT_TRUETYPE | (fixed ? FM_INFO_CONSTANT_WIDTH : 0);
  r.ifi.fwdUnitsPerEm = 1000;
  r.ifi.fwdWinAscender = 800;
  r.ifi.fwdWinDescender = 200;
  r.ifi.fwdAveCharWidth = 600;
  // Agrees with the widest glyph designWidth can give, 500 + 4 * 100, in the same units of 1000
  // per em.
  r.ifi.fwdMaxCharInc = 900;
  r.ifi.chFirstChar = 32;
  r.ifi.chLastChar = 255;
  r.ifi.wcFirstChar = 32;
  r.ifi.wcLastChar = 255;
  r.ifi.rclFontBox = RECTL{0, 800, 900, -200};
  return r;
}

// The engine numbers faces from 1, so face 1 is element 0. designWidth depends on this order when
// it treats face 1 as the fixed font.
DeviceFontRecord g_fonts[2] = {makeFont(u"QvMono", true), makeFont(u"QvSans", false)};

/// Design width of a glyph: 600 in the fixed font, 500 .. 900 in the other.
LONG designWidth(ULONG face, HGLYPH hg) {
  // In the second font the width follows from the glyph handle, so a test can predict it: handle 7
  // gives 500 + 2 * 100 = 700.
  return face == 1 ? 600 : 500 + static_cast<LONG>(hg % 5) * 100;
}

FIX scaledWidth(FONTOBJ* pfo, HGLYPH hg) {
  // Treats the width as a vector along the baseline and sends it through the font's transform,
  // which answers in 28.4 fixed point. At 10 pixels per em, 600 units become 6 pixels, or 96;
  // turned by 90 degrees the vector is vertical, but its length is still 96. Without a transform
  // the width is 0.
  POINTL in{designWidth(pfo->iFace, hg), 0}, out{0, 0};
  XFORMOBJ* xo = FONTOBJ_pxoGetXform(pfo);
  if (xo == nullptr || !XFORMOBJ_bApplyXform(xo, XF_LTOFX, 1, &in, &out)) return 0;
  // The width along the baseline, however the font is turned.
  return static_cast<FIX>(std::lround(std::hypot(double(out.x), double(out.y))));
}

// --- Hooks -------------------------------------------------------------------------------

BOOL hBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
             RECTL* prclTrg, POINTL*, POINTL*, BRUSHOBJ* pbo, POINTL*, ROP4 rop4) {
  // Translates only colour index 0, as a sample that shows which translation the engine passed.
  std::string x = pxlo != nullptr ? " xlate0=" + hex(XLATEOBJ_iXlate(pxlo, 0)) : "";
  return writeLine(pdevOf(psoTrg), "BitBlt rop=" + hex(rop4) + " src=" + surfaceText(psoSrc) +
                                       " dest=" + rectText(prclTrg) + " " + clipText(pco) +
                                       (pbo ? " " + brushText(pbo) : "") + x);
}
BOOL hCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ*, RECTL* prclDest,
               POINTL*) {
  return writeLine(pdevOf(psoDest), "CopyBits src=" + surfaceText(psoSrc) +
                                        " dest=" + rectText(prclDest) + " " + clipText(pco));
}
BOOL hStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*,
                 COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL* prclSrc, POINTL*, ULONG iMode) {
  return writeLine(pdevOf(psoDest), "StretchBlt src=" + surfaceText(psoSrc) + " from=" +
                                        rectText(prclSrc) + " dest=" + rectText(prclDest) +
                                        " mode=" + std::to_string(iMode) + " " + clipText(pco));
}
BOOL hStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ*,
                    COLORADJUSTMENT*, POINTL*, RECTL* prclDest, RECTL*, POINTL*, ULONG,
                    BRUSHOBJ* pbo, ROP4 rop4) {
  return writeLine(pdevOf(psoDest),
                   "StretchBltROP rop=" + hex(rop4) + " src=" + surfaceText(psoSrc) +
                       " dest=" + rectText(prclDest) + " " + brushText(pbo) + " " + clipText(pco));
}
BOOL hPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
             POINTL*, POINTFIX* pptfx, RECTL*, POINTL*, ULONG) {
  std::string pts;
  // Three corners describe the parallelogram; the fourth follows from them and is not written.
  for (int i = 0; i < 3; ++i)
    pts += " " + std::to_string(pptfx[i].x / 16) + "," + std::to_string(pptfx[i].y / 16);
  return writeLine(pdevOf(psoTrg), "PlgBlt src=" + surfaceText(psoSrc) + pts);
}
// Reached through brushText when a drawing hook asks for the realisation. The memory comes from
// the engine and goes with the brush, so the plug-in keeps no pointer to it and never frees it.
BOOL hRealizeBrush(BRUSHOBJ* pbo, SURFOBJ* psoTarget, SURFOBJ* psoPattern, SURFOBJ*, XLATEOBJ*,
                   ULONG iHatch) {
  TestPdev* p = pdevOf(psoTarget);
  auto* rb = static_cast<DWORD*>(BRUSHOBJ_pvAllocRbrush(pbo, 2 * sizeof(DWORD)));
  if (p == nullptr || rb == nullptr) return FALSE;
  // Counts from 1 in each PDEV. Two drawing lines that show the same number used one cached
  // realisation, while a new number means the brush was realised again.
  rb[0] = ++p->realizations;
  // A standard hatch is recorded by its index. Any other brush is recorded by its pattern's size,
  // width * 256 + height: 8 by 8 gives 2056, which brushText shows as 808. The pattern surface is
  // needed only in that second case.
  rb[1] = iHatch < HS_DDI_MAX
              ? iHatch
              : static_cast<DWORD>(psoPattern->sizlBitmap.cx * 256 + psoPattern->sizlBitmap.cy);
  logEvent(u16("realize=" + std::to_string(rb[0])));
  return TRUE;
}
BOOL hStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pbo, POINTL*,
                 LINEATTRS* pla, MIX) {
  // elWidth is a union whose float member holds only for geometric lines, so a cosmetic line is
  // written as width 1. The cast drops the fraction: 2.5 becomes 2.
  std::string w = (pla->fl & LA_GEOMETRIC) ? std::to_string(static_cast<int>(pla->elWidth.e)) : "1";
  return writeLine(pdevOf(pso), "StrokePath w=" + w + " " + brushText(pbo) + " " + clipText(pco) +
                                    " " + pathText(ppo));
}
BOOL hFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL*, MIX,
               FLONG flOptions) {
  // The bounds are fixed point like the path's points and are cut to whole pixels in the same way.
  RECTFX b;
  PATHOBJ_vGetBounds(ppo, &b);
  return writeLine(pdevOf(pso),
                   "FillPath mode=" + std::to_string(flOptions) + " " + brushText(pbo) + " " +
                       clipText(pco) + " bounds=" + std::to_string(b.xLeft / 16) + "," +
                       std::to_string(b.yTop / 16) + "," + std::to_string(b.xRight / 16) + "," +
                       std::to_string(b.yBottom / 16) + " " + pathText(ppo));
}
BOOL hStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* pboStroke,
                        LINEATTRS*, BRUSHOBJ* pboFill, POINTL*, MIX, FLONG) {
  return writeLine(pdevOf(pso), "StrokeAndFillPath " + brushText(pboStroke) + " " +
                                    brushText(pboFill) + " " + clipText(pco) + " " + pathText(ppo));
}
BOOL hLineTo(SURFOBJ* pso, CLIPOBJ*, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2, RECTL*,
             MIX) {
  return writeLine(pdevOf(pso), "LineTo " + std::to_string(x1) + "," + std::to_string(y1) + " " +
                                    std::to_string(x2) + "," + std::to_string(y2) + " " +
                                    brushText(pbo));
}
BOOL hAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ*, XLATEOBJ*, RECTL* prclDest, RECTL*,
                 BLENDOBJ* pBlend) {
  return writeLine(pdevOf(psoDest),
                   "AlphaBlend alpha=" + std::to_string(pBlend->BlendFunction.SourceConstantAlpha) +
                       " format=" + std::to_string(pBlend->BlendFunction.AlphaFormat) +
                       " src=" + surfaceText(psoSrc) + " dest=" + rectText(prclDest));
}
BOOL hGradientFill(SURFOBJ* psoDest, CLIPOBJ*, XLATEOBJ*, TRIVERTEX* pVertex, ULONG nVertex, PVOID,
                   ULONG nMesh, RECTL*, POINTL*, ULONG ulMode) {
  // Only the first vertex's red and blue are written. They are 16-bit channels, so full red
  // typically reads FF00 rather than FF.
  return writeLine(pdevOf(psoDest),
                   "GradientFill vertices=" + std::to_string(nVertex) +
                       " mesh=" + std::to_string(nMesh) + " mode=" + std::to_string(ulMode) +
                       " red=" + hex(pVertex[0].Red) + " blue=" + hex(pVertex[0].Blue));
}
BOOL hTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ*, XLATEOBJ*, RECTL* prclDst, RECTL*,
                     ULONG iTransColor, ULONG) {
  return writeLine(pdevOf(psoDst), "TransparentBlt key=" + hex(iTransColor) + " src=" +
                                       surfaceText(psoSrc) + " dest=" + rectText(prclDst));
}
BOOL hTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL*, RECTL*,
              BRUSHOBJ* pboFore, BRUSHOBJ*, POINTL*, MIX) {
  std::string line = "TextOut";
  // Decides how the font is described: a device font by its face number, which indexes g_fonts
  // from 1, any other as TrueType with a check for its font file.
  bool device = (pfo->flFontType & FO_TYPE_DEVICE) != 0;
  line += device ? " device=" + std::to_string(pfo->iFace) : " truetype";
  IFIMETRICS* ifi = FONTOBJ_pifi(pfo);
  if (ifi != nullptr)
    line += " face=" + narrow(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(ifi) +
                                                             ifi->dpwszFaceName));
  if (!device) {
    ULONG size = 0;
    // Only the size is of interest here; the returned pointer to the file is not used.
    FONTOBJ_pvTrueTypeFontFile(pfo, &size);
    line += std::string(" file=") + (size > 0 ? "yes" : "no");
  }
  line += " text=" + narrow(pstro->pwszOrg) + " glyphs=";
  ULONG count = 0;
  GLYPHPOS* gp = nullptr;
  STROBJ_vEnumStart(pstro);
  BOOL more;
  // Stays invalid when the string delivers no glyph, and the advance query below is then skipped.
  HGLYPH first = HGLYPH_INVALID;
  do {
    // As with paths, the batch that comes with FALSE is still valid. Each call replaces count and
    // gp, so a batch has to be written before the next is fetched.
    more = STROBJ_bEnum(pstro, &count, &gp);
    for (ULONG i = 0; i < count; ++i) {
      if (first == HGLYPH_INVALID) first = gp[i].hg;
      line += std::to_string(gp[i].hg) + "@" + std::to_string(gp[i].ptl.x) + "," +
              std::to_string(gp[i].ptl.y) + " ";
    }
  } while (more);
  if (first != HGLYPH_INVALID) {
    GLYPHDATA* gd = nullptr;
    // Asks for one glyph only, the first of the string. Its advance is written as the raw
    // fixed-point value, unlike path points: 6 pixels read "advance=96".
    if (FONTOBJ_cGetGlyphs(pfo, FO_GLYPHBITS, 1, &first, reinterpret_cast<PVOID*>(&gd)) == 1 &&
        gd != nullptr)
      line += "advance=" + std::to_string(gd->fxD);
  }
  return writeLine(pdevOf(pso), line + " " + brushText(pboFore) + " " + clipText(pco));
}
IFIMETRICS* hQueryFont(DHPDEV, ULONG_PTR, ULONG iFace, ULONG_PTR* pid) {
  if (pid != nullptr) *pid = 0;
  // Valid faces are 1 and 2, which has to agree with the cFonts that EnablePDEV reports and with
  // the size of g_fonts.
  if (iFace == 0 || iFace > 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &g_fonts[iFace - 1].ifi;
}
PVOID hQueryFontTree(DHPDEV, ULONG_PTR, ULONG iFace, ULONG iMode, ULONG_PTR* pid) {
  if (pid != nullptr) *pid = 0;
  if (iFace == 0 || iFace > 2 || iMode != QFT_GLYPHSET) return nullptr;
  // 224 codes starting at 32 end at 255, the same range that makeFont states as first and last
  // character.
  if (g_glyphSet == nullptr) g_glyphSet = EngComputeGlyphSet(0, 32, 224);
  return g_glyphSet;
}
LONG hQueryFontData(DHPDEV, FONTOBJ* pfo, ULONG iMode, HGLYPH hg, GLYPHDATA* pgd, PVOID pv,
                    ULONG cjSize) {
  // Only the glyph's metrics are filled in. Advance and black box width are both the scaled width,
  // and every other field is zero.
  if (iMode == QFD_GLYPHANDBITMAP) {
    if (pgd != nullptr) {
      std::memset(pgd, 0, sizeof *pgd);
      pgd->hg = hg;
      pgd->fxD = pgd->fxAB = scaledWidth(pfo, hg);
    }
    // Zero bytes of bitmap: the device fonts offer widths but no glyph images.
    return 0;
  }
  // Answers the size needed even without a buffer or with one too small, so a caller can ask first
  // and allocate afterwards. A large enough buffer gets all-zero metrics.
  if (iMode == QFD_MAXEXTENTS) {
    if (pv != nullptr && cjSize >= sizeof(FD_DEVICEMETRICS))
      std::memset(pv, 0, sizeof(FD_DEVICEMETRICS));
    return sizeof(FD_DEVICEMETRICS);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  // Failure has to be -1, because 0 is a regular answer of the glyph branch above.
  return -1;
}
BOOL hQueryAdvanceWidths(DHPDEV, FONTOBJ* pfo, ULONG, HGLYPH* phg, PVOID pvWidths, ULONG cGlyphs) {
  auto* w = static_cast<USHORT*>(pvWidths);
  // Uses the same scaledWidth as hQueryFontData, so both queries agree on a glyph's advance. The
  // slots are 16 bits wide, which holds 28.4 widths below 4096 pixels.
  for (ULONG i = 0; i < cGlyphs; ++i) w[i] = static_cast<USHORT>(scaledWidth(pfo, phg[i]));
  return TRUE;
}
BOOL hStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
  logEvent(u"DrvStartDoc");
  return writeLine(pdevOf(pso),
                   "StartDoc job=" + std::to_string(dwJobId) + " name=" + narrow(pwszDocName));
}
BOOL hEndDoc(SURFOBJ* pso, FLONG fl) {
  TestPdev* p = pdevOf(pso);
  // Written before the event is logged, so the "wrote=" total includes this last line. The event
  // is left out when the surface has no PDEV.
  BOOL ok = writeLine(p, "EndDoc flags=" + std::to_string(fl));
  if (p != nullptr)
    logEvent(u16("DrvEndDoc:" + std::to_string(fl) + ":wrote=" + std::to_string(p->written)));
  return ok;
}
BOOL hStartPage(SURFOBJ* pso) { return writeLine(pdevOf(pso), "StartPage"); }
BOOL hSendPage(SURFOBJ* pso) { return writeLine(pdevOf(pso), "SendPage"); }
ULONG hEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  std::string in;
  // Bytes are joined without padding or separators, so 01 2F appears as "12F".
  for (ULONG i = 0; i < cjIn; ++i) in += hex(static_cast<const BYTE*>(pvIn)[i]);
  // Fills the caller's whole output buffer with one fixed byte, so a test can check that all cjOut
  // bytes come back.
  if (pvOut != nullptr) std::memset(pvOut, 0xA5, cjOut);
  writeLine(pdevOf(pso), "Escape " + std::to_string(iEsc) + " in=" + std::to_string(cjIn) + ":" +
                             in + " out=" + std::to_string(cjOut));
  // The answer depends on the input, so it can be checked: 3 bytes in give 4.
  return cjIn + 1;
}

// Drops the hook's signature so that all hooks fit one table. The compiler can then no longer
// check it, and each function must match what the engine expects for its index.
template <typename F>
PFN pfn(F* f) {
  return reinterpret_cast<PFN>(f);
}

// Pairs each DDI index with its hook. EnableDriver takes the count from the array's size, so an
// added entry is published without further change. The table is static because the engine is given
// a pointer to it.
DRVFN g_hooks[] = {
    {INDEX_DrvBitBlt, pfn(hBitBlt)},
    {INDEX_DrvCopyBits, pfn(hCopyBits)},
    {INDEX_DrvStretchBlt, pfn(hStretchBlt)},
    {INDEX_DrvStretchBltROP, pfn(hStretchBltROP)},
    {INDEX_DrvPlgBlt, pfn(hPlgBlt)},
    {INDEX_DrvRealizeBrush, pfn(hRealizeBrush)},
    {INDEX_DrvStrokePath, pfn(hStrokePath)},
    {INDEX_DrvFillPath, pfn(hFillPath)},
    {INDEX_DrvStrokeAndFillPath, pfn(hStrokeAndFillPath)},
    {INDEX_DrvLineTo, pfn(hLineTo)},
    {INDEX_DrvAlphaBlend, pfn(hAlphaBlend)},
    {INDEX_DrvGradientFill, pfn(hGradientFill)},
    {INDEX_DrvTransparentBlt, pfn(hTransparentBlt)},
    {INDEX_DrvTextOut, pfn(hTextOut)},
    {INDEX_DrvQueryFont, pfn(hQueryFont)},
    {INDEX_DrvQueryFontTree, pfn(hQueryFontTree)},
    {INDEX_DrvQueryFontData, pfn(hQueryFontData)},
    {INDEX_DrvQueryAdvanceWidths, pfn(hQueryAdvanceWidths)},
    {INDEX_DrvStartDoc, pfn(hStartDoc)},
    {INDEX_DrvEndDoc, pfn(hEndDoc)},
    {INDEX_DrvStartPage, pfn(hStartPage)},
    {INDEX_DrvSendPage, pfn(hSendPage)},
    {INDEX_DrvEscape, pfn(hEscape)},
};

// Gives the fallback when the value is absent, cannot be read or is not a REG_DWORD, so callers
// need no error path.
DWORD printerDword(HANDLE printer, const char16_t* name, DWORD fallback) {
  DWORD value = 0, type = 0, needed = 0;
  if (GetPrinterDataExW(printer, u"PrinterDriverData", name, &type,
                        reinterpret_cast<LPBYTE>(&value), sizeof value, &needed) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return fallback;
  return value;
}

// --- The COM object ------------------------------------------------------------------------

class TestOemUni final : public IPrintOemUni3 {
 public:
  // The new object already holds one reference, which belongs to its creator.
  TestOemUni() { ++g_objects; }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IPrintOemUni3) return E_NOINTERFACE;
    *ppv = static_cast<IPrintOemUni3*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    // The count is kept in a local because the object, and m_refs with it, may be gone by the time
    // of the return.
    ULONG n = --m_refs;
    if (n == 0) {
      // Gives back the references that QueryInterface added in PublishDriverInterface. PDEVs that
      // still borrow m_driver must not be used after this.
      if (m_driver != nullptr) m_driver->Release();
      if (m_core != nullptr) m_core->Release();
      delete this;
    }
    return n;
  }

  HRESULT GetInfo(DWORD dwMode, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) override {
    if (pcbNeeded == nullptr) return E_FAIL;
    *pcbNeeded = sizeof(DWORD);
    // The needed size is already stored at this point, so a call without a buffer fails but still
    // learns that 4 bytes are wanted.
    if (pBuffer == nullptr || cbSize < sizeof(DWORD)) return E_FAIL;
    DWORD value = 0;
    switch (dwMode) {
      case OEMGI_GETSIGNATURE: value = kSignature; break;
      case OEMGI_GETVERSION: value = 0x00010000; break;
      // Asks the host for the core helper interface, which then arrives through
      // PublishDriverInterface.
      case OEMGI_GETREQUESTEDHELPERINTERFACES: value = OEMPUBLISH_IPRINTCOREHELPER; break;
      default: return E_FAIL;
    }
    std::memcpy(pBuffer, &value, sizeof value);
    return S_OK;
  }

  HRESULT DevMode(DWORD dwMode, POEMDMPARAM p) override {
    if (p == nullptr) return E_POINTER;
    logEvent(u16("DevMode:" + std::to_string(dwMode)));
    auto* out = static_cast<TestDevmode*>(p->pOEMDMOut);
    const auto* in = static_cast<const TestDevmode*>(p->pOEMDMIn);
    switch (dwMode) {
      // The size query needs neither input nor output part; the other modes check the pointers
      // they use.
      case OEMDM_SIZE: p->cbBufSize = sizeof(TestDevmode); return S_OK;
      case OEMDM_DEFAULT:
        if (out == nullptr || p->cbBufSize < sizeof(TestDevmode)) return E_FAIL;
        *out = TestDevmode{{sizeof(TestDevmode), kSignature, 1}, 7, 0};
        return S_OK;
      case OEMDM_CONVERT: {
        // An older part is shorter: its fields are kept as far as it has them.
        if (in == nullptr || out == nullptr) return E_FAIL;
        // Limits the copy to what both sides have. With a 12-byte header, an older part of 16
        // bytes hands over marks alone, and a longer part is cut at the current size.
        DWORD keep = std::min<DWORD>(in->header.dwSize, sizeof(TestDevmode));
        // With another signature, or a header alone, nothing is copied. Fields that were not
        // copied keep what the output part held before the call.
        if (in->header.dwSignature == kSignature && keep > sizeof(OEM_DMEXTRAHEADER))
          std::memcpy(reinterpret_cast<BYTE*>(out) + sizeof(OEM_DMEXTRAHEADER),
                      reinterpret_cast<const BYTE*>(in) + sizeof(OEM_DMEXTRAHEADER),
                      keep - sizeof(OEM_DMEXTRAHEADER));
        // The input's header is not taken over: after the conversion the part has the current
        // layout and must state the current size.
        out->header = OEM_DMEXTRAHEADER{sizeof(TestDevmode), kSignature, 1};
        return S_OK;
      }
      case OEMDM_MERGE:
        if (in == nullptr || out == nullptr) return E_FAIL;
        // Unlike the conversion, merging accepts only a part of exactly the current size and
        // signature. Otherwise the output stays as it is and the call still succeeds.
        if (in->header.dwSignature == kSignature && in->header.dwSize == sizeof(TestDevmode)) {
          out->marks = in->marks;
          out->extra = in->extra;
        }
        return S_OK;
      default: return S_OK;
    }
  }

  HRESULT EnableDriver(DWORD, DWORD, PDRVENABLEDATA pded) override {
    if (pded == nullptr) return E_POINTER;
    pded->iDriverVersion = DDI_DRIVER_VERSION_NT5_01;
    pded->c = sizeof g_hooks / sizeof g_hooks[0];
    pded->pdrvfn = g_hooks;
    logEvent(u"EnableDriver");
    return S_OK;
  }
  HRESULT DisableDriver() override {
    logEvent(u"DisableDriver");
    return S_OK;
  }
  HRESULT EnablePDEV(PDEVOBJ pdevobj, PWSTR pPrinterName, ULONG cPatterns, HSURF*, ULONG cjGdiInfo,
                     GDIINFO* pGdiInfo, ULONG cjDevInfo, DEVINFO* pDevInfo, DRVENABLEDATA*,
                     PDEVOEM* pDevOem) override {
    if (pdevobj == nullptr || pDevOem == nullptr) return E_FAIL;
    // The plug-in's own DEVMODE part, in the layout that DevMode filled in.
    const auto* dm = static_cast<const TestDevmode*>(pdevobj->pOEMDM);
    // Gathers the checks on what the host passed in. The outcome goes into the event as ":devobj"
    // or ":bad", not into the return value.
    bool devobjOk =
        pdevobj->dwSize == sizeof(DEVOBJ) && pdevobj->hPrinter != nullptr &&
        pdevobj->pPublicDM != nullptr && pdevobj->pPublicDM->dmSize == sizeof(DEVMODEW) &&
        dm != nullptr && dm->header.dwSignature == kSignature && cjGdiInfo == sizeof(GDIINFO) &&
        cjDevInfo == sizeof(DEVINFO) && cPatterns == HS_DDI_MAX && pPrinterName != nullptr;
    auto* p = new TestPdev;
    p->number = ++g_pdevCount;
    p->driver = m_driver;
    p->devobj = pdevobj;
    // With the default DEVMODE part, portrait paper and a published helper, the first event reads
    // "EnablePDEV:1:devobj:marks=7:orient=1:core".
    logEvent(u16("EnablePDEV:" + std::to_string(p->number) + (devobjOk ? ":devobj" : ":bad") +
                 ":marks=" + std::to_string(dm != nullptr ? dm->marks : 0) +
                 ":orient=" + std::to_string(pdevobj->pPublicDM->dmOrientation) +
                 (m_core != nullptr ? ":core" : ":nocore")));
    // Must equal the number of entries in g_fonts, since the engine queries faces 1 to cFonts.
    pDevInfo->cFonts = 2;
    pDevInfo->flGraphicsCaps = GCAPS_BEZIERS | GCAPS_ALTERNATEFILL | GCAPS_WINDINGFILL;
    pGdiInfo->ulVersion = 0x5000;
    // Printer data: the seed the host set, written back doubled.
    DWORD seed = printerDword(pdevobj->hPrinter, u"TestSeed", 0);
    // A seed of 21 is echoed as 42. Without a seed the echo is 0, and it is written all the same.
    DWORD echo = seed * 2;
    SetPrinterDataExW(pdevobj->hPrinter, u"PrinterDriverData", u"TestEcho", REG_DWORD,
                      reinterpret_cast<const BYTE*>(&echo), sizeof echo);
    *pDevOem = p;
    return S_OK;
  }
  HRESULT DisablePDEV(PDEVOBJ pdevobj) override {
    TestPdev* p = pdevOf(pdevobj);
    if (p == nullptr) return S_OK;
    logEvent(u16("DisablePDEV:" + std::to_string(p->number)));
    delete p;
    // Clears the pointer to the freed memory, so a repeated call finds no PDEV and simply
    // succeeds.
    pdevobj->pdevOEM = nullptr;
    return S_OK;
  }
  HRESULT ResetPDEV(PDEVOBJ pdevobjOld, PDEVOBJ pdevobjNew) override {
    TestPdev* o = pdevOf(pdevobjOld);
    TestPdev* n = pdevOf(pdevobjNew);
    if (o == nullptr || n == nullptr) return E_FAIL;
    logEvent(u16("ResetPDEV:" + std::to_string(o->number) + ">" + std::to_string(n->number)));
    // Both PDEVs exist at this point. Copying the counters lets byte total and brush numbers run
    // on across a reset within one job; the old PDEV is still freed by its own DisablePDEV.
    n->written = o->written;
    n->realizations = o->realizations;
    return S_OK;
  }
  HRESULT PublishDriverInterface(IUnknown* pIUnknown) override {
    if (pIUnknown == nullptr) return E_POINTER;
    // Tries the core helper first and returns as soon as it is found, so the driver interface
    // needs a further call. An interface that is already held is not asked for again, and a
    // successful query adds the reference that Release gives back.
    if (m_core == nullptr && SUCCEEDED(pIUnknown->QueryInterface(
                                 IID_IPrintCoreHelperUni, reinterpret_cast<void**>(&m_core)))) {
      logEvent(u"Publish:core");
      return S_OK;
    }
    // Further offers succeed without a new query or event once the driver interface is held.
    if (m_driver != nullptr) return S_OK;
    HRESULT hr =
        pIUnknown->QueryInterface(IID_IPrintOemDriverUni, reinterpret_cast<void**>(&m_driver));
    logEvent(SUCCEEDED(hr) ? u"Publish:driver" : u"Publish:none");
    return hr;
  }
  HRESULT GetImplementedMethod(PSTR) override { return S_FALSE; }
  HRESULT DriverDMS(PVOID pDevObj, PVOID pBuffer, DWORD cbSize, PDWORD pcbNeeded) override {
    // Without room for the flags the call only reports the 4 bytes it needs.
    if (pBuffer == nullptr || cbSize < sizeof(DWORD)) {
      if (pcbNeeded != nullptr) *pcbNeeded = sizeof(DWORD);
      return E_NOTIMPL;
    }
    auto* devobj = static_cast<DEVOBJ*>(pDevObj);
    // The hook flags come from the printer data "TestHooks" if the test set it, otherwise from the
    // constant here. They are read anew at each call.
    DWORD flags = printerDword(devobj->hPrinter, u"TestHooks", 0x3A5EF);
    std::memcpy(pBuffer, &flags, sizeof flags);
    return S_OK;
  }
  HRESULT CommandCallback(PDEVOBJ, DWORD, DWORD, PDWORD, INT* piResult) override {
    if (piResult != nullptr) *piResult = 0;
    return S_OK;
  }
  HRESULT ImageProcessing(PDEVOBJ, PBYTE, BITMAPINFOHEADER*, PBYTE, DWORD, IPPARAMS*,
                          PBYTE*) override {
    return E_NOTIMPL;
  }
  HRESULT FilterGraphics(PDEVOBJ, PBYTE, DWORD) override { return E_NOTIMPL; }
  HRESULT Compression(PDEVOBJ, PBYTE, PBYTE, DWORD, DWORD, INT*) override { return E_NOTIMPL; }
  HRESULT HalftonePattern(PDEVOBJ, PBYTE, DWORD, DWORD, DWORD, DWORD, PBYTE, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT MemoryUsage(PDEVOBJ, OEMMEMORYUSAGE*) override { return E_NOTIMPL; }
  HRESULT TTYGetInfo(PDEVOBJ, DWORD, PVOID, DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT DownloadFontHeader(PDEVOBJ, UNIFONTOBJ*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DownloadCharGlyph(PDEVOBJ, UNIFONTOBJ*, HGLYPH, PDWORD, DWORD*) override {
    return E_NOTIMPL;
  }
  HRESULT TTDownloadMethod(PDEVOBJ, UNIFONTOBJ*, DWORD*) override { return E_NOTIMPL; }
  HRESULT OutputCharStr(PDEVOBJ, UNIFONTOBJ*, DWORD, DWORD, PVOID) override { return E_NOTIMPL; }
  HRESULT SendFontCmd(PDEVOBJ, UNIFONTOBJ*, FINVOCATION*) override { return E_NOTIMPL; }
  HRESULT TextOutAsBitmap(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*,
                          BRUSHOBJ*, POINTL*, MIX) override {
    return E_NOTIMPL;
  }
  HRESULT WritePrinter(PDEVOBJ, PVOID, DWORD, PDWORD) override { return E_NOTIMPL; }
  HRESULT GetPDEVAdjustment(PDEVOBJ, DWORD dwAdjustType, PVOID pBuf, DWORD cbBuffer,
                            BOOL* pbAdjustmentDone) override {
    if (pBuf == nullptr || pbAdjustmentDone == nullptr || cbBuffer < 4 * sizeof(DWORD))
      return S_FALSE;
    // The first two values are the given width and height, the last two the adjusted ones: 5000 by
    // 7000 gives 4900 by 6900.
    auto* sizes = static_cast<DWORD*>(pBuf);
    if (dwAdjustType == kPdevAdjustImageableArea) {
      // A margin of 50 pixels on each side.
      sizes[2] = sizes[0] - 100;
      sizes[3] = sizes[1] - 100;
      *pbAdjustmentDone = TRUE;
      return S_OK;
    }
    // A paper size request is accepted, but neither the buffer nor the done flag is touched.
    return dwAdjustType == kPdevAdjustPaperSize ? S_OK : S_FALSE;
  }

 private:
  // Private, so the object cannot be deleted from outside or placed on the stack; it ends only
  // through Release.
  ~TestOemUni() { --g_objects; }
  std::atomic<ULONG> m_refs{1};
  IPrintOemDriverUni* m_driver = nullptr;
  IPrintCoreHelperUni* m_core = nullptr;
};

class TestFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The object starts with one reference and QueryInterface adds the caller's. The Release below
    // drops the first, so on success the caller holds the only one, and on an unknown interface
    // the object is destroyed.
    auto* obj = new TestOemUni;
    HRESULT hr = obj->QueryInterface(riid, ppv);
    obj->Release();
    return hr;
  }
  HRESULT LockServer(BOOL lock) override {
    // Locks are counted, not switched: two locks need two unlocks before DllCanUnloadNow can
    // answer S_OK.
    g_locks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  ULONG m_refs = 1;
};

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Logged at each process attach, before the host can reach the COM exports, so a test sees
  // loading and later calls in order.
  if (reason == DLL_PROCESS_ATTACH) logEvent(u"attach");
  if (reason == DLL_PROCESS_DETACH) {
    if (g_glyphSet != nullptr) GlobalFree(g_glyphSet);
    g_glyphSet = nullptr;
    logEvent(u"detach");
  }
  return TRUE;
}

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (ppv == nullptr) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != CLSID_OEMRENDER) return CLASS_E_CLASSNOTAVAILABLE;
  // The same reference steps as in CreateInstance: on success the caller holds the only reference,
  // on failure the factory is already gone.
  auto* f = new TestFactory;
  HRESULT hr = f->QueryInterface(riid, ppv);
  f->Release();
  return hr;
}

// S_OK requires that every TestOemUni is released and every server lock undone; one of either
// keeps the library loaded.
QV_DLLEXPORT HRESULT DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

}  // extern "C"
