// platform/src/gdi/gdi_objects.cpp - the handle table, surfaces, and making and deleting
// GDI objects

#include "gdi/gdi_objects.h"

#include "gdi/mapping.h"

#include "host/gdi.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <unordered_map>

namespace qv::gdi {
namespace {

// Owns the GDI objects behind numeric handles, together with the pixel storage, colour conversion
// and region arithmetic they need. Create calls build an object and pass it to addObject for a
// handle; later calls turn the handle back into a pointer through findObject, which also resolves
// the fixed handles of stock objects, system brushes and the screen DC. One recursive lock guards
// the table, and it must stay held while a found pointer is in use, because deletion frees the
// object. A reset empties the table but keeps the stock objects, clearing their selection counts.
struct GdiTable {
  std::recursive_mutex lock;
  std::unordered_map<ULONG_PTR, std::unique_ptr<Object>> objects;
  // Starts above the fixed handle ranges and is not set back by a reset, so a handle kept from
  // before a reset does not come to name a new object.
  ULONG_PTR next = 0x00D00010;
  // Read without the lock: USER asks for it while it holds its window table, and GDI
  // takes the two the other way round.
  std::atomic<int> screenDpi{96};
  // Limits the bytes of a single surface, not the total: 256 << 20 is 268,435,456 bytes.
  uint64_t surfaceLimit = uint64_t{256} << 20;
  // Held by value outside the map, so it is neither counted by gdiObjectCount nor erased by
  // removeObject.
  DcObj screen;
};

GdiTable& objTable() {
  static auto* t = new GdiTable;  // lives to the end: windows free their objects as they go
  return *t;
}

// Stock objects are made once and outlive resetAll(); their handles are fixed.
constexpr ULONG_PTR kStockBase = 0x00C00000;
constexpr int kStockCount = 20;
// Offset 128 lies past the last stock handle, which is at offset 4 * 19 = 76.
constexpr ULONG_PTR kDefaultBitmap = kStockBase + 4 * 32;

// System-colour brushes: fixed handles too, their colour read afresh at each lookup.
constexpr ULONG_PTR kSysBrushBase = 0x00C10000;
constexpr int kSysBrushCount = 31;

// Owns the objects with fixed handles. The slot number in each array is the index that the handle
// encodes, so findObject can go straight from handle to slot.
struct GdiStock {
  std::array<std::unique_ptr<Object>, kStockCount> objects;
  std::array<std::unique_ptr<BrushObj>, kSysBrushCount> sysBrushes;
  std::unique_ptr<BitmapObj> defaultBitmap;
  GdiStock();
};

std::unique_ptr<Object> objStockBrush(COLORREF c, UINT style = BS_SOLID) {
  auto b = std::make_unique<BrushObj>();
  b->style = style;
  b->color = c;
  return b;
}

std::unique_ptr<Object> objStockPen(COLORREF c, int style = PS_SOLID) {
  auto p = std::make_unique<PenObj>();
  p->style = style;
  p->color = c;
  return p;
}

// The face must be shorter than LF_FACESIZE, since the copy is not cut.
std::unique_ptr<Object> objStockFont(const char16_t* face, LONG height, BYTE pitch) {
  auto f = std::make_unique<FontObj>();
  f->logFont.lfHeight = height;
  f->logFont.lfWeight = FW_NORMAL;
  f->logFont.lfPitchAndFamily = pitch;
  std::u16string_view name(face);
  std::copy(name.begin(), name.end(), f->logFont.lfFaceName);
  return f;
}

GdiStock::GdiStock() {
  objects[WHITE_BRUSH] = objStockBrush(RGB(255, 255, 255));
  objects[LTGRAY_BRUSH] = objStockBrush(RGB(192, 192, 192));
  objects[GRAY_BRUSH] = objStockBrush(RGB(128, 128, 128));
  objects[DKGRAY_BRUSH] = objStockBrush(RGB(64, 64, 64));
  objects[BLACK_BRUSH] = objStockBrush(RGB(0, 0, 0));
  objects[NULL_BRUSH] = objStockBrush(0, BS_NULL);
  objects[WHITE_PEN] = objStockPen(RGB(255, 255, 255));
  objects[BLACK_PEN] = objStockPen(RGB(0, 0, 0));
  objects[NULL_PEN] = objStockPen(0, PS_NULL);
  objects[OEM_FIXED_FONT] = objStockFont(u"Terminal", 12, 0x31);
  objects[ANSI_FIXED_FONT] = objStockFont(u"Courier", 13, 0x31);
  objects[ANSI_VAR_FONT] = objStockFont(u"MS Sans Serif", 13, 0x22);
  objects[SYSTEM_FONT] = objStockFont(u"System", 16, 0x22);
  objects[DEVICE_DEFAULT_FONT] = objStockFont(u"System", 16, 0x22);
  auto pal = std::make_unique<PaletteObj>();
  // The 16 colours of the 4-bit palette, turned from RGBQUAD's blue-first order to PALETTEENTRY's
  // red-first order.
  for (const RGBQUAD& q : defaultPalette(4))
    pal->entries.push_back(PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
  objects[DEFAULT_PALETTE] = std::move(pal);
  objects[SYSTEM_FIXED_FONT] = objStockFont(u"Fixedsys", 15, 0x31);
  // A negative height asks for the character height, where the positive ones above give the cell
  // height.
  objects[DEFAULT_GUI_FONT] = objStockFont(u"MS Shell Dlg", -11, 0x22);
  auto dcBrush = std::make_unique<BrushObj>();
  dcBrush->dcBrush = true;
  objects[DC_BRUSH] = std::move(dcBrush);
  auto dcPen = std::make_unique<PenObj>();
  dcPen->dcPen = true;
  objects[DC_PEN] = std::move(dcPen);
  // No colour is set here because findObject fills it in at each lookup.
  for (auto& b : sysBrushes) b = std::make_unique<BrushObj>();
  // Slot 9 belongs to no stock object and stays null, hence the test here and in the reset.
  for (auto& o : objects)
    if (o) o->stock = true;
  for (auto& b : sysBrushes) b->stock = true;
  defaultBitmap = std::make_unique<BitmapObj>();
  defaultBitmap->stock = true;
  // One pixel of one bit, in a row of 2 bytes because bitmap rows are padded to a 16-bit boundary.
  makeSurface(defaultBitmap->surface, 1, 1, 1, true, 2);
  defaultBitmap->surface.mono = true;
}

GdiStock& objStock() {
  static auto* s = new GdiStock;
  return *s;
}

// Puts back the default selection. Stock handles are plain fixed numbers, so they can be stored
// here without raising any selection count.
void objResetScreenDc(DcObj& dc) {
  dc = DcObj();
  dc.screen = true;
  dc.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc.palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
}

// Clearing the map destroys the DCs that had stock objects selected, so the counts kept in those
// surviving objects must go back to zero with it. The same holds for the default bitmap's link to
// a DC.
const bool kGdiResetRegistered = host::registerReset([] {
  GdiTable& t = objTable();
  std::lock_guard<std::recursive_mutex> g(t.lock);
  t.objects.clear();
  t.screenDpi = 96;
  t.surfaceLimit = uint64_t{256} << 20;
  for (auto& o : objStock().objects)
    if (o) o->selections = 0;
  for (auto& b : objStock().sysBrushes) b->selections = 0;
  objStock().defaultBitmap->selections = 0;
  objStock().defaultBitmap->selectedInto = nullptr;
  objResetScreenDc(t.screen);
});

HDC objScreenHandle() { return GetDC(nullptr); }

bool objRectEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

std::recursive_mutex& gdiLock() { return objTable().lock; }

// Takes ownership and returns the new handle. The caller must hold gdiLock, since neither the
// counter nor the map is guarded here. Handles advance by 4, as the stock ones do.
HGDIOBJ addObject(std::unique_ptr<Object> object) {
  GdiTable& t = objTable();
  ULONG_PTR id = t.next;
  t.next += 4;
  t.objects[id] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(id);
}

// Call with gdiLock held; the pointer is good until the object is removed or the table reset.
// Fixed handles are decoded by arithmetic before the map is searched: BLACK_PEN is index 7, so its
// handle is 0x00C0001C, and 0x1C / 4 gives slot 7 again. Values between two handles fail the
// remainder test and end as not found.
Object* findObject(HGDIOBJ h) {
  auto id = reinterpret_cast<ULONG_PTR>(h);
  if (id >= kStockBase && id < kStockBase + 4 * kStockCount && (id - kStockBase) % 4 == 0)
    return objStock().objects[(id - kStockBase) / 4].get();
  if (id == kDefaultBitmap) return objStock().defaultBitmap.get();
  if (id >= kSysBrushBase && id < kSysBrushBase + 4 * kSysBrushCount &&
      (id - kSysBrushBase) % 4 == 0) {
    int index = static_cast<int>((id - kSysBrushBase) / 4);
    BrushObj* b = objStock().sysBrushes[static_cast<size_t>(index)].get();
    // Refreshing here lets a system colour change show in brushes handed out earlier, provided
    // users look the handle up again.
    b->color = GetSysColor(index);
    return b;
  }
  if (h != nullptr && h == static_cast<HGDIOBJ>(objScreenHandle())) {
    // A null pen means the screen DC has not been set up yet, as is the case before the first
    // reset.
    if (objTable().screen.pen == nullptr) objResetScreenDc(objTable().screen);
    return &objTable().screen;
  }
  auto it = objTable().objects.find(id);
  return it == objTable().objects.end() ? nullptr : it->second.get();
}

// Sets the last error itself, so callers just return their failure value. findBitmap below leaves
// that to its caller.
DcObj* findDc(HDC h) {
  auto* dc = find<DcObj>(h, ObjKind::DC);
  if (dc == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

BitmapObj* findBitmap(HGDIOBJ h) { return find<BitmapObj>(h, ObjKind::Bitmap); }

// Frees the object at once and makes pointers to it invalid. It does not look at selections or the
// stock flag; DeleteObject tests those first.
void removeObject(HGDIOBJ h) { objTable().objects.erase(reinterpret_cast<ULONG_PTR>(h)); }

// Picks the pixels a DC draws on, testing the special kinds before falling back to the selected
// bitmap. Null means there is nothing to draw on, which is normal for the screen DC, so callers
// must handle it.
Surface* dcSurface(DcObj& dc) {
  if (dc.screen) return nullptr;
  if (dc.window != nullptr) return windowView(dc);
  if (dc.printer) return dc.page.get();  // null unless the host asked for pixels
  BitmapObj* b = findBitmap(dc.bitmap);
  return b == nullptr ? nullptr : &b->surface;
}

// --- Surfaces ------------------------------------------------------------------------------

bool validBitCount(int bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
         bitCount == 32;
}

// The second test keeps the count well inside size_t where that is narrower than 64 bits, so the
// later casts lose nothing.
bool surfaceFits(uint64_t bytes) {
  if (bytes > objTable().surfaceLimit || bytes > SIZE_MAX / 2) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

// The stride is in bytes and is the caller's choice, padding included. Every test comes before the
// first write to s, so a failed call leaves the surface as it was.
bool makeSurface(Surface& s, int width, int height, int bitCount, bool topDown, uint64_t stride) {
  if (width <= 0 || height <= 0 || !validBitCount(bitCount)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Both factors stay below 2^32, so the 64-bit product cannot wrap.
  uint64_t bytes = stride * static_cast<uint64_t>(height);
  if (!surfaceFits(bytes)) return false;
  s.width = width;
  s.height = height;
  s.bitCount = bitCount;
  s.stride = static_cast<size_t>(stride);
  s.topDown = topDown;
  // Zeroed pixels are black in the default palettes and in the direct colour depths.
  s.storage.assign(static_cast<size_t>(bytes), 0);
  // Points into the surface's own storage, so whoever copies a Surface must aim bits at the copy's
  // storage, as CreatePatternBrush does.
  s.bits = s.storage.data();
  if (bitCount <= 8) s.palette = defaultPalette(bitCount);
  return true;
}

// Gives 2, 16 or 256 entries for depths 1, 4 and 8, and an empty list for deeper surfaces, whose
// pixels hold the colour itself.
std::vector<RGBQUAD> defaultPalette(int bitCount) {
  std::vector<RGBQUAD> p;
  // Takes red, green, blue and stores them in RGBQUAD's blue-first order.
  auto add = [&p](BYTE r, BYTE g, BYTE b) { p.push_back(RGBQUAD{b, g, r, 0}); };
  if (bitCount == 1) {
    add(0, 0, 0);
    add(255, 255, 255);
  } else if (bitCount == 4) {
    // The 16 VGA colours.
    const BYTE vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                             {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                             {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                             {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& c : vga) add(c[0], c[1], c[2]);
  } else if (bitCount == 8) {
    // A 6 x 6 x 6 colour cube fills entries 0 to 215 at index 36r + 6g + b. Steps of 51 make level
    // 5 exactly 255.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          add(static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(b * 51));
    // Forty greys fill entries 216 to 255. Multiplying before dividing spreads them over the full
    // range: i = 1 gives 6 and i = 39 gives 255.
    for (int i = 0; i < 40; ++i) {
      auto v = static_cast<BYTE>(i * 255 / 39);
      add(v, v, v);
    }
  }
  return p;
}

uint32_t Surface::rawMask() const {
  if (masked()) return masks[0] | masks[1] | masks[2];
  // Depths from 24 up are handled apart because shifting a 32-bit one by 32 is undefined. A 4-bit
  // surface gives 0xF; an unmasked 32-bit one leaves out its top byte. PatBlt cuts its raster
  // results with this mask.
  return bitCount >= 24 ? 0xFFFFFFu : (1u << bitCount) - 1;
}

namespace {

// A masked channel of \p v to 8 bits, and back: the mask's bits scaled to 0..255.
int objMaskShift(uint32_t m) {
  int s = 0;
  while (s < 32 && !((m >> s) & 1)) ++s;
  return s;
}

// Adding half of top rounds to the nearest value. With mask 0xF800 the shift is 11 and top is 31,
// so v = 0x8000 holds 16 and gives (16 * 255 + 15) / 31 = 132.
BYTE objFromMask(uint32_t v, uint32_t m) {
  int s = objMaskShift(m);
  uint64_t top = m >> s;
  if (top == 0) return 0;
  return static_cast<BYTE>((((v & m) >> s) * 255 + top / 2) / top);
}

// Rounds the same way in reverse: 132 under mask 0xF800 gives (132 * 31 + 127) / 255 = 16, which
// shifts back to 0x8000.
uint32_t objToMask(BYTE c, uint32_t m) {
  int s = objMaskShift(m);
  uint64_t top = m >> s;
  return static_cast<uint32_t>(((c * top + 127) / 255) << s) & m;
}

}  // namespace

// Returns the stored pixel value, a palette index or packed colour, which colorOf turns into a
// COLORREF. Coordinates are not tested, so callers must clip first.
uint32_t Surface::raw(int x, int y) const {
  const BYTE* r = row(y);
  switch (bitCount) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
    // An even x is the high half of the byte, an odd x the low half.
    case 4: return (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return r[x];
    case 16: return static_cast<uint32_t>(r[2 * x] | r[2 * x + 1] << 8);
    case 32: {
      const BYTE* p = r + 4 * static_cast<size_t>(x);
      uint32_t v = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
      // The fourth byte counts only when masks may place a channel there; otherwise it is dropped,
      // so stray values in it do not affect comparisons or raster operations.
      return masked() ? v | static_cast<uint32_t>(p[3]) << 24 : v;
    }
    case 24: {
      const BYTE* p = r + 3 * static_cast<size_t>(x);
      return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    }
    default: {
      const BYTE* p = r + 4 * static_cast<size_t>(x);
      return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    }
  }
}

// The inverse of raw, with the same need for clipped coordinates. Depths under 8 bits rewrite a
// shared byte and must keep the neighbouring pixels in it.
void Surface::setRaw(int x, int y, uint32_t v) {
  BYTE* r = row(y);
  switch (bitCount) {
    case 1: {
      BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      r[x >> 3] = static_cast<BYTE>((v & 1) ? (r[x >> 3] | bit) : (r[x >> 3] & ~bit));
      break;
    }
    case 4: {
      BYTE& b = r[x >> 1];
      b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (v & 0xF))
                  : static_cast<BYTE>((b & 0x0F) | (v & 0xF) << 4);
      break;
    }
    case 8: r[x] = static_cast<BYTE>(v); break;
    case 16:
      r[2 * x] = static_cast<BYTE>(v);
      // Without masks a 16-bit pixel is 5-5-5, so its unused top bit is stored as zero.
      r[2 * x + 1] = static_cast<BYTE>((v >> 8) & (masked() ? 0xFF : 0x7F));
      break;
    case 24: {
      BYTE* p = r + 3 * static_cast<size_t>(x);
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
      break;
    }
    default: {
      BYTE* p = r + 4 * static_cast<size_t>(x);
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
      p[3] = masked() ? static_cast<BYTE>(v >> 24) : 0;
    }
  }
}

// Fills x0 up to but not including x1, with the same result as setRaw on each pixel. The caller
// must have clipped the run to the row.
void Surface::fillRawRow(int y, int x0, int x1, uint32_t v) {
  // Must come before the subtraction is cast to size_t, where a negative length would become huge.
  if (x0 >= x1) return;
  BYTE* r = row(y);
  const auto n = static_cast<size_t>(x1 - x0);
  switch (bitCount) {
    case 8: std::memset(r + x0, static_cast<BYTE>(v), n); return;
    case 24:
    case 32: {
      // One pixel's bytes as setRaw writes them, then copied along the row.
      const size_t bpp = bitCount / 8;
      BYTE* p = r + bpp * static_cast<size_t>(x0);
      setRaw(x0, y, v);
      size_t done = 1;
      while (done < n) {
        // Each pass copies what is already filled, doubling it, and the last pass takes the
        // remainder: 10 pixels are filled as 1, then 1, 2, 4 and 2 more. Source and target do not
        // overlap, as memcpy requires.
        size_t step = std::min(done, n - done);
        std::memcpy(p + bpp * done, p, bpp * step);
        done += step;
      }
      return;
    }
    default:
      for (int x = x0; x < x1; ++x) setRaw(x, y, v);
  }
}

COLORREF Surface::colorOf(uint32_t v) const {
  if (masked())
    return RGB(objFromMask(v, masks[0]), objFromMask(v, masks[1]), objFromMask(v, masks[2]));
  if (bitCount <= 8) {
    // A DIB's colour table may be shorter than its depth allows; an index past its end reads as
    // black.
    if (v >= palette.size()) return 0;
    const RGBQUAD& q = palette[v];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  if (bitCount == 16) {
    // Repeats the top bits in the low ones so that the range is filled: 31 becomes 255 and 16
    // becomes 132.
    auto x5 = [](uint32_t c) { return static_cast<BYTE>((c << 3) | (c >> 2)); };
    return RGB(x5((v >> 10) & 31), x5((v >> 5) & 31), x5(v & 31));
  }
  // The raw value has blue in its low byte while a COLORREF has red there, so the two are swapped.
  return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

// Finds the pixel value for a colour. Except where the surface can hold the colour exactly,
// colorOf on the result gives the nearest available or a truncated colour, which is why SetPixel
// returns the converted value.
uint32_t Surface::rawOf(COLORREF c) const {
  int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  if (masked())
    return objToMask(static_cast<BYTE>(r), masks[0]) | objToMask(static_cast<BYTE>(g), masks[1]) |
           objToMask(static_cast<BYTE>(b), masks[2]);
  if (bitCount <= 8) {
    uint32_t best = 0;
    int bestDistance = 1 << 30;
    for (size_t i = 0; i < palette.size(); ++i) {
      int dr = palette[i].rgbRed - r, dg = palette[i].rgbGreen - g, db = palette[i].rgbBlue - b;
      int d = dr * dr + dg * dg + db * db;
      // The strict comparison lets the lowest index win a tie. The largest possible distance, 3 *
      // 255 * 255 = 195,075, is far below the starting value.
      if (d < bestDistance) {
        bestDistance = d;
        best = static_cast<uint32_t>(i);
        if (d == 0) break;
      }
    }
    return best;
  }
  // Drops the low three bits without rounding, so 7 becomes 0 and 255 becomes 31.
  if (bitCount == 16) return static_cast<uint32_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

// --- Regions ------------------------------------------------------------------------------

// The plane is cut at every edge of both sets; each cell is in or out of the result as
// the mode decides, and the cells of a row are joined into runs.
std::vector<RECT> combineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode) {
  // As an example, {0,0,10,10} XOR {5,0,15,10} cuts x at 0, 5, 10 and 15. The three cells come out
  // in, out, in, giving {0,0,5,10} and {10,0,15,10}.
  std::vector<LONG> xs, ys;
  for (const auto* set : {&a, &b})
    for (const RECT& r : *set) {
      xs.insert(xs.end(), {r.left, r.right});
      ys.insert(ys.end(), {r.top, r.bottom});
    }
  std::sort(xs.begin(), xs.end());
  // Repeated edges would make cells of zero width.
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  // No edge passes through a cell, so testing its top left corner answers for all of it. Right and
  // bottom edges lie outside a rectangle.
  auto inside = [](const std::vector<RECT>& set, LONG x, LONG y) {
    for (const RECT& r : set)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  std::vector<RECT> out;
  // Adding 1 before comparing keeps the loop from running when both sets are empty, where size() -
  // 1 would wrap. The result's rectangles do not overlap and come out by row, then left to right.
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    LONG y = ys[j];
    LONG runStart = 0;
    bool inRun = false;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      bool ina = inside(a, xs[i], y), inb = inside(b, xs[i], y);
      bool in = mode == RGN_AND    ? ina && inb
                : mode == RGN_OR   ? ina || inb
                : mode == RGN_XOR  ? ina != inb
                : mode == RGN_DIFF ? ina && !inb
                                   : ina;
      if (in && !inRun) {
        runStart = xs[i];
        inRun = true;
      } else if (!in && inRun) {
        out.push_back(RECT{runStart, y, xs[i], ys[j + 1]});
        inRun = false;
      }
    }
    // A run that reaches the last edge has no following cell to close it.
    if (inRun) out.push_back(RECT{runStart, y, xs.back(), ys[j + 1]});
  }
  return out;
}

}  // namespace qv::gdi

using namespace qv::gdi;

namespace host {

// Takes no lock because the value is atomic; zero or less falls back to 96.
void setScreenDpi(int dpi) { objTable().screenDpi = dpi > 0 ? dpi : 96; }

int screenDpi() { return objTable().screenDpi; }

// Applies to surfaces made from now on; existing ones are left alone.
void setSurfaceLimit(uint64_t bytes) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  objTable().surfaceLimit = bytes;
}

// Counts the objects made through addObject; those with fixed handles are not in the map.
size_t gdiObjectCount() {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  return objTable().objects.size();
}

}  // namespace host

// Checks the slot as well as the range, since an index inside the range may have no object.
HGDIOBJ GetStockObject(int i) {
  if (i < 0 || i >= kStockCount || !objStock().objects[static_cast<size_t>(i)]) return nullptr;
  return reinterpret_cast<HGDIOBJ>(kStockBase + 4 * static_cast<ULONG_PTR>(i));
}

// Pure arithmetic on the index; the brush's colour is settled when the handle is looked up.
HBRUSH GetSysColorBrush(int nIndex) {
  if (nIndex < 0 || nIndex >= kSysBrushCount) return nullptr;
  return reinterpret_cast<HBRUSH>(kSysBrushBase + 4 * static_cast<ULONG_PTR>(nIndex));
}

namespace qv::gdi {
HBITMAP defaultBitmapHandle() { return reinterpret_cast<HBITMAP>(kDefaultBitmap); }
}  // namespace qv::gdi

BOOL DeleteObject(HGDIOBJ ho) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  Object* o = findObject(ho);
  // DCs, icons and image lists are refused here although they share the handle table.
  if (o == nullptr || o->kind == ObjKind::DC || o->kind == ObjKind::Icon ||
      o->kind == ObjKind::ImageList) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (o->stock) return TRUE;  // Stock objects stay
  // A selected object is kept, since a DC still refers to it by handle. This refusal sets no last
  // error, unlike an invalid handle.
  if (o->selections > 0) return FALSE;
  removeObject(ho);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  Object* o = findObject(h);
  if (o == nullptr || o->kind == ObjKind::Icon || o->kind == ObjKind::ImageList) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind) {
    case ObjKind::Bitmap: return OBJ_BITMAP;
    case ObjKind::Pen: return OBJ_PEN;
    case ObjKind::Brush: return OBJ_BRUSH;
    case ObjKind::Font: return OBJ_FONT;
    case ObjKind::Region: return OBJ_REGION;
    case ObjKind::Palette: return OBJ_PAL;
    case ObjKind::DC: {
      auto* dc = static_cast<DcObj*>(o);
      return dc->screen || dc->printer ? OBJ_DC : OBJ_MEMDC;
    }
    case ObjKind::Icon:
    case ObjKind::ImageList: break;
  }
  return 0;
}

namespace {

// The common ending of the GetObjectW cases: a null buffer asks for the size, a short one receives
// the leading bytes, and a count of zero or less copies nothing and returns 0.
int objCopyOut(const void* record, int size, int c, LPVOID pv) {
  if (pv == nullptr) return size;
  int n = std::min(size, c);
  if (n <= 0) return 0;
  std::memcpy(pv, record, static_cast<size_t>(n));
  return n;
}

}  // namespace

int GetObjectW(HANDLE h, int c, LPVOID pv) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  Object* o = findObject(h);
  if (o == nullptr || o->kind == ObjKind::DC) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  switch (o->kind) {
    case ObjKind::Bitmap: {
      auto* b = static_cast<BitmapObj*>(o);
      const Surface& s = b->surface;
      DIBSECTION ds{};
      ds.dsBm.bmWidth = s.width;
      ds.dsBm.bmHeight = s.height;
      ds.dsBm.bmWidthBytes = static_cast<LONG>(s.stride);
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(s.bitCount);
      // Returns before bmBits is filled in, so a plain bitmap reports a null pixel pointer.
      if (!b->dibSection) return objCopyOut(&ds.dsBm, sizeof(BITMAP), c, pv);
      ds.dsBm.bmBits = s.bits;
      ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
      ds.dsBmih.biWidth = s.width;
      // A negative height is how a BITMAPINFOHEADER marks rows stored from the top down.
      ds.dsBmih.biHeight = s.topDown ? -s.height : s.height;
      ds.dsBmih.biPlanes = 1;
      ds.dsBmih.biBitCount = static_cast<WORD>(s.bitCount);
      ds.dsBmih.biSizeImage = static_cast<DWORD>(s.stride * static_cast<size_t>(s.height));
      ds.dsBmih.biClrUsed = static_cast<DWORD>(s.palette.size());
      if (s.masked()) {
        ds.dsBmih.biCompression = BI_BITFIELDS;
        std::copy(std::begin(s.masks), std::end(s.masks), ds.dsBitfields);
      }
      // A DIB section gives its DIBSECTION when the buffer holds one, else its BITMAP.
      if (pv != nullptr && c < static_cast<int>(sizeof(DIBSECTION)))
        return objCopyOut(&ds.dsBm, sizeof(BITMAP), c, pv);
      // A null buffer also comes here, so the size reported for a DIB section is that of the full
      // DIBSECTION.
      return objCopyOut(&ds, sizeof(DIBSECTION), c, pv);
    }
    case ObjKind::Pen: {
      auto* p = static_cast<PenObj*>(o);
      // LOGPEN keeps the width in the x of a POINT; y has no meaning.
      LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
      return objCopyOut(&lp, sizeof lp, c, pv);
    }
    case ObjKind::Brush: {
      auto* b = static_cast<BrushObj*>(o);
      LOGBRUSH lb{b->style, b->color, static_cast<ULONG_PTR>(b->hatch)};
      return objCopyOut(&lb, sizeof lb, c, pv);
    }
    case ObjKind::Font:
      return objCopyOut(&static_cast<FontObj*>(o)->logFont, sizeof(LOGFONTW), c, pv);
    case ObjKind::Palette: {
      // For a palette GetObjectW yields just the entry count as a WORD; GetPaletteEntries reads
      // the colours.
      auto n = static_cast<WORD>(static_cast<PaletteObj*>(o)->entries.size());
      return objCopyOut(&n, sizeof n, c, pv);
    }
    default: break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto p = std::make_unique<PenObj>();
  p->style = iStyle;
  // A negative width becomes 0.
  p->width = std::max(cWidth, 0);
  // Keeps the 24 colour bits and drops the flag byte of the COLORREF.
  p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(addObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (plpen == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen(static_cast<int>(plpen->lopnStyle), plpen->lopnWidth.x, plpen->lopnColor);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (plbrush == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // For a pattern brush lbHatch carries a bitmap handle, not a hatch number.
  if (plbrush->lbStyle == BS_PATTERN)
    return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
  // lbHatch is unsigned, so the single upper bound is enough for a hatch number.
  if (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL &&
      !(plbrush->lbStyle == BS_HATCHED && plbrush->lbHatch <= HS_DIAGCROSS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto b = std::make_unique<BrushObj>();
  b->style = plbrush->lbStyle;
  b->color = plbrush->lbColor & 0xFFFFFF;
  b->hatch = static_cast<int>(plbrush->lbHatch);
  return static_cast<HBRUSH>(addObject(std::move(b)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  // Tested before the cast to an unsigned type; the upper bound is left to CreateBrushIndirect.
  if (iHatch < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(iHatch)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  BitmapObj* bm = findBitmap(hbm);
  if (bm == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto b = std::make_unique<BrushObj>();
  b->style = BS_PATTERN;
  b->pattern = bm->surface;
  // Copies from bits, which is where the pixels are even when they lie outside the bitmap's own
  // storage. The brush then has its own pixels, so drawing on or deleting the bitmap later does
  // not change it.
  b->pattern.storage.assign(
      bm->surface.bits,
      bm->surface.bits + bm->surface.stride * static_cast<size_t>(bm->surface.height));
  // The surface copy above brought along the bitmap's pointer, which must now lead to the brush's
  // storage.
  b->pattern.bits = b->pattern.storage.data();
  return static_cast<HBRUSH>(addObject(std::move(b)));
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (lplf == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto f = std::make_unique<FontObj>();
  f->logFont = *lplf;
  // The caller's face name may fill the whole array; this makes sure it ends.
  f->logFont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(addObject(std::move(f)));
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                  DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                  DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                  LPCWSTR pszFaceName) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  lf.lfItalic = static_cast<BYTE>(bItalic);
  lf.lfUnderline = static_cast<BYTE>(bUnderline);
  lf.lfStrikeOut = static_cast<BYTE>(bStrikeOut);
  lf.lfCharSet = static_cast<BYTE>(iCharSet);
  lf.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
  lf.lfQuality = static_cast<BYTE>(iQuality);
  lf.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
  // Stops one short of the array, so the zeroed last element ends the name. A null face leaves the
  // name empty.
  for (size_t i = 0; pszFaceName != nullptr && i + 1 < LF_FACESIZE && pszFaceName[i] != 0; ++i)
    lf.lfFaceName[i] = pszFaceName[i];
  return CreateFontIndirectW(&lf);
}

HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  // 0x300 is the one version number LOGPALETTE defines, and an empty palette is refused.
  if (plpal == nullptr || plpal->palVersion != 0x300 || plpal->palNumEntries == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto p = std::make_unique<PaletteObj>();
  p->entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
  return static_cast<HPALETTE>(addObject(std::move(p)));
}

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto* p = find<PaletteObj>(hpal, ObjKind::Palette);
  if (p == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto size = static_cast<UINT>(p->entries.size());
  if (pPalEntries == nullptr) return size;
  if (iStart >= size) return 0;
  // The start has been checked above, so the subtraction cannot wrap. With 16 entries, a start of
  // 10 and a request for 20, 6 are copied.
  UINT n = std::min(cEntries, size - iStart);
  std::copy_n(p->entries.begin() + iStart, n, pPalEntries);
  return n;
}

// --- Region objects ------------------------------------------------------------------------

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto r = std::make_unique<RegionObj>();
  RECT rc{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  // Corners may come in any order. A rectangle without area still yields a valid handle, to a
  // region with no rectangles.
  if (!objRectEmpty(rc)) r->rects.push_back(rc);
  return static_cast<HRGN>(addObject(std::move(r)));
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  if (lprect == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

namespace {

int objRegionKind(const std::vector<RECT>& rects) {
  return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT objBoxOf(const std::vector<RECT>& rects) {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  // Starts from a real rectangle, since starting from zeros would stretch the box to the origin.
  RECT box = rects.front();
  for (const RECT& r : rects) {
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.right = std::max(box.right, r.right);
    box.bottom = std::max(box.bottom, r.bottom);
  }
  return box;
}

}  // namespace

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto* dst = find<RegionObj>(hrgnDst, ObjKind::Region);
  auto* a = find<RegionObj>(hrgnSrc1, ObjKind::Region);
  // RGN_COPY ignores the second source; reusing the first lets the null test below serve every
  // mode.
  auto* b = iMode == RGN_COPY ? a : find<RegionObj>(hrgnSrc2, ObjKind::Region);
  if (dst == nullptr || a == nullptr || b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_REGION;
  }
  if (iMode < RGN_AND || iMode > RGN_COPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR_REGION;
  }
  // The combined list is complete before it is assigned, so the target may also be one of the
  // sources.
  dst->rects = iMode == RGN_COPY ? a->rects : combineRects(a->rects, b->rects, iMode);
  return objRegionKind(dst->rects);
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto* r = find<RegionObj>(hrgn, ObjKind::Region);
  if (r == nullptr || lprc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_REGION;
  }
  *lprc = objBoxOf(r->rects);
  return objRegionKind(r->rects);
}

BOOL PtInRegion(HRGN hrgn, int x, int y) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  auto* r = find<RegionObj>(hrgn, ObjKind::Region);
  if (r == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  for (const RECT& rc : r->rects)
    if (x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom) return TRUE;
  return FALSE;
}

int SelectClipRgn(HDC hdc, HRGN hrgn) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return ERROR_REGION;
  if (dc->printer) {
    std::u16string text;
    journal(hdc, "SelectClipRgn",
            hrgn == nullptr ? std::vector<int64_t>{} : journalObject(hrgn, text));
  }
  // A null region removes clipping, leaving the surface's bounds as the limit.
  if (hrgn == nullptr) {
    dc->clipped = false;
    dc->clip.clear();
    return SIMPLEREGION;
  }
  auto* r = find<RegionObj>(hrgn, ObjKind::Region);
  if (r == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR_REGION;
  }
  // The flag tells an empty clip, which hides everything, from no clip at all; the list is empty
  // in both cases. The rectangles are copied in device units, so the region may be changed or
  // deleted afterwards.
  dc->clipped = true;
  dc->clip = r->rects;
  return objRegionKind(dc->clip);
}

namespace {

// Without a clip the surface's full area stands in for it, so the first change has something to
// cut. A DC without a surface then gives an empty list.
std::vector<RECT> objCurrentClip(DcObj& dc) {
  if (dc.clipped) return dc.clip;
  Surface* s = dcSurface(dc);
  if (s == nullptr) return {};
  return {RECT{0, 0, s->width, s->height}};
}

int objChangeClip(HDC hdc, int left, int top, int right, int bottom, int mode) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return ERROR_REGION;
  // Logical units; the clip itself is kept in device units.
  RECT rc = mapRect(*dc, RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                              std::max(top, bottom)});
  std::vector<RECT> with;
  // An empty rectangle adds nothing to the list, so intersecting with it leaves no visible area
  // and excluding it leaves the area unchanged.
  if (!objRectEmpty(rc)) with.push_back(rc);
  dc->clip = combineRects(objCurrentClip(*dc), with, mode);
  // Set even when the result is empty, so that the empty list is taken as hiding everything.
  dc->clipped = true;
  return objRegionKind(dc->clip);
}

}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  journal(hdc, "IntersectClipRect", {left, top, right, bottom});
  return objChangeClip(hdc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  journal(hdc, "ExcludeClipRect", {left, top, right, bottom});
  return objChangeClip(hdc, left, top, right, bottom, RGN_DIFF);
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr || lprect == nullptr) return ERROR_REGION;
  std::vector<RECT> visible = objCurrentClip(*dc);
  // A selected clip may reach past the surface, so it is cut to the surface before the box is
  // taken. The box goes back to the caller in logical units.
  if (Surface* s = dcSurface(*dc))
    visible = combineRects(visible, {RECT{0, 0, s->width, s->height}}, RGN_AND);
  *lprect = unmapRect(*dc, objBoxOf(visible));
  return objRegionKind(visible);
}
