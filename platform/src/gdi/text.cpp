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
  std::ifstream in(family.file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto face = bytes.empty() ? nullptr : ddi::openTrueType(bytes);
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
  TextFace* raw = t.get();
  cache[family.file] = std::move(t);
  return raw;
}

// value * num / den rounded half away from zero.
int textScale(int64_t value, int64_t num, int64_t den) {
  int64_t p = value * num;
  return static_cast<int>(p >= 0 ? (2 * p + den) / (2 * den) : -((-2 * p + den) / (2 * den)));
}

struct TextFont {
  TextFace* face = nullptr;
  const LOGFONTW* logFont = nullptr;
  int em = 0;
  int ascent = 0, descent = 0;
  int height() const { return ascent + descent; }
  int scale(int units) const { return textScale(units, em, face->unitsPerEm); }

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

// The DC's font, resolved; false when no family can give it (ERROR_INVALID_HANDLE for no DC).
bool textFontOf(DcObj& dc, TextFont& out) {
  auto* f = find<FontObj>(dc.font, ObjKind::Font);
  if (f == nullptr) return false;
  const host::FontFamily* family = textChooseFamily(f->logFont);
  if (family == nullptr) return false;
  out.face = textOpenFace(*family);
  if (out.face == nullptr) return false;
  out.logFont = &f->logFont;
  LONG h = f->logFont.lfHeight;
  int cellUnits = out.face->ascender + out.face->descender;
  if (h < 0)
    out.em = -h;
  else if (h > 0)
    out.em = textScale(h, out.face->unitsPerEm, cellUnits);
  else
    out.em = textScale(16, out.face->unitsPerEm, cellUnits);  // the default: a 16-pixel cell
  out.em = std::max(out.em, 1);
  out.ascent = out.scale(out.face->ascender);
  out.descent = out.scale(out.face->descender);
  return true;
}

int textWidth(const TextFont& font, const char16_t* s, size_t n) {
  int w = 0;
  for (size_t i = 0; i < n; ++i) w += font.advance(s[i]);
  return w;
}

// The outlines of \p s with its pen at (x, baseline), as contours in 28.4 device units.
std::vector<std::vector<POINT>> textContours(const TextFont& font, int x, int baseline,
                                             const char16_t* s, size_t n, const INT* dx) {
  std::vector<std::vector<POINT>> contours;
  int penX = x;
  for (size_t i = 0; i < n; ++i) {
    HGLYPH g = ddi::trueTypeGlyph(*font.face->face, s[i]);
    ddi::PathObj path;
    GLYPHDATA data{};
    if (ddi::trueTypeOutline(*font.face->face, g, font.em, path, data))
      for (const auto& piece : path.pieces) {
        std::vector<POINT> contour;
        for (const POINTFIX& p : piece.points)
          contour.push_back(POINT{penX * 16 + p.x, baseline * 16 + p.y});
        contours.push_back(std::move(contour));
      }
    penX += dx != nullptr ? dx[i] : font.advance(s[i]);
  }
  return contours;
}

// Fills the outlines in the text colour; TrueType outlines fill under the non-zero rule.
void textDrawRun(const Canvas& c, const TextFont& font, int x, int baseline, const char16_t* s,
                 size_t n, const INT* dx) {
  if (c.surface == nullptr) return;
  BrushInk ink;
  ink.none = false;
  ink.style = BS_SOLID;
  ink.solid = c.surface->rawOf(c.dc->textColor);
  fillContours(c, textContours(font, x, baseline, s, n, dx), WINDING, ink, R2_COPYPEN);
}

// The outlines as closed figures of the DC's path, in whole logical units.
void textPathRun(DcObj& dc, const TextFont& font, int x, int baseline, const char16_t* s,
                 size_t n, const INT* dx) {
  for (const auto& contour : textContours(font, x, baseline, s, n, dx)) {
    std::vector<POINT> figure;
    for (const POINT& p : contour) figure.push_back(POINT{(p.x + 8) >> 4, (p.y + 8) >> 4});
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
  TEXTMETRICW tm{};
  tm.tmHeight = font.height();
  tm.tmAscent = font.ascent;
  tm.tmDescent = font.descent;
  tm.tmInternalLeading = std::max(font.height() - font.em, 0);
  tm.tmExternalLeading = font.scale(font.face->lineGap);
  tm.tmAveCharWidth = font.scale(font.face->averageWidth);
  tm.tmMaxCharWidth = font.scale(font.face->maxWidth);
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
  tm.tmPitchAndFamily = static_cast<BYTE>((font.face->pitchAndFamily & 0xF0) | 0x06 | (fixed ? 0 : 1));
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
  psizl->cx = textWidth(font, lpString, static_cast<size_t>(c));
  psizl->cy = font.height();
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

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString,
                 UINT c, const INT* lpDx) {
  TextGuard g(gdiLock());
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
  RECT box{};
  if (lprect != nullptr) box = recording ? *lprect : mapRect(dc, *lprect);
  if (!recording) {
    // Drawn at the device point of the logical origin; a path keeps logical units.
    POINT d = mapPoint(dc, POINT{x, y});
    x = d.x;
    y = d.y;
  }
  int width = 0;
  for (UINT i = 0; i < c; ++i) width += lpDx != nullptr ? lpDx[i] : font.advance(lpString[i]);
  UINT horizontal = dc.textAlign & TA_CENTER, vertical = dc.textAlign & TA_BASELINE;
  int left = horizontal == TA_CENTER ? x - width / 2 : horizontal == TA_RIGHT ? x - width : x;
  int top = vertical == TA_BASELINE ? y - font.ascent
            : vertical == TA_BOTTOM ? y - font.height()
                                    : y;
  if (recording) {
    textPathRun(dc, font, left, top + font.ascent, lpString, c, lpDx);
    return TRUE;
  }
  BrushInk back;
  back.none = canvas.surface == nullptr;
  back.solid = canvas.surface != nullptr ? canvas.surface->rawOf(dc.bkColor) : 0;
  if ((options & ETO_OPAQUE) && lprect != nullptr) fillRect(canvas, box, back, R2_COPYPEN);
  if ((options & ETO_CLIPPED) && lprect != nullptr)
    canvas.visible = combineRects(canvas.visible, {box}, RGN_AND);
  if (dc.bkMode == OPAQUE && !(options & ETO_OPAQUE))
    fillRect(canvas, RECT{left, top, left + width, top + font.height()}, back, R2_COPYPEN);
  textDrawRun(canvas, font, left, top + font.ascent, lpString, c, lpDx);
  if (dc.textAlign & TA_UPDATECP) {
    if (horizontal == TA_LEFT) dc.position.x = unmapPoint(dc, POINT{left + width, y}).x;
    if (horizontal == TA_RIGHT) dc.position.x = unmapPoint(dc, POINT{left, y}).x;
  }
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  if (c < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, static_cast<UINT>(c), nullptr);
}

namespace {

struct TextLine {
  std::u16string text;
  int width = 0;
};

// The text without its prefix marks: "&x" is x, "&&" is "&".
std::u16string textStripPrefixes(std::u16string_view s) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) ++i;
    else if (s[i] == u'&') continue;
    out.push_back(s[i]);
  }
  return out;
}

