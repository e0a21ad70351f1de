// platform/src/gdi/text.cpp - fonts of the system's families: metrics, measuring, drawing
// The TrueType reading is the driver interface's (ddi/truetype.cpp); faces are opened once
// per file. Sizes round half away from zero; an advance is whole pixels, so a string's
// width is the sum of its characters'.

#include "gdi/raster.h"

#include "gdi/mapping.h"

#include "ddi/ddi_objects.h"
#include "host/printhost.h"
#include "win/error.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <unordered_map>

namespace qv::gdi {
namespace {

struct TextFace {
  std::shared_ptr<ddi::TrueTypeFace> face;
  std::u16string family;
  BYTE pitchAndFamily = 0x22;
  int unitsPerEm = 2048;
  int ascender = 0, descender = 0, lineGap = 0;  // font units, descender positive
  int averageWidth = 0, maxWidth = 0;
  int underlineCentre = 0, underlineSize = 0;  // font units; the centre below the baseline
  int strikeoutTop = 0, strikeoutSize = 0;     // font units; the top above the baseline
  std::unordered_map<uint64_t, int> advances;  // (em << 16 | char) -> pixels
};

struct TextFaces {
  std::map<std::filesystem::path, std::unique_ptr<TextFace>> byFile;
};

TextFaces& textFaces() {
  static TextFaces f;
  return f;
}

const bool kTextFacesResetRegistered = host::registerReset([] {
  std::lock_guard<std::recursive_mutex> g(gdiLock());
  textFaces().byFile.clear();
});

// The font mapper: the family of that name; else one of the same pitch and kind; else one
// of the same pitch; else "DejaVu Sans"; else the first family.
const host::FontFamily* textChooseFamily(const LOGFONTW& lf) {
  if (const host::FontFamily* f = host::fontFamily(lf.lfFaceName)) return f;
  std::vector<host::FontFamily> all = installedFamilies();
  if (all.empty()) return nullptr;
  int kind = lf.lfPitchAndFamily & 0xF0;
  bool fixed = (lf.lfPitchAndFamily & 3) == 1;  // FIXED_PITCH
  auto isFixed = [](const host::FontFamily& f) { return (f.pitchAndFamily & 3) == 1; };
  const host::FontFamily* pick = nullptr;
  for (const auto& f : all)
    if (kind != 0 && (f.pitchAndFamily & 0xF0) == kind && isFixed(f) == fixed) {
      pick = &f;
      break;
    }
  if (pick == nullptr && fixed)
    for (const auto& f : all)
      if (isFixed(f)) {
        pick = &f;
        break;
      }
  if (pick == nullptr) {
    const host::FontFamily* sans = host::fontFamily(u"DejaVu Sans");
    if (sans != nullptr) return sans;
    pick = &all.front();
  }
  return host::fontFamily(pick->name);  // the table's own entry, which outlives this call
}

TextFace* textOpenFace(const host::FontFamily& family) {
  auto& cache = textFaces().byFile;
  auto it = cache.find(family.file);
  if (it != cache.end()) return it->second.get();
  auto face = ddi::trueTypeFileFace(family.file);
  if (face == nullptr) return nullptr;  // a file FreeType cannot open is refused
  std::vector<uint8_t> ifiBytes = ddi::trueTypeMetrics(*face, family.name);
  if (ifiBytes.size() < sizeof(IFIMETRICS)) return nullptr;
  IFIMETRICS ifi;
  std::memcpy(&ifi, ifiBytes.data(), sizeof ifi);
  if (ifi.fwdUnitsPerEm <= 0) return nullptr;
  auto t = std::make_unique<TextFace>();
  t->face = std::move(face);
  t->family = family.name;
  t->pitchAndFamily = family.pitchAndFamily;
  t->unitsPerEm = ifi.fwdUnitsPerEm;
  t->ascender = ifi.fwdWinAscender;
  t->descender = ifi.fwdWinDescender;
  t->lineGap = std::max<int>(ifi.fwdMacLineGap, 0);
  t->averageWidth = ifi.fwdAveCharWidth;
  t->maxWidth = ifi.fwdMaxCharInc;
  t->underlineCentre = -ifi.fwdUnderscorePosition;
  t->underlineSize = ifi.fwdUnderscoreSize;
  t->strikeoutTop = ifi.fwdStrikeoutPosition;
  t->strikeoutSize = ifi.fwdStrikeoutSize;
  TextFace* raw = t.get();
  cache[family.file] = std::move(t);
  return raw;
}

// value * num / den rounded half away from zero.
int textScale(int64_t value, int64_t num, int64_t den) {
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int64_t p = value * num;
  return static_cast<int>(p >= 0 ? (2 * p + den) / (2 * den) : -((-2 * p + den) / (2 * den)));
}

// The font's escapement as a turn, anticlockwise on the device (y down), in 16.16 fixed
// point: x' = x cos + y sin, y' = -x sin + y cos. Right angles are exact.
struct TextTurn {
  int64_t cosine = 65536, sine = 0;
  bool none() const { return sine == 0 && cosine == 65536; }
  POINT apply(POINT p) const {
    if (none()) return p;
    auto fix = [](int64_t v) {
      return static_cast<LONG>(v >= 0 ? (v + 32768) >> 16 : -((-v + 32768) >> 16));
    };
    return POINT{fix(p.x * cosine + p.y * sine), fix(-p.x * sine + p.y * cosine)};
  }
};

TextTurn textTurnOf(LONG tenths) {
  int a = static_cast<int>(((tenths % 3600) + 3600) % 3600);
  TextTurn t;
  switch (a) {
    case 0: return t;
    case 900:
      t.cosine = 0;
      t.sine = 65536;
      return t;
    case 1800: t.cosine = -65536; return t;
    case 2700:
      t.cosine = 0;
      t.sine = -65536;
      return t;
    default: break;
  }
  double r = a * 3.14159265358979323846 / 1800.0;
  t.cosine = std::llround(std::cos(r) * 65536.0);
  t.sine = std::llround(std::sin(r) * 65536.0);
  return t;
}

struct TextFont {
  TextFace* face = nullptr;
  const LOGFONTW* logFont = nullptr;
  int em = 0;  ///< device pixels
  int ascent = 0, descent = 0;
  // Device units per logical unit on each axis (signed: a mapping may turn an axis round).
  int64_t xNum = 1, xDen = 1, yNum = 1, yDen = 1;
  TextTurn turn;
  int height() const { return ascent + descent; }
  int scale(int units) const { return textScale(units, em, face->unitsPerEm); }
  /// Device lengths as logical ones, and back; the sizes of metrics are unsigned.
  int logicalX(int px) const { return textScale(px, xDen, xNum); }
  int logicalY(int px) const { return textScale(px, yDen, yNum); }
  int sizeX(int px) const { return std::abs(logicalX(px)); }
  int sizeY(int px) const { return std::abs(logicalY(px)); }
  int deviceX(int v) const { return textScale(v, xNum, xDen); }

