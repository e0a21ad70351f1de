// platform/src/gdi/gdi_objects.h - the table of GDI objects and DCs, and their surfaces
// Every object lives behind one handle of the table. Surfaces are rows of 1 to 32 bits
// per pixel either way up; a pixel's raw value is its palette index (up to 8 bits), its
// 5-5-5 value (16 bits) or 0x00RRGGBB (24 and 32 bits, stored blue first).
#pragma once

#include "host/gdi.h"
#include "host/printhost.h"
#include "win/gdi.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::gdi {

struct Surface {
  int width = 0;
  int height = 0;
  int bitCount = 32;
  size_t stride = 0;
  bool topDown = true;
  bool mono = false;  ///< a monochrome device bitmap (its colour rules differ from a DIB's)
  std::vector<RGBQUAD> palette;
  /// Red, green and blue masks of 16- and 32-bit BI_BITFIELDS rows; all 0 for the usual
  /// 5-5-5 and 8-8-8 layouts. A masked pixel's raw value is its whole 16 or 32 bits.
  uint32_t masks[3] = {0, 0, 0};
  BYTE* bits = nullptr;  ///< rows; owned by \c storage or by the caller (a DIB view)
  std::vector<BYTE> storage;

  BYTE* row(int y) const {
    return bits + static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
  }
  uint32_t raw(int x, int y) const;
  void setRaw(int x, int y, uint32_t v);
  /// Sets [x0, x1) of row y to \p v, as setRaw on each pixel would.
  void fillRawRow(int y, int x0, int x1, uint32_t v);
  COLORREF colorOf(uint32_t raw) const;
  /// The raw value nearest \p c (an exact palette entry first).
  uint32_t rawOf(COLORREF c) const;
  /// The bits a raw value has (24 for 24- and 32-bit rows).
  uint32_t rawMask() const;
  bool masked() const { return masks[0] != 0; }
  bool sameLayout(const Surface& o) const {
    return bitCount == o.bitCount && masks[0] == o.masks[0] && masks[1] == o.masks[1] &&
           masks[2] == o.masks[2];
  }
};

/// Row bytes of a DIB: rows are padded to 4 bytes. 64-bit so that no size wraps.
inline uint64_t dibStride(int64_t width, int bitCount) {
  return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32) * 4;
}
bool validBitCount(int bitCount);
/// False (ERROR_NOT_ENOUGH_MEMORY set) over the host's surface limit.
bool surfaceFits(uint64_t bytes);
/// A new surface of that format (top-down unless \p topDown is false), zero pixels.
bool makeSurface(Surface& s, int width, int height, int bitCount, bool topDown, uint64_t stride);
/// The default colour table of a DIB of \p bitCount (1: black and white; 4: the 16 VGA
/// colours; 8: a 6 x 6 x 6 cube and a grey ramp).
std::vector<RGBQUAD> defaultPalette(int bitCount);

/// A DC's coordinate spaces. The world matrix is kept as given and in 12.20 fixed point,
/// which the drawing calls use.
struct Mapping {
  int mode = MM_TEXT;
  int graphicsMode = GM_COMPATIBLE;
  POINT windowOrg{0, 0};
  SIZE windowExt{1, 1};
  POINT viewportOrg{0, 0};
  SIZE viewportExt{1, 1};
  XFORM world{1, 0, 0, 1, 0, 0};
  int64_t m11 = 1 << 20, m12 = 0, m21 = 0, m22 = 1 << 20, dx = 0, dy = 0;
};

enum class ObjKind { Bitmap, Pen, Brush, Font, Region, Palette, DC, Icon, ImageList };

struct Object {
  explicit Object(ObjKind k) : kind(k) {}
  virtual ~Object() = default;
  ObjKind kind;
  bool stock = false;
  int selections = 0;  ///< DCs that have it selected
};

struct BitmapObj : Object {
  BitmapObj() : Object(ObjKind::Bitmap) {}
  Surface surface;
  bool dibSection = false;
  HDC selectedInto = nullptr;
};