// Breaks one paragraph between words: a word that passes the right edge starts the next
// line; a word longer than the whole line stands alone on its own.
void textWrap(const TextFont& font, const std::u16string& para, int maxWidth,
              std::vector<TextLine>& lines) {
  size_t start = 0;
  while (start < para.size()) {
    size_t end = start, lastFit = std::u16string::npos;
    int width = 0;
    while (end < para.size()) {
      size_t wordEnd = end;
      while (wordEnd < para.size() && para[wordEnd] != u' ') ++wordEnd;
      int w = textWidth(font, para.data() + start, wordEnd - start);
      if (w > maxWidth && lastFit != std::u16string::npos) break;
      lastFit = wordEnd;
      width = w;
      end = wordEnd;
      if (w > maxWidth) break;
      while (end < para.size() && para[end] == u' ') ++end;
    }
    size_t cut = lastFit == std::u16string::npos ? para.size() : lastFit;
    lines.push_back(TextLine{para.substr(start, cut - start), width});
    start = cut;
    while (start < para.size() && para[start] == u' ') ++start;
  }
  if (para.empty()) lines.push_back(TextLine{});
}

}  // namespace

int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  TextGuard g(gdiLock());
  Canvas canvas;
  if (!openCanvas(hdc, canvas)) return 0;
  TextFont font;
  if (lpchText == nullptr || lprc == nullptr || !textFontOf(*canvas.dc, font)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view raw = cchText < 0 ? std::u16string_view(lpchText)
                                        : std::u16string_view(lpchText, static_cast<size_t>(cchText));
  std::u16string text = (format & DT_NOPREFIX) ? std::u16string(raw) : textStripPrefixes(raw);
  int lineHeight = font.height() +
                   ((format & DT_EXTERNALLEADING) ? font.scale(font.face->lineGap) : 0);
  int boxWidth = lprc->right - lprc->left;

  std::vector<TextLine> lines;
  std::vector<std::u16string> paragraphs;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t ch : text) one.push_back(ch == u'\r' || ch == u'\n' ? u' ' : ch);
    paragraphs.push_back(one);
  } else {
    std::u16string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
      if (text[i] == u'\r' || text[i] == u'\n') {
        paragraphs.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(text[i]);
      }
    }
    paragraphs.push_back(cur);
  }
  for (const auto& p : paragraphs) {
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      textWrap(font, p, boxWidth, lines);
    } else {
      lines.push_back(TextLine{p, textWidth(font, p.data(), p.size())});
    }
  }
  int textHeight = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    lprc->right = lprc->left + widest;
    lprc->bottom = lprc->top + textHeight;
    return textHeight;
  }
  // Drawn in the device box of the logical rectangle.
  RECT device = mapRect(*canvas.dc, *lprc);
  lprc = &device;
  int y = lprc->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = lprc->top + (lprc->bottom - lprc->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = lprc->bottom - lineHeight;
  }
  int result = (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE)
                   ? y - lprc->top + textHeight
                   : textHeight;
  if (!(format & DT_NOCLIP)) canvas.visible = combineRects(canvas.visible, {*lprc}, RGN_AND);
  BrushInk back;
  back.none = canvas.surface == nullptr;
  back.solid = canvas.surface != nullptr ? canvas.surface->rawOf(canvas.dc->bkColor) : 0;
  for (const TextLine& l : lines) {
    int x = lprc->left;
    if (format & DT_CENTER) x = lprc->left + (boxWidth - l.width) / 2;
    else if (format & DT_RIGHT) x = lprc->right - l.width;
    if (canvas.dc->bkMode == OPAQUE)
      fillRect(canvas, RECT{x, y, x + l.width, y + lineHeight}, back, R2_COPYPEN);
    textDrawRun(canvas, font, x, y + font.ascent, l.text.data(), l.text.size(), nullptr);
    y += lineHeight;
  }
  return result;
}
