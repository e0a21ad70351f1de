// platform/src/printhost/ddi_arena.cpp - engine objects made for tests

#include "host/printhost.h"

#include "ddi/ddi_objects.h"

#include <deque>
#include <fstream>
#include <iterator>

namespace host {

// Hands out engine objects for tests and keeps them alive. Each factory method appends a wrapper
// to one of these containers, fills in its public structure and returns a pointer into it, so
// callers free nothing and the pointers hold until the arena is destroyed. The containers are
// deques because growth at the end of a deque leaves references to earlier elements valid, where a
// vector would move its elements and strand the pointers already given out.
struct DdiArena::Impl {
  std::deque<qv::ddi::PathObj> paths;
  std::deque<qv::ddi::ClipObj> clips;
  std::deque<qv::ddi::XformObj> xforms;
  std::deque<qv::ddi::XlateObj> xlates;
  std::deque<qv::ddi::BrushObj> brushes;
  std::deque<qv::ddi::FontObj> fonts;
  std::deque<qv::ddi::StrObj> strings;
  struct Bitmap {
    SURFOBJ so{};
    std::vector<uint8_t> bits;
  };
  std::deque<Bitmap> bitmaps;
};

DdiArena::DdiArena() : m_impl(std::make_unique<Impl>()) {}
DdiArena::~DdiArena() = default;

PATHOBJ* DdiArena::path(const std::vector<FigureSpec>& figures) {
  auto& p = m_impl->paths.emplace_back();
  for (const auto& f : figures) p.addFigure(f.points, f.beziers, f.closed);
  p.finish();
  return &p.po;
}

CLIPOBJ* DdiArena::clip(const std::vector<RECTL>& rects, RECTL bounds) {
  auto& c = m_impl->clips.emplace_back();
  c.rects = rects;
  c.co.rclBounds = bounds;
  c.co.iMode = TC_RECTANGLES;
  // No rectangles count as no clipping, one as a plain rectangle, two or more as a complex region.
  // The bounds are the caller's and are not worked out from the rectangles.
  c.co.iDComplexity = rects.empty() ? DC_TRIVIAL : rects.size() == 1 ? DC_RECT : DC_COMPLEX;
  c.co.iFComplexity = rects.size() > 1 ? FC_COMPLEX : FC_RECT;
  return &c.co;
}

XFORMOBJ* DdiArena::xform(const XFORML& m) {
  auto& x = m_impl->xforms.emplace_back();
  x.m = m;
  return &x.xo;
}

XLATEOBJ* DdiArena::xlate(const std::vector<ULONG>& table) {
  auto& x = m_impl->xlates.emplace_back();
  x.table = table;
  x.xo.flXlate = table.empty() ? XO_TRIVIAL : XO_TABLE;
  x.xo.iSrcType = table.empty() ? PAL_RGB : PAL_INDEXED;
  x.xo.iDstType = PAL_RGB;
  x.xo.cEntries = static_cast<ULONG>(x.table.size());
  // Points into the wrapper's own copy, so the caller's table may go away after the call.
  x.xo.pulXlate = x.table.empty() ? nullptr : x.table.data();
  return &x.xo;
}

XLATEOBJ* DdiArena::xlateByFunction(std::function<ULONG(ULONG)> translate, USHORT srcType,
                                    USHORT dstType) {
  auto& x = m_impl->xlates.emplace_back();
  x.function = std::move(translate);
  x.xo.flXlate = 0;
  x.xo.iSrcType = srcType;
  x.xo.iDstType = dstType;
  return &x.xo;
}

uint64_t DdiArena::xlateCalls(XLATEOBJ* xlate) const {
  return xlate != nullptr ? qv::ddi::xlateOf(xlate)->calls : 0;
}

BRUSHOBJ* DdiArena::brush(ULONG solidColor, std::function<BOOL(BRUSHOBJ*)> realize) {
  auto& b = m_impl->brushes.emplace_back();
  b.bo.iSolidColor = solidColor;
  b.realize = std::move(realize);
  return &b.bo;
}

SURFOBJ* DdiArena::bitmap(const ImageSpec& image) {
  auto& b = m_impl->bitmaps.emplace_back();
  return qv::ddi::makeBitmap(image, b.so, b.bits) ? &b.so : nullptr;
}

FONTOBJ* DdiArena::deviceFont(
    ULONG face, IFIMETRICS* ifi, const XFORML& m,
    std::function<LONG(FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG)> queryFontData) {
  auto& f = m_impl->fonts.emplace_back();
  f.fo.iFace = face;
  f.fo.flFontType = FO_TYPE_DEVICE;
  f.ifi = ifi;
  f.xform.m = m;
  f.queryFontData = std::move(queryFontData);
  return &f.fo;
}

FONTOBJ* DdiArena::trueTypeFont(const FontFamily& family, double emPixels) {
  auto& f = m_impl->fonts.emplace_back();
  if (qv::ddi::openTrueTypeFont(f, family.file, family.name, emPixels)) return &f.fo;
  // The entry just added is still the last one, so taking it out leaves the fonts handed out
  // earlier in place.
  m_impl->fonts.pop_back();
  return nullptr;
}

HGLYPH DdiArena::trueTypeGlyph(FONTOBJ* font, char16_t c) {
  auto* f = qv::ddi::fontOf(font);
  // A font without an opened face, such as one from deviceFont, gives glyph 0.
  return f->face ? qv::ddi::trueTypeGlyph(*f->face, c) : 0;
}

STROBJ* DdiArena::string(std::u16string text, const std::vector<GLYPHPOS>& positions) {
  auto& s = m_impl->strings.emplace_back();
  s.text = std::move(text);
  s.positions = positions;
  s.so.cGlyphs = static_cast<ULONG>(positions.size());
  s.so.flAccel = SO_HORIZONTAL;
  // Taken after the move: a short string keeps its characters inside the object, so a pointer into
  // the parameter would dangle.
  s.so.pwszOrg = s.text.data();
  return &s.so;
}

}  // namespace host
