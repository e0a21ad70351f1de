// platform/src/ddi/truetype.cpp - TrueType faces read with FreeType
// Metrics, glyph indexes, advances, 1-bit glyph bitmaps and outlines of the fonts that
// the host's TrueType text uses. A build without FreeType would answer that no
// face can be opened.

#include "ddi/ddi_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#ifdef QV_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#endif

namespace qv::ddi {

#ifdef QV_HAVE_FREETYPE

// Opens a font held in memory and answers questions about it: its metrics, a character's glyph,
// and a glyph's advance, bitmap or outline. openTrueType makes the shared face that the other
// functions work on. The em size and the turn are state of that face and outlast a call, so the
// functions that load a glyph set both first. A load overwrites the face's one glyph slot, so
// results are copied out before the next load. Nothing here locks, so two threads must not use one
// face at the same time.
struct TrueTypeFace {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<uint8_t> bytes;  // FreeType reads the memory face from here
  /// Advances already measured, by glyph and em size (26.6).
  std::unordered_map<uint64_t, FIX> advances;
  /// The em size (26.6) the face is set to: setting it again makes FreeType run the
  /// font's size program again on the next hinted glyph.
  FT_F26Dot6 sizeSet = 0;
  // The face goes before the library that made it. The body runs before the members are destroyed,
  // so bytes is still there while FreeType closes the face. Null checks cover a face whose opening
  // stopped halfway.
  ~TrueTypeFace() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

// The bytes are moved into the object before FreeType sees them, because a memory face keeps the
// pointer instead of a copy. They must not be changed or resized while the face lives. Index 0
// picks the first face if the file holds several. On failure the dropped object frees whatever was
// already opened.
std::shared_ptr<TrueTypeFace> openTrueType(std::vector<uint8_t> file) {
  auto f = std::make_shared<TrueTypeFace>();
  f->bytes = std::move(file);
  if (FT_Init_FreeType(&f->library) != 0) return nullptr;
  if (FT_New_Memory_Face(f->library, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0,
                         &f->face) != 0)
    return nullptr;
  return f;
}

const std::vector<uint8_t>& trueTypeFileBytes(const TrueTypeFace& face) { return face.bytes; }

namespace {

// Sets the em in 26.6 units. At 72 dpi a point is a pixel, so an em of 12 pixels gives 12 * 64 =
// 768. The floor of 1 keeps a tiny em from becoming 0, which FreeType would not take as a given
// size.
bool ttSetSize(TrueTypeFace& f, double emPixels) {
  const auto size = std::max<FT_F26Dot6>(static_cast<FT_F26Dot6>(std::lround(emPixels * 64)), 1);
  if (size == f.sizeSet) return true;
  // Forgotten before the call, so that a failed change is not taken for a size already set. No
  // real size equals 0.
  f.sizeSet = 0;
  if (FT_Set_Char_Size(f.face, 0, size, 72, 72) != 0) return false;
  f.sizeSet = size;
  return true;
}

// Dividing by 4 drops two fraction bits: 640, which is 10 pixels in 26.6, becomes 160 in 28.4. The
// division rounds toward zero.
FIX ttFix(FT_Pos v26_6) { return static_cast<FIX>(v26_6 / 4); }  // 26.6 to 28.4

/// The face's glyph transform: a turn of \p escapement tenths of a degree (none: identity).
void ttTurn(TrueTypeFace& f, LONG escapement) {
  if (escapement == 0) {
    // The transform stays on the face until replaced, so upright text has to clear what an earlier
    // turned glyph left.
    FT_Set_Transform(f.face, nullptr, nullptr);
    return;
  }
  const double angle = escapement * 3.14159265358979323846 / 1800.0;
  auto c = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536));
  auto s = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 65536));
  // Matrix entries are 16.16, in the order xx, xy, yx, yy. An escapement of 900 is 90 degrees: c
  // is 0 and s is 65536, which sends (1, 0) to (0, 1), a counterclockwise turn with y pointing up.
  FT_Matrix m{c, -s, s, c};
  FT_Set_Transform(f.face, &m, nullptr);
}

}  // namespace

