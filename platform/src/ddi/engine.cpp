// platform/src/ddi/engine.cpp - engine services: palettes, glyph sets, resources,
// erasing, the recorded engine drawing, text conversion, rectangles and the call log

#include "ddi/ddi_objects.h"

#include "host/printhost.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/resource.h"
#include "win/text.h"
#include "win/gdi_modes.h"
#include "win/winddi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

namespace {

// One mutex guards the log, the answers, the palettes and the device driver table further below.
// It is not recursive, so code that holds it must not call logCall, engineAnswer or ddiRecorded,
// which take it themselves.
struct DdiEngineState {
  std::mutex lock;
  std::vector<host::PrintCall> calls;
  // Holds only services whose answer was set. The transparent std::less<> lets find() take a
  // string_view without building a string.
  std::map<std::string, bool, std::less<>> answers;
  std::map<HPALETTE, std::vector<ULONG>> palettes;
  // Stepped by 0x10 before use, so the first handle is 0x5A10010. A reset does not rewind it, so a
  // stale handle never matches a palette made later.
  ULONG_PTR nextPalette = 0x5A10000;
};

// Built on first use, so the reset registration and other static initialisers can call in
// regardless of the order in which files are initialised.
DdiEngineState& ddiEngine() {
  static DdiEngineState s;
  return s;
}

// Returns the log, answers and palettes to their starting state. Device driver entries are not
// touched here; they go when setDeviceDriver gets an empty record.
const bool kEngineResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  ddiEngine().calls.clear();
  ddiEngine().answers.clear();
  ddiEngine().palettes.clear();
});

// Looks up the set answer, logs the call with it and returns it. It draws nothing; callers that
// can do more use the result to decide whether to go on to the driver.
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

// A service without an entry answers true, so only an explicit setEngineAnswer(service, false)
// makes it fail.
bool engineAnswer(std::string_view service) {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  auto it = ddiEngine().answers.find(service);
  return it == ddiEngine().answers.end() || it->second;
}

}  // namespace qv::ddi