struct PenObj : Object {
  PenObj() : Object(ObjKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;
};

struct BrushObj : Object {
  BrushObj() : Object(ObjKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  bool dcBrush = false;
  Surface pattern;  ///< BS_PATTERN: a copy of the bitmap
};

struct FontObj : Object {
  FontObj() : Object(ObjKind::Font) {}
  LOGFONTW logFont{};
};

struct RegionObj : Object {
  RegionObj() : Object(ObjKind::Region) {}
  std::vector<RECT> rects;  ///< disjoint
};

/// An icon (USER's, kept in the same table): colours, alpha and AND mask, row by row.
struct IconObj : Object {
  IconObj() : Object(ObjKind::Icon) {}
  int width = 0, height = 0;
  std::vector<COLORREF> colour;
  std::vector<BYTE> alpha;
  std::vector<bool> mask;  ///< true: the destination shows through
  bool useAlpha = false;
  bool shared = false;  ///< LR_SHARED or a system icon: DestroyIcon leaves it
};

struct PaletteObj : Object {
  PaletteObj() : Object(ObjKind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};

/// What a printer's DC answers for GetDeviceCaps (memory DCs made from it share it).
struct DeviceCaps {
  int dpiX = 96, dpiY = 96;
  int width = 0, height = 0;  ///< the printable area in device pixels
  int widthMm = 0, heightMm = 0;
  int physWidth = 0, physHeight = 0;  ///< the sheet in device pixels; 0: the printable area
  int offsetX = 0, offsetY = 0;       ///< the printable area's corner on the sheet
};

/// A printer DC's link to its spooler job and its record for the host.
/// The document events of a printer DC whose driver has a UI plug-in: the printer and
/// the events its QUERYFILTER asked for.
struct DocEvents {
  std::u16string printer;
  HANDLE spooler = nullptr;
  bool all = true;
  std::vector<DWORD> wanted;
  bool wants(int event) const;
};

struct PrinterLink {
  size_t record = 0;  ///< index into the host's records (printer_dc.cpp)
  bool informationOnly = false;
  HANDLE spooler = nullptr;
  bool docOpen = false;
  bool pageOpen = false;
  std::shared_ptr<DocEvents> events;        ///< null: a driver without a UI plug-in
  std::shared_ptr<host::PrintHost> render;  ///< the rendering plug-in behind the DC, or null
};

/// What SaveDC keeps.
struct SavedDcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColor = 0, bkColor = 0, dcBrushColor = 0, dcPenColor = 0;
  int bkMode = 0, rop2 = 0, polyFillMode = 0, stretchMode = 0;
  POINT position{0, 0};
  POINT brushOrigin{0, 0};
  UINT textAlign = 0;
  bool clipped = false;
  std::vector<RECT> clip;
  Mapping map;
};

struct DcObj : Object {
  DcObj() : Object(ObjKind::DC) {}
  bool screen = false;                            ///< the screen's DC: no surface of its own here
  std::shared_ptr<const DeviceCaps> printerCaps;  ///< a printer's DC or one made from it
  std::unique_ptr<PrinterLink> printer;           ///< a printer's DC or information context
  std::unique_ptr<Surface> page;                  ///< a rastering printer DC's page
  std::vector<SavedDcState> saved;
  HWND window = nullptr;  ///< a window's DC: draws on \c view
  /// GetWindowDC's: \c view is the whole window rectangle, not the client area.
  bool wholeWindow = false;
  Surface view;  ///< the window's client area within its top-level window's surface
  HBITMAP bitmap = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HPALETTE palette = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  COLORREF dcBrushColor = RGB(255, 255, 255);
  COLORREF dcPenColor = RGB(0, 0, 0);
  POINT position{0, 0};
  POINT brushOrigin{0, 0};
  UINT textAlign = TA_LEFT | TA_TOP;
  // The path: recording between BeginPath and EndPath, then closed until used.
  enum class PathState { None, Open, Closed } pathState = PathState::None;
  std::vector<POINT> pathPoints;
  std::vector<BYTE> pathKinds;
  bool figureOpen = false;  ///< the next segment continues a figure
  bool clipped = false;
  std::vector<RECT> clip;  ///< device units, when \c clipped
  Mapping map;
};

/// The table's lock: every GDI entry point holds it.
std::recursive_mutex& gdiLock();

HGDIOBJ addObject(std::unique_ptr<Object> object);
/// The object behind \p h (stock objects included), or null.
Object* findObject(HGDIOBJ h);
template <class T>
T* find(HGDIOBJ h, ObjKind k) {
  Object* o = findObject(h);
  return o != nullptr && o->kind == k ? static_cast<T*>(o) : nullptr;
}
/// The DC behind \p h (the screen's included); ERROR_INVALID_HANDLE set when none.
DcObj* findDc(HDC h);
BitmapObj* findBitmap(HGDIOBJ h);
void removeObject(HGDIOBJ h);
/// The 1 x 1 monochrome bitmap a new memory DC has selected.
HBITMAP defaultBitmapHandle();

/// The surface a DC draws on, or null (the screen's DC).
Surface* dcSurface(DcObj& dc);

/// A new DC of \p hWnd's client area, or of its whole window rectangle (window_dc.cpp);
/// null for no window.
HDC windowDc(HWND hWnd, bool wholeWindow = false);
/// The surface of top-level window \p root's pixels (made at its size now), shared so that
/// a picture of it outlives the window; null for no window.
std::shared_ptr<Surface> windowSurface(HWND root);
/// Refreshes \p dc's view of its window's pixels; null when the window is gone.
Surface* windowView(DcObj& dc);

/// Path recording (path.cpp): false when the DC records no path. A figure starts with a
/// PT_MOVETO at the current position unless one is open.
bool pathRecording(DcObj& dc);
void pathAdd(DcObj& dc, POINT p, BYTE kind);
void pathClose(DcObj& dc);

/// The system's font families now (font_families.cpp).
std::vector<host::FontFamily> installedFamilies();

/// Records a call on \p hdc when it is a printer's DC (printer_dc.cpp); else nothing.
void journal(HDC hdc, const char* name, std::vector<int64_t> args, std::u16string_view text = {},
             const void* data = nullptr, size_t size = 0);
/// The numbers that stand for a selected object in the record.
std::vector<int64_t> journalObject(HGDIOBJ h, std::u16string& text);
/// The device fonts of a printer's DC (none for other DCs).
std::vector<host::DeviceFont> printerDeviceFonts(const DcObj& dc);
/// Ends a printer DC's document and frees its link (DeleteDC).
void printerDcDelete(HDC hdc, DcObj& dc);
/// DOCUMENTEVENT_DELETEDC of a printer DC, and its rendering plug-in's end; before the
/// DC goes and without the GDI lock held.
void printerDcBeforeDelete(HDC hdc);
/// Drawing on a printer DC backed by a rendering plug-in reaches its hooks (or the
/// engine) through the print host: a line from the current position, a polygon filled
/// with the brush and outlined with the pen (logical points). No effect on other DCs.
void printerRenderLine(DcObj& dc, POINT to);
void printerRenderPolygon(DcObj& dc, const POINT* points, int count);
/// A path filled with the brush and (or) stroked with the pen: its figures in 28.4 device
/// units, each closed or open, and each of lines or (\p beziers) of Bézier curves: a start
/// point and three points a curve.
void printerRenderPath(DcObj& dc, const std::vector<std::vector<POINT>>& figures,
                       const std::vector<bool>& closed, const std::vector<bool>& beziers, bool fill,
                       bool stroke);
/// Text at device baseline point \p origin, \p em device pixels high, in the DC's font:
/// a device font of the plug-in by that name, else the TrueType family \p family.
void printerRenderText(DcObj& dc, POINT origin, int em, std::u16string_view family,
                       std::u16string_view text);
/// The source box (\p sx, \p sy, \p sw, \p sh of \p src, its pixels) stretched over the
/// device box (\p dx, \p dy, \p dw, \p dh), as a 24-bit image; a \p rop other than
/// SRCCOPY goes with the DC's solid brush (white for another) as DrvStretchBltROP.
void printerRenderImage(DcObj& dc, const Surface& src, int sx, int sy, int sw, int sh, int dx,
                        int dy, int dw, int dh, DWORD rop = 0x00CC0020);

/// Icons (icon.cpp): one from an icon image's bytes (null, ERROR_INVALID_DATA, when they do
/// not hold one), destroyed, marked shared, or a system icon (an IDI_ id).
HICON iconFromImage(const BYTE* image, size_t size);
bool destroyIconObject(HICON icon);
void markIconShared(HICON icon);
HICON systemIcon(WORD id, int cx, int cy);
/// A system icon of its own: DestroyIcon frees it.
HICON systemIconCopy(WORD id, int cx, int cy);

/// Disjoint rectangles of an operation on two rectangle sets.
std::vector<RECT> combineRects(const std::vector<RECT>& a, const std::vector<RECT>& b, int mode);

}  // namespace qv::gdi