// Builds one block: the IFIMETRICS, then the family name, then the style name. The dpwsz fields
// are byte offsets from the start of the block, so it can be moved or copied whole.
std::vector<uint8_t> trueTypeMetrics(TrueTypeFace& f, std::u16string_view family) {
  std::u16string style;
  if (f.face->style_name != nullptr)
    for (const char* c = f.face->style_name; *c != '\0'; ++c)
      style.push_back(static_cast<char16_t>(*c));
  size_t namesAt = sizeof(IFIMETRICS);
  // Two bytes per character plus a terminator: a family of 5 characters takes 12 bytes. The
  // terminators are never written; they come from the zero fill of the buffer.
  size_t familyBytes = (family.size() + 1) * 2, styleBytes = (style.size() + 1) * 2;
  std::vector<uint8_t> out(namesAt + familyBytes + styleBytes, 0);
  auto* ifi = reinterpret_cast<IFIMETRICS*>(out.data());
  ifi->cjThis = static_cast<ULONG>(out.size());
  ifi->dpwszFamilyName = static_cast<PTRDIFF>(namesAt);
  ifi->dpwszFaceName = ifi->dpwszFamilyName;
  ifi->dpwszUniqueName = ifi->dpwszFamilyName;
  ifi->dpwszStyleName = static_cast<PTRDIFF>(namesAt + familyBytes);
  std::memcpy(out.data() + namesAt, family.data(), family.size() * 2);
  std::memcpy(out.data() + namesAt + familyBytes, style.data(), style.size() * 2);
  FT_Face face = f.face;
  ifi->jWinCharSet = 0;
  ifi->jWinPitchAndFamily = FT_IS_FIXED_WIDTH(face) ? 0x31 : 0x22;
  // Null if the font has no OS/2 table; the fields read from it then fall back on the general face
  // values or a fixed default.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ifi->usWinWeight = os2 != nullptr ? os2->usWeightClass : 400;
  ifi->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_RETURNS_OUTLINES |
                FM_INFO_RETURNS_BITMAPS | FM_INFO_1BPP | FM_INFO_RIGHT_HANDED |
                (FT_IS_FIXED_WIDTH(face) ? FM_INFO_CONSTANT_WIDTH : 0);
  ifi->fsSelection =
      static_cast<USHORT>(((face->style_flags & FT_STYLE_FLAG_ITALIC) ? FM_SEL_ITALIC : 0) |
                          ((face->style_flags & FT_STYLE_FLAG_BOLD) ? FM_SEL_BOLD : 0));
  if (ifi->fsSelection == 0) ifi->fsSelection = FM_SEL_REGULAR;
  ifi->fwdUnitsPerEm = static_cast<FWORD>(face->units_per_EM);
  ifi->fwdWinAscender = static_cast<FWORD>(face->ascender);
  // FreeType gives the descender as negative below the baseline. The Win field takes it as a
  // positive distance, while the Mac and Typo fields keep the sign.
  ifi->fwdWinDescender = static_cast<FWORD>(-face->descender);
  ifi->fwdMacAscender = static_cast<FWORD>(face->ascender);
  ifi->fwdMacDescender = static_cast<FWORD>(face->descender);
  ifi->fwdTypoAscender = static_cast<FWORD>(face->ascender);
  ifi->fwdTypoDescender = static_cast<FWORD>(face->descender);
  // The descender is negative, so adding it subtracts its depth: height 2355, ascender 1854 and
  // descender -434 leave a gap of 67.
  ifi->fwdMacLineGap = static_cast<FWORD>(face->height - face->ascender + face->descender);
  ifi->fwdAveCharWidth =
      os2 != nullptr ? os2->xAvgCharWidth : static_cast<FWORD>(face->max_advance_width / 2);
  ifi->fwdMaxCharInc = static_cast<FWORD>(face->max_advance_width);
  ifi->fwdUnderscoreSize = face->underline_thickness;
  ifi->fwdUnderscorePosition = face->underline_position;
  ifi->fwdStrikeoutSize = os2 != nullptr ? os2->yStrikeoutSize : face->underline_thickness;
  ifi->fwdStrikeoutPosition =
      os2 != nullptr ? os2->yStrikeoutPosition : static_cast<FWORD>(face->ascender / 3);
  ifi->chFirstChar = 0x20;
  ifi->chLastChar = 0xFF;
  ifi->chDefaultChar = 0x1F;
  ifi->chBreakChar = 0x20;
  ifi->wcFirstChar = 0x20;
  ifi->wcLastChar = 0xFFFF;
  ifi->wcDefaultChar = 0x20;
  ifi->wcBreakChar = 0x20;
  ifi->ptlBaseline = POINTL{1, 0};
  ifi->ptlAspect = POINTL{1, 1};
  ifi->ptlCaret = POINTL{0, 1};
  ifi->rclFontBox = RECTL{static_cast<LONG>(face->bbox.xMin), static_cast<LONG>(face->bbox.yMax),
                          static_cast<LONG>(face->bbox.xMax), static_cast<LONG>(face->bbox.yMin)};
  if (os2 != nullptr) std::memcpy(ifi->achVendId, os2->achVendID, 4);
  return out;
}