namespace host {

// Returns a copy taken under the lock, so the caller can walk it while further calls are being
// logged.
std::vector<PrintCall> printCalls() {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  return ddiEngine().calls;
}

// Empties the log alone; set answers and palettes stay in force.
void clearPrintCalls() {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  ddiEngine().calls.clear();
}

// Filters the copy from printCalls(), so the lock is not held during the loop and the names keep
// the order of the calls.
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

// The handle is a number used as a map key, not an address, so it must not be dereferenced. An
// indexed palette copies the caller's colours, a bitfield one keeps its three masks, and the RGB,
// BGR and CMYK modes store an empty list.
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

// Answers FALSE for a handle that is unknown or already deleted, because erase() then removes
// nothing.
BOOL EngDeletePalette(HPALETTE hpal) {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  return ddiEngine().palettes.erase(hpal) == 1 ? TRUE : FALSE;
}

FD_GLYPHSET* EngComputeGlyphSet(INT, INT nFirstChar, INT cChars) {
  // The codes must fit in 16 bits: 0x100 characters from 0xFF00 end exactly at 0x10000 and pass,
  // while 0x101 are refused.
  if (cChars <= 0 || nFirstChar < 0 || nFirstChar + cChars > 0x10000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // One block: the header with its one run, then the handles the run points at.
  size_t head = sizeof(FD_GLYPHSET);
  // Rounds the header size up to a multiple of the alignment of HGLYPH, so that the handle array
  // behind it is properly aligned. With an alignment of 8, a size of 20 would become 24.
  head = (head + alignof(HGLYPH) - 1) / alignof(HGLYPH) * alignof(HGLYPH);
  size_t bytes = head + sizeof(HGLYPH) * static_cast<size_t>(cChars);
  // GPTR zeroes the block, so fields not set below read as 0. The handles share the allocation, so
  // a single GlobalFree of the returned pointer releases everything.
  auto* gs = static_cast<FD_GLYPHSET*>(GlobalAlloc(GPTR, bytes));
  if (gs == nullptr) return nullptr;
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + head);
  // The handle of a glyph is its character code: with nFirstChar 0x20, handles[1] is 0x21.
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

// The size is cleared first, so each failing path leaves 0 there. The returned pointer refers to
// the module's own resource data: the caller does not free it, and it is good only while the
// module stays loaded.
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

// Inverts bitmapFormatOf by trying each depth, so the mapping is written down in one place only. A
// format without a listed depth gives 0, which callers treat as having no readable pixels.
ULONG bitsOfFormat(ULONG format) {
  for (ULONG bpp : {1u, 4u, 8u, 16u, 24u, 32u})
    if (bitmapFormatOf(bpp) == format) return bpp;
  return 0;
}

void putBitmapPixel(BYTE* row, LONG x, ULONG bpp, ULONG value) {
  switch (bpp) {
    case 1: {
      // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with mask 0x80 >> 2 = 0x20.
      // The neighbouring seven bits are kept.
      BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
      row[x / 8] = static_cast<BYTE>((value & 1) ? (row[x / 8] | bit) : (row[x / 8] & ~bit));
      break;
    }
    case 4: {
      // An even x takes the high half of the byte and an odd x the low half; the other half is
      // preserved.
      BYTE& b = row[x / 2];
      b = (x % 2 == 0) ? static_cast<BYTE>((b & 0x0F) | ((value & 0xF) << 4))
                       : static_cast<BYTE>((b & 0xF0) | (value & 0xF));
      break;
    }
    default:
      // The lowest byte goes first, so a 24-bit 0xRRGGBB is stored as BB, GG, RR, and pixel 2
      // occupies bytes 6 to 8 of the row.
      for (ULONG i = 0; i < bpp / 8; ++i)
        row[x * static_cast<LONG>(bpp / 8) + static_cast<LONG>(i)] =
            static_cast<BYTE>(value >> (8 * i));
  }
}

bool makeBitmap(const host::ImageSpec& image, SURFOBJ& so, std::vector<uint8_t>& bits) {
  ULONG format = bitmapFormatOf(image.bitsPerPixel);
  if (format == 0 || image.width <= 0 || image.height <= 0) return false;
  // Rows are padded to whole 32-bit units. Ten pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
  // units, so 32 bytes, of which the last 2 are padding.
  LONG stride =
      static_cast<LONG>(((static_cast<ULONG>(image.width) * image.bitsPerPixel + 31) / 32) * 4);
  bits.assign(static_cast<size_t>(stride) * static_cast<size_t>(image.height), 0);
  size_t i = 0;
  // The pixel list may be shorter than the image: the loops stop when it runs out and the
  // remaining pixels stay zero.
  for (LONG y = 0; y < image.height && i < image.pixels.size(); ++y)
    for (LONG x = 0; x < image.width && i < image.pixels.size(); ++x)
      putBitmapPixel(bits.data() + static_cast<size_t>(y) * static_cast<size_t>(stride), x,
                     image.bitsPerPixel, image.pixels[i++]);
  // The surface only points into the bits vector, which must outlive it and must not be resized
  // while it is in use. Nothing is written to the surface record when the function returns false.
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

namespace {

// Allocated once and never destroyed, so code that runs during process exit can still reach it.
// Callers hold ddiEngine().lock while they use the map.
std::map<HSURF, DeviceDriver>& deviceDrivers() {
  static auto* m = new std::map<HSURF, DeviceDriver>;
  return *m;
}

}  // namespace

// A record without functions is erased rather than stored, so an entry that is found has at least
// one function set. Callers still have to test the one they need.
void setDeviceDriver(HSURF surface, const DeviceDriver& driver) {
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  if (driver.bitBlt == nullptr && driver.strokePath == nullptr)
    deviceDrivers().erase(surface);
  else
    deviceDrivers()[surface] = driver;
}

// The pointer is used after the lock is released. Map nodes do not move when other surfaces are
// added, so it stays valid until this surface's entry is erased; registering the surface again
// changes the record in place.
const DeviceDriver* deviceDriverOf(const SURFOBJ* surface) {
  if (surface == nullptr || surface->iType != STYPE_DEVICE) return nullptr;
  std::lock_guard<std::mutex> g(ddiEngine().lock);
  auto it = deviceDrivers().find(surface->hsurf);
  return it == deviceDrivers().end() ? nullptr : &it->second;
}

// Reads pixels in the layout that putBitmapPixel writes. A point outside the surface gives 0
// directly, without going through the translation.
ULONG sourceColour(const SURFOBJ* source, XLATEOBJ* xlate, LONG x, LONG y) {
  if (source == nullptr || source->pvScan0 == nullptr || x < 0 || y < 0 ||
      x >= source->sizlBitmap.cx || y >= source->sizlBitmap.cy)
    return 0;
  const ULONG bpp = bitsOfFormat(source->iBitmapFormat);
  // The offset is signed, so a negative lDelta works too: pvScan0 is the top row and later rows
  // then lie at lower addresses.
  const BYTE* row =
      static_cast<const BYTE*>(source->pvScan0) + static_cast<ptrdiff_t>(y) * source->lDelta;
  ULONG v = 0;
  switch (bpp) {
    // Mirrors the 1-bit writer: x = 10 reads byte 1 shifted right by 5, which is the bit of mask
    // 0x20.
    case 1: v = (row[x / 8] >> (7 - x % 8)) & 1; break;
    case 4: v = (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xF; break;
    case 8: v = row[x]; break;
    case 16: v = static_cast<ULONG>(row[2 * x] | row[2 * x + 1] << 8); break;
    case 24: v = static_cast<ULONG>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16); break;
    case 32:
      // The top byte is widened to ULONG before its shift by 24, because as a signed int it could
      // run into the sign bit.
      v = static_cast<ULONG>(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16) |
          static_cast<ULONG>(row[4 * x + 3]) << 24;
      break;
    default: return 0;
  }
  return xlate != nullptr ? XLATEOBJ_iXlate(xlate, v) : v;
}

}  // namespace qv::ddi

// The colour is a raw value in the surface's own format and is not translated. A set answer counts
// only for surfaces that are not bitmaps; a bitmap is really filled, then logged as TRUE.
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
  // The rectangle is clipped to the surface, with right and bottom exclusive. If nothing remains,
  // the loops do not run and the answer is still TRUE.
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

// The other drawing services break their call down into the driver's own calls on a
// device surface, as the engine does for a driver that does not hook them: a line is a
// stroked path, the blits and fills become images blitted with DrvBitBlt. Pixels that the
// call leaves untouched (transparent, fully see-through, outside the parallelogram) are
// left out of the blits, row by row; a partly see-through pixel is blended with white
// paper, since a printer's surface cannot be read back. Without the driver's calls the
// service is only recorded.

namespace {

// Both lists are row by row with the same index, y * width + x. A pixel that is not drawn stays
// white in the list and is kept out of the blits.
struct EngineImage {
  host::ImageSpec spec;     // 24 bits, 0xRRGGBB
  std::vector<bool> drawn;  // per pixel: part of the result
};

/// Blits the drawn runs of \p image to \p at on the device with \p rop4 (and \p brush).
BOOL engBlitRuns(const qv::ddi::DeviceDriver& driver, SURFOBJ* device, CLIPOBJ* clip,
                 EngineImage& image, POINTL at, BRUSHOBJ* brush, POINTL* brushOrigin, ROP4 rop4) {
  // The surface points into bits, so both live here until the last blit has returned.
  SURFOBJ so{};
  std::vector<uint8_t> bits;
  if (!qv::ddi::makeBitmap(image.spec, so, bits)) return FALSE;
  // The pixels are already final destination colours, so the driver gets a translation marked
  // trivial. Using an XlateObj rather than a bare record makes the engine recognise it as its own.
  qv::ddi::XlateObj xlate;
  xlate.xo.flXlate = XO_TRIVIAL;
  xlate.xo.iSrcType = PAL_BGR;
  xlate.xo.iDstType = PAL_BGR;
  const LONG w = image.spec.width, h = image.spec.height;
  // A fully drawn image goes out as a single blit; otherwise each row is cut into runs.
  bool all = std::find(image.drawn.begin(), image.drawn.end(), false) == image.drawn.end();
  if (all) {
    RECTL target{at.x, at.y, at.x + w, at.y + h};
    POINTL src{0, 0};
    BOOL ok = driver.bitBlt(device, &so, nullptr, clip, &xlate.xo, &target, &src, nullptr, brush,
                            brushOrigin, rop4);
    qv::ddi::logCall(host::CallSide::Hook, "DrvBitBlt", ok);
    return ok;
  }
  // Finds each unbroken run of drawn pixels in a row and blits it alone. A row drawn, drawn,
  // skipped, drawn gives two blits, for columns 0 to 2 and 3 to 4 with the end exclusive. If no
  // pixel is drawn, the driver is not called and the answer is TRUE.
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w;) {
      size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
      if (!image.drawn[row + static_cast<size_t>(x)]) {
        ++x;
        continue;
      }
      LONG end = x;
      while (end < w && image.drawn[row + static_cast<size_t>(end)]) ++end;
      // The target is one row high, and the source point has the same offset within the image, so
      // each run keeps its place.
      RECTL target{at.x + x, at.y + y, at.x + end, at.y + y + 1};
      POINTL src{x, y};
      BOOL ok = driver.bitBlt(device, &so, nullptr, clip, &xlate.xo, &target, &src, nullptr, brush,
                              brushOrigin, rop4);
      qv::ddi::logCall(host::CallSide::Hook, "DrvBitBlt", ok);
      // The first failure ends the work; runs already blitted stay on the device.
      if (!ok) return FALSE;
      x = end;
    }
  return TRUE;
}

/// An image of the destination rectangle's size, each pixel made by \p pixel (false: not
/// drawn). Empty for an empty or too large rectangle.
template <typename F>
bool engMakeImage(const RECTL& r, EngineImage& image, F pixel) {
  // The subtraction is done in 64 bits, so corners at opposite ends of the LONG range do not
  // overflow. The sides are checked before their product is formed.
  const int64_t w = int64_t{r.right} - r.left, h = int64_t{r.bottom} - r.top;
  // Callers take false as nothing to draw, not as an error: they answer TRUE, or go on to the next
  // gradient rectangle.
  if (w <= 0 || h <= 0 || w > host::kMaxImageSide || h > host::kMaxImageSide ||
      w * h > host::kMaxImagePixels)
    return false;
  image.spec = host::ImageSpec{static_cast<LONG>(w), static_cast<LONG>(h), 24, {}};
  image.spec.pixels.assign(static_cast<size_t>(w * h), 0xFFFFFF);
  image.drawn.assign(static_cast<size_t>(w * h), false);
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      ULONG c = 0;
      // The callback leaves c alone and returns false to skip a pixel. Only the low 24 bits of c
      // are kept, so a source's top byte does not reach the image.
      if (pixel(x, y, c)) {
        image.spec.pixels[i] = c & 0xFFFFFF;
        image.drawn[i] = true;
      }
    }
  return true;
}

RECTL engOrdered(const RECTL& r) {
  return RECTL{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
}

/// The source point of destination pixel (x, y) of a stretch from \p src to \p dst.
POINTL engStretchPoint(const RECTL& src, const RECTL& dst, LONG x, LONG y) {
  // Maps the centre of the destination pixel, in whole numbers. Stretching 2 source pixels to 4
  // gives 2/8, 6/8, 10/8 and 14/8, so columns 0, 0, 1, 1. The destination must not be empty, since
  // its size is the divisor; engMakeImage ensures this by refusing empty rectangles before it
  // calls back.
  const int64_t dw = int64_t{dst.right} - dst.left, dh = int64_t{dst.bottom} - dst.top;
  const int64_t sw = int64_t{src.right} - src.left, sh = int64_t{src.bottom} - src.top;
  return POINTL{static_cast<LONG>(src.left + (2 * x + 1) * sw / (2 * dw)),
                static_cast<LONG>(src.top + (2 * y + 1) * sh / (2 * dh))};
}

}  // namespace

BOOL EngStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT*, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL*,
                      ULONG, BRUSHOBJ* pbo, ROP4 rop4) {
  const qv::ddi::DeviceDriver* d = qv::ddi::deviceDriverOf(psoDest);
  // Recorded before the arguments are checked, so the call is logged even when nothing can be
  // drawn. An answer set to FALSE also keeps the driver from being called.
  BOOL answer = ddiRecorded("EngStretchBltROP");
  if (d == nullptr || d->bitBlt == nullptr || psoSrc == nullptr || prclDest == nullptr ||
      prclSrc == nullptr || !answer)
    return answer;
  const RECTL dst = engOrdered(*prclDest), src = *prclSrc;
  if (src.right == src.left || src.bottom == src.top) return TRUE;
  // A mirrored rectangle takes the source from its far side.
  const bool flipX = prclDest->right < prclDest->left, flipY = prclDest->bottom < prclDest->top;
  const LONG w = dst.right - dst.left, h = dst.bottom - dst.top;
  EngineImage image;
  // Builds the whole result in memory, pixel by pixel. For a destination mirrored in x and 4 wide,
  // column 0 asks for column 3, column 1 for column 2, and so on.
  if (!engMakeImage(dst, image, [&](LONG x, LONG y, ULONG& c) {
        POINTL s =
            engStretchPoint(src, RECTL{0, 0, w, h}, flipX ? w - 1 - x : x, flipY ? h - 1 - y : y);
        c = qv::ddi::sourceColour(psoSrc, pxlo, s.x, s.y);
        return true;
      }))
    return TRUE;
  // The caller's brush, brush origin and raster operation are passed on, as the operation may
  // combine the image with the brush.
  return engBlitRuns(*d, psoDest, pco, image, POINTL{dst.left, dst.top}, pbo, pptlHTOrg, rop4);
}

