// platform/src/ddi/ddi_objects.cpp - the services over paths, clips, brushes, transforms,
// colour translations, fonts and strings

#include "ddi/ddi_objects.h"

#include "host/host.h"
#include "win/error.h"
#include "win/winddi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_set>

namespace qv::ddi {

namespace {

// The addresses of the live engine-made translations, guarded by one lock. The XlateObj
// constructor and destructor keep it current, and isEngineXlate looks a pointer up in it before
// XLATEOBJ_iXlate treats that pointer as part of an XlateObj.
struct XlateRegistry {
  std::mutex lock;
  std::unordered_set<const XLATEOBJ*> live;
};
XlateRegistry& xlateRegistry() {
  // Never deleted, so an XlateObj destroyed during program exit still finds a valid lock and set.
  static auto* r = new XlateRegistry;
  return *r;
}

}  // namespace

XlateObj::XlateObj() {
  XlateRegistry& r = xlateRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.live.insert(&xo);
}

XlateObj::~XlateObj() {
  XlateRegistry& r = xlateRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  r.live.erase(&xo);
}

// Compares the address alone and does not read through p, so a driver's own XLATEOBJ or null
// simply gives false.
bool isEngineXlate(const XLATEOBJ* p) {
  XlateRegistry& r = xlateRegistry();
  std::lock_guard<std::mutex> g(r.lock);
  return r.live.count(p) != 0;
}

// Turns whole coordinates into 28.4 fixed point (3 becomes 48) and appends one figure. Lines make
// a single piece, curves two. Call finish after the last figure, since the counts and flags in po
// are not updated here.
void PathObj::addFigure(const std::vector<POINTL>& points, bool beziers, bool closed) {
  if (points.empty()) return;
  auto fix = [](POINTL p) { return POINTFIX{p.x * 16, p.y * 16}; };
  Piece start;
  start.flags = PD_BEGINSUBPATH | PD_RESETSTYLE;
  start.points.push_back(fix(points[0]));
  if (!beziers) {
    for (size_t i = 1; i < points.size(); ++i) start.points.push_back(fix(points[i]));
    start.flags |= PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0);
    pieces.push_back(std::move(start));
    return;
  }
  // The start point is a piece of its own; the curves follow in one Bézier piece.
  pieces.push_back(std::move(start));
  Piece curves;
  // The end and close flags belong on this piece, as it is the last of the figure. Its points are
  // expected in threes: two controls and an end point.
  curves.flags = PD_BEZIERS | PD_ENDSUBPATH | (closed ? PD_CLOSEFIGURE : 0);
  for (size_t i = 1; i < points.size(); ++i) curves.points.push_back(fix(points[i]));
  pieces.push_back(std::move(curves));
}

// Works out po's flags and curve count afresh from the pieces and rewinds the enumeration, so it
// can be called again after more figures are added.
void PathObj::finish() {
  po.fl = 0;
  po.cCurves = 0;
  bool integers = true;
  for (const auto& p : pieces) {
    if (p.flags & PD_BEZIERS) {
      po.fl |= PO_BEZIERS;
      // Each curve takes three points, the start being the point before it: six points count as
      // two.
      po.cCurves += static_cast<ULONG>(p.points.size() / 3);
    } else {
      // The opening point of a figure draws nothing. A closed rectangle has four points, so three
      // lines, and the closing line below makes four.
      po.cCurves += static_cast<ULONG>(p.points.size() - ((p.flags & PD_BEGINSUBPATH) ? 1 : 0));
    }
    if ((p.flags & PD_CLOSEFIGURE) != 0) ++po.cCurves;
    // The low four bits hold the fraction; one point with a fraction is enough to withhold
    // PO_ALL_INTEGERS.
    for (const auto& pt : p.points)
      if ((pt.x & 15) != 0 || (pt.y & 15) != 0) integers = false;
  }
  if (integers) po.fl |= PO_ALL_INTEGERS;
  next = 0;
}