// A character the font does not map gives 0, the index of the missing glyph, and not an error.
HGLYPH trueTypeGlyph(TrueTypeFace& f, char16_t c) {
  return static_cast<HGLYPH>(FT_Get_Char_Index(f.face, c));
}

// Measures without hinting or turn and remembers the result, so repeated text needs no second
// load. A failure returns 0 and is not cached, so the next call tries again.
FIX trueTypeAdvance(TrueTypeFace& f, HGLYPH glyph, double emPixels) {
  // The glyph fills the upper half and the em in 26.6 the lower, so ems that round to the same
  // 1/64 pixel share an entry.
  const uint64_t key = uint64_t{static_cast<uint32_t>(glyph)} << 32 |
                       static_cast<uint32_t>(std::lround(emPixels * 64));
  if (auto it = f.advances.find(key); it != f.advances.end()) return it->second;
  ttTurn(f, 0);
  if (!ttSetSize(f, emPixels) || FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_HINTING) != 0) return 0;
  const FIX advance = ttFix(f.face->glyph->advance.x);
  f.advances.emplace(key, advance);
  return advance;
}

bool trueTypeBitmap(TrueTypeFace& f, HGLYPH glyph, double emPixels, std::vector<uint8_t>& bits,
                    GLYPHDATA& data, LONG escapement) {
  if (!ttSetSize(f, emPixels)) return false;
  ttTurn(f, escapement);
  if (FT_Load_Glyph(f.face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
  FT_GlyphSlot g = f.face->glyph;
  const FT_Bitmap& bm = g->bitmap;
  LONG w = static_cast<LONG>(bm.width), h = static_cast<LONG>(bm.rows);
  // Whole bytes per row: a width of 10 pixels gives 17 / 8 = 2 bytes.
  size_t stride = static_cast<size_t>((w + 7) / 8);
  // An empty glyph such as a space has no rows, but still gets one byte of aj.
  bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(stride * static_cast<size_t>(h), 1), 0);
  auto* gb = reinterpret_cast<GLYPHBITS*>(bits.data());
  gb->ptlOrigin = POINTL{g->bitmap_left, -g->bitmap_top};
  gb->sizlBitmap = SIZEL{w, h};
  // FreeType's pitch may be wider than the stride here, so rows are copied one by one and its
  // padding is left out.
  for (LONG y = 0; y < h; ++y)
    std::memcpy(gb->aj + static_cast<size_t>(y) * stride,
                bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, stride);
  // The advance along the baseline, whichever way the glyph turned.
  data.fxD = data.fxAB = static_cast<FIX>(std::lround(std::hypot(g->advance.x, g->advance.y) / 4));
  data.fxA = 0;
  // bitmap_top counts upward from the baseline while these fields grow downward, hence the minus.
  // The factor 16 makes 28.4 of pixels: top 9 and height 12 give -144 and 48.
  data.fxInkTop = -g->bitmap_top * 16;
  data.fxInkBottom = (h - g->bitmap_top) * 16;
  data.rclInk = RECTL{g->bitmap_left, -g->bitmap_top, g->bitmap_left + w, h - g->bitmap_top};
  data.ptqD.x.u.HighPart = data.fxD;
  return true;
}

namespace {

// Collects one contour at a time while FreeType walks an outline. FreeType reports where a contour
// starts but not where it ends, so flush is run by the next move and once more after the walk.
struct TtOutlineSink {
  PathObj* path;
  std::vector<POINTFIX> current;
  bool open = false;
  void flush() {
    if (!open) return;
    PathObj::Piece piece;
    piece.flags = PD_BEGINSUBPATH | PD_ENDSUBPATH | PD_CLOSEFIGURE;
    piece.points = current;
    path->pieces.push_back(std::move(piece));
    current.clear();
    open = false;
  }
  static POINTFIX fx(const FT_Vector* v) {
    // Y is negated because FreeType's axis points up and the path's points down.
    return POINTFIX{static_cast<FIX>(v->x / 4), static_cast<FIX>(-v->y / 4)};
  }
};

int ttMoveTo(const FT_Vector* to, void* user) {
  auto* s = static_cast<TtOutlineSink*>(user);
  s->flush();
  s->current.push_back(TtOutlineSink::fx(to));
  s->open = true;
  return 0;
}
int ttLineTo(const FT_Vector* to, void* user) {
  static_cast<TtOutlineSink*>(user)->current.push_back(TtOutlineSink::fx(to));
  return 0;
}
// Curves are flattened to their end points' chords: the host's paths keep lines here.
int ttConicTo(const FT_Vector*, const FT_Vector* to, void* user) { return ttLineTo(to, user); }
int ttCubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* user) {
  return ttLineTo(to, user);
}

}  // namespace