BOOL EngPlgBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ*, CLIPOBJ* pco, XLATEOBJ* pxlo,
               COLORADJUSTMENT*, POINTL*, POINTFIX* pptfx, RECTL* prcl, POINTL*, ULONG) {
  const qv::ddi::DeviceDriver* d = qv::ddi::deviceDriverOf(psoTrg);
  BOOL answer = ddiRecorded("EngPlgBlt");
  if (d == nullptr || d->bitBlt == nullptr || psoSrc == nullptr || pptfx == nullptr ||
      prcl == nullptr || !answer)
    return answer;
  // The parallelogram A (top-left), B (top-right), C (bottom-left) of the source.
  const double ax = pptfx[0].x / 16.0, ay = pptfx[0].y / 16.0;
  // The corners are 28.4 fixed point, so 40 / 16.0 is 2.5 pixels. u is the top edge from A to B,
  // and v the left edge from A to C.
  const double ux = pptfx[1].x / 16.0 - ax, uy = pptfx[1].y / 16.0 - ay;
  const double vx = pptfx[2].x / 16.0 - ax, vy = pptfx[2].y / 16.0 - ay;
  // The determinant is zero when the edges are parallel or one has no length. The shape then has
  // no area and could not be solved below, so nothing is drawn.
  const double det = ux * vy - uy * vx;
  if (det == 0) return TRUE;
  // Only three corners are given; the fourth is A + u + v.
  const double xs[] = {ax, ax + ux, ax + vx, ax + ux + vx};
  const double ys[] = {ay, ay + uy, ay + vy, ay + uy + vy};
  // Rounds outwards to whole pixels, so that each pixel the shape touches is tested; its centre
  // then decides whether it is drawn.
  RECTL box{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
            static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
            static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
            static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
  const double sw = prcl->right - prcl->left, sh = prcl->bottom - prcl->top;
  EngineImage image;
  if (!engMakeImage(box, image, [&](LONG x, LONG y, ULONG& c) {
        // The pixel's centre in the parallelogram's own coordinates (0..1 each way).
        const double px = box.left + x + 0.5 - ax, py = box.top + y + 0.5 - ay;
        // Solves p = s * u + t * v for the pixel's centre. With u = (10, 0), v = (0, 20) and p =
        // (5, 5), det is 200, s is 100 / 200 = 0.5 and t is 50 / 200 = 0.25: half way across the
        // source and a quarter down.
        const double s = (px * vy - py * vx) / det, t = (ux * py - uy * px) / det;
        // The upper bounds are excluded because s = 1 would read the column just past the source
        // rectangle.
        if (s < 0 || s >= 1 || t < 0 || t >= 1) return false;
        c = qv::ddi::sourceColour(psoSrc, pxlo, prcl->left + static_cast<LONG>(s * sw),
                                  prcl->top + static_cast<LONG>(t * sh));
        return true;
      }))
    return TRUE;
  // 0xCCCC is a plain source copy in both halves of the ROP4, so no brush is needed.
  return engBlitRuns(*d, psoTrg, pco, image, POINTL{box.left, box.top}, nullptr, nullptr, 0xCCCC);
}

BOOL EngLineTo(SURFOBJ* pso, CLIPOBJ* pco, BRUSHOBJ* pbo, LONG x1, LONG y1, LONG x2, LONG y2,
               RECTL*, MIX mix) {
  const qv::ddi::DeviceDriver* d = qv::ddi::deviceDriverOf(pso);
  BOOL answer = ddiRecorded("EngLineTo");
  if (d == nullptr || d->strokePath == nullptr || !answer) return answer;
  // A cosmetic solid line of one pixel, as a path of one open figure.
  qv::ddi::PathObj path;
  path.addFigure({POINTL{x1, y1}, POINTL{x2, y2}}, false, false);
  // Must follow addFigure and precede the driver's call, as it derives the path's flags and curve
  // count from the figures added.
  path.finish();
  // Left at its default matrix, the identity, since the points are already in device pixels.
  qv::ddi::XformObj xo;
  LINEATTRS la{};
  // The record starts zeroed, so the line is not flagged geometric and its width is the integer
  // member l.
  la.elWidth.l = 1;
  la.iJoin = JOIN_ROUND;
  la.iEndCap = ENDCAP_ROUND;
  POINTL org{0, 0};
  // Path, transform and attributes are locals, valid only during this call. The driver's own
  // result becomes the answer, and it is logged whether it succeeds or not.
  BOOL ok = d->strokePath(pso, &path.po, pco, &xo.xo, pbo, &org, &la, mix);
  qv::ddi::logCall(host::CallSide::Hook, "DrvStrokePath", ok);
  return ok;
}

BOOL EngGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ*, TRIVERTEX* pVertex, ULONG nVertex,
                     PVOID pMesh, ULONG nMesh, RECTL* prclExtents, POINTL*, ULONG ulMode) {
  const qv::ddi::DeviceDriver* d = qv::ddi::deviceDriverOf(psoDest);
  BOOL answer = ddiRecorded("EngGradientFill");
  if (d == nullptr || d->bitBlt == nullptr || pVertex == nullptr || pMesh == nullptr || !answer)
    return answer;
  // Only the two rectangle modes are broken down into blits; another mode, such as triangles, is
  // just recorded.
  if (ulMode != GRADIENT_FILL_RECT_H && ulMode != GRADIENT_FILL_RECT_V) return answer;
  const auto* rects = static_cast<const GRADIENT_RECT*>(pMesh);
  for (ULONG m = 0; m < nMesh; ++m) {
    // Both indexes are checked before a vertex is read. Rectangles earlier in the mesh have
    // already been drawn when this fails.
    if (rects[m].UpperLeft >= nVertex || rects[m].LowerRight >= nVertex) return FALSE;
    const TRIVERTEX& a = pVertex[rects[m].UpperLeft];
    const TRIVERTEX& b = pVertex[rects[m].LowerRight];
    RECTL r = engOrdered(RECTL{a.x, a.y, b.x, b.y});
    // The extents limit what is drawn but not the colours, which are still measured from the
    // vertices, so clipping does not shift the gradient.
    if (prclExtents != nullptr) {
      r.left = std::max(r.left, prclExtents->left);
      r.top = std::max(r.top, prclExtents->top);
      r.right = std::min(r.right, prclExtents->right);
      r.bottom = std::min(r.bottom, prclExtents->bottom);
    }
    const bool vertical = ulMode == GRADIENT_FILL_RECT_V;
    // The span keeps its sign: if the second vertex lies left of or above the first, the colours
    // run the other way while r stays ordered.
    const int64_t from = vertical ? a.y : a.x, span = (vertical ? b.y : b.x) - from;
    auto channel = [&](USHORT c0, USHORT c1, int64_t at) {
      if (span == 0) return static_cast<ULONG>(c0 >> 8);
      // Interpolates the 16-bit channel at the pixel's centre and keeps its high byte. From 0 to
      // 0xFF00 over 4 pixels, the first gives 65280 * 1 / 8 = 8160, which is 31 after the shift,
      // and the last 57120, which is 223.
      int64_t v = c0 + (int64_t{c1} - c0) * (2 * (at - from) + 1) / (2 * span);
      return static_cast<ULONG>(std::clamp<int64_t>(v, 0, 0xFFFF) >> 8);
    };
    EngineImage image;
    if (!engMakeImage(r, image, [&](LONG x, LONG y, ULONG& c) {
          const int64_t at = vertical ? r.top + y : r.left + x;
          c = channel(a.Red, b.Red, at) << 16 | channel(a.Green, b.Green, at) << 8 |
              channel(a.Blue, b.Blue, at);
          return true;
        }))
      continue;
    if (!engBlitRuns(*d, psoDest, pco, image, POINTL{r.left, r.top}, nullptr, nullptr, 0xCCCC))
      return FALSE;
  }
  return TRUE;
}