  int advance(char16_t c) const {
    uint64_t key = static_cast<uint64_t>(em) << 16 | c;
    auto it = face->advances.find(key);
    if (it != face->advances.end()) return it->second;
    HGLYPH g = ddi::trueTypeGlyph(*face->face, c);
    FIX fx = ddi::trueTypeAdvance(*face->face, g, em);
    int px = (fx + 8) >> 4;  // 28.4 to whole pixels
    face->advances.emplace(key, px);
    return px;
  }
};

// Device units per logical unit of the DC's mapping along x and y, from the mapped ends of
// two logical lengths; a turned world transform counts by its lengths.
void textAxisScales(const DcObj& dc, TextFont& f) {
  constexpr int kLen = 1 << 12;
  POINT o = mapFix(dc, POINT{0, 0}), ax = mapFix(dc, POINT{kLen, 0}),
        ay = mapFix(dc, POINT{0, kLen});
  auto length = [](POINT a, POINT b) {
    int64_t dx = b.x - a.x, dy = b.y - a.y;
    return static_cast<int64_t>(std::llround(std::sqrt(static_cast<double>(dx * dx + dy * dy))));
  };
  bool aligned = mapAxisAligned(dc);
  f.xNum = aligned ? int64_t{ax.x} - o.x : length(o, ax);
  f.yNum = aligned ? int64_t{ay.y} - o.y : length(o, ay);
  if (f.xNum == 0) f.xNum = 1;
  if (f.yNum == 0) f.yNum = 1;
  f.xDen = f.yDen = int64_t{16} * kLen;
}

// The DC's font, resolved; false when no family can give it (ERROR_INVALID_HANDLE for no DC).
// Its height is logical: the em (negative) or the cell (positive) on the device is that
// length mapped along y.
bool textFontOf(DcObj& dc, TextFont& out) {
  auto* f = find<FontObj>(dc.font, ObjKind::Font);
  if (f == nullptr) return false;
  const host::FontFamily* family = textChooseFamily(f->logFont);
  if (family == nullptr) return false;
  out.face = textOpenFace(*family);
  if (out.face == nullptr) return false;
  out.logFont = &f->logFont;
  textAxisScales(dc, out);
  int64_t h = f->logFont.lfHeight;
  int64_t yScale = out.yNum < 0 ? -out.yNum : out.yNum;
  int cellUnits = out.face->ascender + out.face->descender;
  if (h < 0)
    out.em = textScale(-h, yScale, out.yDen);
  else if (h > 0)
    out.em = textScale(textScale(h, yScale, out.yDen), out.face->unitsPerEm, cellUnits);
  else
    out.em = textScale(16, out.face->unitsPerEm, cellUnits);  // the default: a 16-pixel cell
  out.em = std::max(out.em, 1);
  out.ascent = out.scale(out.face->ascender);
  out.descent = out.scale(out.face->descender);
  out.turn = textTurnOf(f->logFont.lfEscapement);
  return true;
}

// Device advances of \p s; with \p tabStep a tab moves to the next multiple of it.
std::vector<int> textAdvances(const TextFont& font, const char16_t* s, size_t n, int tabStep) {
  std::vector<int> adv(n);
  int x = 0;
  for (size_t i = 0; i < n; ++i) {
    int a = tabStep > 0 && s[i] == u'\t' ? (x / tabStep + 1) * tabStep - x : font.advance(s[i]);
    adv[i] = a;
    x += a;
  }
  return adv;
}

int textWidth(const TextFont& font, const char16_t* s, size_t n, int tabStep = 0) {
  int w = 0;
  for (int a : textAdvances(font, s, n, tabStep)) w += a;
  return w;
}

using TextContours = std::vector<std::vector<POINT>>;

// A run's outlines in 28.4 device offsets from the text's origin: the pen starts at
// (left, baseline) pixels from it, the whole turned about the origin.
TextContours textGlyphContours(const TextFont& font, int left, int baseline, const char16_t* s,
                               size_t n, const std::vector<int>& adv) {
  TextContours contours;
  int penX = left;
  for (size_t i = 0; i < n; ++i) {
    HGLYPH g = ddi::trueTypeGlyph(*font.face->face, s[i]);
    ddi::PathObj path;
    GLYPHDATA data{};
    if (s[i] != u'\t' && ddi::trueTypeOutline(*font.face->face, g, font.em, path, data))
      for (const auto& piece : path.pieces) {
        std::vector<POINT> contour;
        for (const POINTFIX& p : piece.points)
          contour.push_back(font.turn.apply(POINT{penX * 16 + p.x, baseline * 16 + p.y}));
        contours.push_back(std::move(contour));
      }
    penX += adv[i];
  }
  return contours;
}

// A box of pixel offsets [x0, x1) x [y0, y1) as a contour, turned.
std::vector<POINT> textBox(const TextFont& font, int x0, int y0, int x1, int y1) {
  return {font.turn.apply(POINT{x0 * 16, y0 * 16}), font.turn.apply(POINT{x1 * 16, y0 * 16}),
          font.turn.apply(POINT{x1 * 16, y1 * 16}), font.turn.apply(POINT{x0 * 16, y1 * 16})};
}

// Underline and strike-out: bars the run's width, at least a pixel thick; the underline's
// centre and the strike-out's top are the font's.
TextContours textDecorations(const TextFont& font, int left, int baseline, int width) {
  TextContours bars;
  if (width <= 0) return bars;
  if (font.logFont->lfUnderline) {
    int thick = std::max(font.scale(font.face->underlineSize), 1);
    int top = baseline + font.scale(font.face->underlineCentre) - thick / 2;
    bars.push_back(textBox(font, left, top, left + width, top + thick));
  }
  if (font.logFont->lfStrikeOut) {
    int thick = std::max(font.scale(font.face->strikeoutSize), 1);
    int top = baseline - font.scale(font.face->strikeoutTop);
    bars.push_back(textBox(font, left, top, left + width, top + thick));
  }
  return bars;
}

TextContours textMoved(TextContours c, POINT by16) {
  for (auto& contour : c)
    for (POINT& p : contour) p = POINT{p.x + by16.x, p.y + by16.y};
  return c;
}

// The contours as closed figures of the DC's path, logical units about \p logicalOrigin.
void textPathFigures(DcObj& dc, const TextFont& font, POINT logicalOrigin,
                     const TextContours& contours) {
  for (const auto& contour : contours) {
    std::vector<POINT> figure;
    for (const POINT& p : contour)
      figure.push_back(POINT{logicalOrigin.x + textScale(p.x, font.xDen, font.xNum * 16),
                             logicalOrigin.y + textScale(p.y, font.yDen, font.yNum * 16)});
    // FreeType repeats the first point to close a contour; the figure's close bit does.
    if (figure.size() > 1 && figure.back().x == figure.front().x &&
        figure.back().y == figure.front().y)
      figure.pop_back();
    if (figure.empty()) continue;
    dc.figureOpen = false;
    for (size_t k = 0; k < figure.size(); ++k) {
      dc.pathPoints.push_back(figure[k]);
      dc.pathKinds.push_back(k == 0 ? PT_MOVETO : PT_LINETO);
    }
    dc.figureOpen = true;
    pathClose(dc);
  }
}

// One run of text: recorded into the path when one is open (about the logical origin),
// else drawn about the device origin: the opaque background, the outlines in the text
// colour (TrueType outlines fill under the non-zero rule), then underline and strike-out.
struct TextRun {
  POINT deviceOrigin{0, 0};
  POINT logicalOrigin{0, 0};
  int left = 0, top = 0;  ///< pixel offsets of the cell's top left from the origin
  const char16_t* s = nullptr;
  size_t n = 0;
  std::vector<int> adv;
  bool opaque = false;
  std::vector<bool> marks;  ///< characters underlined as "&" prefixes marked them
  bool glyphs = true;       ///< false: the prefix underlines alone
};

void textEmit(const Canvas& c, const TextFont& font, const TextRun& run) {
  // A printer DC keeps no pixels: the driver drew the text already.
  if (c.surface == nullptr && !pathRecording(*c.dc)) return;
  int width = 0;
  for (int a : run.adv) width += a;
  int baseline = run.top + font.ascent;
  TextContours glyphs = run.glyphs
                            ? textGlyphContours(font, run.left, baseline, run.s, run.n, run.adv)
                            : TextContours{};
  TextContours bars =
      run.glyphs ? textDecorations(font, run.left, baseline, width) : TextContours{};
  // A prefix's underline runs under its character's advance at the font's underline place.
  int markX = run.left;
  for (size_t i = 0; i < run.adv.size(); ++i) {
    if (i < run.marks.size() && run.marks[i] && run.adv[i] > 0) {
      int thick = std::max(font.scale(font.face->underlineSize), 1);
      int top = baseline + font.scale(font.face->underlineCentre) - thick / 2;
      bars.push_back(textBox(font, markX, top, markX + run.adv[i], top + thick));
    }
    markX += run.adv[i];
  }
  if (pathRecording(*c.dc)) {
    textPathFigures(*c.dc, font, run.logicalOrigin, glyphs);
    textPathFigures(*c.dc, font, run.logicalOrigin, bars);
    return;
  }
  if (c.surface == nullptr) return;
  POINT at{run.deviceOrigin.x * 16, run.deviceOrigin.y * 16};
  BrushInk ink;
  ink.none = false;
  ink.style = BS_SOLID;
  if (run.opaque) {
    ink.solid = c.surface->rawOf(c.dc->bkColor);
    fillContours(
        c,
        textMoved({textBox(font, run.left, run.top, run.left + width, run.top + font.height())},
                  at),
        WINDING, ink, R2_COPYPEN);
  }
  ink.solid = c.surface->rawOf(c.dc->textColor);
  fillContours(c, textMoved(std::move(glyphs), at), WINDING, ink, R2_COPYPEN);
  // Apart from the glyphs, so that no winding of theirs takes a bar's away.
  fillContours(c, textMoved(std::move(bars), at), WINDING, ink, R2_COPYPEN);
}

}  // namespace
}  // namespace qv::gdi

