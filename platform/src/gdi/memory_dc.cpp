// platform/src/gdi/memory_dc.cpp - memory DCs, device bitmaps, selection and DC state

#include "gdi/gdi_objects.h"

#include "host/gdi.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <cstring>

using namespace qv::gdi;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

void dcSelectInto(HGDIOBJ h) {
  if (Object* o = findObject(h)) ++o->selections;
}

void dcDeselect(HGDIOBJ h) {
  if (Object* o = findObject(h)) --o->selections;
}

// Rows of a device bitmap are padded to 16 bits, as CreateBitmap's bits are.
uint64_t dcDdbStride(int width, int bitCount) {
  return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 15) / 16) * 2;
}

HBITMAP dcMakeDeviceBitmap(int width, int height, int bitCount) {
  auto b = std::make_unique<BitmapObj>();
  if (!makeSurface(b->surface, width, height, bitCount, true, dcDdbStride(width, bitCount)))
    return nullptr;
  b->surface.mono = bitCount == 1;
  return static_cast<HBITMAP>(addObject(std::move(b)));
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
  Guard g(gdiLock());
  if (hdc != nullptr && findDc(hdc) == nullptr) return nullptr;
  auto dc = std::make_unique<DcObj>();
  dc->bitmap = defaultBitmapHandle();
  dc->pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc->palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(dc->bitmap), static_cast<HGDIOBJ>(dc->pen),
                    static_cast<HGDIOBJ>(dc->brush), static_cast<HGDIOBJ>(dc->font),
                    static_cast<HGDIOBJ>(dc->palette)})
    dcSelectInto(h);
  return static_cast<HDC>(addObject(std::move(dc)));
}

BOOL DeleteDC(HDC hdc) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  if (dc->screen) return FALSE;
  if (BitmapObj* b = findBitmap(dc->bitmap)) {
    if (b->selectedInto == hdc) b->selectedInto = nullptr;
  }
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(dc->bitmap), static_cast<HGDIOBJ>(dc->pen),
                    static_cast<HGDIOBJ>(dc->brush), static_cast<HGDIOBJ>(dc->font),
                    static_cast<HGDIOBJ>(dc->palette)})
    dcDeselect(h);
  removeObject(hdc);
  return TRUE;
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  // Device bitmaps here are monochrome or 32-bit BGRX.
  if (nPlanes != 1 || (nBitCount != 1 && nBitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Guard g(gdiLock());
  HBITMAP h = dcMakeDeviceBitmap(nWidth, nHeight, static_cast<int>(nBitCount));
  if (h != nullptr && lpBits != nullptr) {
    Surface& s = findBitmap(h)->surface;
    std::memcpy(s.bits, lpBits, s.stride * static_cast<size_t>(s.height));
  }
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return nullptr;
  if (cx == 0 || cy == 0) return dcMakeDeviceBitmap(1, 1, 1);
  Surface* s = dcSurface(*dc);
  bool mono = s != nullptr && s->mono;
  return dcMakeDeviceBitmap(cx, cy, mono ? 1 : 32);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return nullptr;
  Object* o = findObject(h);
  if (o == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto swap = [&](auto& slot) -> HGDIOBJ {
    HGDIOBJ old = slot;
    if (old == h) return old;
    dcDeselect(old);
    slot = static_cast<std::remove_reference_t<decltype(slot)>>(h);
    dcSelectInto(h);
    return old;
  };
  switch (o->kind) {
    case ObjKind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      // A bitmap is in one memory DC at a time; the screen's DC takes none.
      if (dc->screen || dc->window != nullptr || (b->selectedInto != nullptr && b->selectedInto != hdc)) return nullptr;
      if (BitmapObj* old = findBitmap(dc->bitmap)) old->selectedInto = nullptr;
      if (!b->stock) b->selectedInto = hdc;
      return swap(dc->bitmap);
    }
    case ObjKind::Pen: return swap(dc->pen);
    case ObjKind::Brush: return swap(dc->brush);
    case ObjKind::Font: return swap(dc->font);
    case ObjKind::Region: {
      int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return kind == ERROR_REGION ? HGDI_ERROR
                                  : reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(kind));
    }
    default: break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_PAL: return dc->palette;
    case OBJ_BITMAP: return dc->screen || dc->window != nullptr ? nullptr : dc->bitmap;
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return nullptr;
  if (find<PaletteObj>(hPal, ObjKind::Palette) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HPALETTE old = dc->palette;
  dcDeselect(old);
  dc->palette = hPal;
  dcSelectInto(hPal);
  return old;
}

UINT RealizePalette(HDC hdc) {
  // True colour: a palette is bookkeeping, its entries map to nothing.
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return GDI_ERROR;
  auto* p = find<PaletteObj>(dc->palette, ObjKind::Palette);
  return p == nullptr || p->stock ? 0 : static_cast<UINT>(p->entries.size());
}

int GetDeviceCaps(HDC hdc, int index) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return 0;
  // A memory DC answers for the screen it is compatible with, except for its bit depth.
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES: return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL: {
      Surface* s = dcSurface(*dc);
      return s != nullptr && s->mono ? 1 : 32;
    }
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0800;  // RC_BITBLT | RC_BITMAP64 | RC_STRETCHBLT
    case LOGPIXELSX:
    case LOGPIXELSY: return host::screenDpi();
    default: break;
  }
  return 0;
}

