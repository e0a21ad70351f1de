// platform/src/ddi/ddi_objects.h - the engine's objects behind the driver-interface records
// Each engine object starts with the documented record a driver sees, so the services
// of win/winddi.h find their object from the record's address. The print host makes
// them; the services read them.
#pragma once

#include "host/printhost.h"
#include "win/winddi.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::ddi {

/// Appends a call to the process's print call log.
void logCall(host::CallSide side, std::string name, int64_t answer);
/// The answer set for a recorded engine service (TRUE unless set).
bool engineAnswer(std::string_view service);

/// BMF_* of a pixel depth (1, 4, 8, 16, 24, 32), 0 for another; and back.
ULONG bitmapFormatOf(ULONG bitsPerPixel);
ULONG bitsOfFormat(ULONG format);
/// Writes one pixel of a row (1 and 4 bits high bits first, others little-endian).
void putBitmapPixel(BYTE* row, LONG x, ULONG bitsPerPixel, ULONG value);
/// A top-down bitmap surface of the image over \p bits: zero, then the image's pixels
/// when it gives them. false for an unknown depth or an empty size.
bool makeBitmap(const host::ImageSpec& image, SURFOBJ& so, std::vector<uint8_t>& bits);

struct PathObj {
  PATHOBJ po{};
  struct Piece {
    FLONG flags = 0;
    std::vector<POINTFIX> points;
  };
  std::vector<Piece> pieces;
  size_t next = 0;
  bool engineOwned = false;  ///< made by CLIPOBJ_ppoGetPath: EngDeletePath frees it

  /// Adds a figure in device pixels (28.4 inside).
  void addFigure(const std::vector<POINTL>& points, bool beziers, bool closed);
  void finish();  ///< sets fl and cCurves from the pieces
};
inline PathObj* pathOf(PATHOBJ* p) { return reinterpret_cast<PathObj*>(p); }

struct ClipObj {
  CLIPOBJ co{};
  std::vector<RECTL> rects;
};
inline ClipObj* clipOf(CLIPOBJ* p) { return reinterpret_cast<ClipObj*>(p); }

struct BrushObj {
  BRUSHOBJ bo{};
  std::unique_ptr<uint8_t[]> storage;
  bool realizeTried = false;
  /// Calls the driver's DrvRealizeBrush for this brush; empty: nothing realises it.
  std::function<BOOL(BRUSHOBJ*)> realize;
};
inline BrushObj* brushOf(BRUSHOBJ* p) { return reinterpret_cast<BrushObj*>(p); }

struct XformObj {
  XFORMOBJ xo{};
  XFORML m{1, 0, 0, 1, 0, 0};
};
inline XformObj* xformOf(XFORMOBJ* p) { return reinterpret_cast<XformObj*>(p); }

/// Every XLATEOBJ the engine hands out is one of these. A translation that is neither
/// trivial nor by table goes through \p function (none: the colour stays itself). Each
/// is known to the engine while it lives, so that a driver's own XLATEOBJ (a bare record)
/// is translated by its flags alone.
struct XlateObj {
  XlateObj();
  ~XlateObj();
  XlateObj(const XlateObj&) = delete;
  XlateObj& operator=(const XlateObj&) = delete;
  XLATEOBJ xo{};
  std::vector<ULONG> table;
  std::function<ULONG(ULONG)> function;
  uint64_t calls = 0;  ///< XLATEOBJ_iXlate calls made on it
};
inline XlateObj* xlateOf(XLATEOBJ* p) { return reinterpret_cast<XlateObj*>(p); }
/// Whether \p p is an engine translation (an XlateObj alive now).
bool isEngineXlate(const XLATEOBJ* p);

/// The driver functions of a device surface that the engine breaks its services down
/// into: each set only when the driver hooks it for that surface.
struct DeviceDriver {
  PFN_DrvBitBlt bitBlt = nullptr;
  PFN_DrvStrokePath strokePath = nullptr;
};
/// Registers (or, with an empty record, forgets) the driver functions of device surface
/// \p surface; the engine services use them for it.
void setDeviceDriver(HSURF surface, const DeviceDriver& driver);
/// The driver functions of \p surface's device, or null for a surface without them.
const DeviceDriver* deviceDriverOf(const SURFOBJ* surface);
/// A source pixel as the colour of the destination palette (0xRRGGBB): the surface's raw
/// value through \p xlate; 0 outside the surface or for a format without pixels here.
ULONG sourceColour(const SURFOBJ* source, XLATEOBJ* xlate, LONG x, LONG y);