using namespace qv::gdi;

namespace {

using TextGuard = std::lock_guard<std::recursive_mutex>;

}  // namespace

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* lptm) {
  TextGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  TextFont font;
  if (lptm == nullptr || !textFontOf(*dc, font)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Device sizes, given in logical units.
  TEXTMETRICW tm{};
  tm.tmHeight = font.sizeY(font.height());
  tm.tmAscent = font.sizeY(font.ascent);
  tm.tmDescent = font.sizeY(font.descent);
  tm.tmInternalLeading = font.sizeY(std::max(font.height() - font.em, 0));
  tm.tmExternalLeading = font.sizeY(font.scale(font.face->lineGap));
  tm.tmAveCharWidth = font.sizeX(font.scale(font.face->averageWidth));
  tm.tmMaxCharWidth = font.sizeX(font.scale(font.face->maxWidth));
  tm.tmWeight = font.logFont->lfWeight != 0 ? font.logFont->lfWeight : FW_NORMAL;
  tm.tmDigitizedAspectX = GetDeviceCaps(hdc, LOGPIXELSX);
  tm.tmDigitizedAspectY = GetDeviceCaps(hdc, LOGPIXELSY);
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = font.logFont->lfItalic;
  tm.tmUnderlined = font.logFont->lfUnderline;
  tm.tmStruckOut = font.logFont->lfStrikeOut;
  // TMPF_FIXED_PITCH (1) is set for a variable pitch; vector and TrueType (2, 4) always.
  bool fixed = (font.face->pitchAndFamily & 3) == 1;
  tm.tmPitchAndFamily =
      static_cast<BYTE>((font.face->pitchAndFamily & 0xF0) | 0x06 | (fixed ? 0 : 1));
  tm.tmCharSet = font.logFont->lfCharSet;
  *lptm = tm;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  TextGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return FALSE;
  TextFont font;
  if (psizl == nullptr || c < 0 || (lpString == nullptr && c > 0) || !textFontOf(*dc, font)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  psizl->cx = font.sizeX(textWidth(font, lpString, static_cast<size_t>(c)));
  psizl->cy = font.sizeY(font.height());
  return TRUE;
}

int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
  TextGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return 0;
  TextFont font;
  if (!textFontOf(*dc, font)) return 0;
  const std::u16string& name = font.face->family;
  if (lpName == nullptr) return static_cast<int>(name.size() + 1);
  if (c <= 0) return 0;
  size_t n = std::min(name.size(), static_cast<size_t>(c - 1));
  std::copy_n(name.begin(), n, lpName);
  lpName[n] = 0;
  return static_cast<int>(n + 1);
}

UINT SetTextAlign(HDC hdc, UINT align) {
  TextGuard g(gdiLock());
  journal(hdc, "SetTextAlign", {align});
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return GDI_ERROR;
  UINT old = dc->textAlign;
  dc->textAlign = align;
  return old;
}

UINT GetTextAlign(HDC hdc) {
  TextGuard g(gdiLock());
  DcObj* dc = findDc(hdc);
  return dc == nullptr ? GDI_ERROR : dc->textAlign;
}

namespace {

BOOL textOut(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
             const INT* lpDx) {
  Canvas canvas;
  if (!openCanvas(hdc, canvas)) return FALSE;
  TextFont font;
  if ((lpString == nullptr && c > 0) || !textFontOf(*canvas.dc, font)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DcObj& dc = *canvas.dc;
  if (dc.textAlign & TA_UPDATECP) {
    x = dc.position.x;
    y = dc.position.y;
  }
  bool recording = pathRecording(dc);
  TextRun run;
  run.s = lpString;
  run.n = c;
  // lpDx holds logical distances.
  run.adv = textAdvances(font, lpString, c, 0);
  if (lpDx != nullptr)
    for (UINT i = 0; i < c; ++i) run.adv[i] = font.deviceX(lpDx[i]);
  int width = 0;
  for (int a : run.adv) width += a;
  UINT horizontal = dc.textAlign & TA_CENTER, vertical = dc.textAlign & TA_BASELINE;
  run.left = horizontal == TA_CENTER ? -width / 2 : horizontal == TA_RIGHT ? -width : 0;
  run.top = vertical == TA_BASELINE ? -font.ascent : vertical == TA_BOTTOM ? -font.height() : 0;
  run.logicalOrigin = POINT{x, y};
  run.deviceOrigin = mapPoint(dc, POINT{x, y});
  if (recording) {
    textEmit(canvas, font, run);
    return TRUE;
  }
  RECT box = lprect != nullptr ? mapRect(dc, *lprect) : RECT{};
  BrushInk back;
  back.none = canvas.surface == nullptr;
  back.solid = canvas.surface != nullptr ? canvas.surface->rawOf(dc.bkColor) : 0;
  if ((options & ETO_OPAQUE) && lprect != nullptr) fillRect(canvas, box, back, R2_COPYPEN);
  if ((options & ETO_CLIPPED) && lprect != nullptr)
    canvas.visible = combineRects(canvas.visible, {box}, RGN_AND);
  run.opaque = dc.bkMode == OPAQUE && !(options & ETO_OPAQUE);
  {
    // The baseline's start in device pixels, along the text's direction.
    const POINT shift = font.turn.apply(POINT{run.left * 16, (run.top + font.ascent) * 16});
    printerRenderText(
        dc, POINT{run.deviceOrigin.x + (shift.x + 8) / 16, run.deviceOrigin.y + (shift.y + 8) / 16},
        font.em, font.face->family, std::u16string_view(lpString, c));
  }
  textEmit(canvas, font, run);
  if (dc.textAlign & TA_UPDATECP) {
    // The pen moves along the text's direction.
    int along = horizontal == TA_LEFT ? width : horizontal == TA_RIGHT ? -width : 0;
    POINT end = font.turn.apply(POINT{along * 16, 0});
    POINT d{run.deviceOrigin.x + (end.x + 8) / 16, run.deviceOrigin.y + (end.y + 8) / 16};
    if (along != 0) dc.position = unmapPoint(dc, d);
  }
  return TRUE;
}

std::u16string_view textOf(LPCWSTR s, int64_t c) {
  return s == nullptr || c <= 0 ? std::u16string_view()
                                : std::u16string_view(s, static_cast<size_t>(c));
}

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                 const INT* lpDx) {
  TextGuard g(gdiLock());
  std::vector<int64_t> args{x, y, options};
  if (lprect != nullptr)
    args.insert(args.end(), {lprect->left, lprect->top, lprect->right, lprect->bottom});
  journal(hdc, "ExtTextOutW", std::move(args), textOf(lpString, c));
  return textOut(hdc, x, y, options, lprect, lpString, c, lpDx);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  TextGuard g(gdiLock());
  journal(hdc, "TextOutW", {x, y}, textOf(lpString, c));
  if (c < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return textOut(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

namespace {

struct TextLine {
  std::u16string text;
  int width = 0;            ///< device pixels
  std::vector<bool> marks;  ///< per character: a prefix mark's character, underlined
};

// The text without its prefix marks: "&x" is x (marked in \p marks), "&&" is "&".
std::u16string textStripPrefixes(std::u16string_view s, std::vector<bool>& marks) {
  std::u16string out;
  marks.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    bool marked = false;
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      marked = s[i] != u'&';
    } else if (s[i] == u'&') {
      continue;
    }
    out.push_back(s[i]);
    marks.push_back(marked);
  }
  return out;
}

std::vector<bool> textMarksOf(const std::vector<bool>& marks, size_t from, size_t n) {
  if (from >= marks.size()) return std::vector<bool>(n, false);
  std::vector<bool> out(
      marks.begin() + static_cast<std::ptrdiff_t>(from),
      marks.begin() + static_cast<std::ptrdiff_t>(std::min(marks.size(), from + n)));
  out.resize(n, false);
  return out;
}

// Breaks one paragraph between words: a word that passes the right edge starts the next
// line; a word longer than the whole line stands alone on its own.
void textWrap(const TextFont& font, const std::u16string& para, const std::vector<bool>& marks,
              int maxWidth, int tabStep, std::vector<TextLine>& lines) {
  size_t start = 0;
  while (start < para.size()) {
    size_t end = start, lastFit = std::u16string::npos;
    int width = 0;
    while (end < para.size()) {
      size_t wordEnd = end;
      while (wordEnd < para.size() && para[wordEnd] != u' ') ++wordEnd;
      int w = textWidth(font, para.data() + start, wordEnd - start, tabStep);
      if (w > maxWidth && lastFit != std::u16string::npos) break;
      lastFit = wordEnd;
      width = w;
      end = wordEnd;
      if (w > maxWidth) break;
      while (end < para.size() && para[end] == u' ') ++end;
    }
    size_t cut = lastFit == std::u16string::npos ? para.size() : lastFit;
    lines.push_back(
        TextLine{para.substr(start, cut - start), width, textMarksOf(marks, start, cut - start)});
    start = cut;
    while (start < para.size() && para[start] == u' ') ++start;
  }
  if (para.empty()) lines.push_back(TextLine{});
}

// A line wider than \p maxWidth keeps as many characters as fit before "..." (the dots
// alone when none does); with \p always the dots are added even to a line that fits.
void textEllipsis(const TextFont& font, TextLine& line, int maxWidth, int tabStep, bool always) {
  if (line.width <= maxWidth && !always) return;
  const std::u16string dots = u"...";
  int dotsWidth = textWidth(font, dots.data(), dots.size());
  std::vector<int> adv = textAdvances(font, line.text.data(), line.text.size(), tabStep);
  size_t n = 0;
  int w = 0;
  while (n < adv.size() && w + adv[n] + dotsWidth <= maxWidth) w += adv[n++];
  line.text = line.text.substr(0, n) + dots;
  line.width = w + dotsWidth;
  line.marks.resize(n);
  line.marks.resize(line.text.size(), false);
}

}  // namespace

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  TextGuard g(gdiLock());
  {
    std::vector<int64_t> args{format};
    if (lprc != nullptr)
      args.insert(args.end(), {lprc->left, lprc->top, lprc->right, lprc->bottom});
    journal(hdc, "DrawTextW", std::move(args),
            lpchText == nullptr ? std::u16string_view()
            : cchText < 0       ? std::u16string_view(lpchText)
                                : std::u16string_view(lpchText, static_cast<size_t>(cchText)));
  }
  DcObj* dc = findDc(hdc);
  if (dc == nullptr) return 0;
  TextFont font;
  if (lpchText == nullptr || lprc == nullptr || !textFontOf(*dc, font)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view raw = cchText < 0
                                ? std::u16string_view(lpchText)
                                : std::u16string_view(lpchText, static_cast<size_t>(cchText));
  std::vector<bool> marks;
  std::u16string text =
      (format & DT_NOPREFIX) ? std::u16string(raw) : textStripPrefixes(raw, marks);
  if (format & DT_HIDEPREFIX) marks.clear();
  // The layout is made on the device, in the device box of the logical rectangle.
  int lineHeight =
      font.height() + ((format & DT_EXTERNALLEADING) ? font.scale(font.face->lineGap) : 0);
  RECT box = mapRect(*dc, *lprc);
  int boxWidth = box.right - box.left;
  int tabStep = (format & DT_EXPANDTABS) ? 8 * std::max(font.scale(font.face->averageWidth), 1) : 0;
  bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) != 0;
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);

  std::vector<TextLine> lines;
  std::vector<std::u16string> paragraphs;
  std::vector<std::vector<bool>> paragraphMarks;
  auto marked = [&marks](size_t i) { return i < marks.size() && marks[i]; };
  if (format & DT_SINGLELINE) {
    std::u16string one;
    std::vector<bool> oneMarks;
    for (size_t i = 0; i < text.size(); ++i) {
      one.push_back(text[i] == u'\r' || text[i] == u'\n' ? u' ' : text[i]);
      oneMarks.push_back(marked(i));
    }
    paragraphs.push_back(one);
    paragraphMarks.push_back(oneMarks);
  } else {
    std::u16string cur;
    std::vector<bool> curMarks;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
      if (text[i] == u'\r' || text[i] == u'\n') {
        paragraphs.push_back(cur);
        paragraphMarks.push_back(curMarks);
        cur.clear();
        curMarks.clear();
      } else {
        cur.push_back(text[i]);
        curMarks.push_back(marked(i));
      }
    }
    paragraphs.push_back(cur);
    paragraphMarks.push_back(curMarks);
  }
  for (size_t k = 0; k < paragraphs.size(); ++k) {
    const std::u16string& p = paragraphs[k];
    if (wrap)
      textWrap(font, p, paragraphMarks[k], boxWidth, tabStep, lines);
    else
      lines.push_back(TextLine{p, textWidth(font, p.data(), p.size(), tabStep), paragraphMarks[k]});
  }
  // An ellipsis ends the text's last line when it does not fit; other lines too wide are
  // cut at the edge.
  if (ellipsis && !lines.empty()) textEllipsis(font, lines.back(), boxWidth, tabStep, false);
  // Like an edit control: no partly visible last line, and the last one shown takes the
  // ellipsis of what was left out.
  if ((format & DT_EDITCONTROL) && !(format & DT_CALCRECT) && lineHeight > 0) {
    size_t fit = static_cast<size_t>(std::max(box.bottom - box.top, 0) / lineHeight);
    if (fit < lines.size()) {
      lines.resize(fit);
      if (ellipsis && !lines.empty()) textEllipsis(font, lines.back(), boxWidth, tabStep, true);
    }
  }
  int textHeight = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    POINT end = unmapPoint(*dc, POINT{box.left + widest, box.top + textHeight});
    POINT start = unmapPoint(*dc, POINT{box.left, box.top});
    lprc->right = lprc->left + (end.x - start.x);
    lprc->bottom = lprc->top + (end.y - start.y);
    return font.sizeY(textHeight);
  }
  Canvas canvas;
  if (!openCanvas(hdc, canvas)) return 0;
  int y = box.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = box.top + (box.bottom - box.top - lineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = box.bottom - lineHeight;
  }
  int result = (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE)
                   ? y - box.top + textHeight
                   : textHeight;
  bool recording = pathRecording(*dc);
  if (!(format & DT_NOCLIP) && !recording)
    canvas.visible = combineRects(canvas.visible, {box}, RGN_AND);
  // Lines run along the device's x axis whatever the font's escapement.
  font.turn = TextTurn{};
  for (const TextLine& l : lines) {
    int x = box.left;
    if (format & DT_CENTER)
      x = box.left + (boxWidth - l.width) / 2;
    else if (format & DT_RIGHT)
      x = box.right - l.width;
    TextRun run;
    run.s = l.text.data();
    run.n = l.text.size();
    run.adv = textAdvances(font, run.s, run.n, tabStep);
    run.deviceOrigin = POINT{x, y};
    run.logicalOrigin = unmapPoint(*dc, run.deviceOrigin);
    run.opaque = dc->bkMode == OPAQUE && !(format & DT_PREFIXONLY);
    run.marks = l.marks;
    run.glyphs = !(format & DT_PREFIXONLY);
    textEmit(canvas, font, run);
    y += lineHeight;
  }
  return font.sizeY(result);
}
