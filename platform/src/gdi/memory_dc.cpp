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

// Selections are counted, not flagged: a pen held by two DCs and one saved state stands at 3. A
// handle that no longer resolves is skipped, so a null or stale slot does no harm here.
void dcSelectInto(HGDIOBJ h) {
  if (Object* o = findObject(h)) ++o->selections;
}

// Counterpart of dcSelectInto. The two must stay paired for every slot or saved state that takes
// or drops a handle, or the count drifts and the object looks held or free when it is not.
void dcDeselect(HGDIOBJ h) {
  if (Object* o = findObject(h)) --o->selections;
}

// Rows of a device bitmap are padded to 16 bits, as CreateBitmap's bits are.
uint64_t dcDdbStride(int width, int bitCount) {
  // Rounds the row's bits up to whole 16-bit words, then counts bytes. 17 pixels at 1 bit: (17 +
  // 15) / 16 = 2 words = 4 bytes; 3 pixels at 32 bits: 111 / 16 = 6 words = 12 bytes. The casts
  // widen before multiplying, so a large width does not overflow int.
  return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 15) / 16) * 2;
}

// Returns null when makeSurface fails; the half-built object is then freed by its unique_ptr and
// no handle is ever issued.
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
  // A null hdc is accepted and gives a DC without printer capabilities; a non-null handle must
  // resolve to a DC.
  if (hdc != nullptr && findDc(hdc) == nullptr) return nullptr;
  auto dc = std::make_unique<DcObj>();
  // A memory DC made from a printer's answers for that printer.
  if (hdc != nullptr) dc->printerCaps = findDc(hdc)->printerCaps;
  // The slots are filled directly rather than through SelectObject, so nothing has been counted
  // yet. The loop below takes the five holds that DeleteDC later releases.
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
  // Runs before the lock is taken and before the handle is checked, so it also sees handles that
  // are rejected below.
  printerDcBeforeDelete(hdc);
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  if (dc->screen) return FALSE;
  // Needs the DcObj alive, so it comes before the holds are released and the object is removed.
  printerDcDelete(hdc, *dc);
  // States saved but not restored still hold their four objects. Without this loop those objects
  // would stay counted as selected after the DC is gone.
  for (const SavedDcState& st : dc->saved)
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(st.pen), static_cast<HGDIOBJ>(st.brush),
                      static_cast<HGDIOBJ>(st.font), static_cast<HGDIOBJ>(st.palette)})
      dcDeselect(h);
  if (BitmapObj* b = findBitmap(dc->bitmap)) {
    // The mark is cleared so that another DC can take the bitmap; SelectObject refuses one whose
    // mark names a different DC. Stock bitmaps carry no mark, hence the comparison.
    if (b->selectedInto == hdc) b->selectedInto = nullptr;
  }
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(dc->bitmap), static_cast<HGDIOBJ>(dc->pen),
                    static_cast<HGDIOBJ>(dc->brush), static_cast<HGDIOBJ>(dc->font),
                    static_cast<HGDIOBJ>(dc->palette)})
    dcDeselect(h);
  // Comes last because dc is read right up to here and must not be used afterwards.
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
    // Copies whole padded rows, so the caller's buffer must hold stride * height bytes: 8 for a 17
    // x 2 monochrome bitmap, not the 5 that its 34 pixels would fill when packed.
    std::memcpy(s.bits, lpBits, s.stride * static_cast<size_t>(s.height));
  }
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return nullptr;
  // An empty size is not an error: the caller gets a 1 x 1 monochrome bitmap, whatever the DC's
  // depth.
  if (cx == 0 || cy == 0) return dcMakeDeviceBitmap(1, 1, 1);
  Surface* s = dcSurface(*dc);
  // The depth follows the surface the DC has at this moment, so a memory DC with a monochrome
  // bitmap selected yields monochrome bitmaps. A DC with no surface counts as colour.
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
  // Journalled before the kind is examined, so a selection refused further down is recorded too.
  if (dc->printer) {
    std::u16string text;
    std::vector<int64_t> args = journalObject(h, text);
    journal(hdc, "SelectObject", std::move(args), text);
  }
  // Moves one hold from the old object to the new and returns the old handle. Generic because each
  // slot has its own handle type, to which h is cast back. Reselecting the current object returns
  // early and leaves the counts alone.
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
      if (dc->screen || dc->window != nullptr || dc->printer ||
          (b->selectedInto != nullptr && b->selectedInto != hdc))
        return nullptr;
      // Clear first, then set: when h is already the selected bitmap, old and b are the same
      // object, and the reverse order would wipe its mark.
      if (BitmapObj* old = findBitmap(dc->bitmap)) old->selectedInto = nullptr;
      // A stock bitmap is left unmarked, so several DCs can hold it at once.
      if (!b->stock) b->selectedInto = hdc;
      return swap(dc->bitmap);
    }
    case ObjKind::Pen: return swap(dc->pen);
    case ObjKind::Brush: return swap(dc->brush);
    case ObjKind::Font: return swap(dc->font);
    case ObjKind::Region: {
      // A region is not kept in a slot: the clip is set from it, and the result is the region kind
      // cast to a handle, not a previous object. Callers must not select it back.
      int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return kind == ERROR_REGION ? HGDI_ERROR
                                  : reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(kind));
    }
    // Palettes land here as well; they go through SelectPalette.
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
    case OBJ_BITMAP:
      // The same DCs for which SelectObject refuses a bitmap report none here.
      return dc->screen || dc->window != nullptr || dc->printer ? nullptr : dc->bitmap;
    default: break;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// The third argument is ignored. Reselecting the current palette lowers and raises the same count,