struct TrueTypeFace;  // truetype.cpp

struct FontObj {
  FONTOBJ fo{};
  XformObj xform;
  IFIMETRICS* ifi = nullptr;  ///< device font: the driver's; TrueType: ifiStorage
  std::shared_ptr<const std::vector<uint8_t>> ifiStorage;
  /// TrueType file bytes, shared by every font of the file.
  std::shared_ptr<const std::vector<uint8_t>> file;
  std::shared_ptr<TrueTypeFace> face;
  double emPixels = 0;
  LONG escapement = 0;  ///< the baseline's angle, tenths of a degree counter-clockwise
  GLYPHDATA glyph{};
  GLYPHDEF glyphDef{};
  std::vector<uint8_t> glyphBits;
  std::unique_ptr<PathObj> glyphPath;
  /// Device fonts: the driver's DrvQueryFontData.
  std::function<LONG(FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG)> queryFontData;
};
inline FontObj* fontOf(FONTOBJ* p) { return reinterpret_cast<FontObj*>(p); }

struct StrObj {
  STROBJ so{};
  std::vector<GLYPHPOS> positions;
  std::u16string text;
  size_t next = 0;
  FontObj* font = nullptr;
  std::vector<GLYPHDEF> defs;  ///< TrueType glyphs: bitmaps filled at enumeration
  std::vector<std::vector<uint8_t>> bits;
};
inline StrObj* strOf(STROBJ* p) { return reinterpret_cast<StrObj*>(p); }

/// Sets \p font up as the TrueType font of \p file at \p emPixels turned by
/// \p escapement: its bytes, face, metrics named \p family and the notional-to-device
/// transform. The file is read and parsed once per process (resetAll() forgets it).
/// false when it cannot be read.
bool openTrueTypeFont(FontObj& font, const std::filesystem::path& file, std::u16string_view family,
                      double emPixels, LONG escapement = 0);
/// How many times a TrueType file was read for openTrueTypeFont or trueTypeFileFace since
/// resetAll().
uint64_t trueTypeFileReads();
/// The face of the TrueType file \p file, read and parsed once for GDI and the driver
/// interface alike (until resetAll()); null when FreeType cannot open it.
std::shared_ptr<TrueTypeFace> trueTypeFileFace(const std::filesystem::path& file);

// TrueType through FreeType (64-bit builds); without it every call fails.
/// Opens the face of \p file, which it keeps; null when it cannot be read.
std::shared_ptr<TrueTypeFace> openTrueType(std::vector<uint8_t> file);
/// The file bytes a face was opened on.
const std::vector<uint8_t>& trueTypeFileBytes(const TrueTypeFace& face);
/// The whole of a font file in one read; empty when it cannot be read.
std::vector<uint8_t> readFontFile(const std::filesystem::path& file);
/// IFIMETRICS with the family and face names behind it.
std::vector<uint8_t> trueTypeMetrics(TrueTypeFace& face, std::u16string_view family);
/// The glyph index of a character (0 for none) and its advance in 28.4 pixels at \p em.
HGLYPH trueTypeGlyph(TrueTypeFace& face, char16_t c);
FIX trueTypeAdvance(TrueTypeFace& face, HGLYPH glyph, double emPixels);
/// The glyph's 1-bit bitmap as GLYPHBITS bytes, its advance and ink box, turned by
/// \p escapement (tenths of a degree counter-clockwise); false when the glyph cannot be
/// rendered.
bool trueTypeBitmap(TrueTypeFace& face, HGLYPH glyph, double emPixels, std::vector<uint8_t>& bits,
                    GLYPHDATA& data, LONG escapement = 0);
/// The glyph's outline as path figures in device pixels (28.4) relative to its origin.
bool trueTypeOutline(TrueTypeFace& face, HGLYPH glyph, double emPixels, PathObj& path,
                     GLYPHDATA& data, LONG escapement = 0);

}  // namespace qv::ddi