// Appends the glyph's contours to path without clearing it, as closed figures relative to the
// glyph's origin. In data it sets the advance fields alone and leaves the ink fields as they were.
bool trueTypeOutline(TrueTypeFace& f, HGLYPH glyph, double emPixels, PathObj& path, GLYPHDATA& data,
                     LONG escapement) {
  ttTurn(f, escapement);
  // Embedded bitmaps are ruled out, since a glyph loaded from one would have no outline to walk.
  if (!ttSetSize(f, emPixels) || FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot g = f.face->glyph;
  if (g->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  FT_Outline_Funcs funcs{};
  funcs.move_to = ttMoveTo;
  funcs.line_to = ttLineTo;
  funcs.conic_to = ttConicTo;
  funcs.cubic_to = ttCubicTo;
  TtOutlineSink sink{&path, {}, false};
  if (FT_Outline_Decompose(&g->outline, &funcs, &sink) != 0) return false;
  sink.flush();
  data.fxD = data.fxAB = static_cast<FIX>(std::lround(std::hypot(g->advance.x, g->advance.y) / 4));
  data.ptqD.x.u.HighPart = data.fxD;
  return true;
}

#else  // no FreeType in this build

// openTrueType below hands out no face, so this type exists to let the same signatures compile and
// link.
struct TrueTypeFace {
  std::vector<uint8_t> bytes;
};

std::shared_ptr<TrueTypeFace> openTrueType(std::vector<uint8_t>) { return nullptr; }
const std::vector<uint8_t>& trueTypeFileBytes(const TrueTypeFace& face) { return face.bytes; }
std::vector<uint8_t> trueTypeMetrics(TrueTypeFace&, std::u16string_view) { return {}; }
HGLYPH trueTypeGlyph(TrueTypeFace&, char16_t) { return 0; }
FIX trueTypeAdvance(TrueTypeFace&, HGLYPH, double) { return 0; }
bool trueTypeBitmap(TrueTypeFace&, HGLYPH, double, std::vector<uint8_t>&, GLYPHDATA&, LONG) {
  return false;
}
bool trueTypeOutline(TrueTypeFace&, HGLYPH, double, PathObj&, GLYPHDATA&, LONG) { return false; }

#endif

}  // namespace qv::ddi