// so it needs no special case.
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
  // The number of entries is reported as realised on each call, even if nothing changed since the
  // last; a stock palette reports 0.
  return p == nullptr || p->stock ? 0 : static_cast<UINT>(p->entries.size());
}

int GetDeviceCaps(HDC hdc, int index) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return 0;
  // Covers printer DCs and memory DCs made from them. An index this switch does not handle, such
  // as PLANES or RASTERCAPS, falls through to the screen's answers below.
  if (const DeviceCaps* p = dc->printerCaps.get()) {
    // Without a driver's sheet the page is all printable: no offsets.
    switch (index) {
      case TECHNOLOGY: return static_cast<int>(DT_RASPRINTER);
      case HORZRES: return p->width;
      case PHYSICALWIDTH: return p->physWidth > 0 ? p->physWidth : p->width;
      case VERTRES: return p->height;
      case PHYSICALHEIGHT: return p->physHeight > 0 ? p->physHeight : p->height;
      case HORZSIZE: return p->widthMm;
      case VERTSIZE: return p->heightMm;
      case PHYSICALOFFSETX: return p->offsetX;
      case PHYSICALOFFSETY: return p->offsetY;
      case LOGPIXELSX: return p->dpiX;
      case LOGPIXELSY: return p->dpiY;
      case BITSPIXEL: {
        // The printer DC itself reports 24 bits without looking at a surface; a memory DC made for
        // it reports 1 while a monochrome bitmap is selected.
        Surface* s = dc->printer ? nullptr : dcSurface(*dc);
        return s != nullptr && s->mono ? 1 : 24;
      }
      default: break;
    }
  }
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
  // The lock is held while f runs, so a read and write of a field inside one callback cannot be
  // split by another thread.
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
  // The journal gets the colour as passed, while the DC stores it without its top byte: 0x02123456
  // is kept, and later returned, as 0x00123456.
  journal(hdc, "SetTextColor", {c});
  return dcDcField(hdc, CLR_INVALID,
                   [c](DcObj& dc) { return dcExchange(dc.textColor, c & 0xFFFFFF); });
}
COLORREF GetTextColor(HDC hdc) {
  return dcDcField(hdc, CLR_INVALID, [](DcObj& dc) { return dc.textColor; });
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  journal(hdc, "SetBkColor", {c});
  return dcDcField(hdc, CLR_INVALID,
                   [c](DcObj& dc) { return dcExchange(dc.bkColor, c & 0xFFFFFF); });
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
int dcSetMode(HDC hdc, const char* name, int mode, int low, int high, int DcObj::*field) {
  journal(hdc, name, {mode});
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

int SetBkMode(HDC hdc, int mode) {
  return dcSetMode(hdc, "SetBkMode", mode, TRANSPARENT, OPAQUE, &DcObj::bkMode);
}
int GetBkMode(HDC hdc) { return dcGetMode(hdc, &DcObj::bkMode); }
int SetROP2(HDC hdc, int rop2) {
  return dcSetMode(hdc, "SetROP2", rop2, R2_BLACK, R2_WHITE, &DcObj::rop2);
}
int GetROP2(HDC hdc) { return dcGetMode(hdc, &DcObj::rop2); }
int SetPolyFillMode(HDC hdc, int mode) {
  return dcSetMode(hdc, "SetPolyFillMode", mode, ALTERNATE, WINDING, &DcObj::polyFillMode);
}
int GetPolyFillMode(HDC hdc) { return dcGetMode(hdc, &DcObj::polyFillMode); }
int SetStretchBltMode(HDC hdc, int mode) {
  return dcSetMode(hdc, "SetStretchBltMode", mode, BLACKONWHITE, HALFTONE, &DcObj::stretchMode);
}
int GetStretchBltMode(HDC hdc) { return dcGetMode(hdc, &DcObj::stretchMode); }

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return dcDcField(hdc, FALSE, [&](DcObj& dc) {
    // The old origin must be copied out before the next line overwrites it.
    if (lppt != nullptr) *lppt = dc.brushOrigin;
    dc.brushOrigin = POINT{x, y};
    return TRUE;
  });
}

// --- Saved states ----------------------------------------------------------------------------

int SaveDC(HDC hdc) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return 0;
  journal(hdc, "SaveDC", {});
  // The selected bitmap and any recorded path are not part of the state, so RestoreDC leaves both
  // as they are.
  SavedDcState st;
  st.pen = dc->pen;
  st.brush = dc->brush;
  st.font = dc->font;
  st.palette = dc->palette;
  st.textColor = dc->textColor;
  st.bkColor = dc->bkColor;
  st.dcBrushColor = dc->dcBrushColor;
  st.dcPenColor = dc->dcPenColor;
  st.bkMode = dc->bkMode;
  st.rop2 = dc->rop2;
  st.polyFillMode = dc->polyFillMode;
  st.stretchMode = dc->stretchMode;
  st.position = dc->position;
  st.brushOrigin = dc->brushOrigin;
  st.textAlign = dc->textAlign;
  st.clipped = dc->clipped;
  st.clip = dc->clip;
  st.map = dc->map;
  // A saved state holds its objects as a selection does, so they are not deleted under it.
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(st.pen), static_cast<HGDIOBJ>(st.brush),
                    static_cast<HGDIOBJ>(st.font), static_cast<HGDIOBJ>(st.palette)})
    dcSelectInto(h);
  dc->saved.push_back(std::move(st));
  // The depth after the push serves as the state's 1-based number: the first save returns 1, which
  // RestoreDC maps to index 0.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  Guard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  journal(hdc, "RestoreDC", {nSavedDC});
  auto count = static_cast<int>(dc->saved.size());
  // Positive numbers are absolute, negative ones count back from the newest. With three states
  // saved, 1 and -3 both give index 0, -1 gives 2, and 4 gives 3, which is rejected.
  int index = nSavedDC < 0 ? count + nSavedDC : nSavedDC - 1;  // -1: the last one
  if (nSavedDC == 0 || index < 0 || index >= count) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A copy, because the resize below destroys the stored entry along with the later ones.
  SavedDcState st = dc->saved[static_cast<size_t>(index)];
  for (HGDIOBJ h : {static_cast<HGDIOBJ>(dc->pen), static_cast<HGDIOBJ>(dc->brush),
                    static_cast<HGDIOBJ>(dc->font), static_cast<HGDIOBJ>(dc->palette)})
    dcDeselect(h);
  // The restored state's own hold becomes the selection; the later ones let go.
  for (size_t i = static_cast<size_t>(index) + 1; i < dc->saved.size(); ++i)
    for (HGDIOBJ h :
         {static_cast<HGDIOBJ>(dc->saved[i].pen), static_cast<HGDIOBJ>(dc->saved[i].brush),
          static_cast<HGDIOBJ>(dc->saved[i].font), static_cast<HGDIOBJ>(dc->saved[i].palette)})
      dcDeselect(h);
  // The restored state is dropped too, so it cannot be restored twice. Its objects are not
  // deselected, since their counts now stand for the DC's slots; adding dcSelectInto here would
  // count them double.
  dc->saved.resize(static_cast<size_t>(index));
  dc->pen = st.pen;
  dc->brush = st.brush;
  dc->font = st.font;
  dc->palette = st.palette;
  dc->textColor = st.textColor;
  dc->bkColor = st.bkColor;
  dc->dcBrushColor = st.dcBrushColor;
  dc->dcPenColor = st.dcPenColor;
  dc->bkMode = st.bkMode;
  dc->rop2 = st.rop2;
  dc->polyFillMode = st.polyFillMode;
  dc->stretchMode = st.stretchMode;
  dc->position = st.position;
  dc->brushOrigin = st.brushOrigin;
  dc->textAlign = st.textAlign;
  dc->clipped = st.clipped;
  dc->clip = std::move(st.clip);
  dc->map = st.map;
  return TRUE;
}
