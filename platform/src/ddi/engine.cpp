// platform/src/ddi/engine.cpp - engine services: palettes, glyph sets, resources,
// erasing, the recorded engine drawing, text conversion, rectangles and the call log

#include "ddi/ddi_objects.h"

#include "host/printhost.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/resource.h"
#include "win/text.h"
#include "win/winddi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

struct DdiEngineState {
  std::mutex lock;
  std::vector<host::PrintCall> calls;
  std::map<std::string, bool, std::less<>> answers;
  std::map<HPALETTE, std::vector<ULONG>> palettes;
  ULONG_PTR nextPalette = 0x5A10000;
};

DdiEngineState& ddiEngine() {
  static DdiEngineState s;
  return s;
}

const bool kEngineResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  ddiEngine().calls.clear();
  ddiEngine().answers.clear();
  ddiEngine().palettes.clear();
});

BOOL ddiRecorded(const char* service) {
  BOOL answer = qv::ddi::engineAnswer(service) ? TRUE : FALSE;
  qv::ddi::logCall(host::CallSide::Engine, service, answer);
  return answer;
}

}  // namespace

namespace qv::ddi {

void logCall(host::CallSide side, std::string name, int64_t answer) {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  ddiEngine().calls.push_back({side, std::move(name), answer});
}

bool engineAnswer(std::string_view service) {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  auto it = ddiEngine().answers.find(service);
  return it == ddiEngine().answers.end() || it->second;
}

}  // namespace qv::ddi

namespace host {

std::vector<PrintCall> printCalls() {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  return ddiEngine().calls;
}

void clearPrintCalls() {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  ddiEngine().calls.clear();
}

std::vector<std::string> printCallNames(CallSide side) {
  std::vector<std::string> names;
  for (const auto& c : printCalls())
    if (c.side == side) names.push_back(c.name);
  return names;
}

void setEngineAnswer(std::string_view service, bool answer) {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  ddiEngine().answers[std::string(service)] = answer;
}

}  // namespace host

HPALETTE EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors, FLONG flRed, FLONG flGreen,
                          FLONG flBlue) {
  std::vector<ULONG> entries;
  if (iMode == PAL_INDEXED) {
    if (cColors == 0 || pulColors == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    entries.assign(pulColors, pulColors + cColors);
  } else if (iMode == PAL_BITFIELDS) {
    entries = {flRed, flGreen, flBlue};
  } else if (iMode != PAL_RGB && iMode != PAL_BGR && iMode != PAL_CMYK) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  auto h = reinterpret_cast<HPALETTE>(ddiEngine().nextPalette += 0x10);
  ddiEngine().palettes[h] = std::move(entries);
  return h;
}

BOOL EngDeletePalette(HPALETTE hpal) {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  return ddiEngine().palettes.erase(hpal) == 1 ? TRUE : FALSE;
}

FD_GLYPHSET* EngComputeGlyphSet(INT, INT nFirstChar, INT cChars) {
  if (cChars <= 0 || nFirstChar < 0 || nFirstChar + cChars > 0x10000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // One block: the header with its one run, then the handles the run points at.
  size_t head = sizeof(FD_GLYPHSET);
  head = (head + alignof(HGLYPH) - 1) / alignof(HGLYPH) * alignof(HGLYPH);
  size_t bytes = head + sizeof(HGLYPH) * static_cast<size_t>(cChars);
  auto* gs = static_cast<FD_GLYPHSET*>(GlobalAlloc(GPTR, bytes));
  if (gs == nullptr) return nullptr;
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + head);
  for (INT i = 0; i < cChars; ++i) handles[i] = static_cast<HGLYPH>(nFirstChar + i);
  gs->cjThis = static_cast<ULONG>(bytes);
  gs->flAccel = GS_8BIT_HANDLES;
  gs->cGlyphsSupported = static_cast<ULONG>(cChars);
  gs->cRuns = 1;
  gs->awcrun[0].wcLow = static_cast<WCHAR>(nFirstChar);
  // A run counts at most 65535 glyphs; 65536 codes from 0 do not fit one run's count.
  gs->awcrun[0].cGlyphs = static_cast<USHORT>(std::min(cChars, 0xFFFF));
  gs->awcrun[0].phg = handles;
  return gs;
}

PVOID EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
  if (pulSize != nullptr) *pulSize = 0;
  auto module = static_cast<HMODULE>(h);
  HRSRC r = FindResourceW(module, MAKEINTRESOURCEW(static_cast<ULONG_PTR>(iName)),
                          MAKEINTRESOURCEW(static_cast<ULONG_PTR>(iType)));
  if (r == nullptr) return nullptr;
  HGLOBAL data = LoadResource(module, r);
  void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes != nullptr && pulSize != nullptr) *pulSize = SizeofResource(module, r);
  return bytes;
}

namespace qv::ddi {

ULONG bitmapFormatOf(ULONG bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return BMF_1BPP;
    case 4: return BMF_4BPP;
    case 8: return BMF_8BPP;
    case 16: return BMF_16BPP;
    case 24: return BMF_24BPP;
    case 32: return BMF_32BPP;
    default: return 0;
  }
}

ULONG bitsOfFormat(ULONG format) {
  for (ULONG bpp : {1u, 4u, 8u, 16u, 24u, 32u})
    if (bitmapFormatOf(bpp) == format) return bpp;
  return 0;
}