namespace {

/// A TrueType file read and parsed once: its bytes, face and the metrics of each family
/// name it was opened under.
struct ParsedFont {
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  std::shared_ptr<TrueTypeFace> face;
  std::map<std::u16string, std::shared_ptr<const std::vector<uint8_t>>> metrics;
};

// The cache shared by the font functions below. lock guards the map and the read count together.
struct ParsedFonts {
  std::mutex lock;
  std::map<std::filesystem::path, ParsedFont> byFile;
  uint64_t reads = 0;
};
ParsedFonts& parsedFonts() {
  static auto* p = new ParsedFonts;
  return *p;
}
// Empties the cache on a host reset. Fonts already opened keep working, because they share
// ownership of their face, bytes and metrics.
const bool kParsedFontsReset = host::registerReset([] {
  std::lock_guard<std::mutex> g(parsedFonts().lock);
  parsedFonts().byFile.clear();
  parsedFonts().reads = 0;
});

}  // namespace

std::vector<uint8_t> readFontFile(const std::filesystem::path& file) {
  // Opens at the end so that tellg gives the size. A missing, empty or partly read file gives an
  // empty vector.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

// Counts attempts to load a file since the last reset, failed ones included; a cache hit adds
// nothing.
uint64_t trueTypeFileReads() {
  std::lock_guard<std::mutex> g(parsedFonts().lock);
  return parsedFonts().reads;
}

namespace {

/// The parsed font of \p file, read now when it is new; null when FreeType cannot open it
/// (not kept: a later call reads it again). The caller holds the lock.
ParsedFont* parsedFontOf(ParsedFonts& all, const std::filesystem::path& file) {
  auto it = all.byFile.find(file);
  if (it == all.byFile.end()) {
    ++all.reads;
    ParsedFont parsed;
    parsed.face = openTrueType(readFontFile(file));
    if (!parsed.face) return nullptr;
    // The bytes live in the face, which FreeType reads them from.
    parsed.bytes =
        std::shared_ptr<const std::vector<uint8_t>>(parsed.face, &trueTypeFileBytes(*parsed.face));
    it = all.byFile.emplace(file, std::move(parsed)).first;
  }
  return &it->second;
}

}  // namespace

// The shared pointer keeps the face alive after the cache is cleared; null means that the font
// could not be opened.
std::shared_ptr<TrueTypeFace> trueTypeFileFace(const std::filesystem::path& file) {
  ParsedFonts& all = parsedFonts();
  std::lock_guard<std::mutex> g(all.lock);
  ParsedFont* parsed = parsedFontOf(all, file);
  return parsed != nullptr ? parsed->face : nullptr;
}

// Fills font from the cached file, building the metrics on the first use of a family name. The
// lock is held throughout, as found points into the map. On failure font is left unchanged.
bool openTrueTypeFont(FontObj& font, const std::filesystem::path& file, std::u16string_view family,
                      double emPixels, LONG escapement) {
  ParsedFonts& all = parsedFonts();
  std::lock_guard<std::mutex> g(all.lock);
  ParsedFont* found = parsedFontOf(all, file);
  if (found == nullptr) return false;
  ParsedFont& parsed = *found;
  auto& metrics = parsed.metrics[std::u16string(family)];
  if (!metrics)
    metrics = std::make_shared<const std::vector<uint8_t>>(trueTypeMetrics(*parsed.face, family));
  font.file = parsed.bytes;
  font.face = parsed.face;
  font.ifiStorage = metrics;
  // Points into the bytes that ifiStorage keeps alive. Fonts of the same file and family share
  // them, so writing through ifi would change the others too.
  font.ifi = reinterpret_cast<IFIMETRICS*>(const_cast<uint8_t*>(metrics->data()));
  font.fo.flFontType = FO_TYPE_TRUETYPE;
  font.fo.iFile = 1;
  font.emPixels = emPixels;
  font.escapement = escapement;
  // Falls back to 2048 units when the metrics give none, which avoids a division by zero. An em of
  // 32 pixels over 2048 units gives a scale of 0.015625.
  double units = font.ifi->fwdUnitsPerEm > 0 ? font.ifi->fwdUnitsPerEm : 2048;
  auto scale = static_cast<FLOATL>(emPixels / units);
  font.xform.m = XFORML{scale, 0, 0, scale, 0, 0};
  if (escapement != 0) {
    // Escapement is in tenths of a degree: 900 becomes a quarter turn, so c is about 0 and n
    // equals the scale.
    const double angle = escapement * 3.14159265358979323846 / 1800.0;
    auto c = static_cast<FLOATL>(scale * std::cos(angle));
    auto n = static_cast<FLOATL>(scale * std::sin(angle));
    font.xform.m = XFORML{c, -n, n, c, 0, 0};
  }
  // Uses the unrotated scale, so the widest advance is the same at any escapement.
  font.fo.cxMax = static_cast<ULONG>(std::lround(font.ifi->fwdMaxCharInc * scale));
  return true;
}

}  // namespace qv::ddi