BOOL EngTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo,
                       RECTL* prclDst, RECTL* prclSrc, ULONG iTransColor, ULONG) {
  const qv::ddi::DeviceDriver* d = qv::ddi::deviceDriverOf(psoDst);
  BOOL answer = ddiRecorded("EngTransparentBlt");
  if (d == nullptr || d->bitBlt == nullptr || psoSrc == nullptr || prclDst == nullptr ||
      prclSrc == nullptr || !answer)
    return answer;
  const RECTL dst = engOrdered(*prclDst), src = *prclSrc;
  if (src.right <= src.left || src.bottom <= src.top) return TRUE;
  const LONG w = dst.right - dst.left, h = dst.bottom - dst.top;
  // The transparent colour is a value of the source's own format, compared untranslated.
  const ULONG bpp = qv::ddi::bitsOfFormat(psoSrc->iBitmapFormat);
  EngineImage image;
  if (!engMakeImage(dst, image, [&](LONG x, LONG y, ULONG& c) {
        POINTL s = engStretchPoint(src, RECTL{0, 0, w, h}, x, y);
        // Read without translation for the comparison below. A point outside the source surface
        // reads as 0, so it counts as transparent when iTransColor is 0.
        ULONG raw = qv::ddi::sourceColour(psoSrc, nullptr, s.x, s.y);
        // At 32 bits the top byte is ignored on both sides, so 0xFF00FF00 matches 0x0000FF00.
        // Other depths compare the whole value.
        if ((bpp == 32 ? raw & 0xFFFFFF : raw) ==
            (bpp == 32 ? iTransColor & 0xFFFFFF : iTransColor))
          return false;
        c = pxlo != nullptr ? XLATEOBJ_iXlate(pxlo, raw) : raw;
        return true;
      }))
    return TRUE;
  return engBlitRuns(*d, psoDst, pco, image, POINTL{dst.left, dst.top}, nullptr, nullptr, 0xCCCC);
}