void putBitmapPixel(BYTE* row, LONG x, ULONG bpp, ULONG value) {
  switch (bpp) {
    case 1: {
      BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      row[x / 8] = static_cast<BYTE>((value & 1) ? (row[x / 8] | bit) : (row[x / 8] & ~bit));
      break;
    }
    case 4: {
      BYTE& b = row[x / 2];
      b = (x % 2 == 0) ? static_cast<BYTE>((b & 0x0F) | ((value & 0xF) << 4))
                       : static_cast<BYTE>((b & 0xF0) | (value & 0xF));
      break;
    }
    default:
      for (ULONG i = 0; i < bpp / 8; ++i)
        row[x * static_cast<LONG>(bpp / 8) + static_cast<LONG>(i)] =
            static_cast<BYTE>(value >> (8 * i));
  }
}

bool makeBitmap(const host::ImageSpec& image, SURFOBJ& so, std::vector<uint8_t>& bits) {
  ULONG format = bitmapFormatOf(image.bitsPerPixel);
  if (format == 0 || image.width <= 0 || image.height <= 0) return false;
  LONG stride =
      static_cast<LONG>(((static_cast<ULONG>(image.width) * image.bitsPerPixel + 31) / 32) * 4);
  bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(image.height), 0);
  size_t i = 0;
  for (LONG y = 0; y < image.height && i < image.pixels.size(); ++y)
    for (LONG x = 0; x < image.width && i < image.pixels.size(); ++x)
      putBitmapPixel(bits.data() + static_cast<size_t>(y) * static_cast<size_t>(stride), x,
                     image.bitsPerPixel, image.pixels[i++]);
  so = SURFOBJ{};
  so.sizlBitmap = SIZEL{image.width, image.height};
  so.cjBits = static_cast<ULONG>(bits.size());
  so.pvBits = bits.data();
  so.pvScan0 = bits.data();
  so.lDelta = stride;
  so.iBitmapFormat = format;
  so.iType = STYPE_BITMAP;
  so.fjBitmap = BMF_TOPDOWN;
  return true;
}

}  // namespace qv::ddi

BOOL EngEraseSurface(SURFOBJ* pso, RECTL* prcl, ULONG iColor) {
  if (pso == nullptr || prcl == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (pso->iType != STYPE_BITMAP) return ddiRecorded("EngEraseSurface");
  ULONG bpp = qv::ddi::bitsOfFormat(pso->iBitmapFormat);
  if (bpp == 0 || pso->pvScan0 == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  LONG left = std::max<LONG>(prcl->left, 0), top = std::max<LONG>(prcl->top, 0);
  LONG right = std::min(prcl->right, pso->sizlBitmap.cx);
  LONG bottom = std::min(prcl->bottom, pso->sizlBitmap.cy);
  for (LONG y = top; y < bottom; ++y) {
    BYTE* row = static_cast<BYTE*>(pso->pvScan0) + static_cast<ptrdiff_t>(y) * pso->lDelta;
    for (LONG x = left; x < right; ++x) qv::ddi::putBitmapPixel(row, x, bpp, iColor);
  }
  qv::ddi::logCall(host::CallSide::Engine, "EngEraseSurface", TRUE);
  return TRUE;
}

BOOL EngBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
               BRUSHOBJ*, POINTL*, ROP4) {
  return ddiRecorded("EngBitBlt");
}
BOOL EngStretchBltROP(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                      RECTL*, RECTL*, POINTL*, ULONG, BRUSHOBJ*, ROP4) {
  return ddiRecorded("EngStretchBltROP");
}
BOOL EngPlgBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
               POINTFIX*, RECTL*, POINTL*, ULONG) {
  return ddiRecorded("EngPlgBlt");
}
BOOL EngLineTo(SURFOBJ*, CLIPOBJ*, BRUSHOBJ*, LONG, LONG, LONG, LONG, RECTL*, MIX) {
  return ddiRecorded("EngLineTo");
}
BOOL EngGradientFill(SURFOBJ*, CLIPOBJ*, XLATEOBJ*, TRIVERTEX*, ULONG, PVOID, ULONG, RECTL*,
                     POINTL*, ULONG) {
  return ddiRecorded("EngGradientFill");
}
BOOL EngTransparentBlt(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, ULONG, ULONG) {
  return ddiRecorded("EngTransparentBlt");
}
BOOL EngAlphaBlend(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, BLENDOBJ*) {
  return ddiRecorded("EngAlphaBlend");
}

void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                            PULONG BytesInMultiByteString, PWSTR UnicodeString,
                            ULONG BytesInUnicodeString) {
  ULONG written = 0;
  int chars = static_cast<int>(BytesInUnicodeString / sizeof(WCHAR));
  if (MultiByteString != nullptr && UnicodeString != nullptr && chars > 0 &&
      MaxBytesInMultiByteString > 0) {
    // Convert the whole text, then keep what fits: a cut never splits a character's bytes
    // in the middle of the output buffer's own accounting.
    int need = WideCharToMultiByte(CP_ACP, 0, UnicodeString, chars, nullptr, 0, nullptr, nullptr);
    if (need > 0) {
      std::string all(static_cast<size_t>(need), '\0');
      WideCharToMultiByte(CP_ACP, 0, UnicodeString, chars, all.data(), need, nullptr, nullptr);
      written = std::min<ULONG>(MaxBytesInMultiByteString, static_cast<ULONG>(need));
      std::memcpy(MultiByteString, all.data(), written);
    }
  }
  if (BytesInMultiByteString != nullptr) *BytesInMultiByteString = written;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
  RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
         std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}