using qv::ddi::PathObj;

void PATHOBJ_vEnumStart(PATHOBJ* ppo) {
  if (ppo != nullptr) qv::ddi::pathOf(ppo)->next = 0;
}

// Hands out one piece per call. TRUE means that more follow, so the last piece arrives together
// with FALSE and must still be used. The points stay in the path's own storage and are not copied
// for the caller.
BOOL PATHOBJ_bEnum(PATHOBJ* ppo, PATHDATA* ppd) {
  if (ppo == nullptr || ppd == nullptr) return FALSE;
  PathObj* p = qv::ddi::pathOf(ppo);
  if (p->next >= p->pieces.size()) {
    *ppd = PATHDATA{0, 0, nullptr};
    return FALSE;
  }
  auto& piece = p->pieces[p->next++];
  ppd->flags = piece.flags;
  ppd->count = static_cast<ULONG>(piece.points.size());
  ppd->pptfx = piece.points.data();
  return p->next < p->pieces.size() ? TRUE : FALSE;
}

// The box covers the stored points, Bézier control points included, so it can be larger than the
// drawn curve. A path without points gives an all-zero rectangle.
void PATHOBJ_vGetBounds(PATHOBJ* ppo, PRECTFX prectfx) {
  if (ppo == nullptr || prectfx == nullptr) return;
  PathObj* p = qv::ddi::pathOf(ppo);
  bool any = false;
  RECTFX r{0, 0, 0, 0};
  for (const auto& piece : p->pieces)
    for (const auto& pt : piece.points) {
      // The first point seeds the box; starting from zeros would wrongly pull the origin in.
      if (!any) {
        r = RECTFX{pt.x, pt.y, pt.x, pt.y};
        any = true;
        continue;
      }
      r.xLeft = std::min(r.xLeft, pt.x);
      r.yTop = std::min(r.yTop, pt.y);
      r.xRight = std::max(r.xRight, pt.x);
      r.yBottom = std::max(r.yBottom, pt.y);
    }
  *prectfx = r;
}

// Builds a new path with one closed rectangle per clip rectangle. The caller releases it with
// EngDeletePath.
PATHOBJ* CLIPOBJ_ppoGetPath(CLIPOBJ* pco) {
  if (pco == nullptr) return nullptr;
  auto* clip = qv::ddi::clipOf(pco);
  std::vector<RECTL> rects = clip->rects;
  // A trivial clip, or one without a rectangle list, is described by its bounds alone.
  if (pco->iDComplexity == DC_TRIVIAL || rects.empty()) rects = {pco->rclBounds};
  auto* path = new PathObj;
  path->engineOwned = true;
  for (const RECTL& r : rects)
    path->addFigure({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}},
                    false, true);
  path->finish();
  qv::ddi::logCall(host::CallSide::Engine, "CLIPOBJ_ppoGetPath", 1);
  return &path->po;
}

void EngDeletePath(PATHOBJ* ppo) {
  if (ppo == nullptr) return;
  PathObj* p = qv::ddi::pathOf(ppo);
  // Only paths marked as engine-owned are deleted; for others the call does nothing.
  if (p->engineOwned) delete p;
}

// Gives zero-filled memory owned by the brush, or null when allocation fails. A second call frees
// the earlier block, so pointers to it must no longer be used.
PVOID BRUSHOBJ_pvAllocRbrush(BRUSHOBJ* pbo, ULONG cj) {
  if (pbo == nullptr || cj == 0) return nullptr;
  auto* b = qv::ddi::brushOf(pbo);
  b->storage.reset(new (std::nothrow) uint8_t[cj]());
  pbo->pvRbrush = b->storage.get();
  return pbo->pvRbrush;
}