BOOL EngAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                   RECTL* prclSrc, BLENDOBJ* pBlendObj) {
  const qv::ddi::DeviceDriver* d = qv::ddi::deviceDriverOf(psoDest);
  BOOL answer = ddiRecorded("EngAlphaBlend");
  if (d == nullptr || d->bitBlt == nullptr || psoSrc == nullptr || prclDest == nullptr ||
      prclSrc == nullptr || pBlendObj == nullptr || !answer)
    return answer;
  const BLENDFUNCTION& f = pBlendObj->BlendFunction;
  const RECTL dst = engOrdered(*prclDest), src = *prclSrc;
  if (src.right <= src.left || src.bottom <= src.top) return TRUE;
  const LONG w = dst.right - dst.left, h = dst.bottom - dst.top;
  // Per-pixel alpha needs both the flag and a 32-bit source, since the alpha is the top byte of
  // the raw value. Otherwise the constant alpha applies to all pixels alike.
  const bool perPixel =
      (f.AlphaFormat & AC_SRC_ALPHA) != 0 && qv::ddi::bitsOfFormat(psoSrc->iBitmapFormat) == 32;
  EngineImage image;
  if (!engMakeImage(dst, image, [&](LONG x, LONG y, ULONG& c) {
        POINTL s = engStretchPoint(src, RECTL{0, 0, w, h}, x, y);
        ULONG raw = qv::ddi::sourceColour(psoSrc, nullptr, s.x, s.y);
        ULONG colour = pxlo != nullptr ? XLATEOBJ_iXlate(pxlo, raw) : raw;
        // Per-pixel alpha: the source is premultiplied; the constant scales it all.
        const ULONG k = f.SourceConstantAlpha;
        // The pixel's alpha scaled by the constant: 128 with a constant of 128 gives 16384 / 255 =
        // 64. Where the result is 0 the paper would show unchanged, so the pixel is left out.
        const ULONG a = perPixel ? ((raw >> 24) & 0xFF) * k / 255 : k;
        if (a == 0) return false;
        c = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
          ULONG v = (colour >> shift) & 0xFF;
          // Premultiplied channels already contain their own alpha and are scaled by the constant
          // alone; using a would apply the pixel's alpha twice.
          ULONG over = perPixel ? v * k / 255 : v * a / 255;
          // Adds the share of white paper that shows through: black at a constant alpha of 128
          // gives 0 + 127, a mid grey. The limit of 255 keeps a channel larger than its alpha from
          // spilling into the next one.
          c |= std::min<ULONG>(255, over + 255 * (255 - a) / 255) << shift;
        }
        return true;
      }))
    return TRUE;
  return engBlitRuns(*d, psoDest, pco, image, POINTL{dst.left, dst.top}, nullptr, nullptr, 0xCCCC);
}