namespace {

template <class T, class F>
T dcDcField(HDC hdc, T failed, F&& f) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  return dc == nullptr ? failed : f(*dc);
}

template <class T>
T dcExchange(T& slot, T value) {
  T old = slot;
  slot = value;
  return old;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  return dcDcField(hdc, CLR_INVALID, [c](DcObj& dc) { return dcExchange(dc.textColor, c & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC hdc) {
  return dcDcField(hdc, CLR_INVALID, [](DcObj& dc) { return dc.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  return dcDcField(hdc, CLR_INVALID, [c](DcObj& dc) { return dcExchange(dc.bkColor, c & 0xFFFFFF); });
}
COLORREF GetBkColor(HDC hdc) {
  return dcDcField(hdc, CLR_INVALID, [](DcObj& dc) { return dc.bkColor; });
}
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
  return dcDcField(hdc, CLR_INVALID,
                 [c](DcObj& dc) { return dcExchange(dc.dcBrushColor, c & 0xFFFFFF); });
}
COLORREF GetDCBrushColor(HDC hdc) {
  return dcDcField(hdc, CLR_INVALID, [](DcObj& dc) { return dc.dcBrushColor; });
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
  return dcDcField(hdc, CLR_INVALID,
                 [c](DcObj& dc) { return dcExchange(dc.dcPenColor, c & 0xFFFFFF); });
}
COLORREF GetDCPenColor(HDC hdc) {
  return dcDcField(hdc, CLR_INVALID, [](DcObj& dc) { return dc.dcPenColor; });
}

namespace {

// A mode setter: the old mode, or 0 (ERROR_INVALID_PARAMETER) for one out of range.
int dcSetMode(HDC hdc, int mode, int low, int high, int DcObj::*field) {
  if (mode < low || mode > high) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return dcDcField(hdc, 0, [&](DcObj& dc) { return dcExchange(dc.*field, mode); });
}

int dcGetMode(HDC hdc, int DcObj::*field) {
  return dcDcField(hdc, 0, [&](DcObj& dc) { return dc.*field; });
}

}  // namespace

int SetBkMode(HDC hdc, int mode) { return dcSetMode(hdc, mode, TRANSPARENT, OPAQUE, &DcObj::bkMode); }
int GetBkMode(HDC hdc) { return dcGetMode(hdc, &DcObj::bkMode); }
int SetROP2(HDC hdc, int rop2) { return dcSetMode(hdc, rop2, R2_BLACK, R2_WHITE, &DcObj::rop2); }
int GetROP2(HDC hdc) { return dcGetMode(hdc, &DcObj::rop2); }
int SetPolyFillMode(HDC hdc, int mode) {
  return dcSetMode(hdc, mode, ALTERNATE, WINDING, &DcObj::polyFillMode);
}
int GetPolyFillMode(HDC hdc) { return dcGetMode(hdc, &DcObj::polyFillMode); }
int SetStretchBltMode(HDC hdc, int mode) {
  return dcSetMode(hdc, mode, BLACKONWHITE, HALFTONE, &DcObj::stretchMode);
}
int GetStretchBltMode(HDC hdc) { return dcGetMode(hdc, &DcObj::stretchMode); }

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return dcDcField(hdc, FALSE, [&](DcObj& dc) {
    if (lppt != nullptr) *lppt = dc.brushOrigin;
    dc.brushOrigin = POINT{x, y};
    return TRUE;
  });
}