PVOID BRUSHOBJ_pvGetRbrush(BRUSHOBJ* pbo) {
  if (pbo == nullptr) return nullptr;
  auto* b = qv::ddi::brushOf(pbo);
  // An existing realization is returned as it is, and a solid colour needs none, so neither case
  // calls the driver.
  if (pbo->pvRbrush != nullptr || pbo->iSolidColor != kBrushNotSolid) return pbo->pvRbrush;
  if (!b->realizeTried && b->realize) {
    // Set before the callback, so a failed realization is not repeated on each call and a nested
    // call does not start another.
    b->realizeTried = true;
    if (!b->realize(pbo)) {
      // Drops whatever the callback allocated before it failed, so no half-made realization is
      // handed out.
      b->storage.reset();
      pbo->pvRbrush = nullptr;
    }
  }
  return pbo->pvRbrush;
}

ULONG XFORMOBJ_iGetXform(XFORMOBJ* pxo, XFORML* pxform) {
  if (pxo == nullptr) return DDI_ERROR;
  const XFORML& m = qv::ddi::xformOf(pxo)->m;
  if (pxform != nullptr) *pxform = m;
  // Tests run from the most general kind down, and the first match wins: a scale of 2 with an
  // offset reports GX_SCALE, and GX_OFFSET needs both scales to be exactly 1.
  if (m.eM12 != 0 || m.eM21 != 0) return GX_GENERAL;
  if (m.eM11 != 1 || m.eM22 != 1) return GX_SCALE;
  if (m.eDx != 0 || m.eDy != 0) return GX_OFFSET;
  return GX_IDENTITY;
}

// Handles the two forward modes only; others return FALSE with the output untouched. Both
// coordinates are read before the point is written, so pvIn and pvOut may be the same array.
BOOL XFORMOBJ_bApplyXform(XFORMOBJ* pxo, ULONG iMode, ULONG cPoints, PVOID pvIn, PVOID pvOut) {
  if (pxo == nullptr || pvIn == nullptr || pvOut == nullptr) return FALSE;
  if (iMode != XF_LTOL && iMode != XF_LTOFX) return FALSE;
  const XFORML& m = qv::ddi::xformOf(pxo)->m;
  double scale = iMode == XF_LTOFX ? 16.0 : 1.0;
  const auto* in = static_cast<const POINTL*>(pvIn);
  auto* out = static_cast<POINTL*>(pvOut);  // POINTFIX has the same two LONGs
  for (ULONG i = 0; i < cPoints; ++i) {
    double x = in[i].x, y = in[i].y;
    // Scaling comes before rounding, so the fixed-point mode keeps the fraction: 5 at a scale of
    // 0.5 gives 3 as a whole number but 40, meaning 2.5, in sixteenths.
    double tx = (x * m.eM11 + y * m.eM21 + m.eDx) * scale;
    double ty = (x * m.eM12 + y * m.eM22 + m.eDy) * scale;
    out[i] = POINTL{static_cast<LONG>(std::lround(tx)), static_cast<LONG>(std::lround(ty))};
  }
  return TRUE;
}

ULONG XLATEOBJ_iXlate(XLATEOBJ* pxlo, ULONG iColor) {
  if (pxlo == nullptr) return iColor;
  // A driver's own translation has no engine part: its flags and table alone.
  qv::ddi::XlateObj* x = qv::ddi::isEngineXlate(pxlo) ? qv::ddi::xlateOf(pxlo) : nullptr;
  if (x != nullptr) ++x->calls;
  // The order decides: trivial leaves the colour alone, then a table, then the engine's function.
  // An index outside the table, or a missing table, gives 0.
  if ((pxlo->flXlate & XO_TRIVIAL) != 0) return iColor;
  if ((pxlo->flXlate & XO_TABLE) != 0)
    return pxlo->pulXlate != nullptr && iColor < pxlo->cEntries ? pxlo->pulXlate[iColor] : 0;
  return x != nullptr && x->function ? x->function(iColor) : iColor;
}

XFORMOBJ* FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  if (pfo == nullptr) return nullptr;
  // Points into the font object, so it is valid only as long as the font is.
  return &qv::ddi::fontOf(pfo)->xform.xo;
}

IFIMETRICS* FONTOBJ_pifi(FONTOBJ* pfo) {
  if (pfo == nullptr) return nullptr;
  return qv::ddi::fontOf(pfo)->ifi;
}