void EngUnicodeToMultiByteN(LPSTR MultiByteString, ULONG MaxBytesInMultiByteString,
                            PULONG BytesInMultiByteString, PWSTR UnicodeString,
                            ULONG BytesInUnicodeString) {
  // Stays 0 for missing buffers, empty text or a failed conversion, and is still reported at the
  // end, so the caller's count is set on each path.
  ULONG written = 0;
  // The input length is in bytes, so 10 bytes are 5 characters and an odd last byte is ignored.
  int chars = static_cast<int>(BytesInUnicodeString / sizeof(WCHAR));
  if (MultiByteString != nullptr && UnicodeString != nullptr && chars > 0 &&
      MaxBytesInMultiByteString > 0) {
    // Convert the whole text, then keep what fits: a cut never splits a character's bytes
    // in the middle of the output buffer's own accounting.
    int need = WideCharToMultiByte(CP_ACP, 0, UnicodeString, chars, nullptr, 0, nullptr, nullptr);
    if (need > 0) {
      std::string all(static_cast<size_t>(need), '\0');
      // The length is given explicitly, so no terminating zero is added and the caller must rely
      // on the byte count.
      WideCharToMultiByte(CP_ACP, 0, UnicodeString, chars, all.data(), need, nullptr, nullptr);
      written = std::min<ULONG>(MaxBytesInMultiByteString, static_cast<ULONG>(need));
      std::memcpy(MultiByteString, all.data(), written);
    }
  }
  if (BytesInMultiByteString != nullptr) *BytesInMultiByteString = written;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
  // Worked out in a local first, so the destination may be the same rectangle as one of the
  // sources.
  RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
         std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
  // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give left = right = 10. The
  // destination is then set to all zeros.
  if (r.left >= r.right || r.top >= r.bottom) {
    *lprcDst = RECT{0, 0, 0, 0};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}