// The bytes are the ones shared with the font cache and must be treated as read-only. The size is
// zeroed first, so it is 0 whenever null is returned.
PVOID FONTOBJ_pvTrueTypeFontFile(FONTOBJ* pfo, ULONG* pcjFile) {
  if (pcjFile != nullptr) *pcjFile = 0;
  if (pfo == nullptr || (pfo->flFontType & FO_TYPE_TRUETYPE) == 0) return nullptr;
  auto* f = qv::ddi::fontOf(pfo);
  if (!f->file || f->file->empty()) return nullptr;
  if (pcjFile != nullptr) *pcjFile = static_cast<ULONG>(f->file->size());
  return const_cast<uint8_t*>(f->file->data());
}

// Serves exactly one glyph per call. The result lives in the font object and the next call
// overwrites it, so the caller must finish with one glyph before asking for another.
ULONG FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  if (pfo == nullptr || phg == nullptr || ppvGlyph == nullptr || cGlyph != 1) return 0;
  if (iMode != FO_GLYPHBITS && iMode != FO_PATHOBJ) return 0;
  auto* f = qv::ddi::fontOf(pfo);
  *ppvGlyph = nullptr;
  f->glyph = GLYPHDATA{};
  f->glyph.hg = *phg;
  bool ok = false;
  if ((pfo->flFontType & FO_TYPE_DEVICE) != 0) {
    // A device font's glyphs come from its driver.
    if (f->queryFontData)
      ok = f->queryFontData(pfo, iMode == FO_GLYPHBITS ? QFD_GLYPHANDBITMAP : QFD_GLYPHANDOUTLINE,
                            *phg, &f->glyph, nullptr, 0) != static_cast<LONG>(DDI_ERROR);
  } else if (f->face) {
    if (iMode == FO_GLYPHBITS) {
      ok = qv::ddi::trueTypeBitmap(*f->face, *phg, f->emPixels, f->glyphBits, f->glyph,
                                   f->escapement);
      // Taken after the bitmap is made, since filling the vector can move its data.
      f->glyphDef.pgb = reinterpret_cast<GLYPHBITS*>(f->glyphBits.data());
    } else {
      // A fresh path for each outline; the one from the previous outline call is destroyed here.
      f->glyphPath = std::make_unique<PathObj>();
      ok = qv::ddi::trueTypeOutline(*f->face, *phg, f->emPixels, *f->glyphPath, f->glyph,
                                    f->escapement);
      // The outline only adds pieces, so the counts, flags and enumeration start are settled
      // before the path is handed out.
      f->glyphPath->finish();
      f->glyphDef.ppo = &f->glyphPath->po;
    }
    f->glyph.gdf = f->glyphDef;
  }
  qv::ddi::logCall(host::CallSide::Engine, "FONTOBJ_cGetGlyphs", ok ? 1 : 0);
  if (!ok) return 0;
  *ppvGlyph = &f->glyph;
  return 1;
}

void STROBJ_vEnumStart(STROBJ* pstro) {
  if (pstro != nullptr) qv::ddi::strOf(pstro)->next = 0;
}

// Twenty glyphs come as 8, 8 and 4, returning TRUE, TRUE and FALSE. The last batch thus comes with
// FALSE and a count above 0, and only a count of 0 means that nothing was delivered.
BOOL STROBJ_bEnum(STROBJ* pstro, ULONG* pc, PGLYPHPOS* ppgpos) {
  if (pc != nullptr) *pc = 0;
  if (ppgpos != nullptr) *ppgpos = nullptr;
  if (pstro == nullptr || pc == nullptr || ppgpos == nullptr) return FALSE;
  auto* s = qv::ddi::strOf(pstro);
  // The engine hands the glyphs out in batches of at most eight.
  constexpr size_t kBatch = 8;
  if (s->next >= s->positions.size()) return FALSE;
  size_t count = std::min(kBatch, s->positions.size() - s->next);
  *pc = static_cast<ULONG>(count);
  *ppgpos = s->positions.data() + s->next;
  // Moves past this batch before the return value compares what is left; STROBJ_vEnumStart sets
  // the position back to 0.
  s->next += count;
  return s->next < s->positions.size() ? TRUE : FALSE;
}
